#!/usr/bin/env python3
"""Draws the user manuals of the suite into PDF files.

Each manual is a text file in a small markup of our own:

    %title Text            the title on the first page (also the PDF's title)
    %subtitle Text         a line under the title
    %lang en|ta            the language of the text (for shaping and line breaking)
    %footer Text           the text before the page number in every page's footer
    %contents Text         heading of the table of contents
    # Heading              a section (numbered, listed in the contents, bookmarked)
    ## Heading             a subsection (listed in the contents, bookmarked)
    - text                 a bullet item; following lines indented by two spaces continue it
    [chart N] Caption      the key chart of keyboard layout N, with a caption under it
    [contents]             the table of contents
    ---                    a page break
    other lines            paragraphs; a blank line ends a paragraph

Inside paragraphs and items, **text** is bold and `text` is a key or a name, drawn in a
monospaced face.

The key charts come from the file that nalvi_key_charts writes (the keyboard model's own
geometry and key tops). Text is laid out by Pango (HarfBuzz shaping) and drawn by cairo, with
only the fonts given on the command line visible to fontconfig, so the output does not depend
on the fonts installed on the build machine. A text that needs a glyph none of these fonts has
stops the build.
"""

import argparse
import os
import re
import shutil
import sys

PAGE_W, PAGE_H = 595.276, 841.89  # A4 in points
MARGIN_X, MARGIN_TOP, MARGIN_BOTTOM = 64.0, 64.0, 72.0
CONTENT_W = PAGE_W - 2 * MARGIN_X
FOOTER_Y = PAGE_H - 44.0

LATIN_FAMILY = "DejaVu Sans"
MONO_FAMILY = "DejaVu Sans Mono"
TAMIL_FAMILY = "UNINalvi"

INK = (0.10, 0.10, 0.12)
ACCENT = (0.55, 0.27, 0.02)  # headings: a warm brown that matches the default colour theme
RULE = (0.80, 0.70, 0.55)
KEY_FACE = (1.00, 0.93, 0.78)
KEY_EDGE = (0.25, 0.22, 0.18)
GREY_FACE = (0.50, 0.50, 0.50)
TAMIL_INK = (0.05, 0.15, 0.45)
MAROON = (128 / 255, 0.0, 0.0)
SHIFT_INK = (0.35, 0.35, 0.40)

# Fixed document dates keep the output the same from build to build.
DOC_DATE = "2026-01-01T00:00:00Z"

TAMIL_RUN = re.compile("([\u0B80-\u0BFF]+(?:[ \u200c\u200d]+[\u0B80-\u0BFF]+)*)")

BODY_SIZE = 10.5
# Points from one line of running text to the next: Tamil text needs more room for the signs
# above and below its letters.
BODY_LINE = {"en": 16.5, "ta": 20.0}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--charts", required=True, help="key chart dump of nalvi_key_charts")
    p.add_argument("--tamil-font", required=True, help="the suite's Unicode Tamil font")
    p.add_argument("--latin-font-dir", required=True, help="folder of the DejaVu fonts")
    p.add_argument("--work", required=True, help="folder for the private font set-up")
    p.add_argument("--text", action="append", required=True, help="manual source")
    p.add_argument("--out", action="append", required=True, help="PDF to write")
    args = p.parse_args()
    if len(args.text) != len(args.out):
        p.error("give one --out for every --text")
    return args


