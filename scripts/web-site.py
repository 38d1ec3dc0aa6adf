#!/usr/bin/env python3
"""Finishes the browser site that scripts/web.sh has put together in SITE.

  scripts/web-site.py SITE LATE

- The tunes in LATE/Music go to SITE/music under plain names; the page fetches them after the
  first frame and puts them where the game looks for them.
- index.html gets the list of what the page loads (file, size in bytes and, for the late ones,
  the game's path), so the progress bar knows the whole before the first byte arrives, the
  SHA-256 of the game's three files, which the page checks before it runs them, and
  page.js itself, so that the game's files are asked for as soon as the page arrives (a
  script of its own would wait for a round trip behind them on a slow link).
- sw.js gets every file of the site with its SHA-256 and the version made of them: the service
  worker keeps one cache per version and fills it only with files that match their hashes,
  so an old .wasm never meets a new .js.
- Every file gets a .gz (gzip -9) and a .br (brotli -q 11) copy beside it for
  scripts/serve-web.sh, which sends the copy the browser accepts.
"""
import gzip
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

# Sent as they are: compressing them again gains nothing.
STORED = {".png", ".ogg"}
PLACE = "/*@SITE@*/null"


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def fill(path, value):
    text = path.read_text(encoding="utf-8")
    if text.count(PLACE) != 1:
        raise SystemExit(f"web-site: {path} must hold {PLACE} exactly once")
    path.write_text(text.replace(PLACE, json.dumps(value, separators=(",", ":"), sort_keys=True)), encoding="utf-8")


def main(argv):
    if len(argv) != 3:
        print("usage: web-site.py SITE LATE", file=sys.stderr)
        return 2
    site, late = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    (site / "music").mkdir(exist_ok=True)
    late_files = []
    for tune in sorted((late / "Music").glob("*.ogg")):
        url = f"music/{slug(tune.stem)}.ogg"
        shutil.copyfile(tune, site / url)
        late_files.append({"url": url, "path": f"/generated/Music/{tune.name}", "size": (site / url).stat().st_size})

    first = ("zandorix.js", "zandorix.wasm", "zandorix.data")
    loads = {name: (site / name).stat().st_size for name in first}
    # The page checks what it fetched against these before it runs any of it.
    sums = {name: sha256(site / name) for name in first}
    fill(site / "index.html", {"load": loads, "sums": sums, "late": late_files})
    page = site / "index.html"
    script = (site / "page.js").read_text(encoding="utf-8")
    tag = '<script src="page.js"></script>'
    html = page.read_text(encoding="utf-8")
    if html.count(tag) != 1 or "</script" in script:
        raise SystemExit("web-site: index.html must load page.js once, and page.js hold no </script")
    page.write_text(html.replace(tag, f"<script>\n{script}</script>"), encoding="utf-8")
    (site / "page.js").unlink()

    files = {}
    for path in sorted(site.rglob("*")):
        rel = path.relative_to(site).as_posix()
        # The screenshots are for the package's software centre entry, not for playing.
        if path.is_file() and rel != "sw.js" and not rel.startswith("screenshots/"):
            files[rel] = sha256(path)
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    fill(site / "sw.js", {"version": version, "files": files})

    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.suffix in STORED:
            continue
        data = path.read_bytes()
        with open(f"{path}.gz", "wb") as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "-q", "11", "-f", "-o", f"{path}.br", str(path)], check=True)
        for copy in (f"{path}.gz", f"{path}.br"):
            if os.path.getsize(copy) >= len(data):
                os.remove(copy)
    print(f"web-site: version {version}, {len(files)} files", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
