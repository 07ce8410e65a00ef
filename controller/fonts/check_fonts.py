#!/usr/bin/env python3
"""Checks the generated fonts against the engine's code list.

- Every code unit the engine can emit in TSC, TAB and TAM (each line of the code list, the
  printable ASCII the encoders pass through, and the Latin-1 bytes the typewriter layouts
  write after the caret) maps, through the font's code page 1252 cmap, to a glyph that is not
  .notdef and has an outline (the space characters: an advance).
- A few codes show the letter the tables give them (glyphs are named by their text).
- UNINalvi covers every assigned character of the Tamil block.
- TSCFixNalvi is fixed-pitch; the faces have their names and none uses a reserved name.
- Generating again gives byte-identical files.
Prints one line per failure and exits 1 when there is any.
"""

import argparse
import filecmp
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

from fontTools.ttLib import TTFont

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # nothing is written into the source folder
import make_fonts  # noqa: E402  (the same folder)

# The typewriter layouts write a no-break space, the copyright sign and the middle dot after
# the caret key, whatever the encoding.
CARET_BYTES = (0xA0, 0xA9, 0xB7)
RESERVED_NAMES = ("Lohit", "Liberation", "Arimo", "Tinos", "Cousine")

# (encoding, byte, Unicode text the glyph must show, or "zero-width" for a sign drawn over
# the letter before it)
EXPECTED = [
    ("TSC", 0xB8, "\u0B95"),  # KA
    ("TSC", 0xCC, "\u0B95\u0BC1"),  # KA with U
    ("TSC", 0xEC, "\u0B95\u0BCD"),  # KA with pulli
    ("TSC", 0xCA, "\u0B9F\u0BBF"),  # TTA with I
    ("TSC", 0x87, "\u0B95\u0BCD\u0BB7"),  # KSSA
    ("TSC", 0x82, "\u0BB8\u0BCD\u0BB0\u0BC0"),  # SHRI
    ("TSC", 0xA6, "\u0BC6"),  # E sign
    ("TSC", 0xAB, "\u0B85"),  # A
    ("TSC", 0x41, "A"),
    ("TAB", 0xE8, "\u0B95"),
    ("TAB", 0xA2, "zero-width"),  # the separate pulli
    ("TAM", 0x82, "\u0B95\u0BCD"),
    ("TAM", 0x41, "\u0B95\u0BBF"),  # KA with I, where TAB has the letter A
    ("TAM", 0x57, "\u0B95\u0BC0"),  # KA with II
    ("TAM", 0xF7, "\u0BB3"),  # LLA, also the AU length mark
]


def glyph_of(font, byte):
    cmap = font.getBestCmap()
    for cp in make_fonts.byte_code_points(byte):
        if cp not in cmap:
            return None
    names = {cmap[cp] for cp in make_fonts.byte_code_points(byte)}
    return names.pop() if len(names) == 1 else None


def check_glyph(font, face, byte, text, failures):
    name = glyph_of(font, byte)
    where = "%s byte %02X (%s)" % (face, byte, make_fonts.code_point_name(text))
    if name is None or name == ".notdef":
        failures.append("%s: no glyph" % where)
        return
    glyph = font["glyf"][name]
    advance = font["hmtx"][name][0]
    if text.isspace():
        if advance <= 0:
            failures.append("%s: blank without width" % where)
    elif glyph.numberOfContours == 0:
        failures.append("%s: empty glyph %s" % (where, name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--codes", required=True)
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--tamil", required=True)
    parser.add_argument("--latin", required=True)
    parser.add_argument("--mono", required=True)
    args = parser.parse_args()
    fonts_dir = Path(args.fonts)
    codes = make_fonts.read_codes(args.codes)
    failures = []
    fonts = {}
    checked = 0

    for face, file_name, encoding, fixed in make_fonts.FONTS:
        font = TTFont(fonts_dir / file_name)
        fonts[face] = font
        family = font["name"].getDebugName(1)
        if family != face:
            failures.append("%s: family name is %r" % (file_name, family))
        for record in font["name"].names:
            if record.nameID in (1, 3, 4, 6, 16, 17):
                value = record.toUnicode()
                for reserved in RESERVED_NAMES:
                    if reserved.lower() in value.lower():
                        failures.append("%s: name %d %r uses %s" % (face, record.nameID, value, reserved))
        if encoding is None:
            cmap = font.getBestCmap()
            missing = [
                "%04X" % cp for cp in range(0x0B80, 0x0C00) if unicodedata.name(chr(cp), None) and cp not in cmap
            ]
            if missing:
                failures.append("%s: Tamil characters without a glyph: %s" % (face, " ".join(missing)))
            checked += 1
            continue
        for byte, (kind, text) in sorted(codes[encoding].items()):
            check_glyph(font, face, byte, text, failures)
            checked += 1
        for byte in CARET_BYTES:
            if byte not in codes[encoding]:
                check_glyph(font, face, byte, bytes([byte]).decode("cp1252"), failures)
                checked += 1
        if fixed:
            widths = {w for w, _ in font["hmtx"].metrics.values()}
            if len(widths) != 1 or not font["post"].isFixedPitch or font["OS/2"].panose.bProportion != 9:
                failures.append("%s: not fixed-pitch (advances %s)" % (face, sorted(widths)))

    for encoding, byte, text in EXPECTED:
        for face, file_name, font_encoding, _ in make_fonts.FONTS:
            if font_encoding != encoding:
                continue
            font = fonts[face]
            name = glyph_of(font, byte)
            if text == "zero-width":
                if name is None or font["hmtx"][name][0] != 0 or font["glyf"][name].numberOfContours == 0:
                    failures.append("%s byte %02X: not a zero-width sign" % (face, byte))
            elif name != make_fonts.code_point_name(text):
                failures.append("%s byte %02X: glyph %s, expected %s" % (face, byte, name, make_fonts.code_point_name(text)))

    # Deterministic: a second generation gives the same bytes.
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(
            [sys.executable, str(HERE / "make_fonts.py"), "--codes", args.codes, "--tamil", args.tamil,
             "--latin", args.latin, "--mono", args.mono, "--out", tmp],
            check=True,
        )
        for _, file_name, _, _ in make_fonts.FONTS:
            if not filecmp.cmp(Path(tmp) / file_name, fonts_dir / file_name, shallow=False):
                failures.append("%s: a second generation differs" % file_name)

    for failure in failures:
        print("FAIL", failure)
    print("checked %d code units and characters, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
