#!/usr/bin/env python3
"""Fails when an object of a lower folder needs a symbol that only a higher
folder of the same library defines: a call that climbs the layers without an
include (a declaration below, its definition above) escapes the include check
but not this one.

Usage: check_link_layers.py LAYERS ROOMS OBJECT...
LAYERS and ROOMS are the ';'-separated folder orders of layers.cmake; each
OBJECT (or ';'-separated list of them) is an object file whose path holds
"<target>.dir/<folder>/...", as CMake lays them out.
"""
import collections
import subprocess
import sys


def rank_of(rel, layers, rooms):
    """The folder's rank as check_include_layers.cmake gives it, or None."""
    parts = rel.split("/")
    if parts[0] not in layers:
        return None
    room = 0
    if parts[0] == "loudspeaker":
        room = len(rooms)
        if len(parts) > 2 and parts[1] in rooms:
            room = rooms.index(parts[1])
    return layers.index(parts[0]) * 10 + room


def symbols(objects, defined):
    """Symbols per object file: defined (any kind, weak too) or undefined."""
    table = collections.defaultdict(set)
    flag = "--defined-only" if defined else "--undefined-only"
    for start in range(0, len(objects), 200):
        out = subprocess.run(["nm", "-A", flag] + objects[start:start + 200],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            path, _, rest = line.partition(": ")
            if not rest:
                path, _, rest = line.rpartition(":")
            fields = rest.split()
            if fields:
                table[path].add(fields[-1])
    return table


def main():
    layers = sys.argv[1].split(";")
    rooms = sys.argv[2].split(";")
    objects = [o for arg in sys.argv[3:] for o in arg.split(";") if o]
    ranked = {}
    for o in objects:
        _, sep, rel = o.partition(".dir/")
        rel = rel[2:] if rel.startswith("./") else rel
        rank = rank_of(rel, layers, rooms) if sep else None
        if rank is not None:
            ranked[o] = (rank, rel)
    if not ranked:
        print("no object of a known folder was given")
        return 1
    defined = symbols(list(ranked), True)
    needed = symbols(list(ranked), False)
    lowest = {}  # symbol -> lowest rank that defines it
    where = {}   # symbol -> an object of that rank
    for o, syms in defined.items():
        rank = ranked[o][0]
        for s in syms:
            if s not in lowest or rank < lowest[s]:
                lowest[s], where[s] = rank, ranked[o][1]
    faults = []
    for o, syms in needed.items():
        rank, rel = ranked[o]
        for s in sorted(syms):
            if s in lowest and lowest[s] > rank:
                faults.append(f"  {rel} needs {s}, defined in {where[s]}")
    if faults:
        print("a lower folder needs a definition of a higher one:")
        print("\n".join(faults))
        return 1
    print(f"{len(ranked)} objects: every definition they need is in their folder or one below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
