#!/usr/bin/env bash
# Peak resident memory of `quenor-simdump` on a project of N copies of the
# small series RC design (bench/series_rc_design.h: a generator into 8 ohm in
# series with 10 uF to ground, 1000 points), for every N of COUNTS. Each run
# is one fresh process: it reads the project, simulates every design and
# writes its CSV, and its peak resident size (VmHWM, the kernel's ru_maxrss)
# is taken when it exits. Prints min/median/max per N in MB, and the growth
# per design between the smallest and the largest N.
#
# usage: bench/project_memory.sh [build dir] [baseline build dir]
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

programs=("$build/tests/simdump/quenor-simdump")
[ -n "$baseline" ] && programs+=("$baseline/tests/simdump/quenor-simdump")
for p in "${programs[@]}"; do
  if [ ! -x "$p" ]; then
    echo "no $p: build quenor-simdump first" >&2
    exit 1
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 - "$scratch" "$rounds" "$counts" "${programs[@]}" <<'PY'
import os, re, statistics, subprocess, sys

scratch, rounds, counts, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
counts = [int(c) for c in counts.split()]

# The design text is the benchmarks' own, taken from their header.
header = open("bench/series_rc_design.h").read()
design = re.search(r'kSeriesRcDesign = R"\((.*?)\)";', header, re.S).group(1)

def peak_mb(program, project, out):
    """Runs the dump once; its peak resident size in MB."""
    os.makedirs(out, exist_ok=True)
    proc = subprocess.Popen([program, project, "--out", out],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{program} {project}: exit {proc.returncode}\n{err.decode(errors='replace')}")
    return usage.ru_maxrss / 1024.0  # kB to MB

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
            peaks[k][n].append(peak_mb(programs[k], projects[n], out))

def mmm(values):
    return f"{min(values):7.1f} {statistics.median(values):7.1f} {max(values):7.1f}"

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
        print(f"  N={n:<4} {min(ratio):7.2f} {statistics.median(ratio):7.2f} {max(ratio):7.2f}")
PY