def private_fonts(work, tamil_font, latin_dir):
    """Points fontconfig at a configuration that sees exactly our fonts."""
    font_dir = os.path.join(work, "fonts")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(font_dir)
    shutil.copyfile(tamil_font, os.path.join(font_dir, os.path.basename(tamil_font)))
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                 "DejaVuSansMono-Bold.ttf"):
        source = os.path.join(latin_dir, name)
        if not os.path.exists(source):
            sys.exit(f"build_manual: {source} is missing")
        shutil.copyfile(source, os.path.join(font_dir, name))
    conf = os.path.join(work, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                f"<fontconfig>\n  <dir>{font_dir}</dir>\n"
                f"  <cachedir>{os.path.join(work, 'cache')}</cachedir>\n"
                # The Tamil font has no bold face: draw its letters thicker where bold is asked.
                '  <match target="font">\n'
                '    <test name="weight" compare="less_eq"><const>medium</const></test>\n'
                '    <test target="pattern" name="weight" compare="more_eq">'
                "<const>bold</const></test>\n"
                '    <edit name="embolden" mode="assign"><bool>true</bool></edit>\n'
                '    <edit name="weight" mode="assign"><const>bold</const></edit>\n'
                "  </match>\n</fontconfig>\n")
    os.environ["FONTCONFIG_FILE"] = conf
    os.environ.pop("FONTCONFIG_PATH", None)


# ---------------------------------------------------------------------------------------------
# Source parsing


class Doc:
    def __init__(self):
        self.meta = {"title": "", "subtitle": "", "lang": "en", "footer": "", "contents": ""}
        self.blocks = []  # (kind, payload...)


def parse_source(path):
    doc = Doc()
    para = []
    item = None

    def flush():
        nonlocal para, item
        if para:
            doc.blocks.append(("para", " ".join(para)))
            para = []
        if item is not None:
            doc.blocks.append(("bullet", " ".join(item)))
            item = None

    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    section = 0
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip()
        if not line.strip():
            flush()
            continue
        if line.startswith("%"):
            flush()
            key, _, value = line[1:].partition(" ")
            if key not in doc.meta:
                sys.exit(f"{path}:{number}: unknown directive %{key}")
            doc.meta[key] = value.strip()
        elif line.startswith("## "):
            flush()
            doc.blocks.append(("h2", line[3:].strip()))
        elif line.startswith("# "):
            flush()
            section += 1
            doc.blocks.append(("h1", line[2:].strip(), section))
        elif line.startswith("- "):
            flush()
            item = [line[2:].strip()]
        elif line.startswith("  ") and item is not None:
            item.append(line.strip())
        elif line.strip() == "---":
            flush()
            doc.blocks.append(("break",))
        elif line.strip() == "[contents]":
            flush()
            doc.blocks.append(("contents",))
        elif m := re.fullmatch(r"\[chart (\d)\]\s*(.*)", line.strip()):
            flush()
            doc.blocks.append(("chart", int(m.group(1)), m.group(2)))
        else:
            if item is not None:
                flush()
            para.append(line.strip())
    flush()
    return doc


def inline_markup(text):
    """Escapes the text for Pango and turns **bold** and `names` into Pango markup."""
    from gi.repository import GLib

    out = []
    for piece in re.split(r"(\*\*.+?\*\*|`.+?`)", text):
        if piece.startswith("**") and piece.endswith("**") and len(piece) > 4:
            out.append("<b>" + GLib.markup_escape_text(piece[2:-2], -1) + "</b>")
        elif piece.startswith("`") and piece.endswith("`") and len(piece) > 2:
            out.append(f'<span font_family="{MONO_FAMILY}" size="93%">'
                       + GLib.markup_escape_text(piece[1:-1], -1) + "</span>")
        else:
            out.append(GLib.markup_escape_text(piece, -1))
    # The Tamil letters of the suite's font look small beside DejaVu Sans at the same size.
    return TAMIL_RUN.sub(r'<span size="112%">\1</span>', "".join(out))


def plain(text):
    return re.sub(r"\*\*(.+?)\*\*|`(.+?)`", lambda m: m.group(1) or m.group(2), text)


# ---------------------------------------------------------------------------------------------
# Key charts


