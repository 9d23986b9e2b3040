#!/usr/bin/env python3
"""The list of reflections against cctbx: for a real crystal of each system
and centering, the reflections and their multiplicities equal those of
cctbx's miller.build_set for the space group of the Laue class with the
centering (anomalous_flag=False, d_min=D), each of its indices mapped to the
representative that xtalcalc lists (of the equivalents, the fewest negative
indices, then the largest h, k, l), and every d printed as cctbx's d is to six
significant digits (either way where cctbx's d lies within 1e-9 of halfway
between two such numbers).

Usage: reflections_oracle.py XTALCALC (the built program, run as
xtalcalc -c CELL --centering X --dmin D --tsv, with --laue CLASS for a
lower class than the holohedry)."""
import subprocess
import sys

from cctbx import crystal, miller, sgtbx

# why, system, centering, the cell (a b c alpha beta gamma, degrees), D, space group[, --laue]
crystals = [
    ("silicon, F", "1", "F", (5.43088, 5.43088, 5.43088, 90, 90, 90), 0.45, "F m -3 m"),
    ("alpha-iron, I", "1", "I", (2.8665, 2.8665, 2.8665, 90, 90, 90), 0.33, "I m -3 m"),
    ("rutile, P", "2", "P", (4.5937, 4.5937, 2.9587, 90, 90, 90), 0.47, "P 4/m m m"),
    ("zircon, I", "2", "I", (6.607, 6.607, 5.982, 90, 90, 90), 0.55, "I 4/m m m"),
    ("olivine (forsterite), P", "3", "P", (4.7534, 10.1902, 5.9783, 90, 90, 90), 0.65, "P m m m"),
    ("alpha-sulfur, F", "3", "F", (10.4646, 12.8660, 24.4860, 90, 90, 90), 1.3, "F m m m"),
    ("an A-centred orthorhombic cell", "3", "A", (5.1, 6.3, 7.2, 90, 90, 90), 0.83, "A m m m"),
    ("a B-centred orthorhombic cell", "3", "B", (5.1, 6.3, 7.2, 90, 90, 90), 0.83, "B m m m"),
    ("a C-centred orthorhombic cell", "3", "C", (5.1, 6.3, 7.2, 90, 90, 90), 0.83, "C m m m"),
    ("an I-centred orthorhombic cell", "3", "I", (5.1, 6.3, 7.2, 90, 90, 90), 0.83, "I m m m"),
    ("quartz, P on hexagonal axes", "4", "P", (4.9134, 4.9134, 5.4052, 90, 90, 120), 0.6, "P 6/m m m"),
    ("calcite, R on hexagonal axes", "4", "R", (4.9896, 4.9896, 17.0610, 90, 90, 120), 0.62, "R -3 m :H"),
    ("calcite on rhombohedral axes", "5", "P", (6.3753, 6.3753, 6.3753, 46.076, 46.076, 46.076), 0.62, "R -3 m :R"),
    ("an obtuse rhombohedral cell", "5", "P", (5.2, 5.2, 5.2, 104.3, 104.3, 104.3), 0.61, "R -3 m :R"),
    ("gypsum-like, P monoclinic", "6", "P", (5.68, 15.18, 6.29, 90, 113.8, 90), 1.1, "P 1 2/m 1"),
    ("sanidine, C-centred monoclinic", "6", "C", (8.564, 13.030, 7.175, 90, 115.99, 90), 1.05, "C 1 2/m 1"),
    ("an A-centred monoclinic cell", "6", "A", (5.1, 6.2, 7.3, 90, 100, 90), 0.77, "A 1 2/m 1"),
    ("an I-centred monoclinic cell", "6", "I", (5.1, 6.2, 7.3, 90, 100, 90), 0.77, "I 1 2/m 1"),
    ("albite, triclinic", "7", "P", (8.142, 12.785, 7.159, 94.19, 116.61, 87.68), 1.2, "P -1"),
    ("pyrite in m-3, P", "1", "P", (5.417, 5.417, 5.417, 90, 90, 90), 0.5, "P m -3", "m-3"),
    ("m-3 with I", "1", "I", (7.71, 7.71, 7.71, 90, 90, 90), 0.6, "I m -3", "m-3"),
    ("m-3 with F", "1", "F", (8.1, 8.1, 8.1, 90, 90, 90), 0.6, "F m -3", "m-3"),
    ("4/m, P", "2", "P", (6.12, 6.12, 3.87, 90, 90, 90), 0.55, "P 4/m", "4/m"),
    ("scheelite in 4/m, I", "2", "I", (5.243, 5.243, 11.376, 90, 90, 90), 0.7, "I 4/m", "4/m"),
    ("apatite in 6/m", "4", "P", (9.42, 9.42, 6.88, 90, 90, 120), 0.85, "P 6/m", "6/m"),
    ("-3m1 on hexagonal axes", "4", "P", (4.76, 4.76, 12.99, 90, 90, 120), 0.7, "P -3 m 1", "-3m1"),
    ("-31m on hexagonal axes", "4", "P", (5.03, 5.03, 4.61, 90, 90, 120), 0.6, "P -3 1 m", "-31m"),
    ("-3 on hexagonal axes", "4", "P", (5.1, 5.1, 6.7, 90, 90, 120), 0.65, "P -3", "-3"),
    ("ilmenite in -3, R on hexagonal axes", "4", "R", (5.0884, 5.0884, 14.0885, 90, 90, 120), 0.6, "R -3 :H", "-3"),
    ("ilmenite in -3 on rhombohedral axes", "5", "P", (5.54, 5.54, 5.54, 54.7, 54.7, 54.7), 0.6, "R -3 :R", "-3"),
    ("-3 on obtuse rhombohedral axes", "5", "P", (5.2, 5.2, 5.2, 104.3, 104.3, 104.3), 0.61, "R -3 :R", "-3"),
]


