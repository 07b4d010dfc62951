#!/usr/bin/env python3
"""Writes a realistic month of board log: connects and disconnects in both
line forms, digipeated connects, link failures, commands, forwards, file
transfers, a stop and start of the board, and the lines the analysis skips.

    make_log.py [--lines N] [--year YY] [--month MM] [--seed S] [--next-month K]
                [--users U] [--crlf] [--rare R] > LOG.BB
"""
import argparse
import random
import sys

# Made-up calls, so no real station is named.
CALLS = ["QX1AA", "QX2BB-1", "QY3CC", "QX4DDD", "QZ5EE-12", "QX6FF", "QY7GG-9", "QX8HH",
         "QZ9II", "QX0JJ-3", "QY1KK", "QX2LLL", "QZ3MM-5", "QX4NN", "QY5OO", "QX6PP-7",
         "QZ7QQ", "QX8RR", "QY9SS-2", "QX0TT"]
COMMANDS = ["SP", "sp", "SB", "sb", "ST", "st", "R", "r", "K", "k", "S", "s", "F", "f",
            "D", "d", "U", "u", ":", "Sp"] * 20 + ["L", "Q"]  # L and Q the board logs, we cannot
SKIPPED = ["LINK RESET", "Retry count exceeded", "FRAME REJECT", "CONNECT REQUEST"]


def stamp(year, month, day, hour, minute):
    return "%02d%02d%02d %02d%02d" % (year, month, day, hour, minute)


def task_char(n):
    return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n]


