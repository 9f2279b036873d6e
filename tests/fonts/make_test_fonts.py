#!/usr/bin/python3
"""Builds the small TrueType test fonts of this folder.

Every glyph is made of rectangles whose edges lie on round numbers of font units, so that a
test knows each glyph's black box exactly at the sizes README.md names. The output is
byte-for-byte reproducible: running the script again gives the same files.

    /usr/bin/python3 tests/fonts/make_test_fonts.py             writes the fonts beside this script
    /usr/bin/python3 tests/fonts/make_test_fonts.py --check     compares them with fresh builds
    /usr/bin/python3 tests/fonts/make_test_fonts.py --describe  prints the glyph tables of README.md

Needs fontTools (Debian: python3-fonttools); fc-scan (fontconfig) is used, when present, to
confirm that each font is seen with its family, its style and the format "TrueType".
"""

import argparse
import calendar
import io
import math
import shutil
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

from fontTools.fontBuilder import FontBuilder, buildCmapSubTable
from fontTools.misc.timeTools import epoch_diff
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
from fontTools.ttLib.tables import ttProgram

FONT_DIR = Path(__file__).resolve().parent

# head.created and head.modified: 2026-01-01 00:00:00 UTC, in seconds since 1904-01-01.
FIXED_TIMESTAMP = calendar.timegm((2026, 1, 1, 0, 0, 0)) - epoch_diff

VENDOR_ID = "RSTM"
CODE_PAGE_LATIN1 = 1 << 0
CODE_PAGE_SYMBOL = 1 << 31
FS_SELECTION_ITALIC = 1 << 0
FS_SELECTION_REGULAR = 1 << 6
MAC_STYLE_ITALIC = 1 << 1
WINDOWS_LANGUAGE_EN_US = 0x409


def Box(xMin, yMin, xMax, yMax):
    """An inked rectangle: a clockwise contour, as TrueType wants outer contours."""
    return ((xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin))


def Hole(xMin, yMin, xMax, yMax):
    """A rectangular counter inside a Box: the same rectangle, counter-clockwise."""
    return tuple(reversed(Box(xMin, yMin, xMax, yMax)))


@dataclass(frozen=True)
class Glyph:
    name: str
    code: int | None  # the character code in the cmap; None keeps the glyph out of it
    advance: int
    contours: tuple = ()
    program: bytes = b""  # the glyph's TrueType instructions

    def Bounds(self):
        """(xMin, yMin, xMax, yMax) in font units, or None for a glyph without contours."""
        if not self.contours:
            return None
        xs = [x for contour in self.contours for x, _ in contour]
        ys = [y for contour in self.contours for _, y in contour]
        return (min(xs), min(ys), max(xs), max(ys))

    def LeftSideBearing(self):
        bounds = self.Bounds()
        return bounds[0] if bounds else 0


@dataclass(frozen=True)
class VerticalMetrics:
    ascender: int
    descender: int  # negative below the baseline
    lineGap: int = 0


@dataclass
class FontDesign:
    fileName: str
    family: str
    style: str
    unitsPerEm: int
    winAscent: int
    winDescent: int
    hhea: VerticalMetrics
    typo: VerticalMetrics
    glyphs: list
    italicAngle: float = 0.0
    caretSlopeRise: int = 1
    caretSlopeRun: int = 0
    symbol: bool = False
    kernPairs: list = field(default_factory=list)  # (left glyph, right glyph, amount): 'kern' table
    kernSubtables: list = field(default_factory=list)  # (coverage, pairs): 'kern' table of several subtables
    gposPairs: list = field(default_factory=list)  # (left glyph, right glyph, amount): GPOS 'kern'
    gposSecondAdvances: dict = field(default_factory=dict)  # (left, right): the right glyph's XAdvance
    xHeight: int = 0
    capHeight: int = 0
    referenceEm: int = 100  # the em in pixels at which README.md gives the boxes in pixels
    breakChar: int = 32  # OS/2 usBreakChar

    def IsItalic(self):
        return self.style == "Italic"

    def PostScriptName(self):
        return self.family.replace(" ", "") + "-" + self.style

    def GlyphOrder(self):
        return [".notdef"] + [glyph.name for glyph in self.glyphs if glyph.name != ".notdef"]

    def GlyphsByName(self):
        return {glyph.name: glyph for glyph in self.glyphs}

    def KernSubtables(self):
        """The 'kern' table's subtables as (coverage, pairs): one horizontal one for kernPairs."""
        return self.kernSubtables or ([(KERN_HORIZONTAL, self.kernPairs)] if self.kernPairs else [])

    def CharacterMap(self):
        return {glyph.code: glyph.name for glyph in self.glyphs if glyph.code is not None}


