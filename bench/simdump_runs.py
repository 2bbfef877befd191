"""What the memory benchmarks (bench/project_memory.sh, bench/part_memory.sh)
share: the quenor-simdump of a build, one run of it in a fresh process
measured when it exits, and the min/median/max of a list of figures."""
import os
import statistics
import subprocess
import sys


def programs_of(folders):
    """quenor-simdump of each folder: a build dir, or a folder holding it.
    Ends the script when one is missing."""
    programs = []
    for folder in folders:
        program = os.path.join(folder, "tests", "simdump", "quenor-simdump")
        if not os.access(program, os.X_OK):
            program = os.path.join(folder, "quenor-simdump")
        if not os.access(program, os.X_OK):
            sys.exit(f"no {program}: build quenor-simdump first")
        programs.append(program)
    return programs


def run_dump(program, project, out):
    """Runs the dump once on project, its CSVs written to out. Returns its
    peak resident size in MB (ru_maxrss, the kernel's VmHWM), its CPU time
    in seconds (user + system, which a busy machine disturbs less than wall
    time) and what it wrote to stderr. Ends the script when it fails."""
    os.makedirs(out, exist_ok=True)
    proc = subprocess.Popen([program, project, "--out", out],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(proc.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{program} {project}: exit {code}\n{err}")
    return usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime, err.strip()


def mmm(values, fmt="%7.1f"):
    """min, median and max of values, each in fmt."""
    return " ".join(fmt % v for v in (min(values), statistics.median(values), max(values)))
