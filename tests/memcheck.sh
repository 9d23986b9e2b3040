#!/bin/sh
# memcheck.sh PROGRAM ANSWERS: runs PROGRAM under valgrind memcheck with
# ANSWERS (printf escapes allowed) on its standard input; fails on any error.
set -eu
printf "$2" | valgrind -q --error-exitcode=1 --track-origins=yes --leak-check=full \
  --errors-for-leak-kinds=definite "$1" > /dev/null