def BarGlyph(name, code, barCount, barWidth, gap, yMin, yMax, advance):
    """Equal vertical bars side by side from x = 0: bar i spans i * (barWidth + gap) .. + barWidth."""
    pitch = barWidth + gap
    bars = tuple(Box(i * pitch, yMin, i * pitch + barWidth, yMax) for i in range(barCount))
    return Glyph(name, code, advance, bars)


# Glyph order is deliberately not the order of the character codes, so that the font's own
# order of its kerning pairs (by glyph index) differs from the order of the codes.
BOX_GLYPHS = [
    Glyph(".notdef", None, 500, (Box(100, 0, 400, 600),)),
    Glyph("space", 0x20, 250),
    Glyph("V", 0x56, 500, (Box(-100, 0, 600, 700),)),
    Glyph("A", 0x41, 600, (Box(50, 0, 550, 700),)),
    Glyph("W", 0x57, 900, (Box(0, 0, 900, 700),)),
    Glyph("T", 0x54, 600, (Box(50, 300, 550, 750),)),
    Glyph("B", 0x42, 500, (Box(100, -200, 400, 600),)),
    Glyph("C", 0x43, 1000, (Box(0, 0, 1000, 500),)),
    Glyph("H", 0x48, 500, (Box(50, 0, 450, 700),)),
    Glyph("M", 0x4D, 6000, (Box(0, -2000, 6000, 8000),)),
    Glyph("O", 0x4F, 700, (Box(50, 0, 650, 700), Hole(150, 100, 550, 600))),
    Glyph("X", 0x58, 1500, (Box(0, 0, 1500, 4100),)),
    Glyph("Y", 0x59, 650, (Box(0, 0, 650, 6830),)),
    Glyph("Z", 0x5A, 3000, (Box(0, 0, 100, 100),)),
    Glyph("o", 0x6F, 500, (Box(50, 0, 450, 450),)),
    Glyph("grave", 0x60, 0, (Box(-300, 600, -100, 800),)),
    Glyph("tab", 0x09, 300, (Box(100, 0, 200, 100),)),
    Glyph("Euro", 0x20AC, 600, (Box(50, 0, 550, 650),)),
    Glyph("eacute", 0xE9, 500, (Box(50, 0, 450, 800),)),
    Glyph("unmapped", None, 300, (Box(0, 0, 300, 300),)),
]

BOX_KERN_PAIRS = [
    ("A", "V", -80),
    ("A", "W", -60),
    ("A", "T", -50),
    ("V", "A", -80),
    ("T", "o", -40),
    ("A", "B", 30),
    ("A", "M", -40),
    ("A", "Euro", -30),
    ("eacute", "T", -20),
    ("A", "tab", -20),
    ("tab", "A", -10),
    ("A", "unmapped", -70),
]

CELL_GLYPHS = [
    Glyph(".notdef", None, 1024, (Box(128, 0, 896, 1280),)),
    Glyph("space", 0x20, 512),
    Glyph("A", 0x41, 1024, (Box(0, 0, 1024, 1433),)),
    Glyph("H", 0x48, 1229, (Box(100, 0, 1100, 1466),)),
    Glyph("T", 0x54, 1152, (Box(0, 0, 1152, 1408),)),
    Glyph("V", 0x56, 1280, (Box(128, 0, 1152, 1408),)),
    Glyph("o", 0x6F, 1024, (Box(128, 0, 896, 1024),)),
    Glyph("underscore", 0x5F, 1024, (Box(0, -400, 1024, -100),)),
]

CELL_GPOS_PAIRS = [
    ("A", "V", -150),
    ("V", "A", -150),
    ("T", "o", -100),
    ("A", "T", -80),
]

# A pair adjustment that also moves the second glyph: HarfBuzz then skips that glyph as the first
# of the next pair, which the GPOS reading must not mistake for "no kerning".
PAIR_SECOND_ADVANCES = {("A", "V"): 30}

