# The structure factors and intensities of the list of a CIF's reflections at
# 40 digits (mpmath), for the table in tests/intensity_test.cpp and to check
# tests/intensity_oracle.py:
#   python3 tests/reference/structure_factors.py          prints the rows
#   python3 tests/reference/structure_factors.py --check  and compares every
#       row of each crystal with cctbx's, as the oracle computes them, to 1e-9
# (/usr/bin/python3, which has mpmath and cctbx).
#
# Its own summation, not cctbx's: the sites of the CIF, as its decimals,
# expanded by the space group's operations in exact fractions, each copy once
# (copies that fall on one point mod 1 merged); F(h) = sum over the copies of
# occ f0(s) T(h) exp(2 pi i h.x), s = 1 / (2 d); f0 = sum a_i exp(-b_i s^2) + c,
# IT92's four Gaussians of the neutral atom; T = exp(-B s^2), B = 8 pi^2 U, or
# exp(-2 pi^2 h' R U* R^T h) for a copy by R of an aniso site, U*_ij =
# U_ij a*_i a*_j. I = m (1 + cos^2 2theta) / (sin^2 theta cos theta) |F|^2,
# the strongest row 100. The reflections are its own too: every h with
# d >= D, less the absent (some operation with h R = h and h.t not whole),
# one row per set of Laue equivalents (+-h R), named by the one with the
# fewest negative indices, then the largest h, k, l.
#
# Taken from cctbx: the operations (sgtbx, as exact rationals) and the IT92
# coefficients of its table "it1992", which it holds in single precision
# (printed to 17 digits below); each is taken as the shortest decimal that its
# float holds, which is the table's own (6.2915 for 6.291500091552734).
import os
import sys
from fractions import Fraction

import iotbx.cif
from cctbx import sgtbx
from cctbx.eltbx import xray_scattering
from mpmath import mp, mpf, matrix, exp, cos, sin, asin, sqrt, pi, fabs, nstr, expjpi

mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
sys.path.insert(0, os.path.join(HERE, ".."))

# Each crystal: its file, the group xtalcalc takes for it (see the file), the
# wavelength and D, and the rows the test table holds, with why.
crystals = [
    ("silicon.cif", "F d -3 m :2", "1.5406", "0.8", [
        ((1, 1, 1), "the strongest row, 100"),
        ((2, 2, 0), "h + k + l = 4n: the two atoms of 8a in phase"),
        ((2, 2, 2), "0 by 8a's site symmetry though the group allows it: prints 0, I 0"),
        ((3, 1, 1), "h, k, l odd: the two atoms of each pair at 90 degrees, 4 sqrt 2 f"),
        ((4, 0, 0), "h00, h = 4n: 8 f"),
        ((5, 3, 1), "the highest angle, multiplicity 48"),
    ]),
    ("rutile.cif", "Hall: -P 4n 2n", "1.5406", "1.0", [
        ((1, 1, 0), "the strongest row, 100; from the Hall symbol"),
        ((1, 0, 1), "h + l even, multiplicity 8: Ti in phase, O by its x"),
        ((1, 1, 1), "h + k + l odd: the two Ti cancel, O alone, as O of O2-"),
        ((2, 1, 1), "multiplicity 16, the general form of 4/mmm"),
        ((0, 0, 2), "00l: every atom in phase, Ti of Ti4+ with its U"),
        ((3, 1, 0), "near D: the factors and T at their smallest"),
    ]),
    ("calcite.cif", "R -3 c :H", "1.5406", "1.0", [
        ((1, 0, 4), "the strongest row, 100; the group from its number alone"),
        ((0, 1, 2), "-h + k + l = 3n: the representative with no negative index"),
        ((0, 0, 6), "00l, l = 6n, multiplicity 2"),
        ((1, 1, 3), "multiplicity 12, the general form of -3m"),
        ((2, 0, 2), "h0l, l even, the c glide's"),
        ((1, 1, 6), "Ca and C at odds, O by its x"),
    ]),
    ("nacl.cif", "F m -3 m", "1.5406", "0.9", [
        ((2, 0, 0), "the strongest row, 100: Na and Cl in phase; Na's aniso U"),
        ((1, 1, 1), "h, k, l odd: Na less Cl"),
        ((2, 2, 2), "Cl with no U: T = 1"),
        ((3, 3, 1), "odd, high: the difference of Na and Cl at large s"),
    ]),
]
# Checked against the oracle, with no rows in the table.
checked = [("calcite_rhombohedral.cif", "R -3 c :R", "1.5406", "1.0"),
           ("forsterite.cif", "P b n m", "1.5406", "1.2"),
           ("cu3182sup1.cif", "P 21 21 21", "0.71073", "1.6")]


