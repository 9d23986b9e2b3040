#!/usr/bin/env python3
"""The table of scattering factors, checked whole against cctbx's own IT92
table ("it1992", which shares no code with gemmi, whose table the program
reads): for each element of the table, hydrogen to californium, a crystal of
one atom at the origin of a P 1 cubic cell, whose |F| of each row is f0 at
its s. Each row printed must be cctbx's f0 to six digits, the coefficients
taken as cctbx's table prints them (see intensity_oracle.shortest_decimal).

Usage: scattering_oracle.py XTALCALC
Exits 0 where every element's rows agree, and 1 with those that do not."""
import os
import subprocess
import sys

import mpmath
from cctbx.eltbx import xray_scattering

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from intensity_oracle import it1992, printed  # noqa: E402

# Elements 1 to 98 by symbol, the table's range; deuterium as hydrogen.
SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
           "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb "
           "Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf").split()


def f0(symbol, h, k, l):
    """IT92's f0 at s = 1/(2d) of (h k l) in the cell a = 3, at 30 digits."""
    mpmath.mp.dps = 30
    a, b, c = it1992(symbol)
    s2 = mpmath.mpf(h * h + k * k + l * l) / 36
    return c + sum(mpmath.mpf(ai) * mpmath.exp(-mpmath.mpf(bi) * s2) for ai, bi in zip(a, b))


def main():
    program = sys.argv[1]
    wrong = []
    assert len(SYMBOLS) == 98
    for symbol in SYMBOLS + ["D"]:
        cif = ("data_one\n_cell_length_a 3\n_cell_length_b 3\n_cell_length_c 3\n_cell_angle_alpha 90\n"
               "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
               "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nX1 %s 0 0 0\n" % symbol)
        run = subprocess.run([program, "--cif", "-", "--dmin", "0.5", "--tsv"], input=cif, capture_output=True,
                             encoding="utf-8")
        if run.returncode != 0:
            wrong.append("%s: status %d, %s" % (symbol, run.returncode, run.stderr.strip()))
            continue
        rows = [line.split("\t") for line in run.stdout.splitlines()]
        bad = [r for r in rows if not printed(r[5], f0("H" if symbol == "D" else symbol, *map(int, r[:3])))]
        if not rows or bad:
            wrong.append("%s: %d of %d rows differ, as %s" % (symbol, len(bad), len(rows), bad[:1]))
    for w in wrong:
        print(w)
    print("%d elements and D, %d differ" % (len(SYMBOLS), len(wrong)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
