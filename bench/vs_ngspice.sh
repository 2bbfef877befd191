#!/usr/bin/env bash
# Times a full Simulate of a benchmark design against ngspice's AC
# analysis of its hand-written twin on the same grid (20..20000 Hz, 1000
# log points), run side by side on this machine, and prints the ratio.
#
# usage: bench/vs_ngspice.sh [build dir] [case]   (default: build passive40)
#   passive40      the three-way passive crossover
#   vented_twoway  that crossover driving a vented woofer and a closed
#                  tweeter (T/S drivers, boxes, port, radiation elements)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
case=${2:-passive40}
bench="$build/bench/quenor_bench"
deck="bench/data/$case.cir"

if [ ! -f "$deck" ]; then
  echo "no $deck: the cases are passive40 and vented_twoway" >&2
  exit 1
fi

if [ ! -x "$bench" ]; then
  echo "no $bench: build the benchmarks first" >&2
  exit 1
fi
if ! command -v ngspice >/dev/null; then
  echo "ngspice not found" >&2
  exit 1
fi

# 1. Ours: mean wall time of one Simulate, from the JSON report.
ours_us=$("$bench" --benchmark_filter="^BM_Simulate/$case\$" --benchmark_format=json \
            --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
          python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
mean = [r for r in runs if r.get("aggregate_name") == "mean"] or runs
r = mean[0]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[r["time_unit"]]
print(r["real_time"] * scale)')

# 2. ngspice: the deck runs the analysis 20 times and reports the total.
# Batch mode exits 1 for a deck that prints nothing: judge by the report.
total_s=$({ ngspice -b "$deck" 2>&1 || true; } |
          sed -n 's/^Total analysis time (seconds) = *//p' | tail -1)
if [ -z "$total_s" ]; then
  echo "ngspice reported no analysis time" >&2
  exit 1
fi
spice_us=$(python3 -c "print($total_s / 20 * 1e6)")

# 3. Both and the ratio.
python3 - "$ours_us" "$spice_us" "$case" <<'PY'
import sys
ours, spice, case = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
print(f"quenor Simulate ({case}, 1000 points): {ours:10.1f} us  ({ours / 1000 * 1e3:.0f} ns per point)")
print(f"ngspice AC analysis (same network, grid):  {spice:10.1f} us  ({spice / 1000 * 1e3:.0f} ns per point)")
print(f"ratio ngspice / quenor: {spice / ours:.1f}x (target: at least 10x)")
PY