def decimal(x):
    return Fraction(x.split("(")[0])


def shortest_decimal(x):
    import struct
    single = struct.unpack("f", struct.pack("f", x))[0]
    for digits in range(1, 10):
        text = "%.*g" % (digits, single)
        if struct.unpack("f", struct.pack("f", float(text)))[0] == single:
            return text
    raise ValueError(x)


factors = {}


def f0_of(element):
    """IT92's a1..a4, b1..b4, c of the neutral element, at 40 digits."""
    if element not in factors:
        g = xray_scattering.it1992(element, True).fetch()
        floats = list(g.array_of_a()) + list(g.array_of_b()) + [g.c()]
        factors[element] = [mpf(shortest_decimal(v)) for v in floats]
        print("# %s: cctbx's floats %s" % (element, " ".join("%.17g" % v for v in floats)))
        print("#     as the table prints them %s" % " ".join(shortest_decimal(v) for v in floats))
    return factors[element]


def f0(element, s2):
    c = f0_of(element)
    return sum(c[i] * exp(-c[4 + i] * s2) for i in range(4)) + c[8]


def element_of(label, type_symbol):
    t = type_symbol if type_symbol not in (None, "?", ".") else label
    return t[0] + (t[1] if len(t) > 1 and t[1].islower() else "")


def read(path):
    """The cell and the sites of the first block with a cell, from its
    decimals: (label, element, xyz, occupancy, ('U', U) | ('aniso', U11..U23))."""
    model = iotbx.cif.reader(file_path=path).model()
    block = next(b for b in model.values() if "_cell_length_a" in b)
    cell = [decimal(block["_cell_" + t]) for t in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]
    labels = list(block["_atom_site_label"])
    n = len(labels)

    def column(tag):
        v = block.get(tag)
        return [None] * n if v is None else list(v)
    types = column("_atom_site_type_symbol")
    xyz = [column("_atom_site_fract_" + a) for a in "xyz"]
    occ = column("_atom_site_occupancy")
    u = column("_atom_site_U_iso_or_equiv")
    b = column("_atom_site_B_iso_or_equiv")
    aniso = {}
    if "_atom_site_aniso_label" in block:
        for i, label in enumerate(block["_atom_site_aniso_label"]):
            aniso[label] = [decimal(block["_atom_site_aniso_U_" + ij][i]) for ij in ("11", "22", "33", "12", "13", "23")]
    sites = []
    for i, label in enumerate(labels):
        if label in aniso:
            adp = ("aniso", aniso[label])
        elif u[i] not in (None, "?", "."):
            adp = ("U", decimal(u[i]))
        elif b[i] not in (None, "?", "."):
            bb = decimal(b[i])
            adp = ("U", mpf(bb.numerator) / bb.denominator / (8 * pi ** 2))
        else:
            adp = ("U", 0)
        sites.append((label, element_of(label, types[i]), [decimal(c[i]) for c in xyz],
                      decimal(occ[i]) if occ[i] not in (None, "?", ".") else 1, adp))
    return cell, sites


def operations(symbol):
    """The group's operations as exact fractions: (R, t), x' = R x + t."""
    ops = []
    for op in sgtbx.space_group_info(symbol).group().all_ops():
        r = [Fraction(str(v)) for v in op.r().as_rational().elems]
        t = [Fraction(str(v)) for v in op.t().as_rational().elems]
        ops.append(([r[0:3], r[3:6], r[6:9]], t))
    return ops


