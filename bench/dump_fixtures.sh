#!/usr/bin/env bash
# Dumps every design file of the tree (tests, resources, bench/data) and
# ladders of 15, 60, 120 and 240 sections with quenor-simdump: the curves, the polar table and the time signal of
# each design, then its tolerance analysis; one folder per file under OUT.
# Two trees made by two builds are compared by bench/compare_dumps.py.
#
# usage: bench/dump_fixtures.sh BUILD OUT
# (BUILD: a build dir, or a folder holding quenor-simdump and
# quenor_xcheck_dump)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/dump_fixtures.sh BUILD OUT}
out=${2:?usage: bench/dump_fixtures.sh BUILD OUT}
tool="$build/tests/simdump/quenor-simdump"
twin="$build/tests/xcheck/quenor_xcheck_dump"
[ -x "$tool" ] || tool="$build/quenor-simdump"
[ -x "$twin" ] || twin="$build/quenor_xcheck_dump"
for t in "$tool" "$twin"; do
  if [ ! -x "$t" ]; then
    echo "no $t" >&2
    exit 1
  fi
done
mkdir -p "$out/ladders"
for n in 15 60 120 240; do "$twin" ladder_twin "$n" "$out/ladders" >/dev/null; done
while IFS= read -r kav; do
  name=${kav#"$out/"}
  dir="$out/${name//\//__}"
  mkdir -p "$dir/tol"
  # A file the reader refuses gives its message and no table: that is
  # compared as well.
  "$tool" "$kav" --curves --polar --out "$dir" >"$dir/stdout.txt" 2>&1 || echo "exit $?" >>"$dir/stdout.txt"
  "$tool" "$kav" --tolerance --out "$dir/tol" >"$dir/tol/stdout.txt" 2>&1 || echo "exit $?" >>"$dir/tol/stdout.txt"
done < <(find tests resources bench/data "$out/ladders" -name '*.kav' | sort)