def six_digits(d):
    """The texts of d to six significant digits, as %g writes it: two where d
    lies within 1e-9 of halfway between them, where the digits of cctbx's own
    arithmetic cannot decide."""
    return {"%.6g" % d, "%.6g" % (d * (1 - 1e-9)), "%.6g" % (d * (1 + 1e-9))}


def representative(group, h):
    """The equivalent of h, Friedel mates included, that xtalcalc lists."""
    members = set()
    for e in miller.sym_equiv_indices(group, h).indices():
        x = e.h()
        members.add(tuple(x))
        members.add(tuple(-v for v in x))
    return min(members, key=lambda x: (sum(v < 0 for v in x), -x[0], -x[1], -x[2]))


# The parameters that each system leaves free, as --cell takes them.
free = {"1": (0,), "2": (0, 2), "3": (0, 1, 2), "4": (0, 2), "5": (0, 3), "6": (0, 1, 2, 4), "7": (0, 1, 2, 3, 4, 5)}


def main():
    program = sys.argv[1]
    failed = 0
    for why, system, centering, cell, D, symbol, *laue in crystals:
        typed = " ".join([system] + [repr(float(cell[i])) for i in free[system]])
        args = [program, "-c", typed, "--centering", centering, "--dmin", repr(D), "--tsv"]
        out = subprocess.run(args + (["--laue", laue[0]] if laue else []),
                             check=True, capture_output=True, text=True).stdout
        ours = {}
        for line in out.splitlines():
            h, k, l, d, m = line.split("\t")
            ours[(int(h), int(k), int(l))] = (d, int(m))
        symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        group = symmetry.space_group()
        built = miller.build_set(crystal_symmetry=symmetry, anomalous_flag=False, d_min=D)
        theirs = {}
        for h, d, m in zip(built.indices(), built.d_spacings().data(), built.multiplicities().data()):
            theirs[representative(group, h)] = (d, m)
        problems = []
        if set(ours) != set(theirs):
            problems.append(f"only xtalcalc: {sorted(set(ours) - set(theirs))[:5]}, "
                            f"only cctbx: {sorted(set(theirs) - set(ours))[:5]}")
        for h in set(ours) & set(theirs):
            (d, m), (d_cctbx, m_cctbx) = ours[h], theirs[h]
            if m != m_cctbx:
                problems.append(f"{h}: multiplicity {m}, cctbx {m_cctbx}")
            # d as written, six digits, against cctbx's written so.
            if d not in six_digits(d_cctbx):
                problems.append(f"{h}: d {d}, cctbx {d_cctbx!r}")
        print(f"{why} ({symbol}, D = {D}): {len(ours)} rows, cctbx {len(theirs)}: "
              f"{'the same' if not problems else 'DIFFERENT'}")
        for p in problems[:10]:
            print("  " + p)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
