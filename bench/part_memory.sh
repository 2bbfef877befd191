#!/usr/bin/env bash
# Memory and time per part of `quenor-simdump` on projects of many designs of
# many parts: the RC low-pass of tests/data/scale/make_parallel_rc.py (a
# generator into P resistors in parallel and 10 uF to ground, 1000 points),
# D designs of it, half of them with the resistors in a group, each design
# keeping S stored sets of the same circuit. Each run is one fresh process
# that reads the project, simulates every design and writes its CSV; its
# peak resident size (ru_maxrss) and CPU time (user + system, which a busy
# machine disturbs less than wall time) are taken when it exits.
#
# Per part, min/median/max over the rounds:
#   shown part   the growth from the small to the large project without
#                stored sets, divided by the parts it added (simulated parts,
#                which hold their arrays);
#   stored part  the growth the stored sets add to the large project,
#                divided by their parts (kept to be recalled, no arrays);
#   time         CPU time of the large project with stored sets divided by
#                all its parts.
#
# usage: bench/part_memory.sh [build dir] [baseline build dir]
#   (either may also be a folder holding quenor-simdump)
#   With a baseline build the two programs run alternately in every round
#   on the same projects. A baseline that gives a design no arrays finishes
#   sooner and smaller: compare the dumps too (the script counts the
#   designs whose 20 Hz impedance is not the circuit's).
# DESIGNS (default "2 12"), PARTS (resistors per design, default 990),
# SETS (stored sets per design, default 8) and ROUNDS (default 3).
# DESIGNS="2 100" PARTS=995 is a file at every limit (100 designs of 999
# parts, 8 stored sets each): about 5 GB and 2 minutes per run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
baseline=${2:-}
designs=${DESIGNS:-2 12}
parts=${PARTS:-990}
sets=${SETS:-8}
rounds=${ROUNDS:-3}
[ "$rounds" -ge 1 ] || rounds=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 - "$scratch" "$rounds" "$designs" "$parts" "$sets" "$build" ${baseline:+"$baseline"} <<'PY'
import csv, glob, math, os, shutil, sys

sys.path.insert(0, "bench")
from simdump_runs import mmm, programs_of, run_dump

scratch, rounds, designs, parts, sets = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
programs = programs_of(sys.argv[6:])
small, large = (int(d) for d in designs.split())
sys.path.insert(0, "tests/data/scale")
import make_parallel_rc as gen

# Parts per design: the resistors, generator, capacitor and ground (and the
# group, which counts as a part, in half of the designs).
def part_count(n_designs, n_sets):
    grouped = n_designs - n_designs // 2
    per_circuit = parts + 3
    return (n_designs * per_circuit + grouped) * (1 + n_sets)

cases = {"small": (small, 0), "large": (large, 0), "stored": (large, sets)}
paths = {}
for name, (n, s) in cases.items():
    paths[name] = os.path.join(scratch, name + ".kav")
    with open(paths[name], "w", newline="\n") as f:
        f.write(gen.project(n, parts, s, n // 2 + 1))

def wrong_designs(out):
    """Designs whose total impedance at the first point is not 8 ohm in
    series with 10 uF."""
    wrong = 0
    for path in glob.glob(os.path.join(out, "*.csv")):
        with open(path) as f:
            row = next(r for r in csv.reader(f) if r and r[0] != "f")
        f0 = float(row[0])
        z = abs(8 + 1 / (2j * math.pi * f0 * 10e-6))
        wrong += abs(float(row[1]) - z) > 1e-6 * z
    return wrong

def run(program, name):
    out = os.path.join(scratch, "out")
    shutil.rmtree(out, ignore_errors=True)
    peak, seconds, err = run_dump(program, paths[name], out)
    return peak, seconds, wrong_designs(out), err

# results[k][name] = list of (peak MB, seconds, wrong designs, stderr)
results = [{name: [] for name in cases} for _ in programs]
for r in range(rounds):
    order = list(range(len(programs)))
    if r % 2:
        order.reverse()
    for name in cases:
        for k in order:
            results[k][name].append(run(programs[k], name))

names = ["build"] + (["baseline"] if len(programs) > 1 else [])
print(f"quenor-simdump, {rounds} rounds, min median max; {parts} resistors per design, "
      f"{sets} stored sets per design in the last project")
for k, label in enumerate(names):
    print(f"{label}: {programs[k]}")
    for name, (n, s) in cases.items():
        rows = results[k][name]
        print(f"  {n:3d} designs, {s} stored sets, {part_count(n, s):7d} parts: "
              f"peak MB {mmm([x[0] for x in rows], '%8.1f')}   CPU s {mmm([x[1] for x in rows], '%7.2f')}"
              f"   wrong designs {max(x[2] for x in rows)}")
        if rows[0][3]:
            print(f"    stderr: {rows[0][3].splitlines()[0]}")
    shown = part_count(large, 0) - part_count(small, 0)
    stored = part_count(large, sets) - part_count(large, 0)
    kb_shown = [(b[0] - a[0]) * 1024 / shown for a, b in zip(results[k]["small"], results[k]["large"])]
    print(f"  KB per shown part  {mmm(kb_shown, '%7.2f')}")
    if stored:
        kb_stored = [(b[0] - a[0]) * 1024 / stored for a, b in zip(results[k]["large"], results[k]["stored"])]
        print(f"  KB per stored part {mmm(kb_stored, '%7.2f')}")
    us = [x[1] * 1e6 / part_count(large, sets) for x in results[k]["stored"]]
    print(f"  us per part        {mmm(us, '%7.1f')}  (all parts of the last project, read and simulated)")
if any(x[2] for rows in results[0].values() for x in rows):
    sys.exit("the build gave designs a wrong impedance")
PY
