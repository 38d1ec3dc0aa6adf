#!/usr/bin/env python3
"""Checks of balancing reports written by `zandorix --simulate`.

  check_report.py html REPORT.html            the page is well formed, self-contained and holds its plots
  check_report.py render REPORT.html CHROMIUM  a browser without network draws every plot
  check_report.py agree A.csv B.csv            two runs bought the same items in the same order, at times
                                               within a fifth of a second, and ended with money within 1 %
"""
import csv
import html.parser
import json
import subprocess
import sys

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
PLOTS = ["plot-money", "plot-purchases", "plot-levels", "plot-restarts"]


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.canvases, self.scripts = [], [], [], []
        self.doctype = False
        self.counts = {}
        self.text = None
        self.script_attrs = None

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        for name, value in attrs:
            # Nothing may be fetched: no sources, links or styles from elsewhere.
            if name in ("src", "href", "srcset", "poster", "data", "action") or (
                    value and ("http:" in value or "https:" in value or "url(" in value)):
                self.errors.append(f"<{tag}> loads from outside: {name}={value!r}")
        if tag in ("link", "img", "iframe", "object", "embed"):
            self.errors.append(f"<{tag}> has no place in a self-contained report")
        if tag == "canvas":
            self.canvases.append(dict(attrs).get("id"))
        if tag == "script":
            self.text, self.script_attrs = [], dict(attrs)
        if tag not in VOID:
            self.stack.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1][0] != tag:
            open_tag = self.stack[-1] if self.stack else None
            self.errors.append(f"</{tag}> at {self.getpos()} closes {open_tag}")
            return
        self.stack.pop()
        if tag == "script":
            self.scripts.append((self.script_attrs, "".join(self.text)))
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text.append(data)


def check_html(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    page.close()
    errors = list(page.errors)
    if not page.doctype:
        errors.append("no <!DOCTYPE html>")
    for tag in ("html", "head", "body", "title"):
        if page.counts.get(tag) != 1:
            errors.append(f"{page.counts.get(tag, 0)} <{tag}> elements, expected 1")
    if page.stack:
        errors.append(f"elements left open: {page.stack}")
    if page.canvases != PLOTS:
        errors.append(f"plots {page.canvases}, expected {PLOTS}")
    library = [s for a, s in page.scripts if "Chart.js v4" in s[:200]]
    if len(library) != 1 or len(library[0]) < 100000:
        errors.append("the charting library is not embedded once, whole")
    data = [s for a, s in page.scripts if a.get("id") == "report-data"]
    if len(data) != 1:
        errors.append("no report data")
    else:
        try:
            d = json.loads(data[0])
        except ValueError as e:
            return errors + [f"the report data is not JSON: {e}"]
        for name in ("money", "income", "crew", "circles", "vault", "currency"):
            if len(d["series"][name]) < 2:
                errors.append(f"series {name} has fewer than two points")
        if not any(d["purchases"][k] for k in ("Property", "Clicks", "VaultA", "VaultB")):
            errors.append("no first purchases")
        if len(d["levels"]) < 2:
            errors.append("no levels")
    if "MIT License" not in open(path, encoding="utf-8").read():
        errors.append("the library's licence is missing")
    return errors


def check_render(path, chromium):
    # No network at all: every name fails to resolve and the proxy is a closed port.
    out = subprocess.run([chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--proxy-server=127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND",
                          "--virtual-time-budget=5000", "--dump-dom", "file://" + path],
                         capture_output=True, text=True, timeout=120)
    if 'data-plots="drawn"' not in out.stdout:
        noise = ("dbus", "Fontconfig", "gpu", "GPU")
        said = [l for l in out.stderr.splitlines() if not any(n in l for n in noise)]
        return ["the browser did not draw the plots: " + " / ".join(said[-5:])]
    return []


def first_purchases(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    return [(float(r["seconds"]), r["detail"]) for r in rows if r["event"] == "first_purchase"], float(rows[-1]["money"])


def check_agree(a, b):
    (pa, ma), (pb, mb) = first_purchases(a), first_purchases(b)
    errors = []
    if [d for _, d in pa] != [d for _, d in pb]:
        errors.append(f"different first purchases:\n  {[d for _, d in pa]}\n  {[d for _, d in pb]}")
    for (ta, d), (tb, _) in zip(pa, pb):
        if abs(ta - tb) > 0.2:
            errors.append(f"{d}: at {ta} s and at {tb} s")
    if len(pa) < 10:
        errors.append(f"only {len(pa)} first purchases")
    if abs(ma - mb) > 0.01 * max(ma, mb):
        errors.append(f"money at the end {ma} and {mb}")
    return errors


def main():
    kind = sys.argv[1]
    if kind == "html":
        errors = check_html(sys.argv[2])
    elif kind == "render":
        errors = check_render(sys.argv[2], sys.argv[3])
    elif kind == "agree":
        errors = check_agree(sys.argv[2], sys.argv[3])
    else:
        sys.exit(f"unknown check {kind}")
    for e in errors:
        print(e, file=sys.stderr)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
