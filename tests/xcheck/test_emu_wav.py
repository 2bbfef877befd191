"""The emulator's WAV input: files written here by Python's wave module
(PCM16), scipy.io.wavfile (float32) and by hand (the damaged ones).

usage: test_emu_wav.py <quenor_xcheck_dump>

PCM16 and float32 samples arrive bit-equal (float x 32768); a trailing LIST
chunk, an odd chunk before the data and a data size beyond the file give
exactly the frames present; every damaged or unsupported file is refused
with its message; NaN samples read 0; playing from 1.5 s of a 44.1 kHz file
starts at frame 66150 and wraps at the interval's end and at the file's end.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy.io import wavfile

from emu_dump import Tally

CAPTION = "WAVE file format error"
STEREO = "Must be stereo 16bit integer or 32bit float"
NO_FORMAT = "No WAVE fileformat specified"
UNKNOWN = "Unknown format, is this a WAVE file?"
DAMAGED = "Damaged WAVE file: a chunk runs past the end of the file"


def dump(exe, path, *extra):
    out = subprocess.run([exe, "emu_wav", path, *map(str, extra)], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    rows = [line.split(",") for line in out.stdout.splitlines()]
    return rows


def frames_of(rows, kind="frame"):
    return np.array([[float(v) for v in r[2:4]] for r in rows if r[0] == kind]).reshape(-1, 2)


def fmt_chunk(tag, channels, rate, bits, size=16):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, (rate * align) & 0xFFFFFFFF, align, bits)
    body = body[:size] + b"\0" * max(0, size - 16)
    return b"fmt " + struct.pack("<I", size) + body


def riff(*chunks, form=b"RIFF"):
    body = b"WAVE" + b"".join(chunks)
    return form + struct.pack("<I", len(body)) + body


def data_chunk(samples_bytes, size=None):
    n = len(samples_bytes) if size is None else size
    pad = b"\0" if len(samples_bytes) % 2 else b""
    return b"data" + struct.pack("<I", n) + samples_bytes + pad


def pcm16(frames):
    return frames.astype("<i2").tobytes()


def main(exe):
    tally = Tally()
    tmp = tempfile.mkdtemp(prefix="emu_wav_")
    rng = np.random.default_rng(3)

    def write(name, data):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    # PCM16 through the wave module.
    pcm = rng.integers(-32768, 32767, (1000, 2)).astype(np.int16)
    p16 = os.path.join(tmp, "pcm16.wav")
    with wave.open(p16, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(pcm.tobytes())
    got = frames_of(dump(exe, p16))
    tally.check(got.shape == (1000, 2) and np.array_equal(got, pcm.astype(float)), "PCM16 bit-equal")
    # float32 through scipy, with values beyond full scale and NaN.
    flt = rng.uniform(-0.9, 0.9, (800, 2)).astype(np.float32)
    flt[5, 0] = np.nan
    flt[6, 1] = 1.5
    pf = os.path.join(tmp, "float.wav")
    wavfile.write(pf, 48000, flt)
    got = frames_of(dump(exe, pf))
    ref = np.nan_to_num(np.clip(flt.astype(float), -1, 1), nan=0.0) * 32768
    tally.check(got.shape == (800, 2) and np.array_equal(got, ref), "float32 x 32768, NaN 0, clamped")

    # Chunks around the data.
    body = pcm16(pcm[:100])
    cases = {
        "trailing_list": (riff(fmt_chunk(1, 2, 44100, 16), data_chunk(body), b"LIST" + struct.pack("<I", 8) + b"INFOabcd"), 100),
        "odd_chunk": (riff(fmt_chunk(1, 2, 44100, 16), b"junk" + struct.pack("<I", 3) + b"abc\0", data_chunk(body)), 100),
        "data_beyond_file": (riff(fmt_chunk(1, 2, 44100, 16), data_chunk(body, size=100000)), 100),
    }
    for name, (data, count) in cases.items():
        got = frames_of(dump(exe, write(name + ".wav", data)))
        tally.check(len(got) == count and np.array_equal(got, pcm[:count].astype(float)), f"{name}: {len(got)} frames")

    # Refusals.
    refusals = {
        "mono": (riff(fmt_chunk(1, 1, 44100, 16), data_chunk(b"\0" * 400)), STEREO),
        "int8": (riff(fmt_chunk(1, 2, 44100, 8), data_chunk(b"\x80" * 400)), STEREO),
        "int24": (riff(fmt_chunk(1, 2, 44100, 24), data_chunk(b"\0" * 600)), STEREO),
        "int32": (riff(fmt_chunk(1, 2, 44100, 32), data_chunk(b"\0" * 800)), STEREO),
        "float64": (riff(fmt_chunk(3, 2, 44100, 64), data_chunk(b"\0" * 1600)), STEREO),
        "form": (b"FORM" + b"\0" * 40, UNKNOWN),
        "rf64": (riff(fmt_chunk(1, 2, 44100, 16), data_chunk(body), form=b"RF64"), UNKNOWN),
        "empty": (b"", UNKNOWN),
        "no_data": (riff(fmt_chunk(1, 2, 44100, 16)), NO_FORMAT),
        # libsndfile's own reason where it has one.
        "fmt_after_data": (riff(data_chunk(body), fmt_chunk(1, 2, 44100, 16)),
                           "Error in WAV file. No 'data' chunk marker."),
        "short_fmt": (riff(fmt_chunk(1, 2, 44100, 16, size=14), data_chunk(body)),
                      "Error in WAV/W64/RF64 file. Short 'fmt ' chunk."),
        "rate0": (riff(fmt_chunk(1, 2, 0, 16), data_chunk(body)), "Unsupported sample rate 0 Hz"),
        "rate2p31": (riff(fmt_chunk(1, 2, 2**31, 16), data_chunk(body)), "Unsupported sample rate 2147483648 Hz"),
        "two_data": (riff(fmt_chunk(1, 2, 44100, 16), data_chunk(body), data_chunk(body)),
                     "Damaged WAVE file: more than one data chunk"),
        "rate1": (riff(fmt_chunk(1, 2, 1, 16), data_chunk(body)), "Unsupported sample rate 1 Hz"),
        # libsndfile loops for good on this one; it must be refused, not hang.
        "list_past_end": (riff(fmt_chunk(1, 2, 44100, 16), b"LISTda\xff\xff" + b"\xff" * 60), DAMAGED),
    }
    ext = struct.pack("<HHIIHHHHI", 0xFFFE, 2, 44100, 44100 * 4, 4, 16, 22, 16, 3) + bytes(
        [0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    refusals["extensible"] = (riff(b"fmt " + struct.pack("<I", len(ext)) + ext, data_chunk(body)), STEREO)
    for name, (data, message) in refusals.items():
        rows = dump(exe, write(name + ".wav", data))
        ok = rows and rows[0][0] == "refused" and rows[0][1] == CAPTION and ",".join(rows[0][2:]) == message
        tally.check(ok, f"{name}: {rows[0] if rows else 'nothing'} (want {message!r})")
    rows = dump(exe, os.path.join(tmp, "missing.wav"))
    tally.check(rows[0] == ["refused", "Wave file open", "Could not open file"], f"missing: {rows[0]}")
    rows = dump(exe, tmp)
    tally.check(rows[0] == ["refused", "Wave file open", "Could not open file"], f"directory: {rows[0]}")

    # Zero frames: plays silence, the reader idles.
    zero = write("zero.wav", riff(fmt_chunk(1, 2, 44100, 16), data_chunk(b"")))
    rows = dump(exe, zero, 0, 10, 1024)
    tally.check(rows[0][:3] == ["info", "44100", "0"] and not any(r[0] == "play" for r in rows), "zero frames")

    # Interval: from 1.5 s, wrapping at the end of the file and at 1.6 s.
    ramp = np.arange(2 * 44100).astype(np.int64)
    frames = np.stack([ramp % 32768, (ramp // 32768)], axis=1).astype(np.int16)
    pr = os.path.join(tmp, "ramp.wav")
    with wave.open(pr, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(frames.tobytes())
    def index_of(rows, count):
        got = frames_of(rows, "play")
        return (got[:, 0].astype(np.int64) + 32768 * got[:, 1].astype(np.int64))[:count]
    idx = index_of(dump(exe, pr, 1.5, 10, 44100), 44100)
    expect = np.concatenate([np.arange(66150, 88200), np.arange(66150, 88200)])[:44100]
    tally.check(len(idx) == 44100 and np.array_equal(idx, expect), "wraps at the end of the file from 66150")
    idx = index_of(dump(exe, pr, 1.5, 1.6, 10000), 10000)
    end = int(44100 * 1.6 + 0.5)
    period = np.arange(66150, end)
    expect = np.tile(period, 10000 // len(period) + 1)[:10000]
    tally.check(np.array_equal(idx, expect), "wraps at the interval's end")
    shutil.rmtree(tmp)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
