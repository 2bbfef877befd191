#!/usr/bin/env python3
"""Writes parallel_rc_12.kav: twelve designs of the same RC low-pass, each
under the part limit, together more parts than a fixed-size array pool
could lend arrays to.

Every design is the benchmarks' series RC design (bench/data/series_rc.kav:
a generator into R in series with 10 uF to ground) where R is 990 resistors
of 7920 ohm in parallel (8 ohm): all 990 lie on the same
spot, so their pins share two nodes. Designs 1-6 hold the resistors at the
top level, designs 7-12 inside one group. Designs 3 and 9 also keep the same
circuit as stored set 1. The total impedance is 8 - j/(2 pi f 10 uF) on
every design's grid (20 Hz to 20 kHz, 1000 points).

usage: make_parallel_rc.py [OUTPUT]   (default: beside this script)
"""
import os
import re
import sys

DESIGNS = 12
RESISTORS = 990

# The circuit is the benchmarks' series RC design: its opening (the settings
# and the design's keys, up to its first part), its generator, its 8 ohm
# resistor (whose value this script sets) and its capacitor and ground.
SERIES_RC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench", "data",
                         "series_rc.kav")


def series_rc_blocks():
    """The opening of the series RC design and its parts, each the text of
    one " Component" block."""
    with open(SERIES_RC, newline="") as f:
        lines = f.read().splitlines(keepends=True)
    starts = [i for i, line in enumerate(lines) if line.startswith(" Component ")]
    # The last line closes the design.
    ends = starts[1:] + [len(lines) - 1]
    return "".join(lines[: starts[0]]), ["".join(lines[a:b]) for a, b in zip(starts, ends)]


OPENING, (GENERATOR, _RESISTOR, _CAPACITOR, _GROUND) = series_rc_blocks()
RESISTOR = re.sub(r"val=.*", "val=%g", _RESISTOR)
CAPACITOR_AND_GROUND = _CAPACITOR + _GROUND

GROUP_HEAD = """ Component 1
 {
  pt[0]=40 30
  {
  index=0
   ComponentList
   {
    nickName=
Parallel R
    <##++--ENDOFSTRING--++##> 
"""

GROUP_TAIL = """   <##++--ENDOFCOMPONENTLIST--++##>
   }
  <##++--ENDOFCOMPONENTGROUP--++##>
  }
 }
"""


def circuit(grouped, resistors=RESISTORS):
    # Each of the resistors in parallel is 8 ohm times their number.
    text = (RESISTOR % (8.0 * resistors)) * resistors
    if grouped:
        text = GROUP_HEAD + text + GROUP_TAIL
    return GENERATOR + text + CAPACITOR_AND_GROUND


def design(number, grouped, resistors=RESISTORS, stored_sets=()):
    """One document block; stored_sets lists the slots (1..8) that keep
    the same circuit."""
    text = OPENING + " nickName=\nDesign %d\n <##++--ENDOFSTRING--++##> \n" % number
    text += circuit(grouped, resistors)
    for slot in stored_sets:
        text += "GenFilter Set\n{\n editMode=0\n setNum=%d\n" % slot
        text += circuit(grouped, resistors) + "}\n"
    return text + "}\n"


def project(designs, resistors, stored_sets_each, grouped_from):
    """designs blocks; those numbered grouped_from and up hold the
    resistors in a group; each keeps stored_sets_each stored sets."""
    sets = tuple(range(1, stored_sets_each + 1))
    return "".join(design(n, n >= grouped_from, resistors, sets) for n in range(1, designs + 1))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "parallel_rc_12.kav")
    with open(out, "w", newline="\n") as f:
        for n in range(1, DESIGNS + 1):
            f.write(design(n, n > DESIGNS // 2, stored_sets=(1,) if n in (3, 9) else ()))


if __name__ == "__main__":
    main()
