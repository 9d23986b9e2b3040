#!/bin/sh
# memcheck.sh PROGRAM ANSWERS: runs PROGRAM under valgrind memcheck with
# ANSWERS (printf escapes allowed) on its standard input; fails on any error
# that memcheck reports, or an exit status the program does not give.
set -u
printf "$2" | valgrind -q --error-exitcode=99 --track-origins=yes --leak-check=full \
  --errors-for-leak-kinds=definite "$1" > /dev/null 2>&1
status=$?
[ "$status" -le 2 ] || { echo "exit status $status"; exit 1; }
