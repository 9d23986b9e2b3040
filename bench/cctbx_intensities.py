#!/usr/bin/env python3
"""cctbx's intensities of a crystal in process: iotbx reads the CIF once,
then the best of five runs of miller.build_set (no anomalous pairs) to D
plus the structure factors summed directly over the sites, with the
scattering factors of International Tables 1992 (it1992); prints the count
of reflections, the best run's wall time and its CPU time in seconds.
Usage: cctbx_intensities.py FILE D"""
import sys
import time

import iotbx.cif
from cctbx import miller

path, D = sys.argv[1], float(sys.argv[2])
structure = list(iotbx.cif.reader(file_path=path).build_crystal_structures().values())[0]
runs = []
for _ in range(5):
    start, cpu = time.perf_counter(), time.process_time()
    built = miller.build_set(crystal_symmetry=structure, anomalous_flag=False, d_min=D)
    structure.scattering_type_registry(table="it1992")
    f = built.structure_factors_from_scatterers(xray_structure=structure, algorithm="direct").f_calc()
    intensities = f.intensities()
    runs.append((time.perf_counter() - start, time.process_time() - cpu))
print(intensities.size(), *min(runs))
