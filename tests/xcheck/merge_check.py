"""What the merge tool's cross-checks share: a fresh directory under the
build's test temp directory, the fixtures generated into it, and the dump's
CSV read as arrays."""
import csv
import io
import os
import shutil
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import merge_tool  # noqa: E402


def fresh_dir(name):
    root = os.environ.get("QUENOR6TEMP") or os.path.join(os.getcwd(), "test-tmp")
    path = os.path.join(root, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def generated(name):
    path = fresh_dir(name)
    merge_tool.gen(path)
    return path


def dump(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    return {k: np.array([float(r[k]) for r in rows]) for k in rows[0]}


def complex_column(table, prefix):
    return table[prefix + "_re"] + 1j * table[prefix + "_im"]


def report(checks):
    """checks: (label, ok, detail); prints each and the tally, returns the exit code."""
    failed = 0
    for label, ok, detail in checks:
        print(f"{'ok  ' if ok else 'FAIL'} {label}: {detail}")
        failed += 0 if ok else 1
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0
