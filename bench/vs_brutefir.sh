#!/bin/sh
# The emulator's stereo FIR convolution against BruteFIR on this machine:
# the same taps (TAPS, default 65536), partitions of B frames (default 512;
# BruteFIR's filter_length B,K with K = TAPS/B, 64-bit internally as ours)
# on float noise at 48 kHz in 2 channels. Both alternate ROUNDS times
# (default 5); the script prints min/median/max of the CPU seconds per audio
# second of both and of their ratio (ours / BruteFIR).
#
# BruteFIR runs with file I/O and forks its filter processes, which its own
# parent never waits for: the script makes itself their subreaper, collects
# every process of a run and adds up their user + system time. The start-up
# (coefficients, FFTW wisdom, forks) is taken out by running a short input
# (SHORT seconds, default 2) as well as the long one (SECONDS_OF_AUDIO,
# default 60) and dividing the difference by the difference in length. The
# short run writes its output to a file, which must hold every frame and not
# be silent. Ours is BM_FirStereo/TAPS/B of quenor_bench: the same work
# without file I/O, in one thread, timed by Google Benchmark's CPU clock.
#
# usage: bench/vs_brutefir.sh [build dir]
# needs: brutefir (Debian package "brutefir", installed by scripts/deps.sh),
#        python3 (no modules beyond its own) and a built quenor_bench.
set -eu
BUILD=${1:-build}
BENCH="$BUILD/bench/quenor_bench"
if ! command -v brutefir >/dev/null 2>&1; then
  echo "BruteFIR is not installed: run scripts/deps.sh (or apt-get install brutefir)."
  exit 1
fi
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed: run scripts/deps.sh."; exit 1; }
[ -x "$BENCH" ] || { echo "no $BENCH: build quenor_bench first (cmake --build $BUILD --target quenor_bench)"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$BENCH" "$WORK" "${TAPS:-65536}" "${B:-512}" "${ROUNDS:-5}" \
  "${SECONDS_OF_AUDIO:-60}" "${SHORT:-2}" <<'PY'
import array
import ctypes
import json
import math
import os
import random
import statistics
import subprocess
import sys

bench, work = sys.argv[1], sys.argv[2]
taps, block, rounds, long_s, short_s = (int(v) for v in sys.argv[3:8])
RATE = 48000


def fail(text):
    print(text)
    sys.exit(1)


if taps % block or long_s <= short_s or short_s < 1 or rounds < 1:
    fail("TAPS must be a multiple of B, SECONDS_OF_AUDIO > SHORT >= 1, ROUNDS >= 1")

# The taps and the noise (float32 little-endian, channels interleaved).
rng = random.Random(1)
coeff = array.array("f", (rng.gauss(0, 1) * math.exp(-i / (taps / 8)) * 0.01 for i in range(taps)))
noise = array.array("f", (rng.uniform(-0.1, 0.1) for _ in range(RATE * long_s * 2)))
if sys.byteorder != "little":
    coeff.byteswap()
    noise.byteswap()
coeff.tofile(open(f"{work}/taps.raw", "wb"))
noise.tofile(open(f"{work}/long.raw", "wb"))
noise[: RATE * short_s * 2].tofile(open(f"{work}/short.raw", "wb"))


def config(name, source, sink):
    """A complete configuration: BruteFIR started with -nodefault reads no
    default file, so every general setting is given here. Its safety limit
    (dB of output) aborts at 0 dB when given as 0; the output here stays far
    below 100."""
    path = f"{work}/{name}.conf"
    with open(path, "w") as f:
        f.write(f"""float_bits: 64;
sampling_rate: {RATE};
filter_length: {block},{taps // block};
overflow_warnings: false;
show_progress: false;
max_dither_table_size: 0;
allow_poll_mode: false;
modules_path: ".";
powersave: false;
monitor_rate: false;
lock_memory: false;
sdf_length: 0;
convolver_config: "{work}/wisdom";
benchmark: false;
safety_limit: 100;
coeff "c" {{ filename: "{work}/taps.raw"; format: "FLOAT_LE"; }};
input 0, 1 {{ device: "file" {{ path: "{source}"; }}; sample: "FLOAT_LE"; channels: 2; }};
output 0, 1 {{ device: "file" {{ path: "{sink}"; }}; sample: "FLOAT_LE"; channels: 2; }};
filter "l" {{ from_inputs: 0; to_outputs: 0; coeff: "c"; }};
filter "r" {{ from_inputs: 1; to_outputs: 1; coeff: "c"; }};
""")
    return path


short_conf = config("short", f"{work}/short.raw", f"{work}/short.out")
long_conf = config("long", f"{work}/long.raw", "/dev/null")

# Every process BruteFIR leaves behind comes back to this one.
PR_SET_CHILD_SUBREAPER = 36
if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    fail("cannot collect BruteFIR's processes (prctl PR_SET_CHILD_SUBREAPER failed)")


def brutefir_cpu(conf):
    """User + system seconds of every process of one BruteFIR run."""
    err = f"{work}/brutefir.err"
    pid = os.posix_spawnp("brutefir", ["brutefir", "-nodefault", "-quiet", conf], os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
                                        (os.POSIX_SPAWN_OPEN, 2, err,
                                         os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)])
    cpu, status = 0.0, None
    while True:
        try:
            child, code, usage = os.wait4(-1, 0)
        except ChildProcessError:
            break
        cpu += usage.ru_utime + usage.ru_stime
        if child == pid:
            status = os.waitstatus_to_exitcode(code)
    if status != 0:
        fail(f"BruteFIR exited with {status}:\n" + open(err, errors="replace").read().strip())
    return cpu