def reciprocal_metric(cell):
    a, b, c = (mpf(v.numerator) / v.denominator for v in cell[:3])
    al, be, ga = (mpf(v.numerator) / v.denominator * pi / 180 for v in cell[3:])
    g = matrix([[a * a, a * b * cos(ga), a * c * cos(be)],
                [a * b * cos(ga), b * b, b * c * cos(al)],
                [a * c * cos(be), b * c * cos(al), c * c]])
    return g ** -1


def copies(sites, ops, gs):
    """Every atom of the cell once: (element, x, occupancy, U* or None, U)."""
    astar = [sqrt(gs[i, i]) for i in range(3)]
    atoms = []
    for label, element, x, occ, adp in sites:
        seen = set()
        for r, t in ops:
            y = tuple((sum(r[i][j] * x[j] for j in range(3)) + t[i]) % 1 for i in range(3))
            if y in seen:
                continue
            seen.add(y)
            if adp[0] == "aniso":
                u11, u22, u33, u12, u13, u23 = adp[1]
                u = [[u11, u12, u13], [u12, u22, u23], [u13, u23, u33]]
                ustar = matrix(3, 3)
                for i in range(3):
                    for j in range(3):
                        ustar[i, j] = mpf(u[i][j].numerator) / u[i][j].denominator * astar[i] * astar[j]
                rm = matrix([[mpf(v.numerator) / v.denominator for v in row] for row in r])
                atoms.append((element, y, occ, rm * ustar * rm.T, None))
            else:
                atoms.append((element, y, occ, None, adp[1]))
    return atoms


def absent(h, ops):
    for r, t in ops:
        hr = tuple(sum(h[i] * r[i][j] for i in range(3)) for j in range(3))
        if hr == h and sum(h[i] * t[i] for i in range(3)).denominator != 1:
            return True
    return False


def equivalents(h, ops):
    out = set()
    for r, _ in ops:
        hr = tuple(int(sum(h[i] * r[i][j] for i in range(3))) for j in range(3))
        out.add(hr)
        out.add(tuple(-v for v in hr))
    return out


def representative(members):
    return min(members, key=lambda x: (sum(v < 0 for v in x), -x[0], -x[1], -x[2]))


def structure_factor(h, atoms, s2):
    F = mpf(0)
    for element, y, occ, ustar, u in atoms:
        if ustar is None:
            t = exp(-8 * pi ** 2 * (mpf(u.numerator) / u.denominator if isinstance(u, Fraction) else u) * s2)
        else:
            hv = matrix(h)
            t = exp(-2 * pi ** 2 * (hv.T * ustar * hv)[0])
        phase = 2 * sum(Fraction(h[i]) * y[i] for i in range(3))  # in units of pi, exact
        phase = phase % 2
        F += (mpf(occ.numerator) / occ.denominator if isinstance(occ, Fraction) else occ) * f0(element, s2) * t * \
            expjpi(mpf(phase.numerator) / phase.denominator)
    return F


def rows_of(file, symbol, wavelength, dmin):
    """Every row: representative -> (d, m, 2theta, |F|, I, the set of equivalents)."""
    cell, sites = read(os.path.join(DATA, file))
    ops = operations(symbol)
    gs = reciprocal_metric(cell)
    atoms = copies(sites, ops, gs)
    lam, D = mpf(wavelength), mpf(dmin)
    limits = [int(mpf(v.numerator) / v.denominator / D) + 1 for v in cell[:3]]
    done, rows = set(), {}
    for h in range(-limits[0], limits[0] + 1):
        for k in range(-limits[1], limits[1] + 1):
            for l in range(-limits[2], limits[2] + 1):
                x = (h, k, l)
                if x == (0, 0, 0) or x in done:
                    continue
                hv = matrix(x)
                dstar2 = (hv.T * gs * hv)[0]
                d = 1 / sqrt(dstar2)
                if d < D:
                    continue
                members = equivalents(x, ops)
                done |= members
                if absent(x, ops):
                    continue
                s2 = dstar2 / 4
                F = fabs(structure_factor(x, atoms, s2))
                theta = asin(lam / (2 * d))
                lp = (1 + cos(2 * theta) ** 2) / (sin(theta) ** 2 * cos(theta))
                rows[representative(members)] = [d, len(members), 2 * theta * 180 / pi, F, len(members) * lp * F ** 2,
                                                 members]
    strongest = max(r[4] for r in rows.values())
    for r in rows.values():
        r[4] = r[4] * 100 / strongest
    return rows