SLANT_GLYPHS = [
    Glyph(".notdef", None, 500, (Box(100, 0, 400, 600),)),
    Glyph("space", 0x20, 250),
    Glyph("A", 0x41, 600, (Box(50, 0, 550, 700),)),
    Glyph("B", 0x42, 500, (Box(100, -200, 400, 600),)),
    Glyph("H", 0x48, 500, (Box(50, 0, 450, 700),)),
]

SYMBOL_GLYPHS = [
    Glyph(".notdef", None, 500, (Box(100, 0, 400, 600),)),
    Glyph("uniF020", 0xF020, 250),
    Glyph("uniF041", 0xF041, 600, (Box(50, 0, 550, 700),)),
    Glyph("uniF042", 0xF042, 500, (Box(100, -200, 400, 600),)),
    Glyph("uniF061", 0xF061, 500, (Box(50, 0, 450, 450),)),
    Glyph("uniF0E0", 0xF0E0, 800, (Box(0, 0, 800, 800),)),
]

# Edges on multiples of 20 units: exact at an em of 50 px (one-pixel bars and gaps in 'B') and
# of 100 px.
TINY_GLYPHS = [
    Glyph(".notdef", None, 400, (Box(100, 0, 300, 500),)),
    Glyph("A", 0x41, 600, (Box(100, 0, 500, 700),)),
    BarGlyph("B", 0x42, barCount=20, barWidth=20, gap=20, yMin=0, yMax=700, advance=800),
    Glyph("I", 0x49, 240, (Box(100, 0, 140, 700),)),
]

# A glyph whose instructions move its top edge up by one pixel at every size, so that a hinted
# rendering differs from the outline scaled alone: SVTCA[y]; PUSHB[1] 2; SLOOP;
# PUSHB[3] 1 2 64; SHPIX (points 1 and 2, the top corners, by 64/64 pixel along y).
RAISE_TOP_BY_ONE_PIXEL = bytes([0x00, 0xB0, 2, 0x17, 0xB2, 1, 2, 64, 0x38])

HINTED_GLYPHS = [
    Glyph(".notdef", None, 500, (Box(100, 0, 400, 600),)),
    Glyph("space", 0x20, 250),
    Glyph("I", 0x49, 500, (Box(100, 0, 500, 500),), RAISE_TOP_BY_ONE_PIXEL),
]

# 603 units at an em of 1500 px are 904.5 px: a 26.6 advance exactly on a tie.
ODD_GLYPHS = [
    Glyph(".notdef", None, 500, (Box(100, 0, 400, 600),)),
    Glyph("space", 0x20, 250),
    Glyph("nbspace", 0xA0, 400),
    Glyph("A", 0x41, 600, (Box(50, 0, 550, 700),)),
    Glyph("T", 0x54, 600, (Box(50, 300, 550, 750),)),
    Glyph("V", 0x56, 500, (Box(-100, 0, 600, 700),)),
    Glyph("o", 0x6F, 500, (Box(50, 0, 450, 450),)),
    Glyph("n", 0x6E, 603, (Box(50, 0, 550, 450),)),
]

KERN_HORIZONTAL = 0x01
KERN_CROSS_STREAM = 0x04
KERN_OVERRIDE = 0x08

# A V: -80, then +20 from the cross-stream subtable (FreeType reads it like any horizontal one),
# the vertical one adds nothing, the override sets -10, the last adds -5: -15. T o: -40.
ODD_KERN_SUBTABLES = [
    (KERN_HORIZONTAL, [("A", "V", -80), ("T", "o", -40)]),
    (KERN_HORIZONTAL | KERN_CROSS_STREAM, [("A", "V", 20)]),
    (0x00, [("A", "V", -30), ("T", "o", -30)]),
    (KERN_HORIZONTAL | KERN_OVERRIDE, [("A", "V", -10)]),
    (KERN_HORIZONTAL, [("A", "V", -5)]),
]

LATIN_1000 = dict(
    unitsPerEm=1000,
    winAscent=900,
    winDescent=300,
    hhea=VerticalMetrics(900, -300, 0),
    typo=VerticalMetrics(800, -200, 200),
    xHeight=450,
    capHeight=700,
)

