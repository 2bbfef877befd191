"""Writes the exact baffled-piston radiation impedance, normalised to rho c/S.

usage: ref_ts_piston_table.py <out.csv>

One line per ka: "ka,R1,X1" with R1 = 1 - J1(2ka)/ka and X1 = H1(2ka)/ka
(Bessel J1 and Struve H1 from scipy.special). The radiation-impedance
GoogleTest reads the file the test environment names.
"""
import os
import sys

from scipy.special import j1, struve

KA = (0.01, 0.05, 0.1)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    with open(sys.argv[1], "w") as out:
        out.write("ka,R1,X1\n")
        for ka in KA:
            out.write(f"{ka!r},{1 - j1(2 * ka) / ka!r},{struve(1, 2 * ka) / ka!r}\n")
    print(f"wrote {len(KA)} rows to {sys.argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
