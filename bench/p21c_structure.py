#!/usr/bin/env python3
"""Writes the CIF of bench/run's crystal: P 1 21/c 1, a = 21.37, b = 17.93,
c = 24.11 Angstrom, beta = 103.7 degrees, 60 sites in general positions (40
C, 10 N, 10 O), U_iso 0.03, occupancy 1. The sites come from a generator of
fixed seed, each at least 1.2 Angstrom from every other site and image, its
own images among them (so none lies near a centre of inversion): the same
file in every run. Usage: p21c_structure.py FILE"""
import math
import random
import sys

a, b, c, beta = 21.37, 17.93, 24.11, 103.7
operations = ["x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z", "x, -y+1/2, z+1/2"]
elements = ["C"] * 40 + ["N"] * 10 + ["O"] * 10


def cartesian(f):
    """Fractions to Angstrom, a along x, b along y."""
    cb, sb = math.cos(math.radians(beta)), math.sin(math.radians(beta))
    return (a * f[0] + c * cb * f[2], b * f[1], c * sb * f[2])


def images(f):
    """The site's images under the four operations, in [0, 1)."""
    x, y, z = f
    return [(x % 1, y % 1, z % 1), (-x % 1, (y + 0.5) % 1, (-z + 0.5) % 1), (-x % 1, -y % 1, -z % 1),
            (x % 1, (-y + 0.5) % 1, (z + 0.5) % 1)]


def distance(f, g):
    """The least distance between f and g and g's translations, Angstrom."""
    best = math.inf
    for i in (-1, 0, 1):
        for j in (-1, 0, 1):
            for k in (-1, 0, 1):
                p, q = cartesian(f), cartesian((g[0] + i, g[1] + j, g[2] + k))
                best = min(best, math.dist(p, q))
    return best


def sites():
    rng = random.Random(20261226)
    placed = []
    while len(placed) < len(elements):
        f = tuple(round(rng.random(), 5) for _ in range(3))
        own = images(f)
        # General: its four images apart (away from the centres of
        # inversion), and apart from every site placed.
        if min(distance(own[i], own[j]) for i in range(4) for j in range(i + 1, 4)) < 1.2:
            continue
        if any(distance(g, p) < 1.2 for p in placed for g in own):
            continue
        placed.append(f)
    return placed


def main():
    lines = ["data_p21c", "_cell_length_a %.2f" % a, "_cell_length_b %.2f" % b, "_cell_length_c %.2f" % c,
             "_cell_angle_alpha 90", "_cell_angle_beta %.1f" % beta, "_cell_angle_gamma 90",
             "_space_group_name_H-M_alt 'P 1 21/c 1'", "_space_group_IT_number 14", "loop_",
             "_space_group_symop_operation_xyz"]
    lines += ["'%s'" % o for o in operations]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_adp_type", "_atom_site_occupancy"]
    count = {}
    for element, f in zip(elements, sites()):
        count[element] = count.get(element, 0) + 1
        lines.append("%s%d %s %.5f %.5f %.5f 0.03 Uiso 1" % (element, count[element], element, *f))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
