#!/usr/bin/env python3
"""Benchmark of vrkpp against `cpp -P` on matched workloads.

Builds an optimised vrkpp (build-bench/, unless --bin is given), writes the
workloads with vrkpp_workload into a scratch directory, and runs each pair of
commands interleaved (A B A B ...) after a warm-up, so that a drift of the
machine's speed touches both sides alike. Every figure is the median of the
counted runs; the ratio is cpp's time over vrkpp's, taken pair by pair.

    bench/run.py                 the standard set (100,000 lines)
    bench/run.py --large         adds the 1,000,000-line pair
    bench/run.py --runs 9        more counted runs
    bench/run.py --lines 20000   a quicker look

Nothing here is a test: the figures depend on the machine.
"""
import argparse
import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVRKPP_TESTS=OFF", "-DVRKPP_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "vrkpp_bin", "vrkpp_workload", "vrkpp_compiler_host"],
                   check=True, stdout=subprocess.DEVNULL)


def remove_outputs(cmd, cwd):
    """Removes what earlier runs of the command wrote, so that every run
    writes its files afresh: a .ppo that already holds the text to be
    written is kept, not written again, which would flatter every run after
    the first."""
    suffix = ".i" if os.path.basename(cmd[0]) == "cpp" else ".ppo"
    for name in os.listdir(cwd):
        if name.endswith(suffix):
            os.remove(os.path.join(cwd, name))


def drain(fd):
    """Reads a terminal's side until the program's side is closed, as a
    terminal would."""
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass


def run_once(cmd, cwd, terminal=False):
    """Wall seconds, CPU seconds and peak resident KiB of one run, started
    with no outputs of its earlier runs in place; with `terminal`, its
    standard error is a terminal (so the progress display is on)."""
    remove_outputs(cmd, cwd)
    with tempfile.TemporaryFile() as err:
        reader = None
        if terminal:
            master, slave = pty.openpty()
            reader = threading.Thread(target=drain, args=(master,))
            reader.start()
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=slave if terminal else err)
        if terminal:
            os.close(slave)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        if reader is not None:
            reader.join()
            os.close(master)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            err.seek(0)
            sys.exit("command failed (%d): %s\n%s" % (code, " ".join(cmd), err.read(2000).decode(errors="replace")))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def measure(commands, cwd, runs, warmup, terminal=()):
    """Runs the commands in turn, warm-up first; per command the lists of
    figures. The commands whose indexes are in `terminal` write their
    standard error to a terminal."""
    for _ in range(warmup):
        for i, cmd in enumerate(commands):
            run_once(cmd, cwd, i in terminal)
    figures = [[] for _ in commands]
    for _ in range(runs):
        for i, cmd in enumerate(commands):
            figures[i].append(run_once(cmd, cwd, i in terminal))
    return figures


def median(values):
    return statistics.median(values)


def walls(fig):
    return [f[0] for f in fig]


def cpus(fig):
    return [f[1] for f in fig]


def peak(fig):
    return max(f[2] for f in fig)


def size_of(paths):
    return sum(os.path.getsize(p) for p in paths)


def workload(tool, directory, *args):
    os.makedirs(directory, exist_ok=True)
    subprocess.run([tool, args[0], directory] + [str(a) for a in args[1:]], check=True)


