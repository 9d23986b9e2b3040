#!/usr/bin/env python3
"""The list of reflections of a space group against cctbx: for every group
by its number, 1 to 230, in a cell of its system, for every setting of
cctbx's table of settings by its name, in a triclinic cell with its metric,
and for the forms of symbols that --space-group reads, the reflections and
their multiplicities equal those of cctbx's miller.build_set for the group
(anomalous_flag=False, d_min=D), each of its indices mapped to the
representative that xtalcalc lists (of the equivalents under the Laue class,
the fewest negative indices, then the largest h, k, l), and every d printed
as cctbx's d is to six significant digits (either way where cctbx's d lies
within 1e-9 of halfway between two such numbers).

Usage: space_group_oracle.py XTALCALC (the built program, run as
xtalcalc -c CELL --space-group SYMBOL --dmin D --tsv)."""
import subprocess
import sys

from cctbx import crystal, miller, sgtbx, uctbx


def six_digits(d):
    return {"%.6g" % d, "%.6g" % (d * (1 - 1e-9)), "%.6g" % (d * (1 + 1e-9))}


def representative(group, h):
    """The equivalent of h under the Laue class, Friedel mates included,
    that xtalcalc lists."""
    members = set()
    for e in miller.sym_equiv_indices(group, h).indices():
        x = e.h()
        members.add(tuple(x))
        members.add(tuple(-v for v in x))
    return min(members, key=lambda x: (sum(v < 0 for v in x), -x[0], -x[1], -x[2]))


# A cell of each crystal system, as --cell takes it and as cctbx does (a b c
# alpha beta gamma), oblique enough that no two sets share a d by accident.
cells = {
    "cubic": ("cubic 6.1", (6.1, 6.1, 6.1, 90, 90, 90)),
    "tetragonal": ("tetragonal 5.3 7.9", (5.3, 5.3, 7.9, 90, 90, 90)),
    "orthorhombic": ("orthorhombic 5.1 6.3 7.7", (5.1, 6.3, 7.7, 90, 90, 90)),
    "hexagonal": ("hexagonal 5.2 8.3", (5.2, 5.2, 8.3, 90, 90, 120)),
    "rhombohedral": ("rhombohedral 6.1 73.5", (6.1, 6.1, 6.1, 73.5, 73.5, 73.5)),
    "monoclinic": ("monoclinic 5.1 6.3 7.7 103.5", (5.1, 6.3, 7.7, 90, 103.5, 90)),
    "triclinic": ("triclinic 5.1 6.3 7.7 84.5 103.5 95.5", (5.1, 6.3, 7.7, 84.5, 103.5, 95.5)),
}


def system_of(info):
    """The cell's system for a group in its standard setting."""
    system = info.group().crystal_system().lower()
    if system == "trigonal":
        return "hexagonal"
    return system


def compare(program, why, typed_cell, cell, symbol, D, cctbx_symbol=None):
    args = [program, "-c", typed_cell, "--space-group", symbol, "--dmin", repr(D), "--tsv"]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{symbol!r}: status {run.returncode}: {run.stderr.strip()}"]
    ours = {}
    for line in run.stdout.splitlines():
        h, k, l, d, m = line.split("\t")
        ours[(int(h), int(k), int(l))] = (d, int(m))
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=cctbx_symbol or symbol)
    group = symmetry.space_group()
    built = miller.build_set(crystal_symmetry=symmetry, anomalous_flag=False, d_min=D)
    theirs = {}
    for h, d, m in zip(built.indices(), built.d_spacings().data(), built.multiplicities().data()):
        theirs[representative(group, h)] = (d, m)
    problems = []
    if set(ours) != set(theirs):
        problems.append(f"{why}: only xtalcalc: {sorted(set(ours) - set(theirs))[:5]}, "
                        f"only cctbx: {sorted(set(theirs) - set(ours))[:5]}")
    for h in set(ours) & set(theirs):
        (d, m), (d_cctbx, m_cctbx) = ours[h], theirs[h]
        if m != m_cctbx:
            problems.append(f"{why}: {h}: multiplicity {m}, cctbx {m_cctbx}")
        if d not in six_digits(d_cctbx):
            problems.append(f"{why}: {h}: d {d}, cctbx {d_cctbx!r}")
    if not ours:
        problems.append(f"{why}: no rows")
    return problems


