#!/usr/bin/env python3
"""Runs a command with its standard output and error on a fresh pseudo-terminal
of the given size (standard input /dev/null) and saves every byte it wrote there.

    pty_run.py --cols 80 --rows 25 --out bytes.bin -- command [args...]

Exits with the command's exit status.
"""
import argparse
import fcntl
import os
import pty
import struct
import subprocess
import sys
import termios


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cols", type=int, default=80)
    p.add_argument("--rows", type=int, default=25)
    p.add_argument("--out", required=True)
    p.add_argument("command", nargs=argparse.REMAINDER)
    a = p.parse_args()
    cmd = a.command[1:] if a.command[:1] == ["--"] else a.command
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", a.rows, a.cols, 0, 0))
    env = dict(os.environ, TERM="xterm")
    env.pop("NO_COLOR", None)
    child = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave, env=env,
                             start_new_session=True)
    os.close(slave)
    with open(a.out, "wb") as out:
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: the terminal's other side is closed
                break
            if not chunk:
                break
            out.write(chunk)
    sys.exit(child.wait())


if __name__ == "__main__":
    main()
