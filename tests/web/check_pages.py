#!/usr/bin/env python3
"""Whole runs of the built program on a board with three months, one of them
with hostile callsigns, and on a busy board whose pages go to a directory of
their own, then checks of what --html wrote:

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
import re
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


BUSY_ERRORS = 600


def make_busy_board(binary, board):
    """Over 80 connects a day at ten o'clock, so that the report's hour totals
    overflow their field, and more line errors than the page lists."""
    lines = []
    for day in range(1, 31):
        for k in range(90):
            stamp = b"2511%02d 10%02d" % (day, k * 59 // 90)
            call = b"QX%dAA" % (k % 20)
            lines.append(stamp + b"A A1CONNECTED to " + call + b"\r\n")
            lines.append(stamp + b"A A1DISCONNECTED fm " + call + b"\r\n")
        if day == 30:
            lines += [b"251130 2300X garbled %d\r\n" % i for i in range(BUSY_ERRORS)]
    with open(os.path.join(board, "LOG.BB"), "wb") as out:
        out.write(b"".join(lines))
    with open(os.path.join(board, "PAKSTAT.DAT"), "wb") as out:
        out.write(b"QX9BUSY\r\nLOG.BB\r\n 0 \r\n 1 \r\n")
    run = subprocess.run([binary, "--keep", "--no-print", "--html", "--html-dir", "www"],
                         cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, env=dict(os.environ, TERM="dumb"))
    if run.returncode != 0:
        sys.exit("pakstat --html-dir www failed (%d): %s" % (run.returncode, run.stderr))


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
    """The elements of a dumped page: tags, attributes, ids, links, the text of
    cells (and of each table's body cells), the bars and the texts of each
    chart, the summary's marked figures and the texts of elements by id."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.attributes = []
        self.ids = set()
        self.links = []
        self.cell_texts = []
        self.tables = {}        # id: {"class": ..., "body": [[cell texts of a row]]}
        self.bars = {}
        self.chart_texts = {}   # chart id: [(class, text)]
        self.marked = []        # (attribute, value, text) of the summary's figures
        self.texts_by_id = {}
        self._chart = None
        self._chart_text = None
        self._cell = None
        self._table = None
        self._in_body = False
        self._row = None
        self._mark = None
        self._open_ids = []     # (tag, id, text so far)

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        attrs = dict(attrs)
        self.attributes.extend(attrs)
        if attrs.get("id"):
            self.ids.add(attrs["id"])
            if tag == "p":
                self._open_ids.append([tag, attrs["id"], ""])
        if tag == "a":
            self.links.append(attrs.get("href"))
        if tag == "figure":
            self._chart = attrs.get("id")
            self.bars[self._chart] = 0
            self.chart_texts[self._chart] = []
        if tag == "rect" and "bar" in attrs.get("class", "").split():
            self.bars[self._chart] += 1
        if tag == "text" and self._chart is not None:
            self._chart_text = [attrs.get("class", ""), ""]
        if tag == "table":
            self._table = attrs.get("id")
            self.tables[self._table] = {"class": attrs.get("class", ""), "body": []}
        if tag == "tbody":
            self._in_body = True
        if tag == "tr" and self._in_body:
            self._row = []
        if tag in ("td", "th"):
            self._cell = ""
        if tag == "span":
            for key in ("data-key", "data-sum", "data-count", "data-busiest"):
                if key in attrs:
                    self._mark = [key, attrs[key], ""]

    def handle_endtag(self, tag):
        if tag == "figure":
            self._chart = None
        if tag == "text" and self._chart_text is not None:
            self.chart_texts[self._chart].append(tuple(self._chart_text))
            self._chart_text = None
        if tag in ("td", "th") and self._cell is not None:
            self.cell_texts.append(self._cell)
            if self._row is not None:
                self._row.append(self._cell)
            self._cell = None
        if tag == "tr" and self._row is not None:
            self.tables[self._table]["body"].append(self._row)
            self._row = None
        if tag == "tbody":
            self._in_body = False
        if tag == "span" and self._mark is not None:
            self.marked.append(tuple(self._mark))
            self._mark = None
        if self._open_ids and self._open_ids[-1][0] == tag:
            _, ident, text = self._open_ids.pop()
            self.texts_by_id[ident] = text

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._chart_text is not None:
            self._chart_text[1] += data
        if self._mark is not None:
            self._mark[2] += data
        for open_id in self._open_ids:
            open_id[2] += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def open_in_browser(browser, page, profile, width=None):
    """The page's DOM as the browser built it, and the console messages it logged."""
    args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
            "--dump-dom", "file://" + page]
    if width:
        args.insert(1, "--window-size=%d,900" % width)
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    run = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit("chromium failed on %s: %s" % (page, run.stderr.decode(errors="replace")))
    console = [line for line in run.stderr.decode(errors="replace").splitlines()
               if ":CONSOLE" in line]
    return run.stdout.decode("utf-8"), console


