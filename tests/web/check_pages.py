#!/usr/bin/env python3
"""Whole runs of the built program on a board with three months, one of them
with hostile callsigns, then checks of what --html wrote:

  check_pages.py schema  BINARY SOURCE_DIR   every data file against the schema
  check_pages.py browser BINARY SOURCE_DIR   the month's page and the index in
                                             a headless browser

Exit 77 (a skip, with the reason on standard output) when python3-jsonschema
or chromium is not installed; .ci/run installs both.
"""
import glob
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# Callsigns the air may bring: markup, quotes, NUL, ESC and bytes above 127.
HOSTILE = [b"<script>", b'"', b"&", b"</td>", b"A\x00B", b"\x1b[2J", b"\xe9\xb0Q", b"<img"]
# ... and as the page must show them: as text, in code page 437.
HOSTILE_SHOWN = ["<script>", '"', "&", "</td>", "A B", "\u2190[2J", "\u0398\u2591Q", "<img"]


def visit(month, day, call, minutes):
    stamp = b"%s%02d" % (month, day)
    return (stamp + b" 1010A A1CONNECTED to " + call + b"\r\n" +
            stamp + b" 10%02dA A1DISCONNECTED fm " % (10 + minutes) + call + b"\r\n")


def make_board(binary, source, board):
    """Three months analysed from their archives, as the manual's loop does."""
    gen = os.path.join(source, "bench", "make_log.py")
    for name, month, seed in (("LOG.510", 10, 1), ("LOG.509", 9, 2)):
        with open(os.path.join(board, name), "wb") as out:
            subprocess.run([sys.executable, gen, "--lines", "3000", "--year", "25",
                            "--month", str(month), "--seed", str(seed), "--crlf"],
                           stdout=out, check=True)
    hostile = b"".join(visit(b"2511", day + 1, call, day + 2)
                       for day, call in enumerate(HOSTILE))
    hostile += b"251120 1427G  <b>garbled</b> \x1b\x07\r\n"
    with open(os.path.join(board, "LOG.511"), "wb") as out:
        out.write(hostile)
    with open(os.path.join(board, "PAKSTAT.DAT"), "wb") as out:
        out.write(b"QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n")
    for log in ("LOG.509", "LOG.511", "LOG.510"):
        run = subprocess.run([binary, "--log", log, "--keep", "--no-print", "--html"],
                             cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=dict(os.environ, TERM="dumb"))
        if run.returncode != 0:
            sys.exit("pakstat --log %s failed (%d): %s" % (log, run.returncode, run.stderr))


def check_schema(source, board):
    try:
        import jsonschema
    except ImportError:
        print("SKIPPED: python3-jsonschema is not installed (.ci/run installs it)")
        return SKIP
    with open(os.path.join(source, "schema", "pakstat-month.schema.json")) as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator
    validator.check_schema(schema)
    files = sorted(glob.glob(os.path.join(board, "PAKSTAT.*.json")))
    assert len(files) == 3, files
    for name in files:
        with open(name, encoding="utf-8") as f:
            data = json.load(f)
        validator(schema).validate(data)
        print("valid:", os.path.basename(name))
    # The schema does hold: a file without its users, or with a text for a
    # figure, is refused.
    for broken in ({k: v for k, v in data.items() if k != "users"},
                   dict(data, lines_read="1909")):
        if validator(schema).is_valid(broken):
            sys.exit("the schema accepts a broken data file")
    with open(os.path.join(board, "PAKSTAT.511.json"), encoding="utf-8") as f:
        calls = [u["callsign"] for u in json.load(f)["users"]]
    for shown in HOSTILE_SHOWN:
        assert shown in calls, (shown, calls)
    return 0


class Dom(html.parser.HTMLParser):
    """The elements of a dumped page: tags, attributes, the text of cells and
    the bars of each chart."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.attributes = []
        self.links = []
        self.cell_texts = []
        self.bars = {}
        self._chart = None
        self._cell = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        attrs = dict(attrs)
        self.attributes.extend(attrs)
        if tag == "a":
            self.links.append(attrs.get("href"))
        if tag == "figure":
            self._chart = attrs.get("id")
            self.bars[self._chart] = 0
        if tag == "rect" and "bar" in attrs.get("class", "").split():
            self.bars[self._chart] += 1
        if tag in ("td", "th"):
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "figure":
            self._chart = None
        if tag in ("td", "th") and self._cell is not None:
            self.cell_texts.append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def open_in_browser(browser, page, profile):
    """The page's DOM as the browser built it, and the console messages it logged."""
    args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
            "--dump-dom", "file://" + page]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    run = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit("chromium failed on %s: %s" % (page, run.stderr.decode(errors="replace")))
    console = [line for line in run.stderr.decode(errors="replace").splitlines()
               if ":CONSOLE" in line]
    return run.stdout.decode("utf-8"), console


