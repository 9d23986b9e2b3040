#!/bin/sh
# manpage.sh PAGE: renders the manual page and fails on any groff warning.
set -eu
warnings=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
[ -z "$warnings" ] || { printf '%s\n' "$warnings"; exit 1; }
