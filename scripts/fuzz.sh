#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with Clang (directory
# build-fuzz) and runs each for SECONDS seconds, two at a time, from its seeds
# and regression inputs plus what earlier runs found (build-fuzz/corpus).
# A finding stops that harness, leaves its reproducer in
# build-fuzz/findings/<name>/ and makes the script fail; copy the reproducer
# to tests/fuzz/regressions/<name>/ once mended.
# Usage: scripts/fuzz.sh SECONDS [HARNESS...]   (FUZZ_JOBS: parallel runs, default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [HARNESS...]" >&2
  exit 2
fi
seconds=$1
shift
parallel=${FUZZ_JOBS:-2}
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
run_one() {
  local name=$1 program=$2 dict=$3 regressions=$4 seeds=$5
  local corpus="$build/corpus/$name" findings="$build/findings/$name" log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # libFuzzer takes directories: the seeds are copied into the corpus.
  IFS=';' read -ra files <<< "$seeds"
  for f in "${files[@]}"; do [ -f "$f" ] && cp -n "$f" "$corpus/"; done
  # Beyond the 100 rarest, a feature counts as rare while seen at most twice,
  # not 255 times: at a few hundred runs a second the default keeps nearly
  # every feature rare for minutes, and looking each one up among them took
  # half of every run. Cheaper inputs are chosen more often (up to 30 times):
  # a few large seeds took a hundred times as long as the rest and, picked
  # as often, halved the runs of the harnesses that read whole projects.
  "$program" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=262144 \
    -entropic_feature_frequency_threshold=2 -entropic_scale_per_exec_time=1 \
    -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" "$regressions" >"$log" 2>&1
  local status=$?
  local execs rate cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  printf '%-18s %s  %8s execs  %6s/s  cov %s\n' "$name" \
    "$([ $status -eq 0 ] && echo ok || echo FINDING)" "${execs:-?}" "${rate:-?}" "${cov:-?}"
  return $status
}

status=0
running=0
for line in "${harnesses[@]}"; do
  IFS='|' read -r name program dict regressions seeds <<< "$line"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  run_one "$name" "$program" "$dict" "$regressions" "$seeds" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
echo "logs: $build/logs/"
exit $status
