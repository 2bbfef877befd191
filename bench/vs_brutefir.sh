#!/bin/sh
# The emulator's stereo FIR convolution against BruteFIR on this machine:
# the same taps (TAPS, default 65536), block B (default 512, BruteFIR's
# filter_length B,K with K = TAPS/B) and 60 s of float noise at 48 kHz in
# 2 channels. BruteFIR runs with file I/O; ours is BM_FirStereo/TAPS/B of
# quenor_bench (the same work, no file I/O). Both alternate ROUNDS times
# (default 3); the script prints min/median/max of the user+system CPU
# seconds per audio second of both and their ratio (ours / BruteFIR).
#
# usage: bench/vs_brutefir.sh [build dir]   (brutefir: Debian package "brutefir")
set -eu
BUILD=${1:-build}
TAPS=${TAPS:-65536}
B=${B:-512}
ROUNDS=${ROUNDS:-3}
SECONDS_OF_AUDIO=60
BENCH="$BUILD/bench/quenor_bench"
if ! command -v brutefir >/dev/null 2>&1; then
  echo "BruteFIR is not installed (apt-get install brutefir); no comparison made."
  exit 0
fi
[ -x "$BENCH" ] || { echo "no $BENCH: build quenor_bench first"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK" "$TAPS" "$SECONDS_OF_AUDIO" <<'PY'
import sys
import numpy as np
work, taps, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = np.random.default_rng(1)
(rng.standard_normal(taps) * np.exp(-np.arange(taps) / (taps / 8)) * 0.01).astype("<f4").tofile(f"{work}/taps.raw")
(rng.uniform(-0.5, 0.5, 48000 * seconds * 2)).astype("<f4").tofile(f"{work}/in.raw")
PY
K=$((TAPS / B))
cat > "$WORK/brutefir.conf" <<CONF
sampling_rate: 48000;
filter_length: $B,$K;
float_bits: 64;
overflow_warnings: false;
show_progress: false;
coeff "c" { filename: "$WORK/taps.raw"; format: "FLOAT_LE"; };
input 0, 1 { device: "file" { path: "$WORK/in.raw"; }; sample: "FLOAT_LE"; channels: 2; };
output 0, 1 { device: "file" { path: "/dev/null"; }; sample: "FLOAT_LE"; channels: 2; };
filter "l" { from_inputs: 0; to_outputs: 0; coeff: "c"; };
filter "r" { from_inputs: 1; to_outputs: 1; coeff: "c"; };
CONF
ours=""
theirs=""
i=0
while [ $i -lt "$ROUNDS" ]; do
  t=$( { /usr/bin/time -f "%U %S" brutefir -nodefault "$WORK/brutefir.conf" >/dev/null 2>"$WORK/bf.err"; } 2>&1 | tail -1) || {
    echo "BruteFIR failed:"; cat "$WORK/bf.err"; exit 0; }
  theirs="$theirs $(echo "$t" | awk -v s=$SECONDS_OF_AUDIO '{print ($1 + $2) / s}')"
  json=$("$BENCH" --benchmark_filter="^BM_FirStereo/$TAPS/$B\$" --benchmark_format=json 2>/dev/null)
  ours="$ours $(echo "$json" | python3 -c "
import json, sys
b = json.load(sys.stdin)['benchmarks'][0]
print(b['cpu_time'] * 1e-9 / ($B / 48000))")"
  i=$((i + 1))
done
python3 - "$ours" "$theirs" <<'PY'
import statistics, sys
ours = [float(v) for v in sys.argv[1].split()]
theirs = [float(v) for v in sys.argv[2].split()]
def line(name, v):
    print(f"{name:10s} min {min(v):.5f}  median {statistics.median(v):.5f}  max {max(v):.5f} CPU s per audio s")
line("quenor", ours)
line("BruteFIR", theirs)
ratio = [a / b for a, b in zip(ours, theirs)]
print(f"ratio      min {min(ratio):.3f}  median {statistics.median(ratio):.3f}  max {max(ratio):.3f}")
PY
