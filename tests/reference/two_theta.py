#!/usr/bin/env python3
"""Exact 2θ for the rows of tests/two_theta_test.cpp (never run at test time).

Each cell is taken on the doubles the test holds: edges as typed, angles
typed in degrees times the double pi/180; d = 1/sqrt(h.G*.h) exactly on
them, and 2θ = 2 asin(λ/2d) in degrees with the exact pi, at 60 digits.
"""
import math
from mpmath import mp, mpf, cos, sin, asin, sqrt, pi, matrix

mp.dps = 60
deg = math.pi / 180  # as the test computes it


def spacing(a, b, c, alpha, beta, gamma, h, k, l):
    a, b, c = mpf(a), mpf(b), mpf(c)
    ca, cb, cg = cos(mpf(alpha)), cos(mpf(beta)), cos(mpf(gamma))
    G = matrix([[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]])
    v = matrix([h, k, l])
    q = (v.T * G ** -1 * v)[0]
    return 1 / sqrt(q)


def two_theta(lam, d):
    return 2 * asin(mpf(lam) / (2 * d)) * 180 / pi


right, hexagonal = math.pi / 2, 2 * math.pi / 3
rows = [
    ("silicon 111, CuKa1", (5.43088, 5.43088, 5.43088, right, right, right), (1, 1, 1), 1.54056),
    ("silicon 422, CuKa1", (5.43088, 5.43088, 5.43088, right, right, right), (4, 2, 2), 1.54056),
    ("quartz 1 0 1, MoKa1", (4.913, 4.913, 5.405, right, right, hexagonal), (1, 0, 1), 0.70930),
    ("monoclinic 60 70 80 100, (7 -3 25), CuKa1", (60, 70, 80, right, 100 * deg, right), (7, -3, 25), 1.54056),
    ("cubic 4 (2 0 0) at lambda 4(1 - 1e-14)", (4, 4, 4, right, right, right), (2, 0, 0), 4 * (1 - 1e-14)),
    ("triclinic 5.1 6.2 7.3 80 95 100, (3 -2 5), AgKa1",
     (5.1, 6.2, 7.3, 80 * deg, 95 * deg, 100 * deg), (3, -2, 5), 0.559421),
]
for why, cell, hkl, lam in rows:
    d = spacing(*cell, *hkl)
    print(f'{why}: lambda {lam!r} d {mp.nstr(d, 20)} 2theta {mp.nstr(two_theta(lam, d), 20)}')

# The spacings of tests/two_theta_test.cpp's SpacingWithinItsBound: the
# implied angles of a system exact (pi/2 in mpmath), as the lattice's
# formulas take them; the typed ones on the doubles the test holds.
exact_right = pi / 2
spacings = [
    ("monoclinic beta 1e-4 degrees (1 0 0)", (5.1, 6.2, 7.3, exact_right, 1e-4 * deg, exact_right), (1, 0, 0)),
    ("monoclinic beta 1e-4 degrees (3 1 -2)", (5.1, 6.2, 7.3, exact_right, 1e-4 * deg, exact_right), (3, 1, -2)),
    ("monoclinic beta 100 (7 -3 25)", (60, 70, 80, exact_right, 100 * deg, exact_right), (7, -3, 25)),
    ("triclinic a tenth of a degree from flat (1 2 3)", (5.1, 6.2, 7.3, 60 * deg, 70 * deg, 129.9 * deg), (1, 2, 3)),
    ("triclinic a thousandth of a degree from flat (2 -1 1)",
     (5.1, 6.2, 7.3, 60 * deg, 70 * deg, 129.999 * deg), (2, -1, 1)),
    ("rhombohedral alpha 3.1 (1 0 0)", (10.3, 10.3, 10.3, 3.1 * deg, 3.1 * deg, 3.1 * deg), (1, 0, 0)),
    ("rhombohedral alpha 104.3 (3 -2 1)", (5.2, 5.2, 5.2, 104.3 * deg, 104.3 * deg, 104.3 * deg), (3, -2, 1)),
]
for why, cell, hkl in spacings:
    print(f'{why}: d {mp.nstr(spacing(*cell, *hkl), 20)}')
