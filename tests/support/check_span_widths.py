#!/usr/bin/env python3
"""The game is built for plain x86-64; only the span routines of eight pixels a step are made
for AVX2, and they run only where the processor has it. Code of a later processor anywhere
else (an AVX2 instance of a routine or helper taken by the four-pixel or scalar path, or by any
other code) would stop the game on a processor without it, and nothing on a machine that has
it would show. This reads the built program's instructions and fails for every function but
the eight-pixel routines that holds one encoded for AVX or later (a VEX or EVEX prefix, or a
ymm, zmm or mask register), or that calls or jumps to one of the eight-pixel routines (which
only the table of routines of that width may lead to).

  check_span_widths.py OBJDUMP PROGRAM              checks the program
  check_span_widths.py --self-test OBJDUMP OBJECT   OBJECT holds planted functions of both
                                                    kinds; fails unless exactly the planted
                                                    leaks are reported
"""

import re
import subprocess
import sys

# The eight-pixel routines (app/desktop/Spans.cpp), the only functions that may hold AVX2.
WIDE = re.compile(r"^desktop::\(anonymous namespace\)::(Composite|Fill|FillCovered|Tint)Avx2\(")
# Functions that must be there and free of it, so that a renamed routine does not slip by.
NARROW = [
    re.compile(r"^desktop::\(anonymous namespace\)::Wide<4>::(Composite|Fill|FillCovered|Tint)\("),
    re.compile(r"^desktop::\(anonymous namespace\)::Wide<1>::(Composite|Fill|FillCovered|Tint)\("),
]
FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")
INSTRUCTION = re.compile(r"^\s*[0-9a-f]+:\t([0-9a-f ]+)\t(.*)$")
LATER_REGISTER = re.compile(r"%(?:[yz]mm\d+|k[0-7])\b")
LEGACY_PREFIXES = {"26", "2e", "36", "3e", "64", "65", "67", "f0"}  # none may come before VEX


def later_encoding(raw, text):
    """True for an instruction of AVX or later: a VEX (c4, c5) or EVEX (62) prefix, which in
    64-bit mode can only be that, or a register only those have."""
    octets = raw.split()
    while octets and octets[0] in LEGACY_PREFIXES:
        octets.pop(0)
    return bool(octets) and octets[0] in ("c4", "c5", "62") or bool(LATER_REGISTER.search(text))


BRANCH = re.compile(r"^(?:call|jmp)\w*\s+[0-9a-f]+ <(.*)>$")


def functions(objdump, path):
    """Each function of the file with its first instruction of a later processor, or its first
    call of an eight-pixel routine (or None)."""
    out = subprocess.run([objdump, "-d", "-C", "-w", path], capture_output=True, text=True, check=True).stdout
    found, name = {}, None
    for line in out.splitlines():
        m = FUNCTION.match(line)
        if m:
            name = m.group(1)
            found.setdefault(name, None)
            continue
        m = INSTRUCTION.match(line)
        if not m or name is None or found[name] is not None:
            continue
        text = m.group(2).split("#")[0].strip()
        branch = BRANCH.match(text)
        if later_encoding(m.group(1), text) or branch and WIDE.match(branch.group(1)) and not WIDE.match(name):
            found[name] = text
    return found


def leaks(found):
    """The functions outside the eight-pixel routines that hold such code, with the first."""
    return sorted((name, instruction) for name, instruction in found.items() if instruction and not WIDE.match(name))


def check(objdump, path):
    found = functions(objdump, path)
    problems = [
        f"AVX code, or a way into the eight-pixel span routines, in {name}: {instruction}"
        for name, instruction in leaks(found)
    ]
    wide = [name for name in found if WIDE.match(name)]
    if len(wide) != 4 or not all(found[name] for name in wide):
        problems.append(f"expected the four eight-pixel span routines, each with AVX2 code; found {wide}")
    for narrow in NARROW:
        named = [name for name in found if narrow.match(name)]
        if len(named) != 4:
            problems.append(f"expected four routines matching {narrow.pattern}; found {named}")
    return problems


def self_test(objdump, path):
    reported = [name for name, _ in leaks(functions(objdump, path))]
    expected = ["planted_call_of_eight_pixels", "planted_vex_in_four_pixels", "planted_ymm_in_scalar"]
    if reported != expected:
        print(f"self-test: expected the leaks {expected}, reported {reported}")
        return 1
    print(f"self-test: the planted leaks {expected} are reported, the planted eight-pixel routine is not")
    return 0


def main():
    args = sys.argv[1:]
    if args[:1] == ["--self-test"] and len(args) == 3:
        return self_test(args[1], args[2])
    if len(args) != 2:
        print(__doc__.strip())
        return 2
    problems = check(args[0], args[1])
    for problem in problems:
        print(problem)
    if not problems:
        print("only the eight-pixel span routines hold AVX code")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
