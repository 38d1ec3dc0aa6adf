#!/usr/bin/env python3
"""Every character the game can put on screen, for cutting the fonts down to what it needs.

Reads the scene files (every text in them), the text literals of the game's own code (the
language tables, money texts, popups and the rest) and of the advert screen, and adds the
printable ASCII range and the Russian alphabet, which numbers and names are made of. Prints the characters
as one line of text (for pyftsubset --text-file), or with --list one "U+XXXX file" line each.

  scripts/font-glyphs.py ROOT [--list]
"""
import json
import pathlib
import re
import sys

# Where the game's texts live: the scene and the code that writes labels.
CODE_DIRS = ["economy", "persistence", "progression", "screens", "language", "audio", "platform"]
CODE_FILES = ["app/desktop/AdvertScreen.cpp"]
SCENE_DIR = "assets"

# A C++ text literal (plain or u8), with its escapes; raw literals are not used by the game.
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(?:x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)")


def literal_chars(text):
    """The characters of a literal's body: escapes read as the bytes or characters they stand
    for, the whole read as UTF-8 (the game's texts are UTF-8 bytes)."""
    out = bytearray()
    i = 0
    for m in ESCAPE.finditer(text):
        out += text[i : m.start()].encode("utf-8")
        e = m.group(0)
        if e[1] == "x":
            out.append(int(e[2:], 16) & 0xFF)
        elif e[1] in "uU":
            out += chr(int(e[2:], 16)).encode("utf-8")
        elif e[1].isdigit():
            out.append(int(e[1:], 8) & 0xFF)
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(e[1], e[1].encode("utf-8"))
        i = m.end()
    out += text[i:].encode("utf-8")
    return out.decode("utf-8", errors="ignore")


def strip_comments(code):
    # Comments go first (a quote in a comment would start a false literal); texts that hold
    # "//" are kept by walking the code once.
    out, i, n = [], 0, len(code)
    while i < n:
        c = code[i]
        if c == '"':
            j = i + 1
            while j < n and code[j] != '"':
                j += 2 if code[j] == "\\" else 1
            out.append(code[i : j + 1])
            i = j + 1
        elif c == "'" and i + 2 < n:
            # A character literal ('"' among them).
            j = code.find("'", i + 2 if code[i + 1] == "\\" else i + 1)
            j = j if j >= 0 else n - 1
            out.append(" ")
            i = j + 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scene_texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from scene_texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from scene_texts(v)


def collect(root):
    """{character: first file it was seen in}"""
    seen = {}

    def add(text, where):
        for ch in text:
            if ch >= " " and ch not in seen:
                seen[ch] = where

    for code in range(0x20, 0x7F):
        add(chr(code), "ASCII")
    # The whole Russian alphabet: names and texts in Russian take any of its letters.
    for code in list(range(0x410, 0x450)) + [0x401, 0x451]:
        add(chr(code), "Russian alphabet")
    sources = []
    for d in CODE_DIRS:
        sources += sorted((root / d).rglob("*.cpp")) + sorted((root / d).rglob("*.h"))
    sources += [root / f for f in CODE_FILES]
    for path in sources:
        rel = str(path.relative_to(root))
        code = strip_comments(path.read_text(encoding="utf-8"))
        for m in LITERAL.finditer(code):
            add(literal_chars(m.group(1)), rel)
    for path in sorted((root / SCENE_DIR).rglob("*.json")):
        rel = str(path.relative_to(root))
        with open(path, encoding="utf-8") as f:
            for text in scene_texts(json.load(f)):
                add(text, rel)
    return seen


def main(argv):
    if len(argv) < 2 or len(argv) > 3 or (len(argv) == 3 and argv[2] != "--list"):
        print("usage: font-glyphs.py ROOT [--list]", file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    try:
        seen = collect(root)
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        print(f"font-glyphs: {e}", file=sys.stderr)
        return 1
    if len(argv) == 3:
        for ch, where in sorted(seen.items()):
            print(f"U+{ord(ch):04X} {where}")
    else:
        sys.stdout.write("".join(sorted(seen)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
