#!/usr/bin/python3
"""Writes the faces the font chooser's test offers or hides, next to this script:

  RastrumChooser-Regular.ttf, RastrumChooser-Bold.ttf   TrueType family "Rastrum Chooser", two real styles
  RastrumChooserCff.otf                                 CFF outlines (family "Rastrum Chooser Cff"): never offered
  SystemFace.ttf                                        TrueType family "System": never offered
  RastrumCollection.ttc                                 a collection of "Rastrum Collection" Regular (face 0,
                                                        A 500 units wide) and Bold (face 1, A 800 units wide)

Each has the glyphs .notdef, space and A (a box). Run with the system Python (python3-fonttools);
the output is reproducible, and the files are committed so a build needs no Python.
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection

HERE = os.path.dirname(os.path.abspath(__file__))
GLYPHS = [".notdef", "space", "A"]
CMAP = {0x20: "space", 0x41: "A"}
METRICS = {".notdef": (500, 0), "space": (250, 0), "A": (600, 50)}
FIXED_TIME = 3849984000  # head.created and head.modified: 2026-01-01 00:00:00 UTC, seconds since 1904


def box(pen, left, bottom, right, top):
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()


def common(builder, family, style, weight):
    builder.setupGlyphOrder(GLYPHS)
    builder.setupCharacterMap(CMAP)
    builder.setupHorizontalMetrics(METRICS)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": style})
    builder.setupOS2(usWinAscent=800, usWinDescent=200, sTypoAscender=800, sTypoDescender=-200,
                     usWeightClass=weight, fsSelection=0x20 if style == "Bold" else 0x40)
    builder.setupPost()
    builder.updateHead(created=FIXED_TIME, modified=FIXED_TIME, macStyle=1 if style == "Bold" else 0)


def truetype(name, family, style, weight=400, a_width=500):
    builder = FontBuilder(1000, isTTF=True)
    glyphs = {}
    for glyph in GLYPHS:
        pen = TTGlyphPen(None)
        if glyph == "A":
            box(pen, 50, 0, 50 + a_width, 700)
        elif glyph == ".notdef":
            box(pen, 50, 0, 450, 700)
        glyphs[glyph] = pen.glyph()
    builder.setupGlyf(glyphs)
    common(builder, family, style, weight)
    if name:
        builder.save(os.path.join(HERE, name))
    return builder.font


def cff(name, family, style):
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(GLYPHS)
    charstrings = {}
    for glyph in GLYPHS:
        pen = T2CharStringPen(METRICS[glyph][0], None)
        if glyph != "space":
            box(pen, 50, 0, 550, 700)
        charstrings[glyph] = pen.getCharString()
    builder.setupCFF(family.replace(" ", "") + "-" + style, {"FullName": family + " " + style}, charstrings, {})
    common(builder, family, style, 400)
    builder.save(os.path.join(HERE, name))


if __name__ == "__main__":
    truetype("RastrumChooser-Regular.ttf", "Rastrum Chooser", "Regular")
    truetype("RastrumChooser-Bold.ttf", "Rastrum Chooser", "Bold", 700)
    cff("RastrumChooserCff.otf", "Rastrum Chooser Cff", "Regular")
    truetype("SystemFace.ttf", "System", "Regular")
    collection = TTCollection()
    collection.fonts = [truetype(None, "Rastrum Collection", "Regular"),
                        truetype(None, "Rastrum Collection", "Bold", 700, a_width=800)]
    collection.save(os.path.join(HERE, "RastrumCollection.ttc"))