def check(file, symbol, wavelength, dmin, rows):
    """Every row against the oracle's cctbx, each matched through its set of
    equivalents; |F| and I to 1e-9 relative, or |F| below 1e-12 of the atoms'
    sum where it is 0."""
    import intensity_oracle
    xs, theirs = intensity_oracle.reference(os.path.join(DATA, file), float(wavelength), float(dmin))
    assert str(xs.space_group_info()) == str(sgtbx.space_group_info(symbol)), (xs.space_group_info(), symbol)
    worst, problems = 0, []
    matched = set()
    for key, (d, m, tt, F, I, members) in rows.items():
        found = [h for h in theirs if h in members]
        if len(found) != 1:
            problems.append("%s: cctbx rows %s" % (key, found))
            continue
        matched.add(found[0])
        dc, mc, ttc, Fc, Ic, total = theirs[found[0]]
        if mc != m:
            problems.append("%s: multiplicity %d, cctbx %d" % (key, m, mc))
        for what, ours, cc, scale in (("d", d, dc, d), ("2theta", tt, ttc, tt), ("|F|", F, Fc, max(F, 1e-3 * total)),
                                      ("I", I, Ic, max(I, 1e-6))):
            e = float(fabs(ours - cc) / scale)
            if what != "|F|" or F > 1e-12 * total:
                worst = max(worst, e)
            if e > 1e-9:
                problems.append("%s: %s %s, cctbx %r" % (key, what, nstr(ours, 17), cc))
    if set(theirs) - matched:
        problems.append("only cctbx: %s" % sorted(set(theirs) - matched)[:5])
    print("# %s: %d rows, cctbx %d, largest relative difference %.2g%s" % (
        file, len(rows), len(theirs), worst, "" if not problems else ": DIFFERENT"))
    for p in problems[:10]:
        print("#   " + p)
    return not problems


def six(x):
    """x to six significant digits, as %g writes it; 0 below 1e-20 (a zero
    of the symmetry, which the sums leave near 1e-40)."""
    if x < 1e-20:
        return "0"
    text = nstr(x, 6, strip_zeros=True, min_fixed=-5, max_fixed=6)
    return text[:-2] if text.endswith(".0") else text


def main():
    ok = True
    for file, symbol, wavelength, dmin, table in crystals:
        rows = rows_of(file, symbol, wavelength, dmin)
        print("# %s, %s, wavelength %s, D %s: %d rows" % (file, symbol, wavelength, dmin, len(rows)))
        for h, why in table:
            d, m, tt, F, I, _ = rows[h]
            for v in (F, I):  # the table's digits hold whichever way v's last bits go
                assert six(v * (1 - mpf("1e-9"))) == six(v) == six(v * (1 + mpf("1e-9"))), (file, h, v)
            print('    {"%s", {%d, %d, %d}, "%s", "%s"},  // |F| %s, I %s' % (
                why, *h, six(F), six(I),
                nstr(F, 17), nstr(I, 17)))
        if "--check" in sys.argv:
            ok &= check(file, symbol, wavelength, dmin, rows)
    if "--check" in sys.argv:
        for file, symbol, wavelength, dmin in checked:
            ok &= check(file, symbol, wavelength, dmin, rows_of(file, symbol, wavelength, dmin))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
