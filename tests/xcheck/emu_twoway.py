"""The crossover emulator end to end, as a new user would check it.

usage: emu_twoway.py <quenor-simdump> <emu_twoway.kav> [work dir]

Writes click.wav (48 kHz, 16-bit stereo, one sample of 16384 at frame 1000)
with Python's wave module, runs `quenor-simdump FIXTURE --emulate click.wav
out.wav` and checks out.wav: exit 0, ten channels, and channels 1 and 2 (the
woofer's and the tweeter's filters) with the spectra of the analytic
terminal voltages of the ideal LR2 crossover at 2 kHz (1.2732 mH, 4.974 uF,
8 ohm drivers), the FIR design at unit gain, wherever the level is above
-20 dB: within 0.05 dB from 480 Hz (0.01 fs, where an 8192-tap design of a
flat target is itself within 0.01 dB) to 10 kHz, and within 0.1 dB from
100 Hz (below 0.01 fs the 8192-tap design ripples: a flat target comes out
0.07 dB low at 114 Hz). Prints PASS or the failures.
"""
import os
import subprocess
import sys
import tempfile
import warnings
import wave

import numpy as np
from scipy.io import wavfile

FS = 48000
CLICK_AT = 1000
CLICK = 16384
L = 1.2732e-3
C = 4.974e-6
R = 8.0


def parallel(a, b):
    return a * b / (a + b)


def terminal_voltages(f):
    s = 2j * np.pi * f
    woofer = parallel(R, 1 / (s * C)) / (s * L + parallel(R, 1 / (s * C)))
    tweeter = parallel(R, s * L) / (1 / (s * C) + parallel(R, s * L))
    return woofer, tweeter


def write_click(path, frames):
    samples = np.zeros((frames, 2), dtype="<i2")
    samples[CLICK_AT, :] = CLICK
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(FS)
        w.writeframes(samples.tobytes())


def main():
    simdump, fixture = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(dir=sys.argv[3] if len(sys.argv) > 3 else None) as tmp:
        click = os.path.join(tmp, "click.wav")
        out = os.path.join(tmp, "out.wav")
        write_click(click, 3 * FS)
        run = subprocess.run([simdump, fixture, "--emulate", click, out], capture_output=True, text=True)
        check(run.returncode == 0, f"exit code 0 (got {run.returncode}; stderr {run.stderr!r})")
        if run.returncode != 0:
            print("FAIL")
            return 1
        with warnings.catch_warnings():
            # libsndfile adds a PEAK chunk that scipy skips.
            warnings.simplefilter("ignore", wavfile.WavFileWarning)
            rate, data = wavfile.read(out)
        check(rate == FS, f"rate {FS} (got {rate})")
        check(data.ndim == 2 and data.shape[1] == 10, f"ten channels (got {data.shape})")
        # The impulse responses in input units: the engine's float output is
        # x/32768 for x in 16-bit units, the click 16384 of them.
        n = 32768
        f = np.fft.rfftfreq(n, 1 / FS)
        band = (f >= 100) & (f <= 10000)
        for channel, name, expected in zip((0, 1), ("woofer", "tweeter"), terminal_voltages(f[band])):
            h = data[CLICK_AT:CLICK_AT + n, channel].astype(float) * 32768 / CLICK
            got = 20 * np.log10(np.abs(np.fft.rfft(h))[band] + 1e-30)
            want = 20 * np.log10(np.abs(expected))
            error = np.abs(got - want)
            for low, tolerance in ((0.01 * FS, 0.05), (100, 0.1)):
                judged = (want > -20) & (f[band] >= low)
                worst = np.max(error[judged]) if judged.any() else float("inf")
                check(worst <= tolerance, f"{name}: within {tolerance} dB of the terminal voltage "
                      f"from {low:g} Hz (worst {worst:.4f} dB)")
    print("PASS" if not failures else "FAIL")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
