# Prints the exact values in tests/quantities_test.cpp: the volume, the
# reciprocal cell, the length of [u v w] and the angle between the normal of
# (h k l) and [u v w], on the very doubles the library is given.
#
#   python3 tests/reference/quantities.py
#
# A cell is written as in the tests: the system, the edges, and the free
# angles in degrees, which become the doubles (degrees * pi) / 180, pi the
# double nearest it (the implied angles exact). Each value is computed with mpmath at rising
# precision until two precisions agree to 1e-30: the volume as
# abc sqrt(W), W = 4 sin s sin(s - alpha) sin(s - beta) sin(s - gamma) with s
# the half-sum of the angles; a* = bc sin alpha / V; alpha* from its cosine
# (cos beta cos gamma - cos alpha)/(sin beta sin gamma) and its sine
# V/(abc sin beta sin gamma); |r| = sqrt(r.G.r); and the normal angle as
# atan2(sqrt(|g|²|r|² - n²), n), n = hu + kv + lw and |g| = 1/d.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import math

import exact
from mpmath import mp, mpf, nstr

RIGHT, HEX = exact.RIGHT, exact.HEX


class Held:
    """The doubles of a cell as the tests pass them."""

    def __init__(self, system, a, b, c, alpha, beta, gamma):
        self.system = system
        # the edges that the system implies: b = c = a, or b = a
        b = a if system in '1245' else b
        c = a if system in '15' else c
        self.a, self.b, self.c = float(a), float(b), float(c)
        deg = lambda x: (float(x) * math.pi) / 180
        if system in '123':
            self.angles = (RIGHT, RIGHT, RIGHT)
        elif system == '4':
            self.angles = (RIGHT, RIGHT, HEX)
        elif system == '5':
            self.angles = (deg(alpha),) * 3
        elif system == '6':
            self.angles = (RIGHT, deg(beta), RIGHT)
        else:
            self.angles = (deg(alpha), deg(beta), deg(gamma))


def trig(x):
    """cos, sin of an angle (sin >= 0: the cell's angle, 2pi - x past pi)."""
    if x is RIGHT:
        return mpf(0), mpf(1)
    if x is HEX:
        return mpf(-0.5), mp.sqrt(3) / 2
    return mp.cos(mpf(x)), abs(mp.sin(mpf(x)))


def unit_volume2(cell):
    (ca, sa), (cb, sb), (cg, sg) = (trig(x) for x in cell.angles)
    if cell.system in '1234':
        return sg ** 2
    if cell.system == '6':
        return sb ** 2
    eff = []
    for x in cell.angles:
        x = mpf(x)
        eff.append(2 * mp.pi - x if x > mp.pi else x)
    s = sum(eff) / 2
    return 4 * mp.sin(s) * mp.sin(s - eff[0]) * mp.sin(s - eff[1]) * mp.sin(s - eff[2])


def metric(cell):
    a, b, c = mpf(cell.a), mpf(cell.b), mpf(cell.c)
    (ca, _), (cb, _), (cg, _) = (trig(x) for x in cell.angles)
    return [[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]]


def form(M, x, y):
    return sum(M[i][j] * x[i] * y[j] for i in range(3) for j in range(3))


def volume(cell):
    return (mpf(cell.a) * mpf(cell.b) * mpf(cell.c) * mp.sqrt(unit_volume2(cell)),)


def reciprocal(cell):
    a, b, c = mpf(cell.a), mpf(cell.b), mpf(cell.c)
    (ca, sa), (cb, sb), (cg, sg) = (trig(x) for x in cell.angles)
    V = volume(cell)[0]
    sW = mp.sqrt(unit_volume2(cell))
    return (b * c * sa / V, a * c * sb / V, a * b * sg / V,
            mp.atan2(sW / (sb * sg), (cb * cg - ca) / (sb * sg)),
            mp.atan2(sW / (sg * sa), (cg * ca - cb) / (sg * sa)),
            mp.atan2(sW / (sa * sb), (ca * cb - cg) / (sa * sb)))


def length(cell, uvw):
    return (mp.sqrt(form(metric(cell), uvw, uvw)),)


