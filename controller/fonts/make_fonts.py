#!/usr/bin/env python3
"""Builds the suite's five TrueType fonts from a Unicode Tamil font.

The three 8-bit encodings (TSC, TAB, TAM) are glyph encodings: every code unit is one glyph,
and the glyph it must show is the Unicode text the engine's tables give for it (the list made
by nalvi_font_codes). For each such text the Unicode font is asked to shape it (HarfBuzz,
through the system library): when shaping yields one glyph, that glyph is taken as it is (the
font's own letter or ligature); when it yields several, their outlines are joined at the
positions the shaper gave them. ASCII and Latin characters come from a Latin font of the same
licence, scaled to the Tamil font's em.

The Unicode font "UNINalvi" is the Tamil font itself under our name, with the Latin letters it
lacks added.

Each 8-bit font is an ordinary ANSI font: its Unicode cmap maps each byte value to the
character Windows code page 1252 gives it (bytes without one map to the C1 code point of the
same value), and 0x80-0x9F are also mapped by their C1 code points, so text drawn byte by byte
through an ANSI font of the face shows the glyphs.

Everything is deterministic: the same inputs give byte-identical files.
"""

import argparse
import ctypes
import ctypes.util
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose

VERSION = 4.0
# head.created / head.modified: a fixed moment, so that rebuilding changes no byte.
# 2026-01-01 00:00:00 UTC in seconds since 1904-01-01.
FONT_TIMESTAMP = 3850070400
VENDOR = "NLVI"
LICENSE_DESCRIPTION = (
    "This Font Software is licensed under the SIL Open Font License, Version 1.1. "
    "This license is available with a FAQ at: https://openfontlicense.org"
)
LICENSE_URL = "https://openfontlicense.org"

# face name, file name, encoding of the code list (None: the Unicode font), fixed pitch
FONTS = [
    ("TSCNalvi", "TSCNalvi.TTF", "TSC", False),
    ("TSCFixNalvi", "TSCNlvFx.TTF", "TSC", True),
    ("TABNalvi2", "TABNLVV2.TTF", "TAB", False),
    ("TAMNalvi2", "TAMNLVV2.TTF", "TAM", False),
    ("UNINalvi", "UNINalvi.TTF", None, False),
]


# ---- shaping ----------------------------------------------------------------------------------


class _GlyphInfo(ctypes.Structure):
    _fields_ = [
        ("codepoint", ctypes.c_uint32),
        ("mask", ctypes.c_uint32),
        ("cluster", ctypes.c_uint32),
        ("var1", ctypes.c_uint32),
        ("var2", ctypes.c_uint32),
    ]


class _GlyphPosition(ctypes.Structure):
    _fields_ = [
        ("x_advance", ctypes.c_int32),
        ("y_advance", ctypes.c_int32),
        ("x_offset", ctypes.c_int32),
        ("y_offset", ctypes.c_int32),
        ("var", ctypes.c_uint32),
    ]


