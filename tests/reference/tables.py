# Prints the rows of the tables of exact values in tests/edge_of_domain_test.cpp,
# each case given as the answers a user types: python3 tests/reference/tables.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exact
from mpmath import nstr

CELL = {'1': ['a'], '2': ['a', 'c'], '3': ['a', 'b', 'c'], '4': ['a', 'c'], '5': ['a', 'alpha'],
        '6': ['a', 'b', 'c', 'beta'], '7': ['a', 'b', 'c', 'alpha', 'beta', 'gamma']}

def row(why, script, refused=False):
    """A row of a table; a refused one has the value refused (NaN), its exact
    value in a comment."""
    r = exact.compute(script)
    assert r['values'] is not None, (script, r.get('reason'))
    t = script.split()
    s = t[0]
    names = CELL[s]
    typed = dict(zip(names, t[1:1 + len(names)]))
    idx = t[2 + len(names):]
    a = typed['a']; b = typed.get('b', a); c = typed.get('c', a)
    ang = [typed.get(n, '0') for n in ('alpha', 'beta', 'gamma')]
    if s == '5': ang = [typed['alpha']] * 3
    cell = "{'%s', %s, %s, %s, %s, %s, %s}" % (s, a, b, c, *ang)
    v = nstr(r["values"][0], 17)
    if refused:
        v = 'refused /* exact %s */' % v
    if len(idx) == 3:
        return '    {"%s",\n     %s, {%s}, %s},' % (why, cell, ', '.join(idx), v)
    return '    {"%s",\n     %s, {%s}, {%s}, %s},' % (why, cell, ', '.join(idx[:3]), ', '.join(idx[3:]), v)

def table(rows):
    return '\n'.join(row(*r) for r in rows)