class Charts:
    def __init__(self, path):
        self.keys = {}  # index -> (left, top, right, bottom, type)
        self.tops = {}  # (layout, index, shift) -> (kind, flags, text, icon)
        with open(path, encoding="ascii") as f:
            for line in f:
                parts = line.split()
                if not parts:
                    continue
                if parts[0] == "key":
                    index = int(parts[1])
                    self.keys[index] = (*map(int, parts[2:6]), parts[6])
                elif parts[0] == "top":
                    layout, index, shift = int(parts[1]), int(parts[2]), parts[3] == "shift"
                    kind, flags = parts[4], parts[5]
                    icon, text = 0, ""
                    if kind == "icon":
                        icon = int(parts[6])
                    else:
                        text = "".join(chr(int(h, 16)) for h in parts[6:])
                    self.tops[(layout, index, shift)] = (kind, flags, text, icon)
        if not self.keys or not self.tops:
            sys.exit(f"build_manual: {path} holds no key charts")
        # The charts show the main block of the keyboard: the rows below the function keys, as
        # far right as the character keys reach.
        self.right = max(k[2] for k in self.keys.values() if k[4] == "char")
        self.top = min(k[1] for k in self.keys.values() if k[4] == "char")
        self.left = min(k[0] for k in self.keys.values() if k[4] == "char")
        self.bottom = max(k[3] for k in self.keys.values() if k[4] == "char")
        self.shown = [i for i, k in sorted(self.keys.items())
                      if k[4] != "gap" and k[1] >= self.top and k[2] <= self.right]


# ---------------------------------------------------------------------------------------------
# Layout and drawing


