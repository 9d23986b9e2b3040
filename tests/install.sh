#!/bin/sh
# install.sh BUILD PREFIX: installs the build into PREFIX, then runs the
# installed program on the cubic example and looks for the manual page.
set -eu
rm -rf "$2"
cmake --install "$1" --prefix "$2" > /dev/null
test -f "$2/share/man/man1/xtalcalc.1"
out=$(echo 1 4 1 1 1 0 | "$2/bin/xtalcalc")
case "$out" in
  *"the d spacing is: 2.82843 Angstroms"*"gamma = 1.5708") ;;
  *) printf 'unexpected output:\n%s\n' "$out"; exit 1 ;;
esac