def data_at(data, path):
    for key in path.split("."):
        data = data[key]
    return data


def number_text(value):
    """A figure as the page writes it: the data file's number in plain decimals."""
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return json.dumps(value)


def check_month_page(name, dom, data):
    """The month's page against its data file: the summary, every heat-map cell,
    no overflow mark, the axes of every chart, the bounded error list."""
    if len(dom.marked) < 10:
        sys.exit("%s: the summary marks only %d figures" % (name, len(dom.marked)))
    for kind, key, text in dom.marked:
        if kind == "data-key":
            want = number_text(data_at(data, key))
        elif kind == "data-sum":
            want = number_text(sum(data_at(data, key).values()))
        elif kind == "data-count":
            want = str(len(data_at(data, key)))
        else:
            totals = data["connects"]["day_totals" if key == "day" else "hour_totals"]
            first = totals.index(max(totals))
            want = str(first + 1) if key == "day" else "%02d" % first
        if text != want:
            sys.exit("%s: the summary's %s is %r, the data file's %r" % (name, key, text, want))
    heat = {i: t for i, t in dom.tables.items() if "heat" in t["class"].split()}
    if set(heat) != {"connects-table", "forwards-table"}:
        sys.exit("%s: heat maps %s" % (name, sorted(heat)))
    for ident, table in heat.items():
        days = data[ident.split("-")[0]]["days"]
        cells = [row[1:25] for row in table["body"]]
        want = [[number_text(v) for v in day] for day in days]
        if cells != want:
            sys.exit("%s: the cells of %s are not the data file's numbers" % (name, ident))
    marks = [t for t in dom.cell_texts if re.search(r"%[0-9]", t)]
    if marks:
        sys.exit("%s: cells with overflow marks: %s" % (name, marks[:5]))
    for chart, texts in dom.chart_texts.items():
        classes = [c.split()[0] for c, _ in texts if c]
        if classes.count("axis") < 2 or classes.count("tick") < 2:
            sys.exit("%s: chart %s has no axis names or no scale: %s" % (name, chart, texts[:6]))
    errors = len(data["line_errors"])
    listed = dom.tables.get("line-error-list", {"body": []})["body"]
    if len(listed) != min(errors, 500):
        sys.exit("%s: %d line errors listed of %d" % (name, len(listed), errors))
    more = dom.texts_by_id.get("line-errors-more")
    want = ("and %d more: every error is in %s.json" % (errors - 500, data["report_file"])
            if errors > 500 else None)
    if more != want:
        sys.exit("%s: after the list %r, not %r" % (name, more, want))
    kinds = dom.tables.get("line-error-kinds", {"body": []})["body"]
    if errors and sum(int(row[1]) for row in kinds) != errors:
        sys.exit("%s: the kinds of line errors do not add up to %d" % (name, errors))


# Run in a copy of a page (without its policy, which forbids scripts): the
# cells narrower than "000" in their own font, and whatever reaches past the
# page's 400 px outside a box of its own that scrolls. The headless browser
# keeps its window at least 500 px wide, so the copy's root is made 400 px
# wide: the page's style has no rule that reads the window's width.
MEASURE = """<style>html { width: 400px; }</style><script>
const narrow = [];
let cells = 0;
for (const cell of document.querySelectorAll("td, th")) {
  if (!cell.getClientRects().length) continue;
  cells++;
  const probe = document.createElement("span");
  probe.textContent = "000";
  probe.style.cssText = "position:absolute;visibility:hidden;white-space:pre";
  cell.appendChild(probe);
  const three = probe.getBoundingClientRect().width;
  probe.remove();
  const width = cell.getBoundingClientRect().width;
  if (width + 0.5 < three) narrow.push([cell.closest("table").id, cell.textContent, width, three]);
}
let page = 0;
for (const e of document.body.querySelectorAll("*")) {
  const box = e.closest(".scroll");
  if (box && box !== e) continue;
  page = Math.max(page, e.getBoundingClientRect().right);
}
const out = document.createElement("pre");
out.id = "measured";
out.textContent = JSON.stringify({cells: cells, narrow: narrow, page: page,
                                  root: document.documentElement.getBoundingClientRect().width});
document.body.appendChild(out);
</script>"""