def brutefir_per_audio_second():
    short = brutefir_cpu(short_conf)
    path, samples = f"{work}/short.out", RATE * short_s * 2
    out = open(path, "rb").read() if os.path.exists(path) else b""
    if len(out) != 4 * samples or not any(out):
        fail(f"BruteFIR wrote {len(out) // 4} samples of {samples}, or only silence")
    per_second = (brutefir_cpu(long_conf) - short) / (long_s - short_s)
    if per_second <= 0:
        fail(f"BruteFIR's long run took no more CPU than its short one ({short:.3f} s)")
    return per_second


def ours_per_audio_second():
    name = f"BM_FirStereo/{taps}/{block}"
    run = subprocess.run([bench, f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                         capture_output=True, text=True)
    found = [b for b in json.loads(run.stdout or "{}").get("benchmarks", []) if b["name"] == name]
    if run.returncode != 0 or not found:
        fail(f"quenor_bench has no {name} (exit {run.returncode}); it runs taps 8192 or 65536 "
             "with B 256, 512, 1024 or 4096")
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[found[0].get("time_unit", "ns")]
    per_second = found[0]["cpu_time"] * unit / (block / RATE)
    if per_second <= 0:
        fail(f"{name} reported no CPU time")
    return per_second


brutefir_cpu(short_conf)  # FFTW's wisdom is planned once, before any timing
ours, theirs = [], []
for _ in range(rounds):
    ours.append(ours_per_audio_second())
    theirs.append(brutefir_per_audio_second())


def line(name, values, unit=""):
    print(f"{name:10s} min {min(values):.5f}  median {statistics.median(values):.5f}  "
          f"max {max(values):.5f}{unit}")


print(f"{taps} taps, stereo, {RATE} Hz, partitions of {block}, {rounds} rounds "
      f"(BruteFIR: {long_s} s less {short_s} s of audio)")
line("quenor", ours, " CPU s per audio s")
line("BruteFIR", theirs, " CPU s per audio s")
line("ratio", [a / b for a, b in zip(ours, theirs)], " (quenor / BruteFIR)")
PY