# The forms of symbols, each with the cell it fits and cctbx's name for the
# same setting: why, --cell, the cell, the symbol, cctbx's symbol.
forms = [
    ("short monoclinic", "monoclinic 5.1 6.3 7.7 103.5", cells["monoclinic"][1], "P 21/c", "P 1 21/c 1"),
    ("full without blanks", "monoclinic 5.1 6.3 7.7 103.5", cells["monoclinic"][1], "P121/c1", "P 1 21/c 1"),
    ("another b-unique setting", "monoclinic 5.1 6.3 7.7 103.5", cells["monoclinic"][1], "P 1 21/n 1", None),
    ("silicon, short, origin choice 2", "cubic 5.43088", (5.43088,) * 3 + (90,) * 3, "Fd-3m", "F d -3 m :2"),
    ("origin choice 1", "cubic 5.43088", (5.43088,) * 3 + (90,) * 3, "F d -3 m:1", "F d -3 m :1"),
    ("rutile", "tetragonal 4.5937 2.9587", (4.5937, 4.5937, 2.9587, 90, 90, 90), "P 42/m n m", None),
    ("forsterite, a setting of Pnma", "orthorhombic 4.7535 10.1943 5.9807", (4.7535, 10.1943, 5.9807, 90, 90, 90),
     "P b n m", None),
    ("calcite on hexagonal axes", "hexagonal 4.9896 17.061", (4.9896, 4.9896, 17.061, 90, 90, 120), "R -3 c:H",
     "R -3 c :H"),
    ("calcite on rhombohedral axes", "rhombohedral 6.3753 46.076", (6.3753,) * 3 + (46.076,) * 3, "R -3 c:R",
     "R -3 c :R"),
    ("an R symbol without suffix takes the rhombohedral cell's axes", "rhombohedral 6.3753 46.076",
     (6.3753,) * 3 + (46.076,) * 3, "R -3 c", "R -3 c :R"),
    ("origin choice 2 with its suffix", "orthorhombic 5.1 6.3 7.7", cells["orthorhombic"][1], "P n n n:2",
     "P n n n :2"),
    ("albite, a centred triclinic cell, by its Hall symbol", "triclinic 8.142 12.785 7.159 94.19 116.61 87.68",
     (8.142, 12.785, 7.159, 94.19, 116.61, 87.68), "Hall: -C 1", "Hall: -C 1"),
    ("albite by its Hermann-Mauguin symbol", "triclinic 8.142 12.785 7.159 94.19 116.61 87.68",
     (8.142, 12.785, 7.159, 94.19, 116.61, 87.68), "C -1", "Hall: -C 1"),
    ("c unique, in a triclinic cell with its metric", "triclinic 5.1 6.3 7.7 90 90 103.5",
     (5.1, 6.3, 7.7, 90, 90, 103.5), "P 1 1 21/a", None),
]


def main():
    program = sys.argv[1]
    problems = []
    count = 0
    # Every group by its number, in its standard setting (origin choice 2,
    # hexagonal axes), in a cell of its system.
    for n in range(1, 231):
        info = sgtbx.space_group_info(n, table_id="A1983")
        typed, cell = cells[system_of(info)]
        symbol = str(info)
        if ":1" in symbol.replace(" ", ""):  # cctbx's default is origin choice 1 for some
            symbol = symbol.replace(":1", ":2")
        problems += compare(program, f"{n} ({symbol})", typed, cell, str(n), 0.9, symbol)
        count += 1
    # Every setting of cctbx's table by its name, in a triclinic cell with
    # the setting's metric, typed to every digit.
    for s in sgtbx.space_group_symbol_iterator():
        name = s.universal_hermann_mauguin()
        info = sgtbx.space_group_info(name)
        cell = info.any_compatible_unit_cell(volume=250).parameters()
        typed = "triclinic " + " ".join(repr(float(p)) for p in cell)
        problems += compare(program, f"{name} in a triclinic cell", typed, cell, name, 1.0)
        count += 1
    for why, typed, cell, symbol, theirs in forms:
        problems += compare(program, why, typed, cell, symbol, 0.8, theirs)
        count += 1
    print(f"{count} lists compared with cctbx's, {len(problems)} differences")
    for p in problems[:40]:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
