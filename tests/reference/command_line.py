#!/usr/bin/python3
# The values of tests/command_line_test.cpp, exact to 30 digits with mpmath
# from the closed forms of their cells, printed to six significant digits as
# the program writes them. Not run at test time.
from mpmath import mp, mpf, sqrt, acos, pi, degrees

mp.dps = 30


def six(x):
    return "%.6g" % float(x)


a, c = mpf(3), mpf(5)
print("hexagonal a = 3, c = 5")
print("  d(100)", six(a * sqrt(3) / 2), " d(200)", six(a * sqrt(3) / 4), " d(110)", six(a / 2), " d(001)", six(c))
print("  volume", six(sqrt(3) / 2 * a**2 * c))
print("  a*", six(2 / (a * sqrt(3))), " c*", six(1 / c), " gamma* 60 =", six(pi / 3), "rad; 90 =", six(pi / 2), "rad")
print("  planes (100) (010)", six(60), "=", six(pi / 3), "rad; zones [100] [010]", six(120), "=", six(2 * pi / 3), "rad")
print("  |[100]|", six(a), " |[1 1 -2 0]| = |[3 3 0]| = 3|a + b|", six(3 * a))
print("  normal of (100), along a*, and [100]: 30 degrees, the angle between a* and a")

r, alpha = mpf(4), mp.pi / 3
print("rhombohedral a = 4, alpha = 60: a cubic F cell of edge A = 4 sqrt(2)")
A = r * sqrt(2)
print("  d(111): the rhombohedral (111) is the cubic (111)", six(A / sqrt(3)))
print("  |[111]| = |a + b + c| = A sqrt(3)", six(A * sqrt(3)))
# The reciprocal of an F cell is an I cell: the normals of (100) and (010) are
# the body diagonals [-1 1 1] and [1 -1 1] of the cube, at acos(-1/3).
print("  planes (100) (010)", six(degrees(acos(mpf(-1) / 3))), " zones [100] [010]", six(60))
print("  a*", six(sqrt(3) / A), " alpha*", six(degrees(acos(mpf(-1) / 3))))
print("  volume", six(A**3 / 4))

print("cubic a = 2e-304: d(9000 0 0)", six(mpf("2e-304") / 9000), "below 2.2250738585072014e-308, d(8980 0 0)",
      six(mpf("2e-304") / 8980), "above")
print("cubic a = 4: d(32767 -32768 0)", six(4 / sqrt(mpf(32767)**2 + mpf(32768)**2)),
      " cubic a = 1e-305: d(32767 0 0)", six(mpf("1e-305") / 32767))
