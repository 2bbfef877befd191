#!/usr/bin/env bash
# Times a whole Simulate of a design against ngspice's AC analysis of its
# twin deck on the same grid, the two programs run alternately on this
# machine, and prints min/median/max of both per-point times and of the
# ratio ngspice / quenor.
#
# usage: bench/vs_ngspice.sh [build dir] [case]          (default: build passive_plain)
#        bench/vs_ngspice.sh BUILD DESIGN.kav DECK.cir
#   passive_plain  a three-way passive crossover of single R, L and C parts
#                  whose deck solves the same nodes with constant values
#   passive40      the same kind of crossover with coil and capacitor losses
#                  (the deck adds a node per loss and evaluates the
#                  frequency-dependent capacitor losses at every point)
#   vented_twoway  that crossover driving a vented woofer and a closed
#                  tweeter (T/S drivers, boxes, port, radiation elements)
#   ladderN        a ladder of N sections (1..240) of a series resistor, a
#                  coil and a capacitor to ground, drawn with its deck by
#                  `quenor_xcheck_dump ladder_twin` (same nodes, constant values)
# A deck's control block runs its analysis 20 times (see the decks in
# bench/data); the first design of the file is timed, its reading is not.
# ROUNDS (default 7, at least 5) sets how often the two alternate.
# BEFORE=OTHER_BUILD times that build's Simulate as well, in the same
# rounds (three programs in turn), and prints the ratio now / before: the
# way to compare two commits on a machine whose speed drifts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ $# -ge 3 ]; then
  design=$2
  deck=$3
else
  case=${2:-passive_plain}
  design="bench/data/$case.kav"
  deck="bench/data/$case.cir"
  if [[ $case =~ ^ladder([0-9]+)$ ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$build/tests/xcheck/quenor_xcheck_dump" ladder_twin "${BASH_REMATCH[1]}" "$scratch" >/dev/null
    design="$scratch/$case.kav"
    deck="$scratch/$case.cir"
  fi
fi
rounds=${ROUNDS:-7}
[ "$rounds" -ge 5 ] || rounds=5
bench="$build/bench/quenor_bench"
before=${BEFORE:-}
if [ -n "$before" ] && [ ! -x "$before/bench/quenor_bench" ]; then
  echo "no $before/bench/quenor_bench: build the benchmarks there first" >&2
  exit 1
fi

for f in "$design" "$deck"; do
  if [ ! -f "$f" ]; then
    echo "no $f" >&2
    exit 1
  fi
done
if [ ! -x "$bench" ]; then
  echo "no $bench: build the benchmarks first" >&2
  exit 1
fi
if ! command -v ngspice >/dev/null; then
  echo "ngspice not found" >&2
  exit 1
fi

ours=()
earlier=()
spice=()
points=
# The wall time of one Simulate and the grid's point count (ngspice's
# "Total analysis time" is wall time too).
simulate() {
  "$1" --design "$design" --benchmark_filter='^BM_Simulate/design$' \
       --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
if not runs or "error_message" in runs[0]:
    sys.exit("quenor_bench: " + (runs[0].get("error_message", "no run") if runs else "no run"))
r = runs[0]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[r["time_unit"]]
print(r["real_time"] * scale, int(r["points"]))'
}
for ((round = 1; round <= rounds; ++round)); do
  read -r us n < <(simulate "$bench")
  ours+=("$us")
  points=$n
  if [ -n "$before" ]; then
    read -r us n < <(simulate "$before/bench/quenor_bench")
    if [ "$n" != "$points" ]; then
      echo "the two builds solve $points and $n points" >&2
      exit 1
    fi
    earlier+=("$us")
  fi
  # ngspice: the total of its 20 analyses. Batch mode exits 1 for a deck
  # that prints nothing: judge by the report.
  total_s=$({ ngspice -b "$deck" 2>&1 || true; } |
            sed -n 's/^Total analysis time (seconds) = *//p' | tail -1)
  if [ -z "$total_s" ]; then
    echo "ngspice reported no analysis time for $deck" >&2
    exit 1
  fi
  spice+=("$(python3 -c "print($total_s / 20 * 1e6)")")
done

python3 - "$design" "$deck" "$points" "${ours[*]}" "${spice[*]}" "${earlier[*]}" <<'PY'
import statistics, sys
design, deck, points = sys.argv[1], sys.argv[2], int(sys.argv[3])
ours = [float(v) / points * 1e3 for v in sys.argv[4].split()]
spice = [float(v) / points * 1e3 for v in sys.argv[5].split()]
earlier = [float(v) / points * 1e3 for v in sys.argv[6].split()]
ratio = [s / o for s, o in zip(spice, ours)]

def row(name, values, unit, digits=1):
    lo, mid, hi = min(values), statistics.median(values), max(values)
    print(f"{name:<34} {lo:9.{digits}f} {mid:9.{digits}f} {hi:9.{digits}f} {unit}")

print(f"{design} against {deck}: {points} points, {len(ours)} alternating rounds")
print(f"{'':<34} {'min':>9} {'median':>9} {'max':>9}")
row("quenor Simulate per point", ours, "ns")
row("ngspice AC analysis per point", spice, "ns")
row("ratio ngspice / quenor (per round)", ratio, "x")
if earlier:
    row("quenor before per point", earlier, "ns")
    row("ratio ngspice / before (per round)", [s / e for s, e in zip(spice, earlier)], "x")
    row("ratio now / before (per round)", [o / e for o, e in zip(ours, earlier)], "x", 2)
PY