def check_browser(board, work):
    browser = chromium()
    if browser is None:
        print("SKIPPED: chromium is not installed (.ci/run installs it)")
        return SKIP
    # The console capture itself: a page that logs an error must be caught.
    canary = os.path.join(work, "canary.html")
    with open(canary, "w") as f:
        f.write('<!DOCTYPE html><p>x</p><script>console.error("canary")</script>')
    _, console = open_in_browser(browser, canary, os.path.join(work, "profile-canary"))
    if not any("canary" in line for line in console):
        sys.exit("the browser's console messages are not seen; the check would pass blind")

    allowed_tags = {"html", "head", "meta", "title", "style", "body", "header", "h1", "h2", "p",
                    "nav", "a", "main", "section", "div", "figure", "figcaption", "svg", "desc",
                    "rect", "text", "table", "caption", "thead", "tbody", "tfoot", "tr", "th",
                    "td", "code", "footer", "ul", "li", "span", "br"}
    pages = {
        "PAKSTAT.511.html": {"connects-by-hour": 24, "connects-by-day": 30,
                             "forwards-by-hour": 24, "forwards-by-day": 30,
                             "simultaneous-connects": 12, "simultaneous-minutes": 12},
        "PAKSTAT.510.html": {"connects-by-hour": 24, "connects-by-day": 31,
                             "forwards-by-hour": 24, "forwards-by-day": 31,
                             "simultaneous-connects": 12, "simultaneous-minutes": 12,
                             "top-users": 10},
        "PAKSTAT.html": {"connects-by-month": 3, "minutes-by-month": 3},
    }
    links = {"PAKSTAT.511.html": {"./PAKSTAT.html", "./PAKSTAT.511"},
             "PAKSTAT.510.html": {"./PAKSTAT.html", "./PAKSTAT.510"},
             "PAKSTAT.html": {"./PAKSTAT.511.html", "./PAKSTAT.510.html", "./PAKSTAT.509.html"}}
    for name, charts in pages.items():
        dom_text, console = open_in_browser(browser, os.path.join(board, name),
                                            os.path.join(work, "profile-" + name))
        if console:
            sys.exit("%s: console messages:\n%s" % (name, "\n".join(console)))
        dom = Dom()
        dom.feed(dom_text)
        if "script" in dom.tags:
            sys.exit(name + ": has a script element")
        strange = set(dom.tags) - allowed_tags
        if strange:
            sys.exit("%s: elements the program does not write: %s" % (name, strange))
        handlers = [a for a in dom.attributes if a.startswith("on")]
        if handlers:
            sys.exit("%s: event attributes %s" % (name, handlers))
        if set(dom.links) != links[name]:
            sys.exit("%s: links %s" % (name, dom.links))
        for chart, bars in charts.items():
            if dom.bars.get(chart) != bars:
                sys.exit("%s: chart %s has %s bars, not %d" % (name, chart, dom.bars.get(chart),
                                                                bars))
        print("checked:", name, dict(sorted(dom.bars.items())))
        if name == "PAKSTAT.511.html":
            for shown in HOSTILE_SHOWN:
                if shown not in dom.cell_texts:
                    sys.exit("%s: callsign %r is not shown as the text of a cell" % (name, shown))
            if not any("<b>garbled</b>" in t for t in dom.cell_texts):
                sys.exit(name + ": the garbled line is not shown as text")
    return 0


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("schema", "browser"):
        sys.exit(__doc__)
    mode, binary, source = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="pakstat-web-")
    try:
        board = os.path.join(work, "board")
        os.mkdir(board)
        make_board(os.path.abspath(binary), source, board)
        status = check_schema(source, board) if mode == "schema" else check_browser(board, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if status == 0:
        print("ok:", mode)
    return status


if __name__ == "__main__":
    sys.exit(main())