class Board:
    def __init__(self, args, rng, out):
        self.a, self.rng, self.out = args, rng, out
        self.open = {}  # task -> (call, port, channel, form)
        self.calls = CALLS + ["Q%s%dX%02d" % ("XYZ"[i % 3], i % 10, i % 100) for i in range(max(0, args.users - len(CALLS)))]
        self.calls = self.calls[:max(1, args.users)]
        self.nl = "\r\n" if args.crlf else "\n"
        self.ends = {}  # task -> minute its session ends
        self.now = 0.0

    def emit(self, ts, text):
        self.out.write(ts + text + self.nl)

    def connect(self, ts):
        free = [t for t in range(5, 20) if t not in self.open]
        busy = {c for c, _, _, _ in self.open.values()}
        calls = [c for c in self.calls if c not in busy]
        if not free or not calls or len(self.open) >= 10:
            return False
        task = self.rng.choice(free)
        call = self.rng.choice(calls)
        port, chan = self.rng.randrange(0, 4), self.rng.randrange(1, 8)
        if self.rng.random() < 0.5:
            # port-number form: the port digit stands at column 29
            via = " via QX9DIG-2" if self.rng.random() < 0.2 else ""
            self.emit(ts, "%s  %dCONNECTED to %d:%s%s" % (task_char(task), chan, port, call, via))
            form = "number"
        else:
            self.emit(ts, "%s %s%dCONNECTED to %s" % (task_char(task), "ABCD"[port], chan, call))
            form = "letter"
        self.open[task] = (call, port, chan, form)
        self.ends[task] = self.now + self.rng.uniform(2, 45)
        return True

    def due(self):
        return [t for t, end in self.ends.items() if end <= self.now]

    def close(self, ts, failure, task=None):
        if not self.open:
            return False
        if task is None:
            task = self.rng.choice(sorted(self.open))
        call, port, chan, form = self.open.pop(task)
        self.ends.pop(task, None)
        if failure:
            if form == "number":  # port digit at column 34
                self.emit(ts, "%s  %dLINK FAILURE with %d:%s" % (task_char(task), chan, port, call))
            else:
                self.emit(ts, "%s %s%dLINK FAILURE with %s" % (task_char(task), "ABCD"[port], chan, call))
        elif form == "number":
            self.emit(ts, "%s  %dDISCONNECTED %d:%s" % (task_char(task), chan, port, call))
        else:
            self.emit(ts, "%s %s%dDISCONNECTED fm %s" % (task_char(task), "ABCD"[port], chan, call))
        return True

    def command(self, ts):
        if self.open and self.rng.random() < 0.8:
            task = self.rng.choice(sorted(self.open))
        else:
            task = self.rng.choice([1, 2, 3, 4])
        cmd = self.rng.choice(COMMANDS)
        self.emit(ts, "%s  cmd:%s %d" % (task_char(task), cmd, self.rng.randrange(1, 999)))

    def transfer(self, ts):
        if not self.open:
            return
        task = self.rng.choice(sorted(self.open))
        mark = self.rng.choice(["DB", "db", "UB", "ub", "D ", "U "])
        proto = self.rng.choice(["XMODEM", "ymodem", "YAPP", "xmodem", "YMODEM", "yapp"])
        self.emit(ts, "%s%s %s FILE%03d.ZIP" % (task_char(task), mark, proto, self.rng.randrange(1000)))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--lines", type=int, default=1000)
    p.add_argument("--year", type=int, default=26)
    p.add_argument("--month", type=int, default=11)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--next-month", type=int, default=0, help="lines of the following month")
    p.add_argument("--users", type=int, default=20)
    p.add_argument("--crlf", action="store_true")
    p.add_argument("--rare", type=float, default=0.0005,
                   help="share of stops of the board, and of odd lines each")
    a = p.parse_args()
    rng = random.Random(a.seed)
    out = sys.stdout
    board = Board(a, rng, out)
    days = 30
    minutes = days * 1440
    step = max(minutes / max(a.lines, 1), 1e-9)
    t = 1440.0  # day 1, 00:00
    stopped = False
    for i in range(a.lines):
        t += step * rng.uniform(0.5, 1.5)
        m = min(int(t), (days + 1) * 1440 - 1)
        ts = stamp(a.year, a.month, m // 1440, (m % 1440) // 60, m % 60)
        board.now = t
        r = rng.random()
        due = board.due()
        if due and not stopped:
            board.close(ts, failure=rng.random() < 0.08, task=due[0])
        elif stopped:
            board.emit(ts, " BEGIN PBBS")
            stopped = False
        elif r < 0.22:
            board.connect(ts) or board.command(ts)
        elif r < 0.25:
            board.close(ts, failure=rng.random() < 0.1) or board.command(ts)
        elif r < 0.80:
            board.command(ts)
        elif r < 0.86:
            board.transfer(ts)
        elif r < 0.95:
            board.emit(ts, "%s %s%d%s" % (task_char(rng.randrange(5, 20)), "ABCD"[rng.randrange(4)],
                                         rng.randrange(1, 8), rng.choice(SKIPPED)))
        elif r < 0.999 - 2 * a.rare:
            board.emit(ts, "%sL link status" % task_char(rng.randrange(1, 20)))
        elif r < 0.999 - a.rare and i > 10:
            board.emit(ts, " END")
            board.open.clear()
            board.ends.clear()
            stopped = True
        elif r < 0.999:
            odd = rng.randrange(4)
            if odd == 0:
                board.emit(ts, "%s  garbled line" % task_char(rng.randrange(1, 20)))
            elif odd == 1:  # a line out of order
                early = max(m - 90, 1440)
                board.emit(stamp(a.year, a.month, early // 1440, (early % 1440) // 60, early % 60),
                           "%s  cmd:R 1" % task_char(1))
            elif odd == 2:  # a disconnect of a task nobody holds
                board.emit(ts, "Z  1DISCONNECTED 1:NOBODY")
            else:  # a callsign too long to be one
                board.emit(ts, "Y B2CONNECTED to TOOLONGCALL1")
        else:
            board.command(ts)
    ny, nm = (a.year, a.month + 1) if a.month < 12 else ((a.year + 1) % 100, 1)
    for i in range(a.next_month):
        board.emit(stamp(ny, nm, 1, 0, i % 60), "%s  cmd:R %d" % (task_char(1), i))


if __name__ == "__main__":
    main()
