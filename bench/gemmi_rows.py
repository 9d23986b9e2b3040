#!/usr/bin/python3
# gemmi's Python API doing what `xtalcalc -c 'tric A B C ALPHA BETA GAMMA' --tsv`
# does with d questions on standard input: read the line, calculate_d, write
# the row. Used by bench/run.
import sys

import gemmi

cell = gemmi.UnitCell(*map(float, sys.argv[1:7]))
write = sys.stdout.write
for line in sys.stdin:
    word, h, k, l = line.split()
    h, k, l = int(h), int(k), int(l)
    write("d\t%d\t%d\t%d\t%.6g\n" % (h, k, l, cell.calculate_d([h, k, l])))
