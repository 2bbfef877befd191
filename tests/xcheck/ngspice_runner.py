"""Runs an ngspice deck in batch mode and reads the vectors it wrote."""
import os
import pathlib
import subprocess
import tempfile

import numpy as np


def run_deck(deck_path, columns):
    """Runs the deck with $outfile pointing at a temporary file and returns
    a dict of numpy arrays: 'frequency' and the named columns, in order."""
    deck = pathlib.Path(deck_path).read_text()
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.txt")
        deck = deck.replace(".control", f".control\nset outfile = {out}", 1)
        src = os.path.join(tmp, "deck.cir")
        pathlib.Path(src).write_text(deck)
        result = subprocess.run(["ngspice", "-b", src], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
        # Batch mode exits 1 when a deck has no .print/.plot lines, as ours
        # write their vectors from the control block: judge by the output.
        failed = result.returncode not in (0, 1) or "error" in result.stderr.lower()
        if failed or not os.path.exists(out):
            raise RuntimeError(f"ngspice failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
        lines = pathlib.Path(out).read_text().split("\n")
    header, rows = lines[0].split(), [l.split() for l in lines[1:] if l.strip()]
    data = np.array([[float(v) for v in r] for r in rows])
    if len(header) != len(columns) + 1:
        raise RuntimeError(f"unexpected columns {header}")
    table = {"frequency": data[:, 0]}
    for i, name in enumerate(columns):
        table[name] = data[:, i + 1]
    return table