class Shaper:
    """HarfBuzz over one font file: text -> [(glyph id, x advance, x offset, y offset)]."""

    _DO_NOT_INSERT_DOTTED_CIRCLE = 0x10

    def __init__(self, path):
        name = ctypes.util.find_library("harfbuzz") or "libharfbuzz.so.0"
        hb = ctypes.CDLL(name)
        vp = ctypes.c_void_p
        hb.hb_blob_create_from_file.restype = vp
        hb.hb_blob_create_from_file.argtypes = [ctypes.c_char_p]
        hb.hb_blob_destroy.argtypes = [vp]
        hb.hb_face_create.restype = vp
        hb.hb_face_create.argtypes = [vp, ctypes.c_uint]
        hb.hb_face_destroy.argtypes = [vp]
        hb.hb_font_create.restype = vp
        hb.hb_font_create.argtypes = [vp]
        hb.hb_font_destroy.argtypes = [vp]
        hb.hb_buffer_create.restype = vp
        hb.hb_buffer_destroy.argtypes = [vp]
        hb.hb_buffer_set_flags.argtypes = [vp, ctypes.c_uint]
        hb.hb_buffer_add_utf8.argtypes = [vp, ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_int]
        hb.hb_buffer_guess_segment_properties.argtypes = [vp]
        hb.hb_shape.argtypes = [vp, vp, vp, ctypes.c_uint]
        hb.hb_buffer_get_glyph_infos.restype = ctypes.POINTER(_GlyphInfo)
        hb.hb_buffer_get_glyph_infos.argtypes = [vp, ctypes.POINTER(ctypes.c_uint)]
        hb.hb_buffer_get_glyph_positions.restype = ctypes.POINTER(_GlyphPosition)
        hb.hb_buffer_get_glyph_positions.argtypes = [vp, ctypes.POINTER(ctypes.c_uint)]
        self._hb = hb
        self._blob = hb.hb_blob_create_from_file(str(path).encode())
        self._face = hb.hb_face_create(self._blob, 0)
        self._font = hb.hb_font_create(self._face)

    def shape(self, text):
        hb = self._hb
        buf = hb.hb_buffer_create()
        try:
            hb.hb_buffer_set_flags(buf, self._DO_NOT_INSERT_DOTTED_CIRCLE)
            data = text.encode("utf-8")
            hb.hb_buffer_add_utf8(buf, data, len(data), 0, len(data))
            hb.hb_buffer_guess_segment_properties(buf)
            hb.hb_shape(self._font, buf, None, 0)
            count = ctypes.c_uint()
            infos = hb.hb_buffer_get_glyph_infos(buf, ctypes.byref(count))
            positions = hb.hb_buffer_get_glyph_positions(buf, None)
            return [
                (infos[i].codepoint, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset)
                for i in range(count.value)
            ]
        finally:
            hb.hb_buffer_destroy(buf)

    def close(self):
        self._hb.hb_font_destroy(self._font)
        self._hb.hb_face_destroy(self._face)
        self._hb.hb_blob_destroy(self._blob)


# ---- glyphs -----------------------------------------------------------------------------------


class Glyph:
    """An outline being built, with its advance width."""

    def __init__(self, advance=0):
        self.advance = advance
        self.refit = (1, 0, 0, 1, 0, 0)  # applied last: the fixed-pitch font narrows or centres
        self.attached = False  # a sign drawn over the glyph before it
        self.tamil = False
        self.parts = []  # (glyph set, glyph name, transform), replayed for bounds and refits

    def add(self, glyph_set, name, transform):
        self.parts.append((glyph_set, name, transform))

    def draw(self, pen, extra=(1, 0, 0, 1, 0, 0)):
        for glyph_set, name, t in self.parts:
            outline = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(outline)
            outline.replay(TransformPen(TransformPen(pen, extra), t))

    def build(self):
        pen = TTGlyphPen(None)
        self.draw(pen, self.refit)
        glyph = pen.glyph()
        glyph.recalcBounds(None)
        return glyph


def code_point_name(text):
    return "uni" + "".join("%04X" % ord(c) for c in text)


