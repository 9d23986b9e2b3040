#!/usr/bin/env python3
"""pymatgen's powder pattern of a crystal in process: the structure read
from the CIF once, then one run of
XRDCalculator(wavelength="MoKa1").get_pattern over 2θ from 0 to that of d =
D; prints the count of peaks, that of the reflections (h k l) they hold,
its wall time and CPU time in seconds; "skipped: no pymatgen" where it is not to be
imported. Usage: pymatgen_pattern.py FILE D"""
import math
import sys
import time
import warnings

try:
    from pymatgen.analysis.diffraction.xrd import WAVELENGTHS, XRDCalculator
    from pymatgen.core import Structure
except ImportError:
    print("skipped: no pymatgen")
    sys.exit(0)

path, D = sys.argv[1], float(sys.argv[2])
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    structure = Structure.from_file(path)
two_theta = 2 * math.degrees(math.asin(WAVELENGTHS["MoKa1"] / (2 * D)))
runs = []
for _ in range(1):  # some 50 s a run: one, against xtalcalc's milliseconds
    start, cpu = time.perf_counter(), time.process_time()
    pattern = XRDCalculator(wavelength="MoKa1").get_pattern(structure, two_theta_range=(0, two_theta))
    runs.append((time.perf_counter() - start, time.process_time() - cpu))
print(len(pattern.x), sum(len(h) for h in pattern.hkls), *min(runs))