def normal_angle(cell, hkl, uvw):
    G = metric(cell)
    Gi = mp.inverse(mp.matrix(G))
    g2 = sum(Gi[i, j] * hkl[i] * hkl[j] for i in range(3) for j in range(3))
    r2 = form(G, uvw, uvw)
    n = mpf(sum(p * q for p, q in zip(hkl, uvw)))
    q = g2 * r2 - n * n
    if q <= 0:  # the precision is too low for the cancellation: try a higher one
        return (mp.nan,)
    return (mp.atan2(mp.sqrt(q), n),)


def value(f, *args):
    """f(*args) at rising precision from 400 digits, which the forms with
    cos alpha of an alpha of 1e-152 need, until two precisions agree."""
    prev = None
    for dps in (400, 800, 1600, 3200):
        with mp.workdps(dps):
            cur = f(*args)
            if prev is not None and all(exact._agree(u, v, mpf('1e-30')) for u, v in zip(prev, cur)):
                return cur
        prev = cur
    raise ArithmeticError('no agreement for %r' % (args,))


def show(x):
    return nstr(x, 17)


def cell_text(t):
    return "{'%s', %s}" % (t[0], ', '.join(str(x) for x in t[1:]))


volumes = [
    ("cubic at 1e-100: a³ is 1e-300, a normal double", ('1', 1e-100, 0, 0, 0, 0, 0)),
    ("cubic, a³ just below the largest double", ('1', 5.6e102, 0, 0, 0, 0, 0)),
    ("cubic, a³ just above the least normal double", ('1', 2.9e-103, 0, 0, 0, 0, 0)),
    ("orthorhombic, edges 1e50 apart, the widest ratio taken", ('3', 1, 1, 1e50, 0, 0, 0)),
    ("orthorhombic, edges 1e45 apart", ('3', 1e-120, 1e-100, 1e-75, 0, 0, 0)),
    ("orthorhombic near the largest doubles", ('3', 1e100, 3e102, 5e103, 0, 0, 0)),
    ("hexagonal, zinc", ('4', 2.6649, 0, 4.9468, 0, 0, 0)),
    ("rhombohedral, alpha 0.0001 degrees: 1 - cos alpha from the half angle", ('5', 4, 0, 0, 0.0001, 0, 0)),
    ("rhombohedral, alpha 1e-150 degrees: 1 - cos alpha near the least normal doubles", ('5', 4, 0, 0, 1e-150, 0, 0)),
    ("rhombohedral, alpha 1.3e-152 degrees: 1 - cos alpha just above the least normal double",
     ('5', 4, 0, 0, 1.3e-152, 0, 0)),
    ("rhombohedral, alpha 119.99999 degrees: 1 + 2cos alpha from the distance to 120", ('5', 4, 0, 0, 119.99999, 0, 0)),
    ("rhombohedral, alpha 1e-10 degrees short of 120", ('5', 4, 0, 0, 119.9999999999, 0, 0)),
    ("rhombohedral, alpha just below 60 degrees, the plain 1 + 2cos alpha", ('5', 4, 0, 0, 59.99999, 0, 0)),
    ("rhombohedral, alpha just above 60 degrees, the distance to 120", ('5', 4, 0, 0, 60.00001, 0, 0)),
    ("monoclinic, beta 179.99999, past pi as converted", ('6', 4, 5, 6, 0, 179.99999, 0)),
    ("monoclinic, beta 1e-9 degrees", ('6', 4, 5, 6, 0, 1e-9, 0)),
    ("monoclinic at 1e103, beta 1e-8 degrees: abc beyond the doubles, V within them",
     ('6', 1e103, 1e103, 1e103, 0, 1e-8, 0)),
    ("triclinic, a billionth of a degree from flat", ('7', 5, 6, 7, 60, 60, 119.999999999)),
    ("triclinic needle, angles of 1e-9 degrees", ('7', 5, 6, 7, 1e-9, 1e-9, 1e-9)),
    ("triclinic, an ordinary cell at 1e-100", ('7', 3e-100, 4e-100, 5e-100, 80, 95, 100)),
]
reciprocals = [
    ("triclinic, kyanite", ('7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03)),
    ("triclinic, a billionth of a degree from flat: the differences of cosines from the margins",
     ('7', 5, 6, 7, 60, 60, 119.999999999)),
    ("triclinic needle, angles of 0.001", ('7', 11.8648, 11.4396, 6.5871, 0.001109, 0.001009, 0.001248)),
    ("triclinic needle at 1e300, angles of 1e-9 degrees: sin alpha / a below the normal doubles",
     ('7', 5e300, 6e300, 7e300, 1e-9, 1e-9, 1e-9)),
    ("rhombohedral, alpha 119.99999: alpha* near 0 from its sine", ('5', 4, 0, 0, 119.99999, 0, 0)),
    ("rhombohedral, alpha 1e-10 degrees short of 120: alpha* 1e-6 from its sine",
     ('5', 4, 0, 0, 119.9999999999, 0, 0)),
    ("rhombohedral, alpha 0.0001: alpha* near 120", ('5', 4, 0, 0, 0.0001, 0, 0)),
    ("monoclinic, beta 1e-10 degrees short of 180: beta* from its sine and cosine",
     ('6', 4, 5, 6, 0, 179.9999999999, 0)),
    ("monoclinic, beta 179.99999, past pi", ('6', 4, 5, 6, 0, 179.99999, 0)),
    ("hexagonal at 1e300: a* is 1/a, no square of a", ('4', 1e300, 0, 2e300, 0, 0, 0)),
    ("cubic, a* just above the least normal double", ('1', 4e307, 0, 0, 0, 0, 0)),
]
lengths = [
    ("cubic at 1e-300, large indices", ('1', 1e-300, 0, 0, 0, 0, 0), (32767, -32768, 1)),
    ("cubic, just below the largest double", ('1', 1e308, 0, 0, 0, 0, 0), (1, 1, 1)),
    ("cubic, just above the least normal double", ('1', 2.3e-308, 0, 0, 0, 0, 0), (1, 0, 0)),
    ("hexagonal, [1 1 0] at 120 degrees", ('4', 3.2, 0, 5.1, 0, 0, 0), (1, 1, 0)),
    ("hexagonal, large indices", ('4', 3.2, 0, 5.1, 0, 0, 0), (32767, -32768, 32767)),
    ("rhombohedral, alpha 1e-7 degrees, u + v + w = 0", ('5', 16.4582, 0, 0, 0.000000376, 0, 0), (1, -1, 0)),
    ("rhombohedral, alpha 119.99999, [1 1 1] along the short diagonal", ('5', 4, 0, 0, 119.99999, 0, 0), (1, 1, 1)),
    ("rhombohedral, alpha 1e-150 degrees, u + v + w = 0", ('5', 4, 0, 0, 1e-150, 0, 0), (3, -1, -2)),
    ("monoclinic, beta 0.00001 from 180, u a = w c: the half-angle frame", ('6', 4, 5, 4, 0, 179.99999, 0), (1, 0, 1)),
    ("monoclinic, beta 60, large indices", ('6', 4, 5, 6, 0, 60, 0), (30000, -17, -20000)),
    ("triclinic, kyanite", ('7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03), (1, 2, 3)),
    ("triclinic needle, angles of 0.2, a short vector", ('7', 5, 6, 7, 0.2, 0.2, 0.2), (6, 1, -5)),
    ("triclinic at 1e200", ('7', 3e200, 4e200, 5e200, 80, 95, 100), (1, -1, 1)),
    ("triclinic needle, angles of 0.01: a short vector whose rounding bound just holds",
     ('7', 5, 6, 7, 0.01, 0.01, 0.01), (579, -398, -72)),
    ("triclinic needle, angles of 0.01: 2700 times shorter than its terms, from the half angles",
     ('7', 5, 6, 7, 0.01, 0.01, 0.01), (-835, 204, 422)),
    ("triclinic needle, angles of 0.01: 1e5 times shorter than its terms", ('7', 5, 6, 7, 0.01, 0.01, 0.01),
     (6670, -21812, 13932)),
    ("triclinic needle with b opposite a and c: the half angles of 179.98 from cos²",
     ('7', 5, 6, 7, 179.98, 0.02, 179.98), (6670, 21812, 13932)),
]
normals = [
    ("cubic, nearly parallel, large indices", ('1', 4, 0, 0, 0, 0, 0), (32764, 32765, 32766), (32765, 32766, 32767)),
    ("tetragonal, a thirtieth of a degree", ('2', 3.1, 0, 7.7, 0, 0, 0), (1, 0, 7), (1, 0, 1)),
    ("orthorhombic, at right angles: n = 0", ('3', 3, 4, 5, 0, 0, 0), (1, 1, 0), (4, -3, 1)),
    ("orthorhombic, nearly parallel", ('3', 3, 4, 5, 0, 0, 0), (9, 16, 25), (10, 10, 11)),
    ("orthorhombic, 9e-8 radians: the bound on the cross product just holds",
     ('3', 3.1, 4.3, 5.7, 0, 0, 0), (-32767, -9700, 2885), (-6259, -963, 163)),
    ("hexagonal, (1 0 1) and [2 1 1]", ('4', 3.2, 0, 5.1, 0, 0, 0), (1, 0, 1), (2, 1, 1)),
    ("hexagonal, large indices", ('4', 4.8124, 0, 26.4075, 0, 0, 0), (-17792, -24643, -29682), (-17792, -24643, -29681)),
    ("rhombohedral, alpha 0.001, (1 0 0) and [1 0 0]", ('5', 7.3, 0, 0, 0.001, 0, 0), (1, 0, 0), (1, 0, 0)),
    ("rhombohedral, alpha 119.99999, (1 1 0) and [1 1 0]", ('5', 4, 0, 0, 119.99999, 0, 0), (1, 1, 0), (1, 1, 0)),
    ("rhombohedral, alpha 1e-9 degrees short of 120: every normal near [1 1 1], weighted by 1 + 2cos alpha",
     ('5', 4, 0, 0, 119.999999999, 0, 0), (1, 0, 0), (3, 3, 3)),
    ("rhombohedral, alpha 80, obtuse", ('5', 5.4, 0, 0, 80, 0, 0), (1, 2, -3), (-2, 1, 1)),
    ("rhombohedral, alpha 80, 9.4e-8 radians: the bound on the differences of m just holds",
     ('5', 4, 0, 0, 80, 0, 0), (-2, 3, 0), (-20267, 27333, -1227)),
    ("rhombohedral, alpha 1.3e-152 degrees, m adding up to 0: 1 - cos alpha taken out of m and V",
     ('5', 4, 0, 0, 1.3e-152, 0, 0), (2, 0, 1), (1, -1, 0)),
    ("rhombohedral, alpha 1.3e-152 degrees, (1 1 1): 1 - cos alpha taken out of m and V",
     ('5', 4, 0, 0, 1.3e-152, 0, 0), (1, 1, 1), (2, -1, 0)),
    ("monoclinic, beta 179.99999", ('6', 4, 5, 4, 0, 179.99999, 0), (1, 0, 1), (1, 0, 2)),
    ("monoclinic, beta 100, nearly parallel", ('6', 7.8, 20.4, 9.5, 0, 100, 0), (2, 0, 1), (13, 0, 8)),
    ("triclinic, kyanite", ('7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03), (1, 2, 3), (-3, 1, 2)),
    ("triclinic, gamma 0.001: a thin cell", ('7', 5, 6, 7, 90, 90, 0.001), (1, 2, 3), (1, 1, 1)),
    ("triclinic at 1e-200", ('7', 3e-200, 4e-200, 5e-200, 80, 95, 100), (1, 1, 1), (1, 1, 1)),
]


def main():
    print('// volume')
    for why, t in volumes:
        print('    {"%s",\n     %s, %s},' % (why, cell_text(t), show(value(volume, Held(*t))[0])))
    print('// reciprocal cell')
    for why, t in reciprocals:
        r = value(reciprocal, Held(*t))
        print('    {"%s",\n     %s,\n     {%s}},' % (why, cell_text(t), ', '.join(show(x) for x in r)))
    print('// length')
    for why, t, uvw in lengths:
        print('    {"%s",\n     %s, {%s}, %s},' % (why, cell_text(t), ', '.join(map(str, uvw)),
                                                 show(value(length, Held(*t), uvw)[0])))
    print('// normal angle')
    for why, t, hkl, uvw in normals:
        print('    {"%s",\n     %s, {%s}, {%s}, %s},' % (why, cell_text(t), ', '.join(map(str, hkl)),
                                                       ', '.join(map(str, uvw)),
                                                       show(value(normal_angle, Held(*t), hkl, uvw)[0])))


if __name__ == '__main__':
    main()