def line(label, text):
    print("%-44s %s" % (label, text))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", help="directory holding a built vrkpp and vrkpp_workload (no build)")
    parser.add_argument("--lines", type=int, default=100000, help="lines of the standard workloads")
    parser.add_argument("--rules", type=int, default=40, help="rules of the matched header")
    parser.add_argument("--runs", type=int, default=5, help="counted runs of each command")
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--large", action="store_true", help="also the pair at ten times the lines")
    parser.add_argument("--keep", help="write the workloads here and keep them")
    args = parser.parse_args()

    bin_dir = os.path.abspath(args.bin or os.path.join(ROOT, "build-bench"))
    if not args.bin:
        build(bin_dir)
    vrkpp = os.path.join(bin_dir, "vrkpp")
    tool = os.path.join(bin_dir, "vrkpp_workload")
    host = os.path.join(bin_dir, "vrkpp_compiler_host")  # one installation, many files
    std_dir = os.path.join(ROOT, "std")
    cpp = shutil.which("cpp")
    if cpp is None:
        sys.exit("cpp is not installed")
    scratch = args.keep or tempfile.mkdtemp(prefix="vrkpp-bench-")
    n, r, runs, warm = args.lines, args.rules, args.runs, args.warmup
    print("vrkpp %s against %s; %d counted runs after %d warm-up, interleaved; medians" % (vrkpp, cpp, runs, warm))

    def pair(name, lines, rules, shared=False):
        d = os.path.join(scratch, name)
        workload(tool, d, "matched", lines, rules, *(["shared"] if shared else []))
        ours = [vrkpp, "-q", "-u", "bench.ch", "matched.prg"]
        theirs = [cpp, "-P", "-include", "bench.h", "matched.c", "-o", "matched.i"]
        a, b = measure([ours, theirs], d, runs, warm)
        ratio = median([tb / ta for ta, tb in zip(walls(a), walls(b))])
        io = size_of([os.path.join(d, f) for f in ("bench.ch", "matched.prg", "matched.ppo")])
        line("matched %s lines, %d rules%s" % (format(lines, ","), rules, " (shared SET)" if shared else ""),
             "vrkpp %8.0f lines/s  cpp %8.0f lines/s  ratio %.2f" % (
                 lines / median(walls(a)), lines / median(walls(b)), ratio))
        line("", "peak memory vrkpp %.1f MiB (input + output %.1f MiB), cpp %.1f MiB" % (
            peak(a) / 1024, io / 1048576, peak(b) / 1024))
        return median(walls(a))

    base = pair("matched", n, r)
    if args.large:
        large = pair("matched_large", n * 10, r)
        line("", "10x lines: %.2f x the time" % (large / base))
    many = pair("matched_rules", n, r * 10)
    line("", "10x rules (distinct first words): %.2f x the time" % (many / base))
    shared_base = pair("matched_shared", n, r, True)
    shared_many = pair("matched_shared_rules", n, r * 10, True)
    line("", "10x rules (shared first word SET): %.2f x the time" % (shared_many / shared_base))

    # The same lines in one file and in 100 files, all in one installation
    # (a compiler's use of the library).
    d = os.path.join(scratch, "files")
    workload(tool, d, "matched", n, r)
    workload(tool, d, "matched", n, r, 100)
    parts = sorted(f for f in os.listdir(d) if f.startswith("part") and f.endswith(".prg"))
    one, hundred = measure([[host, "-u", "bench.ch", "matched.prg"], [host, "-u", "bench.ch"] + parts], d, runs, warm)
    line("matched %s lines in 1 file / in 100 files" % format(n, ","),
         "%.3f s / %.3f s: %.2f x the time (cpu %.2f x); peak %.1f / %.1f MiB (one installation)" % (
             median(walls(one)), median(walls(hundred)), median(walls(hundred)) / median(walls(one)),
             median(cpus(hundred)) / median(cpus(one)), peak(one) / 1024, peak(hundred) / 1024))

    # The realistic program with the standard header, against cpp on the
    # matched C file of the same line count.
    d = os.path.join(scratch, "realistic")
    workload(tool, d, "realistic", n)
    workload(tool, d, "matched", n, r)
    real, c = measure([[vrkpp, "-q", "real.prg"], [cpp, "-P", "-include", "bench.h", "matched.c", "-o", "matched.i"]],
                      d, runs, warm)
    line("realistic %s lines, standard header" % format(n, ","),
         "vrkpp %8.0f lines/s  cpp %8.0f lines/s  ratio %.2f; peak %.1f MiB" % (
             n / median(walls(real)), n / median(walls(c)),
             median([tb / ta for ta, tb in zip(walls(real), walls(c))]), peak(real) / 1024))
    # The progress display on a terminal, against none (-q).
    shown, quiet = measure([[vrkpp, "real.prg"], [vrkpp, "-q", "real.prg"]], d, runs, warm, terminal=(0,))
    line("", "with the progress display on a terminal: %.2f x the time of -q" % (
        median([ts / tq for ts, tq in zip(walls(shown), walls(quiet))])))
    workload(tool, d, "realistic", n, 100)
    parts = sorted(f for f in os.listdir(d) if f.startswith("real") and f.endswith(".prg") and f != "real.prg")
    one, hundred, cores = measure([[host, "-I", std_dir, "real.prg"], [host, "-I", std_dir] + parts,
                                   [vrkpp, "-q"] + parts], d, runs, warm)
    line("", "in 100 files: %.2f x the time of one file (cpu %.2f x) in one installation (peak %.1f MiB);" % (
        median(walls(hundred)) / median(walls(one)), median(cpus(hundred)) / median(cpus(one)), peak(hundred) / 1024))
    line("", "the command-line host on the 100 files (a process per file, all cores): %.3f s" % median(walls(cores)))

    # Start-up: the standard header installed, one empty source.
    d = os.path.join(scratch, "startup")
    os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "empty.prg"), "w").close()
    empty, = measure([[vrkpp, "-q", "empty.prg"]], d, max(runs, 20), warm)
    line("start-up (standard header, empty source)", "%.2f ms wall, %.2f ms cpu" % (
        median(walls(empty)) * 1000, median([f[1] for f in empty]) * 1000))
    if not args.keep:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