class Renderer:
    def __init__(self, doc, charts, out_path):
        import cairo
        import gi

        gi.require_version("Pango", "1.0")
        gi.require_version("PangoCairo", "1.0")
        from gi.repository import Pango, PangoCairo

        self.cairo, self.Pango, self.PangoCairo = cairo, Pango, PangoCairo
        self.doc, self.charts = doc, charts
        self.surface = cairo.PDFSurface(out_path, PAGE_W, PAGE_H)
        meta = cairo.PDFMetadata
        self.surface.set_metadata(meta.TITLE, doc.meta["title"])
        self.surface.set_metadata(meta.AUTHOR, "Tarvex")
        self.surface.set_metadata(meta.CREATOR, "Nalvi 4.0 build")
        self.surface.set_metadata(meta.CREATE_DATE, DOC_DATE)
        self.surface.set_metadata(meta.MOD_DATE, DOC_DATE)
        self.ctx = cairo.Context(self.surface)
        options = cairo.FontOptions()
        options.set_hint_style(cairo.HINT_STYLE_NONE)
        options.set_hint_metrics(cairo.HINT_METRICS_OFF)
        PangoCairo.context_set_font_options(PangoCairo.create_context(self.ctx), options)
        self.options = options
        self.language = Pango.Language.from_string(doc.meta["lang"])
        self.unknown = []

    # Pango helpers --------------------------------------------------------------------------

    def layout(self, markup, size, width=None, bold=False, family=None, align=None):
        Pango = self.Pango
        layout = self.PangoCairo.create_layout(self.ctx)
        context = layout.get_context()
        self.PangoCairo.context_set_font_options(context, self.options)
        context.set_language(self.language)
        layout.context_changed()
        desc = Pango.FontDescription.from_string(
            f"{family or LATIN_FAMILY}, {TAMIL_FAMILY} {size}")
        if bold:
            desc.set_weight(Pango.Weight.BOLD)
        layout.set_font_description(desc)
        if width is not None:
            layout.set_width(int(width * Pango.SCALE))
            layout.set_wrap(Pango.WrapMode.WORD_CHAR)
        if align is not None:
            layout.set_alignment(align)
        layout.set_markup(markup, -1)
        if layout.get_unknown_glyphs_count() > 0:
            self.unknown.append(layout.get_text())
        return layout

    def body_layout(self, text, width):
        """Running text. Every line gets the same height, whether it holds Tamil letters (whose
        font has the taller line) or only Latin ones."""
        lay = self.layout(inline_markup(text), BODY_SIZE, width)
        return self.fixed_lines(lay, BODY_LINE.get(self.doc.meta["lang"], BODY_LINE["en"]))

    def fixed_lines(self, lay, line):
        attrs = lay.get_attributes() or self.Pango.AttrList()
        attrs.insert(self.Pango.attr_line_height_new_absolute(int(line * self.Pango.SCALE)))
        lay.set_attributes(attrs)
        return lay

    def size_of(self, layout):
        _, logical = layout.get_extents()
        return logical.width / self.Pango.SCALE, logical.height / self.Pango.SCALE

    def draw_layout(self, layout, x, y, colour=INK):
        self.ctx.set_source_rgb(*colour)
        self.ctx.move_to(x, y)
        self.PangoCairo.show_layout(self.ctx, layout)

    # Blocks ---------------------------------------------------------------------------------

    def measure(self, block):
        """Returns (space before, height, draw function taking x, y)."""
        kind = block[0]
        if kind == "h1":
            title = f"{block[2]}. {block[1]}"
            lay = self.fixed_lines(self.layout(inline_markup(title), 16, CONTENT_W, bold=True), 26)
            h = self.size_of(lay)[1]

            def draw(x, y):
                self.draw_layout(lay, x, y, ACCENT)
                self.ctx.set_source_rgb(*RULE)
                self.ctx.set_line_width(0.8)
                self.ctx.move_to(x, y + h + 3)
                self.ctx.line_to(x + CONTENT_W, y + h + 3)
                self.ctx.stroke()

            return 22, h + 10, draw
        if kind == "h2":
            lay = self.layout(inline_markup(block[1]), 12, CONTENT_W, bold=True)
            return 12, self.size_of(lay)[1] + 4, lambda x, y: self.draw_layout(lay, x, y, ACCENT)
        if kind == "para":
            lay = self.body_layout(block[1], CONTENT_W)
            return 7, self.size_of(lay)[1], lambda x, y: self.draw_layout(lay, x, y)
        if kind == "bullet":
            lay = self.body_layout(block[1], CONTENT_W - 16)
            dot = self.layout("\u2022", 10.5)

            def draw(x, y):
                self.draw_layout(dot, x + 4, y, ACCENT)
                self.draw_layout(lay, x + 16, y)

            return 4, self.size_of(lay)[1], draw
        if kind == "chart":
            return self.measure_chart(block[1], block[2])
        if kind == "title":
            title = self.layout(inline_markup(self.doc.meta["title"]), 24, CONTENT_W, bold=True)
            sub = self.layout(inline_markup(self.doc.meta["subtitle"]), 12, CONTENT_W)
            th, sh = self.size_of(title)[1], self.size_of(sub)[1]

            def draw(x, y):
                self.ctx.set_source_rgb(*KEY_FACE)
                self.ctx.rectangle(0, 0, PAGE_W, y + th + sh + 30)
                self.ctx.fill()
                self.draw_layout(title, x, y, ACCENT)
                self.draw_layout(sub, x, y + th + 6, INK)

            return 0, th + sh + 36, draw
        if kind == "contents":
            return self.measure_contents()
        raise ValueError(kind)

    def measure_contents(self):
        heading = self.layout(inline_markup(self.doc.meta["contents"]), 14, CONTENT_W, bold=True)
        rows = []
        for block in self.doc.blocks:
            if block[0] == "h1":
                rows.append((0, f"{block[2]}. {plain(block[1])}", block, True))
            elif block[0] == "h2":
                rows.append((18, plain(block[1]), block, False))
        row_h = 19.0 if self.doc.meta["lang"] == "ta" else 16.0
        hh = self.size_of(heading)[1]

        def draw(x, y):
            self.draw_layout(heading, x, y, ACCENT)
            yy = y + hh + 8
            for indent, text, block, bold in rows:
                page, _ = self.anchors[id(block)]
                name = self.layout(self.escape(text), 10.5, CONTENT_W - indent - 40, bold=bold)
                num = self.layout(str(page), 10.5, bold=bold)
                link = f"page={page} pos=[{MARGIN_X} {self.anchors[id(block)][1]}]"
                self.ctx.tag_begin(self.cairo.TAG_LINK, link)
                self.draw_layout(name, x + indent, yy)
                # The number stands on the same baseline as the (possibly Tamil) title.
                drop = (name.get_baseline() - num.get_baseline()) / self.Pango.SCALE
                self.draw_layout(num, x + CONTENT_W - self.size_of(num)[0], yy + drop)
                self.ctx.tag_end(self.cairo.TAG_LINK)
                yy += row_h

        return 0, hh + 8 + row_h * len(rows), draw

    def escape(self, text):
        from gi.repository import GLib

        return GLib.markup_escape_text(text, -1)

    def measure_chart(self, layout_id, caption):
        ch = self.charts
        scale = CONTENT_W / (ch.right - ch.left)
        # Keys are drawn taller than on screen, so that the Shift and plain labels sit one
        # above the other.
        yscale = scale * 1.45
        height = (ch.bottom - ch.top) * yscale
        cap = self.layout(inline_markup(caption), 9.5, CONTENT_W,
                          align=self.Pango.Alignment.CENTER)
        self.fixed_lines(cap, 18.0 if self.doc.meta["lang"] == "ta" else 13.5)
        cap_h = self.size_of(cap)[1]
        labels = {}
        for index in ch.shown:
            for shift in (False, True):
                kind, flags, text, icon = ch.tops[(layout_id, index, shift)]
                if kind != "text" or not text.strip():
                    continue
                special = ch.keys[index][4] == "special"
                size = 8.0 if special else (8.5 if shift else 11)
                family = LATIN_FAMILY if special else None
                labels[(index, shift)] = self.layout(self.escape(text), size, family=family)

        def draw(x, y):
            for index in ch.shown:
                left, top, right, bottom, key_type = ch.keys[index]
                kx, ky = x + (left - ch.left) * scale, y + (top - ch.top) * yscale
                kw, kh = (right - left) * scale, (bottom - top) * yscale
                plain_top = ch.tops[(layout_id, index, False)]
                shift_top = ch.tops[(layout_id, index, True)]
                grey = "g" in plain_top[1]
                self.key_face(kx + 1, ky + 1, kw - 2, kh - 2, GREY_FACE if grey else KEY_FACE)
                if plain_top[0] == "icon":
                    self.windows_icon(kx + kw / 2, ky + kh / 2, min(kw, kh) * 0.32)
                    continue
                same = plain_top[2] == shift_top[2]
                p_lay = labels.get((index, False))
                s_lay = labels.get((index, True))
                if key_type == "special" or same:
                    if p_lay is not None:
                        w, h = self.size_of(p_lay)
                        colour = (1, 1, 1) if grey else self.label_colour(plain_top[1])
                        self.draw_layout(p_lay, kx + (kw - w) / 2, ky + (kh - h) / 2, colour)
                    continue
                if s_lay is not None:
                    self.draw_layout(s_lay, kx + 3.5, ky + 1.5,
                                     self.label_colour(shift_top[1], SHIFT_INK))
                if p_lay is not None:
                    w, h = self.size_of(p_lay)
                    self.draw_layout(p_lay, kx + kw - w - 3.5, ky + kh - h - 1.0,
                                     self.label_colour(plain_top[1]))
            self.draw_layout(cap, x, y + height + 6, INK)

        return 12, height + 8 + cap_h, draw

    def label_colour(self, flags, latin=INK):
        if "m" in flags:
            return MAROON
        return TAMIL_INK if "t" in flags else latin

    def key_face(self, x, y, w, h, face):
        c = self.ctx
        r = 3.0
        c.new_sub_path()
        c.arc(x + w - r, y + r, r, -1.5708, 0)
        c.arc(x + w - r, y + h - r, r, 0, 1.5708)
        c.arc(x + r, y + h - r, r, 1.5708, 3.14159)
        c.arc(x + r, y + r, r, 3.14159, 4.71239)
        c.close_path()
        c.set_source_rgb(*face)
        c.fill_preserve()
        c.set_source_rgb(*KEY_EDGE)
        c.set_line_width(0.6)
        c.stroke()

    def windows_icon(self, cx, cy, size):
        c = self.ctx
        c.set_source_rgb(1, 1, 1)
        half, gap = size / 2, size * 0.08
        for dx in (-1, 1):
            for dy in (-1, 1):
                c.rectangle(cx + (gap if dx > 0 else -half), cy + (gap if dy > 0 else -half),
                            half - gap, half - gap)
        c.fill()

    # Pages ----------------------------------------------------------------------------------

    def paginate(self, measured):
        pages, page, y = [], [], MARGIN_TOP
        limit = PAGE_H - MARGIN_BOTTOM
        for i, (block, before, height, draw) in enumerate(measured):
            if block[0] == "break":
                if page:
                    pages.append(page)
                page, y = [], MARGIN_TOP
                continue
            need = height
            # A heading stays with the block after it.
            j = i
            while measured[j][0][0] in ("h1", "h2") and j + 1 < len(measured):
                j += 1
                if measured[j][0][0] == "break":
                    break
                need += measured[j][1] + measured[j][2]
            gap = before if page else 0
            if page and y + gap + need > limit:
                pages.append(page)
                page, y, gap = [], MARGIN_TOP, 0
            if height > limit - MARGIN_TOP:
                sys.exit(f"build_manual: a block is taller than a page: {block!r:.60}")
            y += gap
            if block[0] == "title":
                y = 48
            page.append((block, y, draw))
            y += height
        if page:
            pages.append(page)
        return pages

    def render(self):
        blocks = [("title",)] + self.doc.blocks
        measured = []
        for block in blocks:
            if block[0] == "break":
                measured.append((block, 0, 0, None))
            else:
                measured.append((block, *self.measure(block)))
        if self.unknown:
            for text in self.unknown:
                print(f"build_manual: no glyph for part of: {text!r}", file=sys.stderr)
            sys.exit(1)
        pages = self.paginate(measured)
        self.anchors = {}
        for number, page in enumerate(pages, 1):
            for block, y, _ in page:
                self.anchors[id(block)] = (number, y)
        outline_parent = 0
        footer_text = self.doc.meta["footer"]
        for number, page in enumerate(pages, 1):
            for block, y, draw in page:
                if block[0] in ("h1", "h2"):
                    name = plain(block[1]) if block[0] == "h2" else f"{block[2]}. {plain(block[1])}"
                    parent = 0 if block[0] == "h1" else outline_parent
                    item = self.surface.add_outline(parent, name, f"page={number} pos=[{MARGIN_X} {y}]",
                                                    self.cairo.PDFOutlineFlags.OPEN)
                    if block[0] == "h1":
                        outline_parent = item
                draw(MARGIN_X, y)
            if number > 1:
                footer = self.layout(self.escape(f"{footer_text}  \u2014  {number}"), 8.5,
                                     CONTENT_W, align=self.Pango.Alignment.CENTER)
                self.draw_layout(footer, MARGIN_X, FOOTER_Y, SHIFT_INK)
            self.ctx.show_page()
        if self.unknown:
            for text in self.unknown:
                print(f"build_manual: no glyph for part of: {text!r}", file=sys.stderr)
            sys.exit(1)
        self.surface.finish()
        return len(pages)


def main():
    args = parse_args()
    private_fonts(os.path.abspath(args.work), args.tamil_font, args.latin_font_dir)
    charts = Charts(args.charts)
    for text, out in zip(args.text, args.out):
        doc = parse_source(text)
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        tmp = out + ".tmp"
        pages = Renderer(doc, charts, tmp).render()
        os.replace(tmp, out)
        print(f"build_manual: {out}: {pages} pages")


if __name__ == "__main__":
    main()
