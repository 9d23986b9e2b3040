#!/bin/sh
# memcheck.sh PROGRAM ANSWERS STATUS: runs PROGRAM under valgrind memcheck with
# ANSWERS (printf escapes allowed) on its standard input; fails on any error
# that memcheck reports, or an exit status other than STATUS.
set -u
printf "$2" | valgrind -q --error-exitcode=99 --track-origins=yes --leak-check=full \
  --errors-for-leak-kinds=definite "$1" > /dev/null
status=$?
[ "$status" -eq "$3" ] || { echo "exit status $status, not $3"; exit 1; }
