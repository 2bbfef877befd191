"""Runs quenor_xcheck_dump's emu_* commands and splits their rows by kind."""
import subprocess
from collections import defaultdict


def run(dump, command, text):
    result = subprocess.run([dump, command], input=text, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{command} failed: {result.stderr}")
    rows = defaultdict(list)
    for line in result.stdout.splitlines():
        parts = line.split(",")
        rows[parts[0]].append(parts[1:])
    return rows


def sections(rows):
    """(poles, zeros) as lists of (order, c1, c2), and the scale."""
    poles, zeros = [], []
    for kind, order, c1, c2 in rows["section"]:
        (poles if kind == "pole" else zeros).append((int(order), float(c1), float(c2)))
    return poles, zeros, float(rows["scale"][0][0])


def section_sos(poles, zeros):
    """Second-order rows for sosfilt: zeros as numerators, poles as denominators."""
    sos = []
    for order, c1, c2 in zeros:
        sos.append([1, c1, c2 if order == 2 else 0, 1, 0, 0])
    for order, c1, c2 in poles:
        sos.append([1, 0, 0, 1, c1, c2 if order == 2 else 0])
    return sos


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, message):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL", message)

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