spacing = [
    ("cubic, a = 1e300: a² would overflow", "1 1e300 1 1 1 1"),
    ("cubic, a = 2e-300: a² would underflow", "1 2e-300 1 3 -4 5"),
    ("tetragonal at 1e-300, c 1e40 times a", "2 1e-300 1e-260 1 1 2 3"),
    ("orthorhombic near the largest doubles, edges 1e40 apart", "3 1e250 3e280 7e290 1 32767 -32767 1"),
    ("hexagonal with c/a = 1e50, the widest ratio taken", "4 1e-280 1e-230 1 1 1 1"),
    ("rhombohedral, alpha 0.0001 degrees: the terms of the formula cancel", "5 4 0.0001 1 2 2 2"),
    ("rhombohedral, alpha a millionth of a degree", "5 4 0.000001 1 2 2 2"),
    ("rhombohedral, alpha 1e-7 degrees, large indices", "5 16.4582 0.000000376 1 23818 23817 23817"),
    ("rhombohedral, alpha 0.001 degrees, h + k + l = 0", "5 7.3 0.001 1 1 -1 0"),
    ("monoclinic, beta 0.0001 degrees from 180: h/a + l/c = 0", "6 4 5 4 179.9999 1 3 2 -3"),
    ("monoclinic, beta 0.00001 degrees from 180", "6 4 5 4 179.99999 1 17 0 -17"),
    ("monoclinic, beta 0.00001 degrees from 0, h/a = l/c", "6 3 7 6 0.00001 1 5 1 10"),
    ("monoclinic, beta 179.99999, past pi as converted", "6 4.1514 3.0421 4.1514 179.99999 1 -5 1 5"),
    ("triclinic, gamma 0.001: a thin cell, not flat", "7 5 6 7 90 90 0.001 1 1 2 3"),
    ("triclinic, the same along its thin direction", "7 5 6 7 90 90 0.001 1 6 5 1"),
    ("triclinic needle, all angles 0.2", "7 5 6 7 0.2 0.2 0.2 1 1 2 3"),
    ("triclinic, monoclinic with c unique at 179.999", "7 5 6 7 90 90 179.999 1 1 2 3"),
    ("triclinic, gamma 0.001 short of alpha + beta", "7 5 6 7 1 178 178.999 1 1 2 3"),
    ("triclinic, gamma 0.001 short of alpha + beta, small angles", "7 5 6 7 1 1 1.999 1 1 2 3"),
    ("triclinic, 0.02 short of flat, with half-degree angles", "7 5 6 7 0.5 0.5 0.98 1 1 2 3"),
    ("triclinic, a ten-thousandth of a degree short of 360", "7 5 6 7 119.999 119.999 120.0019 1 2 -1 3"),
    ("triclinic, gamma 179.99999, past pi as converted, 2e-14 from flat", "7 5 6 7 89.999985 90 179.99999 1 1 2 3"),
    ("triclinic, gamma past pi and 2e-12 from flat: 2pi - gamma in two parts", "7 5 6 7 89.9999703046 90 179.99999 1 0 0 1"),
    ("triclinic, a billionth of a degree from flat: the margins keep it", "7 5 6 7 60 60 119.999999999 1 1 2 3"),
    ("triclinic, gamma 1e-9 degrees short of alpha + beta: the rounding of the margins added back", "7 5 6 7 93.009218373 84.379196032 177.388414404 1 1 2 3"),
    ("triclinic needle, angles of 0.001: the differences of cosines from the margins", "7 11.8648 11.4396 6.5871 0.001109 0.001009 0.001248 1 -27762 -28310 -156"),
    ("triclinic needle, angles of 1e-9 degrees: sin(s) from s, not from pi - s", "7 5 6 7 0.000000001 0.000000001 0.000000001 1 1 2 3"),
    ("triclinic at 1e-200, an ordinary cell", "7 3e-200 4e-200 5e-200 80 95 100 1 1 1 1"),
    ("monoclinic, beta 5.5e-6 degrees, too thin for the half-angle frame: as triclinic", "6 3 4 5 0.0000055 1 0 1 0"),
    ("rhombohedral, alpha 1.4e-5 degrees short of 120, too thin for its forms: as triclinic", "5 5 119.99998576810624 1 1 0 0"),
    ("rhombohedral, alpha 1e-160 degrees, h = k = l: no cot² term where tan² underflows", "5 1e200 1e-160 1 1 1 1"),
    ("rhombohedral, alpha 1e-160 degrees: tan² underflows, and the triclinic form's V² too", "5 1e200 1e-160 1 1 1 0", True),
    ("monoclinic, beta 1e-10 degrees, h/a nearly l/c: the triclinic form cannot hold it either", "6 1 1 1.00000000000182 1e-10 1 3 0 3", True),
    ("triclinic, 2e-12 from flat: the margins need both low parts of two_sum", "7 11.7 6.1 5.931 145.754793832 176.400960136405 30.6461663045 1 18 20 -3"),
    ("monoclinic, beta 1e-6 degrees, sin(beta/2) 8.7e-9 below the half-angle floor: as triclinic", "6 4 5 6 0.000001 1 1 1 1"),
    ("monoclinic, beta 2e-5 degrees from 180 as converted, cos(beta/2) 1.7e-7 above the floor", "6 4 5 6 179.99998 1 1 1 1"),
    ("orthorhombic, edges 3e50 apart, beyond the widest ratio taken", "3 1 1 3e50 1 1 0 0", True),
    ("orthorhombic, edges 1e50 apart, the widest ratio taken", "3 1 1 1e50 1 1 0 0"),
    # Found by searches that broke one detail at a time and compared with
    # this reference.
    ("rhombohedral 5e-5 degrees short of 120: a bound between 1e-9 and 1e-8, held", "5 1.2959 119.99994726301718 1 -1 4 -3"),
    ("monoclinic, beta 2.4e-6 degrees, as triclinic: a bound between 1e-9 and 1e-8, held", "6 7.0196 16.1752 14.0707 2.3932848604692412e-06 1 -2 -4 -4"),
    ("rhombohedral 1.3e-5 degrees short of 120, with cot²: the bound of 1 + 2cos alpha, |cos alpha| in it", "5 12.6649 119.99998676807807 1 -14 14 -30"),
    ("triclinic, alpha past pi and 360 degrees less 1e-9: pi - s needs the low parts of both two-sums and of the folded alpha", "7 4.3064 17.7487 17.9193 179.99999999859963 179.6818573243315 0.31814266287814486 1 0 -2 1"),
    ("triclinic needle, angles of 1e-7 degrees, l h < 0: the size of T takes |l h|", "7 7.3163 1.0641 5.4587 9.350827620678405e-08 2.1206985915304446e-07 1.1881602542480324e-07 1 1 0 -4"),
]
planar = [
    ("cubic, 7.6e-10 radians, once printed 0", "1 4 2 32764 32765 32766 32765 32766 32767"),
    ("cubic, 8.1e-7 radians, once printed 8.13991e-07", "1 4 2 1000 1001 1002 1001 1002 1003"),
    ("cubic, nearly opposite", "1 4 2 32764 32765 32766 -32765 -32766 -32767"),
    ("tetragonal, nearly parallel, large indices", "2 3.1 7.7 2 -17792 -24643 -29682 -17792 -24643 -29681"),
    ("orthorhombic at 1e-100: the squared lengths would overflow", "3 1.3e-100 1.7e-100 2.9e-100 2 1 2 3 3 2 1"),
    ("orthorhombic, edges 1e50 apart", "3 1e-300 1e-275 1e-250 2 1 2 3 3 2 1"),
    ("hexagonal, nearly parallel", "4 4.8124 26.4075 2 -17792 -24643 -29682 -17792 -24643 -29681"),
    ("monoclinic, nearly parallel, beta 5", "6 7.8 20.4 9.5 5 2 -13537 13537 -16215 -15655 15655 -18752"),
    ("monoclinic, beta 0.001 from 180", "6 4 5 4 179.999 2 1 3 2 1 3 3"),
    ("monoclinic, beta 0.00001 from 0: (5 1 10) and (5 1 11) nearly at right angles", "6 3 7 6 0.00001 2 5 1 10 5 1 11"),
    ("triclinic, nearly opposite, 29 77 105", "7 21.6 10.2 7.7 29 77 105 2 827 26907 20387 -715 -23263 -17626"),
    ("triclinic, 88 6 89: nearly parallel", "7 16.6 23.8 18.6 88 6 89 2 13914 -24572 15542 7598 -13418 8487"),
    ("triclinic, 6.2e-13 radians in a thin cell", "7 7.6168 4.2862 14.3923 158.781494 155.5 3.2815 2 -21545 -21546 21544 -21546 -21547 21545"),
    ("triclinic, gamma 0.001", "7 5 6 7 90 90 0.001 2 1 1 2 1 1 3"),
    ("triclinic, a billionth of a degree from flat", "7 5 6 7 60 60 119.999999999 2 1 1 2 1 1 3"),
    ("triclinic needle, angles of 0.002: the differences of cosines from the margins", "7 15.1049 13.8019 6.1639 0.002839 0.001715 0.001789 2 1 2 3 2 3 5"),
    ("triclinic needle, angles of 1e-9 degrees", "7 5.2042 11.4795 8.5000 0.000000001 0.000000001 0.000000001 2 1 5 4 -40 -44 -31"),
    ("triclinic needle, nearly parallel", "7 15.1049 13.8019 6.1639 0.002839 0.001715 0.001789 2 -32000 21680 -25680 -801 542 -642"),
    ("monoclinic, beta 1e-10 degrees, h/a nearly l/c: refused in the half-angle frame and as triclinic", "6 1 1 1.00000000000182 1e-10 2 3 0 3 3 1 3", True),
    # Rounding carries these cosines past ±1, by 10 to 290 ulps (a search of
    # 20 million nearly parallel pairs per system), as it does the rows above
    # of beta 5, of 29 77 105 and of 88 6 89.
    ("monoclinic, nearly parallel, beta 175: the cosine past 1", "6 20.8 29.4 20.8 175 2 1935 511 -1935 2219 586 -2219"),
    ("monoclinic, nearly opposite, beta 174: the cosine past -1", "6 8.8 15.9 11.5 174 2 -10564 5282 14787 19502 -9751 -27298"),
    ("triclinic, nearly opposite, 96 101 162: the cosine past -1", "7 5.7 6.6 12.9 96 101 162 2 -11135 14791 -10968 15469 -20548 15237"),
    ("triclinic needle, angles of 0.2 to 0.35: a bound between 1e-9 and 1e-8, held", "7 10.1123 4.8424 3.3298 0.19053805273925734 0.35131154328337832 0.16077369056920132 2 0 -2 -3 -4 -3 0"),
    ("triclinic, alpha past pi, s - beta 2e-11: the margin needs the folded alpha's low part", "7 7.4723 2.8399 1.8906 179.9999999980412 0.075634562315084614 179.92436543531122 2 -22 -20 10 -28 -27 21"),
    ("triclinic, alpha past pi, 360 degrees less 5e-9: pi - s needs the folded alpha's low part", "7 8.2511 13.5673 15.0743 179.99999999495716 175.93822405693567 4.0617756588349883 2 739 -28877 12512 738 -28876 12512"),
    ("triclinic, alpha past pi, s - gamma 2e-10: the margin needs the folded alpha's low part as its second term", "7 14.5639 6.0684 18.5305 179.99999997498193 179.900396853318 0.099602993241021662 2 3551 7837 -23322 -27906 -14722 5062"),
]
zonal = [
    ("monoclinic at 1e100, once printed 90 degrees", "6 1.3e100 1.7e100 2.9e100 118.43 3 1 2 3 3 2 1"),
    ("cubic, nearly parallel", "1 4 3 32764 32765 32766 32765 32766 32767"),
    ("tetragonal with c/a = 1e50", "2 1e-25 1e25 3 1 0 1 1 0 2"),
    ("orthorhombic, nearly parallel", "3 3 4 5 3 3809 16130 31040 3810 16130 31039"),
    ("hexagonal, nearly parallel", "4 14.0624 24.7179 3 -18724 8043 14162 -18725 8044 14163"),
    ("monoclinic, nearly parallel, beta 150", "6 25.2 5.5 24.5 150 3 20974 0 24605 18236 0 21393"),
    ("monoclinic, beta 0.00001 from 180, u a = w c", "6 4 5 4 179.99999 3 1 0 1 1 1 1"),
    ("triclinic, nearly parallel", "7 20.2 27.1 17.2 66 91 156 3 23145 19816 -8772 27393 23453 -10382"),
    ("triclinic needle, all angles 0.2", "7 5 6 7 0.2 0.2 0.2 3 1 1 2 1 1 3"),
    ("triclinic, a billionth of a degree from flat", "7 5 6 7 60 60 119.999999999 3 1 1 2 1 1 3"),
    ("triclinic, gamma 179.99999, past pi as converted: [100] and [010] at gamma", "7 5 6 7 89.999985 90 179.99999 3 1 0 0 0 1 0"),
    ("triclinic, thin, nearly parallel", "7 5 6 7 1 178 178.999 3 1 2 3 2 3 4"),
    ("monoclinic, beta 1e-10 degrees, too thin for the half-angle frame: [100] and [001] at beta, as triclinic", "6 1 1 1 1e-10 3 1 0 0 0 0 1"),
    ("monoclinic, beta 1.6e-10 radians short of pi: cos(beta/2) below the half-angle floor, and too thin as triclinic", "6 5.3647 16.4600 8.0470500003100014 179.99998014350163 3 2 2 3 -4 2 -1", True),
    # Cosines past ±1, as for the planes, and so are the rows above of beta
    # 150 and of 66 91 156.
    ("monoclinic, nearly parallel, beta 6: the cosine past 1", "6 6.9 17.4 4.8 6 3 15449 0 -21765 14928 0 -21031"),
    ("monoclinic, nearly parallel, beta 5: the cosine past 1", "6 25.7 2.1 13.6 5 3 -1269 2329 2538 -1184 2173 2368"),
    ("triclinic, nearly opposite, 159 129 71: the cosine past -1", "7 25.3 21.5 23.3 159 129 71 3 -6930 -16696 -20161 5674 13670 16507"),
    ("triclinic, nearly opposite, 70 77 145: the cosine past -1", "7 11.0 13.1 17.6 70 77 145 3 -24539 -22497 9541 18230 16713 -7088"),
]
print('// spacing'); print(table(spacing))
print('// planar'); print(table(planar))
print('// zonal'); print(table(zonal))
