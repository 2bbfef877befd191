"""The diffraction engine's piston weighting against |2 J1(x)/x| from scipy."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from piston_bessel import check_against_bessel  # noqa: E402

if __name__ == "__main__":
    sys.exit(check_against_bessel([sys.argv[1], "pistonka", "2000"], "piston weighting"))
