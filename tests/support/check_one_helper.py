#!/usr/bin/env python3
"""Each mechanism the game repeats is written out in one place, its helper, and called from
everywhere else:
  - renaming a file (replacing it whole, putting it in place, setting it aside):
    platform/WholeFile.cpp;
  - SQLite's backup interface (a database copied): app/device/SqliteCopy.cpp;
  - a channel weighed by an alpha (premultiplied), in any of the forms it was written in:
    app/desktop/Spans.h (desktop::Weigh), with its vector versions in app/desktop/Spans.cpp.
Every C++ source of the tree but tests/ and third_party/ is read with its comments and the
insides of its string literals blanked, so an expression split over lines is still seen.

  check_one_helper.py [ROOT]       checks the tree at ROOT (default: the current folder)
  check_one_helper.py --self-test  plants a second copy of each form in a scratch tree and fails
                                   unless every one is reported
"""

import os
import re
import subprocess
import sys
import tempfile

SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
UNCHECKED = ("tests/", "third_party/", "build/")

NAME = r"[A-Za-z_][\w.]*(?:\s*\[[^\]]*\])?"  # a name, a member, an element
NOT_A_FRACTION = r"u?(?![\w.])"  # 255 as a whole number, not 255.0f

RULES = [
    (
        "a rename",
        "files are replaced through platform/WholeFile.h (WriteFileWhole, MoveIntoPlace, MoveAside)",
        {"platform/WholeFile.cpp"},
        [re.compile(r"(?<![\w])rename(?:at2?)?\s*\(")],
    ),
    (
        "SQLite's backup interface",
        "databases are copied through CopyDatabase (app/device/SqliteCopy.h)",
        {"app/device/SqliteCopy.cpp"},
        [re.compile(r"\bsqlite3_backup_(?:init|step|finish|remaining|pagecount)\b")],
    ),
    (
        "a premultiply written out",
        "channels are weighed by desktop::Weigh (app/desktop/Spans.h)",
        {"app/desktop/Spans.h", "app/desktop/Spans.cpp"},
        [
            # (v * a + 127) / 255, (v * a + 128) / 255
            re.compile(r"\+\s*12[78]u?\s*\)\s*/\s*255" + NOT_A_FRACTION),
            # v * a / 255, (v * a) / 255: the same, rounded down
            re.compile(r"\*\s*\(?\s*" + NAME + r"\s*\)?\s*/\s*255" + NOT_A_FRACTION),
            # (m + (m >> 8)) >> 8 and (t + 1 + (t >> 8)) >> 8: the division by 255 in shifts
            re.compile(r"\+\s*\(\s*" + NAME + r"\s*>>\s*8\s*\)\s*\)\s*>>\s*8\b"),
            # the multipliers that divide by 255: (x * 257) >> 16, x * 0x8081 >> 23
            re.compile(r"\*\s*(?:257|0x101)u?\b[^;]*>>\s*16\b"),
            re.compile(r"\*\s*(?:0x8081|32897)u?\b"),
            # the shift form on vector lanes
            re.compile(
                r"_mm\w*_srli_epi(?:16|32)\(\s*_mm\w*_add_epi(?:16|32)\([^;]*?"
                r"_mm\w*_srli_epi(?:16|32)\(\s*\w+\s*,\s*8\s*\)\s*\)\s*,\s*8\s*\)"
            ),
        ],
    ),
]


def blank_comments_and_strings(text):
    """The text with comments and the insides of string and character literals replaced by
    spaces; line breaks stay, so positions keep their line numbers."""
    out = []
    i, n = 0, len(text)

    def blank(part):
        out.append("".join(c if c == "\n" else " " for c in part))

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(text[i:end])
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            out.append('R"')
            blank(text[i + 2 : end - 1])
            out.append('"')
            i = end
        elif c == "'" and i > 0 and text[i - 1].isdigit():  # a digit separator: 1'000
            out.append(c)
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c)
            blank(text[i + 1 : j])
            if j < n and text[j] == c:
                out.append(c)
                j += 1
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(root):
    try:
        listed = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
            capture_output=True,
            text=True,
            check=True,
        ).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, _, files in os.walk(root):
            for f in files:
                listed.append(os.path.relpath(os.path.join(folder, f), root))
    for path in sorted(listed):
        path = path.replace(os.sep, "/")
        if path.endswith(SUFFIXES) and not path.startswith(UNCHECKED) and os.path.isfile(os.path.join(root, path)):
            yield path


def check(root):
    """One line per copy outside its helper; the list is empty for a sound tree."""
    found = []
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = blank_comments_and_strings(f.read())
        for what, instead, homes, patterns in RULES:
            if path in homes:
                continue
            lines = set()
            for pattern in patterns:
                for m in pattern.finditer(code):
                    lines.add(code.count("\n", 0, m.start()) + 1)
            for line in sorted(lines):
                found.append(f"{path}:{line}: {what}; {instead}")
    return found