FONTS = [
    FontDesign("RastrumTestBox.ttf", "Rastrum Test Box", "Regular", glyphs=BOX_GLYPHS,
             kernPairs=BOX_KERN_PAIRS, **LATIN_1000),
    FontDesign("RastrumTestCell.ttf", "Rastrum Test Cell", "Regular", unitsPerEm=2048,
             winAscent=1638, winDescent=410, hhea=VerticalMetrics(1900, -500, 0),
             typo=VerticalMetrics(1500, -500, 0), glyphs=CELL_GLYPHS, gposPairs=CELL_GPOS_PAIRS,
             xHeight=1024, capHeight=1433, referenceEm=2048),
    FontDesign("RastrumTestPair.ttf", "Rastrum Test Pair", "Regular", unitsPerEm=2048,
             winAscent=1638, winDescent=410, hhea=VerticalMetrics(1900, -500, 0),
             typo=VerticalMetrics(1500, -500, 0), glyphs=CELL_GLYPHS, gposPairs=CELL_GPOS_PAIRS,
             gposSecondAdvances=PAIR_SECOND_ADVANCES, xHeight=1024, capHeight=1433, referenceEm=2048),
    FontDesign("RastrumTestSlant.ttf", "Rastrum Test Slant", "Italic", glyphs=SLANT_GLYPHS,
             italicAngle=-12.0, caretSlopeRise=1000, caretSlopeRun=213, **LATIN_1000),
    FontDesign("RastrumTestUpright.ttf", "Rastrum Test Upright", "Regular", glyphs=SLANT_GLYPHS,
             italicAngle=0.0, caretSlopeRise=1000, caretSlopeRun=200, **LATIN_1000),
    FontDesign("RastrumTestSymbol.ttf", "Rastrum Test Symbol", "Regular", glyphs=SYMBOL_GLYPHS,
             symbol=True, **LATIN_1000),
    FontDesign("RastrumTestTiny.ttf", "Rastrum Test Tiny", "Regular", glyphs=TINY_GLYPHS,
             referenceEm=50, **LATIN_1000),
    FontDesign("RastrumTestHinted.ttf", "Rastrum Test Hinted", "Regular", glyphs=HINTED_GLYPHS,
             referenceEm=10, **LATIN_1000),
    # No win metrics (the cell comes from hhea: 1.2 em; typo gives 1.0), the break character
    # U+00A0, an italic angle of -0.03125 degrees, and a 'kern' table of several subtables.
    FontDesign("RastrumTestOdd.ttf", "Rastrum Test Odd", "Regular", unitsPerEm=1000, winAscent=0,
             winDescent=0, hhea=VerticalMetrics(900, -300, 0), typo=VerticalMetrics(700, -300, 0),
             glyphs=ODD_GLYPHS, kernSubtables=ODD_KERN_SUBTABLES, italicAngle=-0.03125,
             xHeight=450, capHeight=700, breakChar=0xA0),
]


def DrawGlyph(glyph):
    pen = TTGlyphPen(None)
    for contour in glyph.contours:
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    drawn = pen.glyph()
    if glyph.program:
        drawn.program = ttProgram.Program()
        drawn.program.fromBytecode(glyph.program)
    return drawn


def SetupNames(builder, design):
    fullName = design.family if design.style == "Regular" else design.family + " " + design.style
    names = {
        1: design.family,
        2: design.style,
        3: "Rastrum:" + design.PostScriptName() + ":2026",
        4: fullName,
        5: "Version 1.000",
        6: design.PostScriptName(),
        10: "Test font of Rastrum, made by tests/fonts/make_test_fonts.py",
    }
    # A symbol font keeps its names under the symbol encoding, as Windows symbol fonts do.
    encodingId = 0 if design.symbol else 1
    table = builder.font["name"] = newTable("name")
    table.names = []
    for nameId, text in names.items():
        table.setName(text, nameId, 3, encodingId, WINDOWS_LANGUAGE_EN_US)


def SetupCharacterMap(builder, design):
    encodingId = 0 if design.symbol else 1
    table = builder.font["cmap"] = newTable("cmap")
    table.tableVersion = 0
    table.tables = [buildCmapSubTable(design.CharacterMap(), 4, 3, encodingId)]


def SetupControlValueProgram(builder):
    # FreeType hands a TrueType font without any instructions to its auto-hinter, which moves
    # edges. One harmless instruction (SVTCA[x]) keeps the font on the bytecode interpreter,
    # so that the glyphs, which have no instructions, are only scaled.
    prep = builder.font["prep"] = newTable("prep")
    prep.program = ttProgram.Program()
    prep.program.fromBytecode(b"\x01")