def check_narrow(browser, page, work):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", text)
    copy = os.path.join(work, "measure-" + os.path.basename(page))
    with open(copy, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", MEASURE + "</body>"))
    dom_text, _ = open_in_browser(browser, copy, os.path.join(work, "profile-measure"), 500)
    found = re.search(r'<pre id="measured">(.*?)</pre>', dom_text, re.S)
    if not found:
        sys.exit("%s: the measuring script did not run" % page)
    measured = json.loads(html.unescape(found.group(1)))
    if measured["root"] != 400 or measured["cells"] < 20:
        sys.exit("%s at 400 px: measured %s" % (page, measured))
    if measured["narrow"]:
        sys.exit("%s at 400 px: cells narrower than three characters: %s"
                 % (page, measured["narrow"][:5]))
    if measured["page"] > 400.5:
        sys.exit("%s at 400 px: the page reaches to %.1f px" % (page, measured["page"]))
    print("at 400 px:", os.path.basename(page), measured["cells"], "cells, none narrower than 000")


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
                    "rect", "text", "line", "table", "caption", "thead", "tbody", "tfoot", "tr",
                    "th", "td", "code", "footer", "ul", "ol", "li", "span", "br", "dl", "dt",
                    "dd", "small"}
    pages = {
        "PAKSTAT.511.html": {"connects-by-hour": 24, "connects-by-day": 30,
                             "forwards-by-hour": 24, "forwards-by-day": 30,
                             "simultaneous-connects": 12, "simultaneous-minutes": 12},
        "PAKSTAT.510.html": {"connects-by-hour": 24, "connects-by-day": 31,
                             "forwards-by-hour": 24, "forwards-by-day": 31,
                             "simultaneous-connects": 12, "simultaneous-minutes": 12,
                             "top-users": 10},
        "PAKSTAT.html": {"connects-by-month": 3, "minutes-by-month": 3},
        "www/PAKSTAT.511.html": {"connects-by-hour": 24, "connects-by-day": 30},
    }
    links = {"PAKSTAT.511.html": {"./PAKSTAT.html", "./PAKSTAT.511"},
             "PAKSTAT.510.html": {"./PAKSTAT.html", "./PAKSTAT.510"},
             "PAKSTAT.html": {"./PAKSTAT.511.html", "./PAKSTAT.510.html", "./PAKSTAT.509.html"},
             "www/PAKSTAT.511.html": {"./PAKSTAT.html", "./PAKSTAT.511.json"}}
    busy = os.path.join(work, "busy")
    with open(os.path.join(busy, "PAKSTAT.511"), encoding="latin-1") as f:
        if not re.search(r"%[0-9]", f.read()):
            sys.exit("the busy board's report has no overflow mark to keep off the page")
    for name, charts in pages.items():
        where = busy if name.startswith("www/") else board
        dom_text, console = open_in_browser(browser, os.path.join(where, name),
                                            os.path.join(work, "profile-" + name.replace("/", "-")))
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
        files = {link for link in dom.links if not link.startswith("#")}
        if files != links[name]:
            sys.exit("%s: links %s" % (name, dom.links))
        lost = {link for link in dom.links if link.startswith("#") and link[1:] not in dom.ids}
        if lost:
            sys.exit("%s: links to nothing: %s" % (name, lost))
        for chart, bars in charts.items():
            if dom.bars.get(chart) != bars:
                sys.exit("%s: chart %s has %s bars, not %d" % (name, chart, dom.bars.get(chart),
                                                                bars))
        if name != "PAKSTAT.html":
            with open(os.path.join(where, name[:-5] + ".json"), encoding="utf-8") as f:
                check_month_page(name, dom, json.load(f))
        else:
            for chart, texts in dom.chart_texts.items():
                if [c for c, _ in texts].count("axis") < 2:
                    sys.exit("%s: chart %s has no axis names" % (name, chart))
        print("checked:", name, dict(sorted(dom.bars.items())))
        if name == "PAKSTAT.511.html":
            for shown in HOSTILE_SHOWN:
                if shown not in dom.cell_texts:
                    sys.exit("%s: callsign %r is not shown as the text of a cell" % (name, shown))
            if not any("<b>garbled</b>" in t for t in dom.cell_texts):
                sys.exit(name + ": the garbled line is not shown as text")
    for page in (os.path.join(busy, "www", "PAKSTAT.511.html"),
                 os.path.join(board, "PAKSTAT.510.html"), os.path.join(board, "PAKSTAT.html")):
        check_narrow(browser, page, work)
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
        if mode == "browser":
            os.mkdir(os.path.join(work, "busy"))
            make_busy_board(os.path.abspath(binary), os.path.join(work, "busy"))
        status = check_schema(source, board) if mode == "schema" else check_browser(board, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if status == 0:
        print("ok:", mode)
    return status


if __name__ == "__main__":
    sys.exit(main())