# A sound tree: each helper with its own forms, callers, and the forms in comments and strings.
SOUND = {
    "platform/WholeFile.cpp": "int Move(const char* a, const char* b) { return std::rename(a, b); }\n",
    "app/device/SqliteCopy.cpp": 'void Copy() { auto* b = sqlite3_backup_init(d, "main", s, "main");\n'
    "  sqlite3_backup_step(b, -1);\n  sqlite3_backup_finish(b); }\n",
    "app/desktop/Spans.h": "inline Uint32 Weigh(Uint32 v, Uint32 t) {\n  const Uint32 m = v * t + 128;\n"
    "  return (m + (m >> 8)) >> 8;\n}\n",
    "app/desktop/Spans.cpp": "lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);\n"
    "inline Uint32 Through(Uint32 u, Uint32 k) { const Uint32 v = u * k + 128; return (v + (v >> 8)) >> 8; }\n",
    "app/desktop/Primitives.cpp": "// (v * al + 127) / 255 per channel; never std::rename(a, b) here\n"
    "auto pre = [&](Uint8 v) { return Weigh(v, c.a); };\n"
    'const char* say = "cannot rename(a, b): (v * a + 127) / 255";\n'
    "/* sqlite3_backup_init(d, \"main\", s, \"main\") */ float f = ((v >> 16) & 255) / 255.0f;\n"
    "float g = c.a / 255.0f, h = x * y / 255.5; int renamed(int); bool Rename(int);\n"
    "std::string MoveAside(); auto r = R\"(std::rename(a, b))\"; long big = 1'000'000;\n",
    "app/SaveJobs.cpp": 'Status s = platform::WriteFileWhole(path, text, 0600); char q = \'"\';\n',
    "tests/platform/WholeFileTest.cpp": "std::rename(a, b); sqlite3_backup_init(d, \"main\", s, \"main\");\n",
    "third_party/lib/blend.c": "return (v * a + 127) / 255;\n",
}

# Each case: a file and its text, whose first line must be reported.
PLANTED = [
    ("app/SaveJobs.cpp", "if (std::rename(temp.c_str(), path.c_str()) != 0) return false;"),
    ("app/desktop/WindowPlace.cpp", "  fs::rename(temp, path, ec);"),
    ("tools/audiogen/AudioGen.cpp", "    std::filesystem::rename(work, cached, ec);"),
    ("app/device/Store.cpp", "::renameat(AT_FDCWD, a, AT_FDCWD, b);"),
    ("bench/save.cpp", "rename (a, b);"),
    ("platform/Prefs.cpp", "int r = rename(a, b);"),
    ("app/device/DatedBackups.cpp", '    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");'),
    ("app/device/SqliteStore.cpp", "ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;"),
    ("app/desktop/Primitives.cpp", "auto pre = [&](Uint8 v) { return static_cast<Uint32>((v * c.a + 127) / 255); };"),
    ("app/desktop/RenderCaches.cpp", "auto pre = [&](int shift) { return (((v >> shift) & 255) * a + 127) / 255 << shift; };"),
    ("app/desktop/SceneRenderer.cpp", "  return (m + (m >> 8)) >> 8;"),
    ("app/desktop/Particles.cpp", "px |= std::min<Uint32>(255, ((o >> sh) & 255) + ((v + (v >> 8)) >> 8)) << sh;"),
    ("app/desktop/Fade.cpp", "return (t + 1 + (t >> 8)) >> 8;"),
    ("app/desktop/Tint.cpp", "out[i] = in[i] * alpha / 255;"),
    ("app/desktop/Tint2.cpp", "return (v * a) / 255u;"),
    ("app/desktop/Fast.cpp", "return (v * a * 0x8081) >> 23;"),
    ("app/desktop/Fast2.cpp", "return ((v * a + 128) * 257) >> 16;"),
    ("app/desktop/Split.cpp", "const Uint32 w = (v * alpha\n                  + 127) / 255;"),
    ("tools/artgen/Canvas.cpp", "return (c * alpha + 127) / 255;"),
    (
        "app/desktop/Vector.cpp",
        "lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);",
    ),
]


def self_test():
    failed = False

    def tree(folder, extra=None):
        files = dict(SOUND)
        if extra:
            files[extra[0]] = files.get(extra[0], "") + extra[1] + "\n"
        for path, text in files.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    with tempfile.TemporaryDirectory() as scratch:
        sound = os.path.join(scratch, "sound")
        tree(sound)
        if check(sound):
            print("self-test: the sound tree was refused:\n" + "\n".join(check(sound)))
            failed = True
        for number, (path, text) in enumerate(PLANTED):
            folder = os.path.join(scratch, str(number))
            tree(folder, (path, text))
            first = SOUND.get(path, "").count("\n") + 1
            lines = range(first, first + text.count("\n") + 1)
            found = check(folder)
            if len(found) != 1 or not any(found[0].startswith(f"{path}:{line}: ") for line in lines):
                print(f"self-test: {path}: {text!r} reported as: {found}")
                failed = True
    if not failed:
        print(f"self-test: {len(PLANTED)} second copies caught, the sound tree passes")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    found = check(sys.argv[1] if len(sys.argv) > 1 else ".")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
