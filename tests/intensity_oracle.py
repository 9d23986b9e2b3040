#!/usr/bin/env python3
"""The list of a CIF's reflections with |F| and I against cctbx: the rows of
xtalcalc --cif FILE --wavelength L --dmin D --tsv --header are, both ways,
those of cctbx's miller.build_set for the crystal's space group
(anomalous_flag=False, d_min=D, absences left out), matched through cctbx's
asymmetric unit (xtalcalc names each set of equivalents by its own
representative), with the same multiplicity, and d, 2theta, |F| and I
printed as cctbx's values are to six significant digits (either way where
cctbx's value lies within 1e-9 of halfway between two such numbers).

|F| is cctbx's structure factor by direct summation over every atom of the
cell (xray.structure.structure_factors ... algorithm="direct") with the
IT92 four-Gaussian + c factors of cctbx's own table, "it1992", of the
neutral atom (O of O2-). cctbx holds that table in single precision, 6.2915
as 6.291500091552734: each coefficient is taken as the shortest decimal
that the float holds, the table's own. I = m (1 + cos^2 2theta) /
(sin^2 theta cos theta) |F|^2, scaled so that the strongest row is 100.
Where |F| is within rounding of 0 (1e-12 of the sum of the atoms' |f|),
xtalcalc prints 0, |F| and I; where it is within 1e-9 of that sum, 0 is
taken as well as the six digits.

The symmetry is the one xtalcalc takes: the operations where the CIF lists
them, else the Hall symbol, the H-M name (origin choice 2 where the group
has two and the name gives no suffix, as cctbx takes it too; an R group on
rhombohedral axes where gamma < 1.125 alpha) or the number, else P1. cctbx
cannot read a CIF that gives only the number, so the block is given the
operations of that group before cctbx builds its structure.

cctbx moves a site that lies within 0.5 A of a special position onto it
(min_distance_sym_equiv), and averages its ADPs to the site's symmetry;
the test files put their special positions exactly (0, 1/4, 1/2, as
0.25), and P 21 21 21 has none, so that cctbx holds the sites as written.

Usage: intensity_oracle.py XTALCALC CIF WAVELENGTH DMIN
Exits 0 where every row agrees, and 1 with a few differing rows printed."""
import math
import re
import subprocess
import sys

import iotbx.cif
from cctbx import miller, sgtbx
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

# The tags that give a CIF's symmetry, all of which are replaced by the
# operations of the group that xtalcalc takes.
symmetry_tags = ["_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz",
                 "_space_group_symop_id", "_symmetry_equiv_pos_site_id",
                 "_space_group_name_Hall", "_symmetry_space_group_name_Hall",
                 "_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M",
                 "_space_group_IT_number", "_symmetry_Int_Tables_number",
                 "_space_group_crystal_system", "_symmetry_cell_setting"]


def value(block, tag):
    """The value of tag, unquoted; None where absent or null."""
    v = block.get(tag)
    if v is None or isinstance(v, flex.std_string) or v in ("?", "."):
        return None
    return v.strip("'\"")


def number(text):
    """A CIF number without its standard uncertainty."""
    return float(re.sub(r"\(\d+\)$", "", text))


def by_name(hm, alpha, gamma):
    """The group of an H-M name as xtalcalc takes it: origin choice 2 of a
    group that has two, the rhombohedral setting of an R group where
    gamma < 1.125 alpha."""
    info = sgtbx.space_group_info(hm)
    if ":" not in hm and str(info).endswith(":H"):
        info = sgtbx.space_group_info(hm + (" :R" if gamma < 1.125 * alpha else " :H"))
    return info