class Sources:
    """The Tamil font (with its shaper) and the Latin fonts, scaled to the Tamil em."""

    def __init__(self, tamil_path, latin_path, mono_path):
        self.tamil_path = tamil_path
        self.tamil = TTFont(tamil_path, lazy=True)
        self.tamil_set = self.tamil.getGlyphSet()
        self.tamil_cmap = self.tamil.getBestCmap()
        self.tamil_order = self.tamil.getGlyphOrder()
        self.upem = self.tamil["head"].unitsPerEm
        self.shaper = Shaper(tamil_path)
        self.latin = {}
        for key, path in (("sans", latin_path), ("mono", mono_path)):
            font = TTFont(path, lazy=True)
            scale = self.upem / font["head"].unitsPerEm
            self.latin[key] = (font, font.getGlyphSet(), font.getBestCmap(), scale)
        self.attachments = self._sign_attachments()
        self.single = 0  # one character, one glyph of the font
        self.ligatures = 0  # several characters, one ligature glyph of the font
        self.composed = 0  # several glyphs joined

    def _sign_attachments(self):
        """Where a vowel sign or the pulli sits when written after a consonant.

        The Tamil font builds some of its ligatures as a consonant plus a sign placed as a
        component. For every sign used that way this gives the sign's offset from the end of
        the consonant and the width it adds (medians over those ligatures), so that the sign
        written as a separate glyph of an 8-bit font lands where the font itself puts it.
        """
        glyf = self.tamil["glyf"]
        hmtx = self.tamil["hmtx"]
        samples = {}
        for name in self.tamil_order:
            glyph = glyf[name]
            if not glyph.isComposite() or len(glyph.components) != 2:
                continue
            bases = [c for c in glyph.components if c.x == 0]
            signs = [c for c in glyph.components if c.x != 0]
            if len(bases) != 1 or len(signs) != 1:
                continue
            base_advance = hmtx[bases[0].glyphName][0]
            sign = signs[0]
            samples.setdefault(sign.glyphName, []).append(
                (sign.x - base_advance, sign.y - bases[0].y, hmtx[name][0] - base_advance)
            )
        median = lambda values: sorted(values)[len(values) // 2]
        return {
            sign: (median([s[0] for s in found]), median([s[1] for s in found]), median([s[2] for s in found]))
            for sign, found in samples.items()
        }

    def latin_glyph(self, char, style):
        """A Latin character: the Tamil font's own where it has one, else the Latin font's."""
        cp = ord(char)
        if style == "sans" and cp in self.tamil_cmap:
            name = self.tamil_cmap[cp]
            g = Glyph(self.tamil_set[name].width)
            g.add(self.tamil_set, name, (1, 0, 0, 1, 0, 0))
            return g
        font, glyph_set, cmap, scale = self.latin[style]
        if cp not in cmap:
            return None
        name = cmap[cp]
        g = Glyph(round(glyph_set[name].width * scale))
        g.add(glyph_set, name, (scale, 0, 0, scale, 0, 0))
        return g

    def tamil_glyph(self, text):
        """The glyph of Tamil text: one shaped glyph, or the shaped glyphs joined."""
        run = self.shaper.shape(text)
        if not run or any(gid == 0 for gid, _, _, _ in run):
            raise SystemExit("make_fonts: the Tamil font cannot show %s" % code_point_name(text))
        g = Glyph()
        g.tamil = True
        names = [self.tamil_order[gid] for gid, _, _, _ in run]
        if len(text) == 1 and names[0] in self.attachments:
            # a sign on its own: placed as the font places it after a consonant
            dx, dy, advance = self.attachments[names[0]]
            g.add(self.tamil_set, names[0], (1, 0, 0, 1, dx, dy))
            g.advance = max(advance, 0)
            g.attached = True
            self.single += 1
            return g
        x = 0
        for (gid, advance, dx, dy), name in zip(run, names):
            g.add(self.tamil_set, name, (1, 0, 0, 1, x + dx, dy))
            x += advance
        g.advance = x
        if len(run) > 1:
            self.composed += 1
        elif len(text) > 1:
            self.ligatures += 1
        else:
            self.single += 1
        return g

    def close(self):
        self.shaper.close()


def notdef_glyph(width, height):
    """An empty box: the glyph of codes the font does not have."""
    pen = TTGlyphPen(None)
    m = width // 10
    for (x0, y0, x1, y1), clockwise in (((m, 0, width - m, height), True), ((2 * m, m, width - 2 * m, height - m), False)):
        pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        if not clockwise:
            pts.reverse()
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


# ---- code list ---------------------------------------------------------------------------------


# Texts that are one glyph in Tamil writing: the AU length mark is written as the letter LLA,
# and the TAB and TAM tables give both the same code.
SAME_GLYPH = {"\u0BD7": "\u0BB3"}


def read_codes(path):
    """encoding -> {byte: (kind, text)}; the first line for a byte wins (the table's meaning)."""
    codes = {}
    for line in Path(path).read_text(encoding="ascii").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        encoding, code, kind = fields[0], int(fields[1], 16), fields[2]
        text = "".join(chr(int(f, 16)) for f in fields[3:])
        table = codes.setdefault(encoding, {})
        if code in table:
            old_kind, old_text = table[code]
            same = SAME_GLYPH.get(old_text, old_text) == SAME_GLYPH.get(text, text)
            if not same and kind != "ascii":
                raise SystemExit(
                    "make_fonts: %s code %02X is both %s and %s" % (encoding, code, code_point_name(old_text), code_point_name(text))
                )
            continue
        table[code] = (kind, text)
    return codes


def byte_code_points(byte):
    """The code points an ANSI (code page 1252) font must map for one byte value."""
    try:
        points = [ord(bytes([byte]).decode("cp1252"))]
    except UnicodeDecodeError:
        points = [byte]
    if 0x80 <= byte <= 0x9F and byte not in points:
        points.append(byte)
    return points


# ---- font assembly ------------------------------------------------------------------------------


def copyright_notice(sources):
    """The copyright lines of the sources (the Tamil font's first line: the rest is credits)."""
    tamil = sources.tamil["name"].getDebugName(0).split("\n")[0]
    latin = sources.latin["sans"][0]["name"].getDebugName(0)
    return " ".join((tamil + " " + latin).split())


def name_records(face, notice):
    """The name table of a face, by name ID."""
    return {
        0: notice,
        1: face,
        2: "Regular",
        3: "%s %.3f" % (face, VERSION),
        4: face,
        5: "Version %.3f" % VERSION,
        6: face,
        13: LICENSE_DESCRIPTION,
        14: LICENSE_URL,
    }


def vertical_metrics(glyphs):
    y_max, y_min = 0, 0
    for g in glyphs.values():
        if g.numberOfContours:
            y_max = max(y_max, g.yMax)
            y_min = min(y_min, g.yMin)
    return y_max, -y_min


def build_eight_bit(face, encoding_codes, fixed, sources, notice):
    style = "mono" if fixed else "sans"
    # byte -> Glyph, and the glyph name of each byte
    made = {}  # glyph name -> Glyph
    byte_glyph = {}
    for byte, (kind, text) in sorted(encoding_codes.items()):
        if kind == "ascii":
            g = sources.latin_glyph(text, style)
            name = "space" if text == " " else code_point_name(text)
        else:
            name = code_point_name(text)
            g = made.get(name) or sources.tamil_glyph(text)
        if g is None:
            raise SystemExit("make_fonts: no glyph for %s code %02X" % (face, byte))
        made.setdefault(name, g)
        byte_glyph[byte] = name
    # Bytes above 0x7F that no table uses show their code page 1252 character.
    for byte in range(0x80, 0x100):
        if byte in byte_glyph:
            continue
        try:
            char = bytes([byte]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        g = sources.latin_glyph(char, style)
        if g is None:
            continue
        name = code_point_name(char)
        made.setdefault(name, g)
        byte_glyph[byte] = name

    if fixed:
        width = fixed_pitch_width(made)
        for g in made.values():
            fit_to_width(g, width)
    else:
        width = None

    order = [".notdef"] + sorted(made)
    glyf = {name: made[name].build() for name in order[1:]}
    for g in glyf.values():
        g.recalcBounds(None)
    y_max, descent = vertical_metrics(glyf)
    notdef_width = width or sources.upem // 2
    glyf[".notdef"] = notdef_glyph(notdef_width, round(y_max * 0.8))
    glyf[".notdef"].recalcBounds(None)
    metrics = {".notdef": (notdef_width, glyf[".notdef"].xMin)}
    for name in order[1:]:
        metrics[name] = (made[name].advance, glyf[name].xMin if glyf[name].numberOfContours else 0)

    cmap = {}
    for byte, name in sorted(byte_glyph.items()):
        for cp in byte_code_points(byte):
            cmap.setdefault(cp, name)

    fb = FontBuilder(sources.upem, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=y_max, descent=-descent)
    fb.setupNameTable(name_records(face, notice))
    fb.setupOS2(
        version=4,
        achVendID=VENDOR,
        fsType=0,
        usWeightClass=400,
        sTypoAscender=y_max,
        sTypoDescender=-descent,
        sTypoLineGap=0,
        usWinAscent=y_max,
        usWinDescent=descent,
        ulUnicodeRange1=0b11,  # Basic Latin, Latin-1 Supplement
        ulCodePageRange1=1,  # Latin 1: an ANSI font
        ulCodePageRange2=0,
        panose=panose(fixed),
    )
    fb.setupPost(isFixedPitch=1 if fixed else 0, keepGlyphNames=True)
    fb.setupHead(unitsPerEm=sources.upem, created=FONT_TIMESTAMP, modified=FONT_TIMESTAMP, fontRevision=VERSION)
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000A}  # unhinted: smooth at every size
    fb.font["gasp"] = gasp
    fb.font["OS/2"].recalcAvgCharWidth(fb.font)
    return fb.font


def panose(fixed):
    p = Panose()
    for field in ("bSerifStyle", "bWeight", "bContrast", "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(p, field, 0)
    p.bFamilyType = 2  # text
    p.bProportion = 9 if fixed else 0  # 9: monospaced
    return p


def fixed_pitch_width(made):
    """The cell of the fixed-pitch font: the median advance of its Tamil glyphs."""
    advances = sorted(g.advance for g in made.values() if g.tamil and g.advance > 0)
    return advances[len(advances) // 2]


def fit_to_width(g, width):
    """Centres a glyph in the cell, narrowing it first when it is wider than the cell.

    A sign that hangs over the glyph before it keeps its place and gets a cell of its own.
    """
    if g.attached:
        pass
    elif g.advance > width:
        scale = width / g.advance
        g.refit = (scale, 0, 0, 1, 0, 0)
    else:
        g.refit = (1, 0, 0, 1, (width - g.advance) // 2, 0)
    g.advance = width


def build_unicode(face, sources, notice):
    """The Tamil font under our name, with the Latin characters it lacks added."""
    font = TTFont(sources.tamil_path)
    font.recalcTimestamp = False
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    order = list(font.getGlyphOrder())
    cmap = font.getBestCmap()
    added = {}
    for cp in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)):
        if cp in cmap:
            continue
        g = sources.latin_glyph(chr(cp), "sans")
        if g is None:
            continue
        name = code_point_name(chr(cp))
        tt = g.build()
        tt.recalcBounds(glyf)
        added[cp] = name
        order.append(name)
        glyf[name] = tt
        hmtx[name] = (g.advance, tt.xMin if tt.numberOfContours else 0)
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap.update(added)
    if "FFTM" in font:
        del font["FFTM"]
    name = font["name"]
    name.names = []
    for name_id, value in name_records(face, notice).items():
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)
    os2 = font["OS/2"]
    os2.achVendID = VENDOR
    os2.ulUnicodeRange1 |= 0b11
    os2.ulCodePageRange1 |= 1
    os2.usFirstCharIndex = min(font.getBestCmap())
    font["head"].fontRevision = VERSION
    font["head"].created = FONT_TIMESTAMP
    font["head"].modified = FONT_TIMESTAMP
    return font


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--codes", required=True, help="code list written by nalvi_font_codes")
    parser.add_argument("--tamil", required=True, help="the Unicode Tamil font")
    parser.add_argument("--latin", required=True, help="the Latin font")
    parser.add_argument("--mono", required=True, help="the fixed-pitch Latin font")
    parser.add_argument("--out", required=True, help="folder of the generated fonts")
    parser.add_argument("--report", action="store_true", help="print how each glyph was made")
    args = parser.parse_args()

    codes = read_codes(args.codes)
    sources = Sources(args.tamil, args.latin, args.mono)
    notice = copyright_notice(sources)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    try:
        for face, file_name, encoding, fixed in FONTS:
            before = (sources.single, sources.ligatures, sources.composed)
            if encoding is None:
                font = build_unicode(face, sources, notice)
            else:
                font = build_eight_bit(face, codes[encoding], fixed, sources, notice)
            font.save(str(out / file_name))
            if args.report:
                single, ligatures, composed = (
                    now - then for now, then in zip((sources.single, sources.ligatures, sources.composed), before)
                )
                print(
                    "%s: %d glyphs; Tamil: %d letters and signs, %d ligatures, %d composed"
                    % (face, len(font.getGlyphOrder()), single, ligatures, composed)
                )
    finally:
        sources.close()


if __name__ == "__main__":
    main()
