#!/usr/bin/env python3
"""Writes parallel_rc_12.kav: twelve designs of the same RC low-pass, each
under the part limit, together more parts than a fixed-size array pool
could lend arrays to.

Every design is a generator into R in series with 10 uF to ground, where R
is 990 resistors of 7920 ohm in parallel (8 ohm): all 990 lie on the same
spot, so their pins share two nodes. Designs 1-6 hold the resistors at the
top level, designs 7-12 inside one group. Designs 3 and 9 also keep the same
circuit as stored set 1. The total impedance is 8 - j/(2 pi f 10 uF) on
every design's grid (20 Hz to 20 kHz, 1000 points).

usage: make_parallel_rc.py [OUTPUT]   (default: beside this script)
"""
import os
import sys

DESIGNS = 12
RESISTORS = 990

SETTINGS = """ GenSettings
 {
  numSetting=0
  {
  RangeSettings0
  {
   fLow=2.000000000e+01
   fHigh=2.000000000e+04
   fLowW=2.000000000e+01
   fHighW=2.000000000e+04
   nPoint=1000
   logFScale=1
  }
  }
 }
"""

GENERATOR = """ Component 40
 {
  pt[0]=10 14
  pt[1]=-4 0
  page=0
  {
   combineZ=1
   {
    val=1.000000000e+00
   }
  }
 }
"""

CAPACITOR_AND_GROUND = """ Component 23
 {
  pt[0]=18 14
  rot=1
  {
   val=1.000000000e-05
  }
 }
 Component 3
 {
  pt[0]=18 22
  pt[1]=-4 0
  {
  }
 }
"""

RESISTOR = """ Component 21
 {
  pt[0]=14 10
  {
   val=%g
  }
 }
"""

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
    text = "GenFilter\n{\n" + SETTINGS
    text += " editMode=0\n nickName=\nDesign %d\n <##++--ENDOFSTRING--++##> \n" % number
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
