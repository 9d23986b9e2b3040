#!/usr/bin/env python3
"""cctbx's list of the same cell in process: miller.build_set plus
d_spacings(), no output; prints the count and the best of five runs in
seconds. Usage: cctbx_reflections.py a b c alpha beta gamma D SPACE-GROUP"""
import sys
import time

from cctbx import crystal, miller

a, b, c, alpha, beta, gamma, D = (float(x) for x in sys.argv[1:8])
symmetry = crystal.symmetry(unit_cell=(a, b, c, alpha, beta, gamma), space_group_symbol=sys.argv[8])
times = []
for _ in range(5):
    start = time.perf_counter()
    built = miller.build_set(crystal_symmetry=symmetry, anomalous_flag=False, d_min=D)
    d = built.d_spacings()
    times.append(time.perf_counter() - start)
print(built.size(), min(times))