def SetupInstructionLimits(builder, design):
    # The interpreter refuses a glyph program longer than maxp says any is, and a deeper stack.
    longest = max(len(glyph.program) for glyph in design.glyphs)
    if longest:
        maxp = builder.font["maxp"]
        maxp.maxSizeOfInstructions = longest
        maxp.maxStackElements = 8


def KernSubtable(coverage, pairs):
    subtable = KernTable_format_0()
    subtable.version = 0
    subtable.format = 0
    subtable.coverage = coverage
    subtable.kernTable = {(left, right): amount for left, right, amount in pairs}
    return subtable


def SetupKernTable(builder, subtables):
    table = builder.font["kern"] = newTable("kern")
    table.version = 0
    table.kernTables = [KernSubtable(coverage, pairs) for coverage, pairs in subtables]


def GposPairRule(left, right, amount, second):
    if not second:
        return f"    pos {left} {right} {amount};"
    return f"    pos {left} <0 0 {amount} 0> {right} <0 0 {second} 0>;"


def GposFeatureText(pairs, secondAdvances):
    lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", "feature kern {"]
    lines += [GposPairRule(left, right, amount, secondAdvances.get((left, right), 0))
              for left, right, amount in pairs]
    lines += ["} kern;", ""]
    return "\n".join(lines)


def BuildFont(design):
    builder = FontBuilder(design.unitsPerEm, isTTF=True)
    builder.setupHead(unitsPerEm=design.unitsPerEm, created=FIXED_TIMESTAMP,
                      modified=FIXED_TIMESTAMP, fontRevision=1.0, flags=0x0003,
                      macStyle=MAC_STYLE_ITALIC if design.IsItalic() else 0, lowestRecPPEM=8)
    builder.setupGlyphOrder(design.GlyphOrder())
    SetupCharacterMap(builder, design)
    byName = design.GlyphsByName()
    builder.setupGlyf({name: DrawGlyph(byName[name]) for name in design.GlyphOrder()})
    builder.setupHorizontalMetrics(
        {name: (byName[name].advance, byName[name].LeftSideBearing()) for name in design.GlyphOrder()})
    builder.setupHorizontalHeader(ascent=design.hhea.ascender, descent=design.hhea.descender,
                                  lineGap=design.hhea.lineGap, caretSlopeRise=design.caretSlopeRise,
                                  caretSlopeRun=design.caretSlopeRun)
    SetupNames(builder, design)
    builder.setupOS2(
        version=4, fsType=0, achVendID=VENDOR_ID,
        fsSelection=FS_SELECTION_ITALIC if design.IsItalic() else FS_SELECTION_REGULAR,
        sTypoAscender=design.typo.ascender, sTypoDescender=design.typo.descender,
        sTypoLineGap=design.typo.lineGap, usWinAscent=design.winAscent, usWinDescent=design.winDescent,
        ulCodePageRange1=CODE_PAGE_SYMBOL if design.symbol else CODE_PAGE_LATIN1,
        sxHeight=design.xHeight, sCapHeight=design.capHeight, usDefaultChar=0, usBreakChar=design.breakChar,
        usMaxContext=2 if design.gposPairs else 0,
        yStrikeoutSize=50, yStrikeoutPosition=300)
    builder.setupPost(keepGlyphNames=True, italicAngle=design.italicAngle,
                      underlinePosition=-100, underlineThickness=50)
    SetupControlValueProgram(builder)
    SetupInstructionLimits(builder, design)
    if design.KernSubtables():
        SetupKernTable(builder, design.KernSubtables())
    if design.gposPairs:
        builder.addOpenTypeFeatures(GposFeatureText(design.gposPairs, design.gposSecondAdvances))
    output = io.BytesIO()
    builder.save(output)
    return output.getvalue()


def Require(condition, design, what):
    if not condition:
        raise SystemExit(f"{design.fileName}: {what}")


def VerifyGlyphs(font, design):
    glyf, hmtx = font["glyf"], font["hmtx"]
    Require(font.getGlyphOrder() == design.GlyphOrder(), design, "glyph order")
    for glyph in design.glyphs:
        stored = glyf[glyph.name]
        bounds = None if stored.numberOfContours == 0 else (
            stored.xMin, stored.yMin, stored.xMax, stored.yMax)
        Require(bounds == glyph.Bounds(), design, f"box of {glyph.name}: {bounds}")
        Require(stored.numberOfContours == len(glyph.contours), design, f"contours of {glyph.name}")
        Require(hmtx[glyph.name] == (glyph.advance, glyph.LeftSideBearing()), design,
                f"metrics of {glyph.name}: {hmtx[glyph.name]}")
        program = stored.program.getBytecode() if stored.numberOfContours > 0 and hasattr(stored, "program") else b""
        Require(not stored.isComposite() and program == glyph.program, design,
                f"{glyph.name} must be a simple glyph with exactly its own instructions")


def VerifyTables(font, design):
    expected = {"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "loca", "glyf", "name", "post",
                "prep"}
    if design.KernSubtables():
        expected.add("kern")
    if design.gposPairs:
        expected.add("GPOS")
    Require(set(font.keys()) - {"GlyphOrder"} == expected, design, f"tables {sorted(font.keys())}")
    head, hhea, os2, post = font["head"], font["hhea"], font["OS/2"], font["post"]
    Require(head.unitsPerEm == design.unitsPerEm, design, "unitsPerEm")
    Require(head.created == FIXED_TIMESTAMP and head.modified == FIXED_TIMESTAMP, design, "timestamps")
    Require(head.macStyle == (MAC_STYLE_ITALIC if design.IsItalic() else 0), design, "macStyle")
    Require((hhea.ascent, hhea.descent, hhea.lineGap) ==
            (design.hhea.ascender, design.hhea.descender, design.hhea.lineGap), design, "hhea heights")
    Require((hhea.caretSlopeRise, hhea.caretSlopeRun) ==
            (design.caretSlopeRise, design.caretSlopeRun), design, "caret slope")
    Require(os2.version == 4 and os2.usBreakChar == design.breakChar and os2.achVendID == VENDOR_ID, design, "OS/2")
    Require((os2.usWinAscent, os2.usWinDescent) == (design.winAscent, design.winDescent), design, "win")
    Require(bool(os2.fsSelection & FS_SELECTION_ITALIC) == design.IsItalic(), design, "fsSelection")
    Require(bool(os2.ulCodePageRange1 & CODE_PAGE_SYMBOL) == design.symbol, design, "code pages")
    Require(post.formatType == 2.0 and post.italicAngle == design.italicAngle, design, "post")
    Require(len(font["prep"].program.getBytecode()) > 0, design, "prep program")


def VerifyCharacterMap(font, design):
    subtables = font["cmap"].tables
    Require([(t.platformID, t.platEncID, t.format) for t in subtables] ==
            [(3, 0 if design.symbol else 1, 4)], design, "cmap subtables")
    Require(subtables[0].cmap == design.CharacterMap(), design, "cmap contents")
    names = {(record.nameID, record.platEncID): record.toUnicode() for record in font["name"].names}
    encodingId = 0 if design.symbol else 1
    Require(names.get((1, encodingId)) == design.family, design, "family name")
    Require(names.get((2, encodingId)) == design.style, design, "style name")


def VerifyKerning(font, design):
    if design.KernSubtables():
        stored = [(t.format, t.coverage, t.kernTable) for t in font["kern"].kernTables]
        wanted = [(0, coverage, {(l, r): a for l, r, a in pairs}) for coverage, pairs in design.KernSubtables()]
        Require(stored == wanted, design, f"kern subtables {stored}")
    if design.gposPairs:
        gpos = font["GPOS"].table
        scripts = sorted(record.ScriptTag for record in gpos.ScriptList.ScriptRecord)
        features = [record.FeatureTag for record in gpos.FeatureList.FeatureRecord]
        Require(scripts == ["DFLT", "latn"] and set(features) == {"kern"}, design, "GPOS scripts")
        Require(len(gpos.LookupList.Lookup) == 1, design, "one GPOS lookup")
        lookup = gpos.LookupList.Lookup[0]
        Require(lookup.LookupType == 2, design, "PairPos lookup")
        found, seconds = {}, {}
        for subtable in lookup.SubTable:
            Require(subtable.Format == 1 and subtable.ValueFormat1 == 4 and subtable.ValueFormat2 in (0, 4),
                    design, "PairPos format 1 with XAdvance only")
            for first, pairSet in zip(subtable.Coverage.glyphs, subtable.PairSet):
                for record in pairSet.PairValueRecord:
                    found[(first, record.SecondGlyph)] = record.Value1.XAdvance
                    second = getattr(record.Value2, "XAdvance", 0) if record.Value2 else 0
                    if second:
                        seconds[(first, record.SecondGlyph)] = second
        Require(seconds == design.gposSecondAdvances, design, f"GPOS second advances {seconds}")
        Require(found == {(l, r): a for l, r, a in design.gposPairs}, design, f"GPOS pairs {found}")


def VerifyFont(data, design):
    font = TTFont(io.BytesIO(data))
    VerifyTables(font, design)
    VerifyGlyphs(font, design)
    VerifyCharacterMap(font, design)
    VerifyKerning(font, design)


def VerifyWithFontconfig(path, design):
    if shutil.which("fc-scan") is None:
        print("fc-scan not found; fontconfig check skipped", file=sys.stderr)
        return
    result = subprocess.run(["fc-scan", "--format", "%{family}|%{style}|%{fontformat}\n", str(path)],
                            capture_output=True, text=True, check=True)
    expected = f"{design.family}|{design.style}|TrueType"
    Require(result.stdout.strip() == expected, design, f"fc-scan reports {result.stdout.strip()!r}")


def BuildVerified(design):
    data = BuildFont(design)
    Require(BuildFont(design) == data, design, "two builds differ")
    VerifyFont(data, design)
    return data


def BitmapBytes(width, height):
    return 4 * math.ceil(width / 32) * height


def ByteCode(design, glyph):
    """The one-byte character code that reaches the glyph: U+F000 + c in a symbol font,
    the code page 1252 byte otherwise."""
    if glyph.code is None:
        return "-"
    if design.symbol:
        return f"0x{glyph.code - 0xF000:02X}"
    return f"0x{chr(glyph.code).encode('cp1252')[0]:02X}"


def Pixels(design, units):
    value = units * design.referenceEm / design.unitsPerEm
    return f"{value:g}"


def DescribeGlyph(design, glyph):
    code = "-" if glyph.code is None else f"U+{glyph.code:04X}"
    cells = [ByteCode(design, glyph), code, glyph.name]
    bounds = glyph.Bounds()
    if bounds is None:
        return cells + ["empty", "empty", str(glyph.advance), "empty", Pixels(design, glyph.advance)]
    xMin, yMin, xMax, yMax = bounds
    em = design.referenceEm / design.unitsPerEm
    width, height = (xMax - xMin) * em, (yMax - yMin) * em
    box = f"{width:g} x {height:g} at ({Pixels(design, xMin)}, {Pixels(design, yMax)})"
    if width.is_integer() and height.is_integer():
        box += f", {BitmapBytes(int(width), int(height))} bytes"
    return cells + [f"{xMin}..{xMax}", f"{yMin}..{yMax}", str(glyph.advance), box,
                    Pixels(design, glyph.advance)]


def DescribeFont(design):
    em = design.referenceEm
    lines = [f"{design.family} {design.style} ({design.fileName}), unitsPerEm {design.unitsPerEm}", "",
             f"| byte | Unicode | glyph | x | y | advance | em {em} px: W x H at (left, top) "
             f"| advance px |",
             "|---|---|---|---|---|---|---|---|"]
    for glyph in sorted(design.glyphs, key=lambda g: (g.code is None, g.code or 0)):
        lines.append("| " + " | ".join(DescribeGlyph(design, glyph)) + " |")
    for coverage, pairs in design.KernSubtables():
        lines += ["", f"kern subtable, coverage {coverage:#04x}: " + ", ".join(f"{l} {r} {a:+d}" for l, r, a in pairs)]
    if design.gposPairs:
        lines += ["", "GPOS pairs: " + ", ".join(f"{l} {r} {a:+d}" for l, r, a in design.gposPairs)]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail unless the fonts in this folder equal fresh builds")
    parser.add_argument("--describe", action="store_true", help="print the glyph tables")
    arguments = parser.parse_args()
    if arguments.describe:
        print("\n".join(DescribeFont(design) for design in FONTS))
        return 0
    stale = []
    for design in FONTS:
        data = BuildVerified(design)
        path = FONT_DIR / design.fileName
        if arguments.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(design.fileName)
        else:
            path.write_bytes(data)
            print(f"{design.fileName}: {len(data)} bytes")
        if path.exists():
            VerifyWithFontconfig(path, design)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
