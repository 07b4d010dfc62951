#!/usr/bin/env python3
"""What the live view costs, on one core: catching up on a log against a
monthly run on the same log (CPU time, pairs run in turn, the median of
their ratios), then following a board that writes one line a second (CPU
seconds over wall seconds), the log still (CPU and wake-ups), and the peak
memory of both. Nothing is asserted.

    bench/live_bench.py PAKSTAT LOG [--runs 7] [--follow 60] [--still 10] [--cpu N]

LOG is copied into a scratch board under /tmp/pakstat-live-bench; its lines
should be of one month (gen_log without --next-month).
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import termios
import time

SETTINGS = b"QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n"


def board(log, where):
    shutil.rmtree(where, ignore_errors=True)
    os.makedirs(where)
    shutil.copyfile(log, os.path.join(where, "LOG.BB"))
    with open(os.path.join(where, "PAKSTAT.DAT"), "wb") as f:
        f.write(SETTINGS)


def cpu_of(rusage):
    return rusage.ru_utime + rusage.ru_stime


def monthly_run(binary, where, cpu, timer):
    out = subprocess.run(["taskset", "-c", str(cpu), timer, "-d", where, "-i", "/dev/null", "-o",
                          "/dev/null", "--", binary], check=True, capture_output=True, text=True)
    cpu_s, _, peak_kb = out.stdout.split()[:3]
    return float(cpu_s), int(float(peak_kb))


class Live:
    """pakstat --live on an 80 x 25 pseudo-terminal that the script reads."""

    def __init__(self, binary, where, cpu):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm")
        self.child = subprocess.Popen(["taskset", "-c", str(cpu), binary, "--live"], cwd=where,
                                      stdin=slave, stdout=slave, stderr=slave, env=env,
                                      start_new_session=True)
        os.close(slave)
        self.last_output = time.monotonic()

    def drain(self, seconds):
        until = time.monotonic() + seconds
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    if os.read(self.master, 65536):
                        self.last_output = time.monotonic()
                except OSError:
                    return

    def wait_quiet(self, quiet=1.0):
        """Until nothing has been drawn for `quiet` seconds: caught up."""
        while time.monotonic() - self.last_output < quiet:
            self.drain(0.1)

    def on_cpu(self):
        """Seconds on a CPU so far, to the nanosecond."""
        with open(f"/proc/{self.pid()}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9

    def status(self, field):
        with open(f"/proc/{self.pid()}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def wakeups(self):
        return self.status("voluntary_ctxt_switches")

    def peak_kb(self):
        # The program's own high-water mark: the fork before its exec is not in it.
        return self.status("VmHWM")

    def pid(self):
        # taskset execs the program: the same process.
        return self.child.pid


def live_catch_up(binary, where, cpu):
    live = Live(binary, where, cpu)
    live.wait_quiet()
    peak = live.peak_kb()
    os.write(live.master, b"q")
    _, _, usage = os.wait4(live.child.pid, 0)
    live.child.returncode = 0
    os.close(live.master)
    return cpu_of(usage), peak


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("log")
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--follow", type=int, default=60)
    p.add_argument("--still", type=int, default=10)
    p.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    a = p.parse_args()
    binary = os.path.abspath(a.binary)
    work = "/tmp/pakstat-live-bench"
    os.makedirs(work, exist_ok=True)
    timer = os.path.join(work, "cpu_time")
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["g++", "-std=c++20", "-O2", "-o", timer, os.path.join(here, "cpu_time.cpp")],
                   check=True)
    ratios, normal, live, normal_peak, live_peak = [], [], [], 0, 0
    for k in range(a.runs + 1):  # the first pair warms up
        board(a.log, work + "/monthly")
        n, n_peak = monthly_run(binary, work + "/monthly", a.cpu, timer)
        board(a.log, work + "/live")
        v, v_peak = live_catch_up(binary, work + "/live", a.cpu)
        if k == 0:
            continue
        normal.append(n)
        live.append(v)
        ratios.append(v / n)
        normal_peak = max(normal_peak, n_peak)
        live_peak = max(live_peak, v_peak)
    print(f"catch-up CPU s, median of {a.runs}: monthly run {statistics.median(normal):.3f}, "
          f"live {statistics.median(live):.3f}; live / monthly {statistics.median(ratios):.3f} "
          f"(min {min(ratios):.3f}, max {max(ratios):.3f})")
    print(f"peak resident kB: monthly run {normal_peak}, live {live_peak}")

    board(a.log, work + "/live")
    view = Live(binary, work + "/live", a.cpu)
    view.wait_quiet()
    log = os.path.join(work, "live", "LOG.BB")
    with open(log, "rb") as f:
        f.seek(-200, os.SEEK_END)
        stamp = f.read().splitlines()[-1][:11]
    cpu0, wall0, wake0 = view.on_cpu(), time.monotonic(), view.wakeups()
    for s in range(a.follow):
        line = stamp + b"1  cmd:R %d\r\n" % s
        with open(log, "ab") as f:
            f.write(line)
        view.drain(1.0)
    cpu1, wall1, wake1 = view.on_cpu(), time.monotonic(), view.wakeups()
    print(f"following one line a second for {a.follow} s: {cpu1 - cpu0:.4f} CPU s over "
          f"{wall1 - wall0:.1f} s = {100 * (cpu1 - cpu0) / (wall1 - wall0):.3f} % of one core, "
          f"{wake1 - wake0} wake-ups")
    view.drain(1.0)
    cpu0, wall0, wake0 = view.on_cpu(), time.monotonic(), view.wakeups()
    view.drain(a.still)
    cpu1, wall1, wake1 = view.on_cpu(), time.monotonic(), view.wakeups()
    print(f"log still for {a.still} s: {cpu1 - cpu0:.6f} CPU s, {wake1 - wake0} wake-ups")
    print(f"peak resident kB after following: {view.peak_kb()}; resident now: "
          f"{view.status('RssAnon')} kB its own (heap, stack, data), "
          f"{view.status('RssFile')} kB mapped from the program's file")
    os.write(view.master, b"q")
    os.wait4(view.child.pid, 0)
    view.child.returncode = 0


if __name__ == "__main__":
    main()
