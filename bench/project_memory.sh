#!/usr/bin/env bash
# Peak resident memory of `quenor-simdump` on a project of N copies of the
# small series RC design (bench/data/series_rc.kav: a generator into 8 ohm in
# series with 10 uF to ground, 1000 points), for every N of COUNTS. Each run
# is one fresh process: it reads the project, simulates every design and
# writes its CSV, and its peak resident size (VmHWM, the kernel's ru_maxrss)
# is taken when it exits. Prints min/median/max per N in MB, and the growth
# per design between the smallest and the largest N.
#
# usage: bench/project_memory.sh [build dir] [baseline build dir]
#   (either may also be a folder holding quenor-simdump)
#   With a baseline build (the same commands built from another commit) the
#   two programs run alternately in every round on the same projects, and
#   the ratio baseline / build is printed as well.
# COUNTS (default "1 10 50 100"; a file holds at most 100 designs) and
# ROUNDS (default 5) set the projects and how often each runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
baseline=${2:-}
counts=${COUNTS:-1 10 50 100}
rounds=${ROUNDS:-5}
[ "$rounds" -ge 1 ] || rounds=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 - "$scratch" "$rounds" "$counts" "$build" ${baseline:+"$baseline"} <<'PY'
import os, sys

sys.path.insert(0, "bench")
from simdump_runs import mmm, programs_of, run_dump

scratch, rounds, counts = sys.argv[1], int(sys.argv[2]), sys.argv[3]
programs = programs_of(sys.argv[4:])
counts = [int(c) for c in counts.split()]

# The benchmarks' own design.
with open("bench/data/series_rc.kav", newline="") as f:
    design = f.read()

projects = {}
for n in counts:
    path = os.path.join(scratch, f"rc{n}.kav")
    with open(path, "w") as f:
        f.write(design * n)
    projects[n] = path

# peaks[program][n] = one figure per round; the programs alternate.
peaks = [{n: [] for n in counts} for _ in programs]
for r in range(rounds):
    for n in counts:
        order = range(len(programs)) if r % 2 == 0 else reversed(range(len(programs)))
        for k in order:
            out = os.path.join(scratch, f"out{k}-{n}")
            peaks[k][n].append(run_dump(programs[k], projects[n], out)[0])

names = ["build"] + (["baseline"] if len(programs) > 1 else [])
print(f"peak resident size (MB) of quenor-simdump, {rounds} rounds, min median max")
for k, name in enumerate(names):
    print(f"{name}: {programs[k]}")
    for n in counts:
        print(f"  N={n:<4} {mmm(peaks[k][n])}")
    if len(counts) > 1:
        lo, hi = counts[0], counts[-1]
        per = [(b - a) / (hi - lo) for a, b in zip(peaks[k][lo], peaks[k][hi])]
        print(f"  per design (N={lo}..{hi}) {mmm(per)}")
if len(programs) > 1:
    print("ratio baseline / build")
    for n in counts:
        ratio = [b / a for a, b in zip(peaks[0][n], peaks[1][n])]
        print(f"  N={n:<4} {mmm(ratio, '%7.2f')}")
PY
