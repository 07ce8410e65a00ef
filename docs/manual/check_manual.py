#!/usr/bin/env python3
"""Checks the two user manuals that build_manual.py drew.

For each PDF: it is a PDF with a page count in the expected range, its fonts are embedded and
include the suite's Unicode Tamil font, and the text that poppler's pdftotext extracts holds the
manual's title and every section and subsection title of its source, in reading order. For the
Tamil manual, the extracted text must also be real Tamil: most of its letters are Tamil
letters, with no replacement characters, private-use code points or stray Latin-1 letters
(what 8-bit glyph codes or missing glyphs would leave behind), and the sample words written
with prefix vowel signs and conjuncts come out in Unicode's logical order.
"""

import argparse
import re
import subprocess
import sys
import unicodedata

PAGE_RANGE = (8, 30)

# Words whose glyphs are drawn in a different order from their letters, or as one ligature:
# prefix signs (e, ee, ai), the two-part o signs, the au sign, SHRI and KSSA.
TAMIL_SAMPLES = ["கொ", "கோ", "கை", "கெ", "கே", "ஸ்ரீ", "க்ஷ்", "வணக்கம்"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, timeout=60).stdout.decode("utf-8")


def titles(source):
    """The manual's title and its section and subsection titles, in order."""
    title, sections = "", []
    with open(source, encoding="utf-8") as f:
        for line in f:
            if line.startswith("%title "):
                title = line[7:].strip()
            elif line.startswith("# ") or line.startswith("## "):
                sections.append(line.lstrip("#").strip())
    unmark = lambda t: re.sub(r"\*\*(.+?)\*\*|`(.+?)`", lambda m: m.group(1) or m.group(2), t)
    return unmark(title), [unmark(t) for t in sections]


def squash(text):
    return re.sub(r"\s+", " ", text)


def check(pdf, source, tamil):
    with open(pdf, "rb") as f:
        if f.read(5) != b"%PDF-":
            fail(f"{pdf}: not a PDF")
            return
    info = run("pdfinfo", pdf)
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    if not PAGE_RANGE[0] <= pages <= PAGE_RANGE[1]:
        fail(f"{pdf}: {pages} pages, expected {PAGE_RANGE[0]} to {PAGE_RANGE[1]}")

    fonts = run("pdffonts", pdf).splitlines()[2:]
    if not any("UNINalvi" in line for line in fonts):
        fail(f"{pdf}: the suite's Tamil font is not used")
    for line in fonts:
        fields = line.split()
        # name type... emb sub uni object generation: emb is the fifth field from the end.
        if len(fields) >= 7 and fields[-5] != "yes":
            fail(f"{pdf}: font not embedded: {line}")

    text = run("pdftotext", "-enc", "UTF-8", pdf, "-")
    flat = squash(text)
    title, sections = titles(source)
    at = flat.find(squash(title))
    if at < 0:
        fail(f"{pdf}: the title {title!r} is missing from the text")
        at = 0
    # Every section title appears twice, in order: in the contents, then over its section.
    for place in ("contents", "body"):
        for section in sections:
            found = flat.find(squash(section), at)
            if found < 0:
                fail(f"{pdf}: {section!r} is missing from the {place}")
            else:
                at = found + len(squash(section))

    if tamil:
        letters = [c for c in text if unicodedata.category(c).startswith("L")]
        tamil_letters = [c for c in letters if "\u0B80" <= c <= "\u0BFF"]
        share = len(tamil_letters) / max(1, len(letters))
        if len(tamil_letters) < 3000 or share < 0.6:
            fail(f"{pdf}: only {len(tamil_letters)} Tamil letters ({share:.0%} of the letters)")
        bad = sorted({c for c in text if c == "\uFFFD" or "\uE000" <= c <= "\uF8FF"
                      or "\u00C0" <= c <= "\u00FF" or "\u0080" <= c <= "\u009F"})
        if bad:
            fail(f"{pdf}: characters that are not real text: {bad!r}")
        for sample in TAMIL_SAMPLES:
            if sample not in text:
                fail(f"{pdf}: {sample!r} does not come out in logical order")
    print(f"{pdf}: {pages} pages checked")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--english", required=True)
    p.add_argument("--tamil", required=True)
    p.add_argument("--english-text", required=True)
    p.add_argument("--tamil-text", required=True)
    args = p.parse_args()
    check(args.english, args.english_text, tamil=False)
    check(args.tamil, args.tamil_text, tamil=True)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
