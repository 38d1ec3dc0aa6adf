#!/usr/bin/env python3
"""Checks of the Debian package's files that the shell cannot read itself.

  package_files.py same-picture A.png B.png   the two pictures show the same drawing
  package_files.py metainfo FILE VERSION      the software centre's entry says what it must
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib


def read_png(path):
    """Width, height and RGBA rows of an 8-bit RGBA or RGB PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if bpp == 3:
            line = bytearray(v for px in range(width) for v in (*line[px * 3:px * 3 + 3], 255))
        rows.append(line)
        prev = line if bpp == 4 else bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    return width, height, rows


def same_picture(a_path, b_path):
    wa, ha, a = read_png(a_path)
    wb, hb, b = read_png(b_path)
    if (wa, ha) != (wb, hb):
        return f"{a_path} is {wa}x{ha}, {b_path} {wb}x{hb}"
    # Premultiplied colours, so edges that differ only in how they were smoothed count little;
    # a shape in another place or turned the other way leaves a patch of pixels far apart.
    far = 0
    for ra, rb in zip(a, b):
        for x in range(wa):
            pa, pb = ra[x * 4:x * 4 + 4], rb[x * 4:x * 4 + 4]
            ca = [v * pa[3] // 255 for v in pa[:3]] + [pa[3]]
            cb = [v * pb[3] // 255 for v in pb[:3]] + [pb[3]]
            if max(abs(u - v) for u, v in zip(ca, cb)) > 48:
                far += 1
    share = far / (wa * ha)
    if share > 0.002:
        return f"{a_path} and {b_path} differ: {share:.2%} of the pixels far apart"
    return None


def metainfo(path, version):
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    root = ET.parse(path).getroot()
    faults = []

    def both_languages(what, elements):
        langs = {e.get(lang, "en") for e in elements if (e.text or "").strip()}
        if langs != {"en", "ru"}:
            faults.append(f"{what} is in {sorted(langs)}, not in English and Russian")

    both_languages("the summary", root.findall("summary"))
    both_languages("the description", root.findall("description/p"))
    shots = [i.text.strip().rsplit("/", 1)[-1] for i in root.findall("screenshots/screenshot/image")]
    if shots != ["screenshot.png", "screenshot-ru.png"]:
        faults.append(f"the screenshots are {shots}, not the README's screenshot.png and screenshot-ru.png")
    if root.find("content_rating[@type='oars-1.1']") is None:
        faults.append("there is no OARS 1.1 content rating")
    releases = [r.get("version") for r in root.findall("releases/release")]
    if not releases or releases[0] != version:
        faults.append(f"the newest release is {releases[:1]}, not {version}")
    if root.findtext("launchable[@type='desktop-id']") != "zandorix.desktop":
        faults.append("the entry does not launch zandorix.desktop")
    return "; ".join(faults) or None


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "same-picture":
        fault = same_picture(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "metainfo":
        fault = metainfo(sys.argv[2], sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    if fault:
        print(fault, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