def group_of(block, cell):
    """The space group xtalcalc takes for the block."""
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        ops = block.get(tag)
        if ops is None:
            continue
        ops = [ops] if isinstance(ops, str) else list(ops)
        ops = [o.strip("'\"") for o in ops if o not in ("?", ".")]
        if ops:
            group = sgtbx.space_group()
            for o in ops:
                group.expand_smx(o)
            return sgtbx.space_group_info(group=group)
    for tag in ("_space_group_name_Hall", "_symmetry_space_group_name_Hall"):
        hall = value(block, tag)
        if hall:
            return sgtbx.space_group_info("Hall: " + hall)
    alpha, gamma = cell[3], cell[5]
    for tag in ("_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"):
        hm = value(block, tag)
        if hm:
            return by_name(hm, alpha, gamma)
    for tag in ("_space_group_IT_number", "_symmetry_Int_Tables_number"):
        n = value(block, tag)
        if n:
            symbol = str(sgtbx.space_group_info(int(n)).type().lookup_symbol())
            return by_name(symbol.split(":")[0].strip(), alpha, gamma)
    return sgtbx.space_group_info("P 1")


def shortest_decimal(x):
    """The shortest decimal that a single-precision float of cctbx's table
    holds, as the table prints it."""
    for digits in range(1, 10):
        text = "%.*g" % (digits, x)
        if flex.float([float(text)])[0] == flex.float([x])[0]:
            return float(text)
    return x


def it1992(element):
    """The IT92 factor of the neutral element from cctbx's table, its
    coefficients as the table prints them: a1..a4, b1..b4, c."""
    g = xray_scattering.it1992(element, True).fetch()
    return ([shortest_decimal(v) for v in g.array_of_a()], [shortest_decimal(v) for v in g.array_of_b()],
            shortest_decimal(g.c()))


def element(scattering_type):
    """The neutral atom of a type symbol: Ti of Ti4+, O of O2-."""
    m = re.match(r"[A-Z][a-z]?", scattering_type.strip())
    if not m:
        raise ValueError("no element in the type %r" % scattering_type)
    return m.group(0)


def structure(path):
    """cctbx's structure of the first block with a cell, in xtalcalc's group,
    its scattering types neutral and IT92's."""
    model = iotbx.cif.reader(file_path=path).model()
    block = next(b for b in model.values() if value(b, "_cell_length_a"))
    cell = [number(value(block, "_cell_" + t)) for t in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]
    info = group_of(block, cell)
    for tag in symmetry_tags:
        if tag in block:
            del block[tag]
    block.add_loop(iotbx.cif.model.loop(data={"_space_group_symop_operation_xyz":
                                              flex.std_string([op.as_xyz() for op in info.group().all_ops()])}))
    xs = iotbx.cif.builders.crystal_structure_builder(block).structure
    assert xs.space_group() == info.group()
    for s in xs.scatterers():
        s.scattering_type = element(s.scattering_type)
    custom = {}
    for t in set(s.scattering_type for s in xs.scatterers()):
        a, b, c = it1992(t)
        custom[t] = xray_scattering.gaussian(a, b, c)
    xs.scattering_type_registry(custom_dict=custom, table="it1992")
    return xs


def reference(path, wavelength, dmin):
    """cctbx's rows, by the index of its asymmetric unit: d, multiplicity,
    2theta/degrees, |F|, I (strongest 100), and the sum of the atoms' |f|."""
    xs = structure(path)
    built = miller.build_set(crystal_symmetry=xs, anomalous_flag=False, d_min=dmin)
    f = built.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc()
    registry = xs.scattering_type_registry()
    rows = {}
    for h, d, m, fc in zip(f.indices(), f.d_spacings().data(), f.multiplicities().data(), f.data()):
        s2 = 1 / (d * d)  # d*^2 = (2 s)^2
        total = sum(sc.occupancy * sc.multiplicity() * abs(registry.gaussian_not_optional(sc.scattering_type)
                                                            .at_d_star_sq(s2)) for sc in xs.scatterers())
        theta = math.asin(wavelength / (2 * d))
        lp = (1 + math.cos(2 * theta) ** 2) / (math.sin(theta) ** 2 * math.cos(theta))
        rows[tuple(h)] = [d, m, math.degrees(2 * theta), abs(fc), m * lp * abs(fc) ** 2, total]
    strongest = max(r[4] for r in rows.values())
    for r in rows.values():
        r[4] *= 100 / strongest
    return xs, rows


