#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with Clang (directory
# build-fuzz) and runs each for SECONDS seconds, two at a time, from its seeds
# and regression inputs plus what earlier runs found (build-fuzz/corpus).
# A finding stops that harness, leaves its reproducer in
# build-fuzz/findings/<name>/ and makes the script fail; copy the reproducer
# to tests/fuzz/regressions/<name>/ once mended.
# Usage: scripts/fuzz.sh SECONDS [HARNESS...]
#   FUZZ_JOBS   runs at a time (default 2)
#   FUZZ_CPUS   processors to pin the runs to, one run per processor at a
#               time (e.g. "5,6,7"; default: not pinned)
# Each harness's line gives its executions, runs per second of wall clock
# and runs per second of its own processor time (user and system: a
# harness is one thread, so this is its rate on one core whatever else the
# machine runs); the table at the end repeats the latter, lowest first.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [HARNESS...]" >&2
  exit 2
fi
seconds=$1
shift
parallel=${FUZZ_JOBS:-2}
cpus=()
if [ -n "${FUZZ_CPUS:-}" ]; then
  IFS=',' read -ra cpus <<< "$FUZZ_CPUS"
  if [ "${#cpus[@]}" -lt "$parallel" ]; then parallel=${#cpus[@]}; fi
fi
build=build-fuzz
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DQUENOR_FUZZ=ON -DQUENOR_BUILD_GUI=OFF -DQUENOR_BUILD_BENCH=OFF >/dev/null \
  && cmake --build "$build" --target quenor_fuzzers --parallel || exit 1

# The allocator keeps the memory it frees instead of handing it back to the
# system every few seconds: each hand-back (madvise) flushed the address
# space on every processor and each page came back by a fault, a fifth of a
# run in the project harness. The quarantine of freed memory is 64 MB, not
# 256: the largest seed frees under 20 MB in one run, so a use after free
# within an input is caught as before, and the smaller pool is a tenth
# faster (fewer pages touched). Options given by the caller come last and
# win.
export ASAN_OPTIONS="allocator_release_to_os_interval_ms=-1:quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# One line per harness: name|program|dictionary|regressions|seed;seed;...
mapfile -t harnesses < "$build/fuzz-harnesses.txt"
summary="$build/logs/summary.txt"
mkdir -p "$build/logs"
: > "$summary"
run_one() {
  local name=$1 program=$2 dict=$3 regressions=$4 seeds=$5 cpu=$6
  local corpus="$build/corpus/$name" findings="$build/findings/$name" log="$build/logs/$name.log"
  local times="$build/logs/$name.times"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # libFuzzer takes directories: the seeds are copied into the corpus.
  IFS=';' read -ra files <<< "$seeds"
  for f in "${files[@]}"; do [ -f "$f" ] && cp -n "$f" "$corpus/"; done
  local pin=()
  if [ -n "$cpu" ]; then pin=(taskset -c "$cpu"); fi
  # Beyond the 100 rarest, a feature counts as rare while seen at most twice,
  # not 255 times: at a few hundred runs a second the default keeps nearly
  # every feature rare for minutes, and looking each one up among them took
  # half of every run. Cheaper inputs are chosen more often (up to 30 times):
  # a few large seeds took a hundred times as long as the rest and, picked
  # as often, halved the runs of the harnesses that read whole projects.
  # The corpus is not read again every second (-reload=0): one run owns
  # it, and a reload only ran again each input the run itself had just
  # added (a tenth of the first minute's work).
  local TIMEFORMAT='%3U %3S'
  { time "${pin[@]}" "$program" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=262144 \
    -entropic_feature_frequency_threshold=2 -entropic_scale_per_exec_time=1 -reload=0 \
    -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" "$regressions" >"$log" 2>&1; } 2>"$times"
  local status=$?
  local execs rate cov cpuRate
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  cpuRate=$(awk -v n="${execs:-0}" '{ t = $1 + $2; if (t > 0 && n > 0) printf "%d", n / t; else print "?" }' "$times")
  local verdict
  verdict=$([ $status -eq 0 ] && echo ok || echo FINDING)
  printf '%-18s %-7s %9s execs  %6s/s wall  %6s/s per CPU second  cov %s\n' "$name" "$verdict" \
    "${execs:-?}" "${rate:-?}" "${cpuRate:-?}" "${cov:-?}"
  printf '%s %s %s %s\n' "$name" "${cpuRate:-?}" "${execs:-?}" "$verdict" >> "$summary"
  return $status
}

status=0
declare -A held=()  # running run's pid -> its processor ("" when not pinned)
# Waits for one run to end and frees its processor.
wait_one() {
  local pid
  wait -n -p pid || status=1
  unset "held[$pid]"
}
free_cpu() {
  local c
  for c in "${cpus[@]}"; do
    if ! printf '%s\n' "${held[@]}" | grep -qx "$c"; then echo "$c"; return; fi
  done
}
for line in "${harnesses[@]}"; do
  IFS='|' read -r name program dict regressions seeds <<< "$line"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  while [ "${#held[@]}" -ge "$parallel" ]; do wait_one; done
  cpu=""
  if [ "${#cpus[@]}" -gt 0 ]; then cpu=$(free_cpu); fi
  run_one "$name" "$program" "$dict" "$regressions" "$seeds" "$cpu" &
  held[$!]=$cpu
done
while [ "${#held[@]}" -gt 0 ]; do wait_one; done

echo
echo "Runs per second of processor time (one core each), lowest first:"
sort -k2,2n "$summary" | awk '{ printf "  %-18s %6s/s  %9s execs  %s%s\n", $1, $2, $3, $4, ($2 != "?" && $2 < 100) ? "  (under 100)" : "" }'
echo "logs: $build/logs/"
exit $status
