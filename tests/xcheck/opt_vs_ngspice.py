"""The optimizer's fits against the exact answers and ngspice.

usage: opt_vs_ngspice.py <quenor-simdump> <case>

Cases: opt_rc (C1 marked, preset rc1: Butterworth low-pass of order 1 at
2000 Hz) and opt_lc (L1 and C1 marked, preset lc2: order 2), both fitted
with --passes 200@0.02,200@0.002.

1. Runs quenor-simdump --optimize with seed 1 (--save keeps the fit), and
   for opt_lc also opt_lc and opt_lc_b with seeds 2..10: every fit lies
   within 1 % of the exact values (C = 1/(2 pi 8 2000) for opt_rc; L =
   sqrt(2) 8/(2 pi 2000), C = 1/(2 sqrt(2) pi 2000 8) for opt_lc) with an
   error of at most 0.05.
2. Puts the printed values into the hand-written deck <case>.cir and runs
   ngspice -b (.ac dec 333 20 20000).
3. The saved fit's transfer function (simdump tfMag, tfPhase) equals
   ngspice's V(out) at every point (1e-6 relative); ngspice's |H| lies
   within 0.2 dB of the Butterworth target for 200..16000 Hz and is
   -3.01 +- 0.1 dB at 2000 Hz.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402
from simdump_vs_ngspice import FREQUENCY, Check, as_shown, polar, read_table  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PASSES = "200@0.02,200@0.002"
EXACT = {
    "opt_rc": {"C1": 1 / (2 * math.pi * 8 * 2000)},
    "opt_lc": {"L1": math.sqrt(2) * 8 / (2 * math.pi * 2000),
               "C1": 1 / (2 * math.sqrt(2) * math.pi * 2000 * 8)},
}
PRESET = {"opt_rc": "rc1", "opt_lc": "lc2", "opt_lc_b": "lc2"}
ORDER = {"opt_rc": 1, "opt_lc": 2}


def optimize(simdump, case, seed, out_dir, save=None):
    args = [simdump, os.path.join(HERE, case + ".kav"), "--design", case, "--optimize",
            os.path.join(HERE, "opt_presets.kav") + "#" + PRESET[case], "--passes", PASSES,
            "--seed", str(seed), "--out", out_dir]
    if save:
        args += ["--save", save]
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode not in (0,):
        raise RuntimeError(f"quenor-simdump exited with {result.returncode}:\n{result.stderr}")
    values = dict(re.findall(r"^(\w+)=(\S+)$", result.stdout, re.M))
    return {k: float(v) for k, v in values.items()}


def check_fit(case, exact_case, values, seed):
    good = values["E"] <= 0.05
    line = [f"{case} seed {seed}: E={values['E']:.4g}"]
    for name, exact in EXACT[exact_case].items():
        off = values[name] / exact - 1
        good &= abs(off) <= 0.01
        line.append(f"{name}={values[name]:.6g} ({off * 100:+.3f} %)")
    print(" ".join(line), "ok" if good else "OFF")
    return good


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in EXACT:
        print(__doc__)
        return 2
    simdump, case = sys.argv[1], sys.argv[2]
    if shutil.which("ngspice") is None:
        print("ngspice not found")
        return 1
    good = True
    with tempfile.TemporaryDirectory() as tmp:
        saved = os.path.join(tmp, "fit.kav")
        values = optimize(simdump, case, 1, os.path.join(tmp, "run"), save=saved)
        good &= check_fit(case, case, values, 1)
        if case == "opt_lc":
            for other in ("opt_lc", "opt_lc_b"):
                for seed in range(1 if other == "opt_lc_b" else 2, 11):
                    good &= check_fit(other, "opt_lc", optimize(simdump, other, seed, os.path.join(tmp, "s")), seed)

        # The saved fit, dumped as the program simulates it.
        dump_dir = os.path.join(tmp, "dump")
        subprocess.run([simdump, saved, "--out", dump_dir], check=True, capture_output=True)
        [csv_name] = [n for n in os.listdir(dump_dir) if n.endswith(".csv")]
        header, rows = read_table(os.path.join(dump_dir, csv_name))

        deck = open(os.path.join(HERE, case + ".cir")).read()
        params = " ".join(f"{name[0]}={values[name]!r}" for name in EXACT[case])
        deck, n = re.subn(r"^\.param .*$", f".param {params}", deck, count=1, flags=re.M)
        assert n == 1
        deck_path = os.path.join(tmp, "fit.cir")
        with open(deck_path, "w") as f:
            f.write(deck)
        spice = run_deck(deck_path, ["hr", "hi", "zr", "zi"])

    col = {name: k for k, name in enumerate(header)}
    h_check = Check("H")
    worst_target = 0.0
    for i, row in enumerate(rows):
        f = row[col["f"]]
        if abs(f - spice["frequency"][i]) > FREQUENCY * f:
            print(f"grid differs at point {i}")
            return 1
        h_ref = complex(spice["hr"][i], spice["hi"][i])
        h_check.add(i, f, polar(row[col["tfMag"]], row[col["tfPhase"]]), as_shown(h_ref))
        if 200 <= f <= 16000:
            target = -10 * math.log10(1 + (f / 2000) ** (2 * ORDER[case]))
            worst_target = max(worst_target, abs(20 * math.log10(abs(h_ref)) - target))
    good &= h_check.report(case)
    print(f"{case}: ngspice |H| against the Butterworth target, worst {worst_target:.4f} dB")
    good &= worst_target <= 0.2
    at_2k = min(range(len(rows)), key=lambda i: abs(rows[i][col["f"]] - 2000))
    level = 20 * math.log10(abs(complex(spice["hr"][at_2k], spice["hi"][at_2k])))
    print(f"{case}: ngspice at {rows[at_2k][col['f']]:.2f} Hz: {level:.4f} dB")
    good &= abs(level + 3.01) <= 0.1
    print(f"{case}: {'passed' if good else 'FAILED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