def printed(text, v, within=1e-9):
    """Whether text is v to six significant digits, either way where v lies
    within `within` of halfway between two such numbers."""
    return float(text) in {float("%.6g" % (v * (1 - within))), float("%.6g" % v), float("%.6g" % (v * (1 + within)))}


columns = ["h", "k", "l", "d/Å", "multiplicity", "2θ/°", "|F|", "I"]


def main():
    program, path, wavelength, dmin = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    run = subprocess.run([program, "--cif", path, "--wavelength", sys.argv[3], "--dmin", sys.argv[4],
                          "--tsv", "--header"], capture_output=True, encoding="utf-8")
    if run.returncode != 0:
        print("xtalcalc ended with status %d: %s" % (run.returncode, run.stderr.strip()))
        return 1
    lines = run.stdout.splitlines()
    header = lines[0].split("\t")
    if header != columns:
        print("the header is %r, not %r" % (header, columns))
        return 1
    xs, theirs = reference(path, wavelength, dmin)
    asu = sgtbx.reciprocal_space_asu(xs.space_group_info().type())
    ours = {}
    problems = []
    for line in lines[1:]:
        h, k, l, d, m, two_theta, F, I = line.split("\t")
        index = (int(h), int(k), int(l))
        mapped = miller.set(xs, flex.miller_index([index]), anomalous_flag=False).map_to_asu().indices()[0]
        assert asu.is_inside(mapped)
        if tuple(mapped) in ours:
            problems.append("%s and %s are equivalent" % (index, ours[tuple(mapped)][0]))
        ours[tuple(mapped)] = (index, d, int(m), two_theta, F, I)
    only_ours, only_theirs = sorted(set(ours) - set(theirs)), sorted(set(theirs) - set(ours))
    if only_ours or only_theirs:
        problems.append("only xtalcalc: %s, only cctbx: %s" % ([ours[h][0] for h in only_ours[:5]], only_theirs[:5]))
    for key in sorted(set(ours) & set(theirs)):
        index, d, m, two_theta, F, I = ours[key]
        d_ref, m_ref, two_theta_ref, F_ref, I_ref, total = theirs[key]
        why = []
        if m != m_ref:
            why.append("multiplicity %d, cctbx %d" % (m, m_ref))
        if not printed(d, d_ref):
            why.append("d %s, cctbx %r" % (d, d_ref))
        if not printed(two_theta, two_theta_ref):
            why.append("2theta %s, cctbx %r" % (two_theta, two_theta_ref))
        if F_ref <= 1e-12 * total:
            if float(F) != 0 or float(I) != 0:
                why.append("|F| %s and I %s, cctbx %r of %r: 0" % (F, I, F_ref, total))
        elif not (F_ref <= 1e-9 * total and float(F) == 0 and float(I) == 0):
            # cctbx's own rounding, some 1e-15 of the sum, relative to |F|.
            within = max(1e-9, 1e-13 * total / F_ref)
            if not printed(F, F_ref, within):
                why.append("|F| %s, cctbx %r" % (F, F_ref))
            if not printed(I, I_ref, 2 * within):
                why.append("I %s, cctbx %r" % (I, I_ref))
        if why:
            problems.append("%s (cctbx %s): %s" % (index, key, "; ".join(why)))
    print("%s (%s, L = %s, D = %s): %d rows, cctbx %d: %s" % (path, xs.space_group_info(), wavelength, dmin,
                                                            len(ours), len(theirs),
                                                            "the same" if not problems else "DIFFERENT"))
    for p in problems[:10]:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
