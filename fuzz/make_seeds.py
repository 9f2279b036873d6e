#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

    /usr/bin/python3 fuzz/make_seeds.py           # rewrites every corpus folder
    /usr/bin/python3 fuzz/make_seeds.py --check   # exit 1 if a committed seed differs or is missing

Seeds are small and written in full here, so that the corpora can be made again from this file.
The font target's seeds are the committed test fonts, copied from tests/fonts.
"""
import random
import pathlib
import shutil
import struct
import sys

FUZZ = pathlib.Path(__file__).resolve().parent
FONTS = FUZZ.parent / "tests" / "fonts"
BOM = b"\xef\xbb\xbf"


def code_table_seeds():
    long_value = "$" + "0" * 300 + "41"
    return {
        "plain.ctf": b"[Encoding]\nc65=97\nc66=98\nc97=65\n",
        "crlf_bom.ctf": BOM + b"[Encoding]\r\nc0=0x41\r\nc1=-1\r\nc2=256\r\nc3=$FF\r\n",
        "cr_only.ctf": b"[Encoding]\rc10=13\rc13=10\r",
        "mark_in_key.ctf": b"\t\xef\xbb\xbf[Encoding]x=1\nc1=2\n",
        "odd_case.ctf": b"[eNcOdInG]\nC65 = $ff\n c66=\t+12\nc67=0X1f\n",
        "hex_edges.ctf": (b"[Encoding]\nc1=$FFFFFFFF\nc2=$000000041\nc3=$100000000\nc4=0x7fffffff\n"
                          b"c5=2147483647\nc6=2147483648\nc7=-2147483648\nc8=-$80000000\nc9=0x\nc10=$\n"
                          b"c11=-0x5\nc12= 0x5\nc13=+$10\nc14=12a\nc15=\n"),
        "keys.ctf": b"[Encoding]\nc007=1\nc+7=2\nc-1=3\nc256=4\nc1000=5\nc=6\nC255=7\nc 9=8\n",
        "duplicates.ctf": b"[Encoding]\nc1=5\nc1=6\nc2=5\n[Encoding]\nc1=7\nc3=5\n",
        "sections.ctf": b"[Other]\nc1=2\n[Encoding\nc2=3\n[ Encoding ]\nc4=5\n[Encoding]x\nc6=7\n[]\nc8=9\n",
        "comments.ctf": b"; a code table\n# another comment\n[Encoding]\n; before c1\nc1=2 ; not a comment\nc3=4\n; at the end\n",
        "quotes.ctf": b'[Encoding]\nc1=" 12 "\nc2="13\nc3=""\nc4="$1F"\nc5=""$42""\n',
        "long_lines.ctf": ("[Encoding]\nc1=" + long_value + "\nc2=" + "9" * 400 + "\n; " + "x" * 5000 + "\nc3=3\n").encode(),
        "binary.ctf": b"[Encoding]\x00\nc1=\x001\nc2=2\x00\nc\xff3=4\n\xfe\xff\x00\x01\x80[Encoding]\nc5=\x806\n",
        "integer_only.txt": b" \t-$7Fffffff",
        "integer_decimal.txt": b"-2147483648",
        "all_codes.ctf": ("[Encoding]\n" + "".join(f"c{c}={255 - c}\n" for c in range(256))).encode(),
    }


def settings_seeds():
    typical = ("[Options]\nPKpath=/home/user/texmf/fonts/pk/\nTFMpath=tfm/\nCTfile=ctfpath/ansi.ctf\n"
               "Preview=1\nCallGFtoPK=1\nCallPLtoTF=0\n")
    return {
        "typical.ini": typical.encode(),
        "crlf_bom.ini": BOM + typical.replace("\n", "\r\n").encode(),
        "odd_case.ini": b"[OPTIONS]\npkPATH = a b \nTFMPATH=\tx\t\npreview=$10001\ncallgftopk=0x2\nCALLPLTOTF=-0\n",
        "first_line_value.ini": b"  /path with blanks/  \n[Options]\nPKpath=old\nTFMpath=t\n",
        "first_line_quoted.ini": b'"/fonts/a b/"\n[Options]\nCTfile=x.ctf\n',
        "quoted.ini": b'[Options]\nPKpath=" /a b/ "\nTFMpath="x\nCTfile=""\n',
        "other_sections.ini": (b"; written by hand\n[Device]\nName=Built-in 600 dpi\nResolutionX=600\n"
                               b"[Options]\nPreview=0\n[Extra]\nkey=value\n; trailing comment\n"),
        "duplicates.ini": b"[Options]\nPKpath=first\nPKpath=second\n[options]\nPKpath=third\nPreview=2\n",
        "long_lines.ini": ("[Options]\nPKpath=/" + "d" * 300 + "/\nCTfile=" + "\xc3\xa9" * 200 + "\n").encode("latin-1"),
        "binary.ini": b"[Options]\nPKpath=\x00/x\nTFMpath=\xff\xfe\nPreview=\x001\n\x01\x02\x80=\x81\n",
        "mark_before_section.ini": b"\t\xef\xbb\xbf[Options]x=1\nPKpath=/elsewhere/\n",
        "no_section.ini": b"PKpath=/top/\nPreview=1\n",
        "comments_only.ini": b"; nothing but comments\n# here\n\n",
        "empty.ini": b"",
        "negative.ini": b"-7\n[Options]\nPreview=-1\nCallPLtoTF=$FFFFFFFF\n",
        "broken_header.ini": b"[Options]\nTFMpath=/t/\n[Device\nPKpath=/x/\n[ options ]\r\n; kept\r\nPreview=1",
        "cr_only.ini": b"; mine\r[Device]\rName=x\r\r[Options]\rCTfile=a.ctf\r",
    }


def bitmap(width, height, rows):
    """A bitmap seed: width - 1 and height - 1 as little-endian words, then the packed rows."""
    stride = 4 * ((width + 31) // 32)
    data = bytearray()
    for row in rows:
        packed = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel == "X":
                packed[x // 8] |= 0x80 >> (x % 8)
        data += packed
    assert len(data) == stride * height and len(data) <= 8196
    return struct.pack("<HH", width - 1, height - 1) + bytes(data)


def raw_bitmap(width, height, pattern):
    """A seed whose bitmap bytes repeat `pattern` (padding bits included)."""
    return struct.pack("<HH", width - 1, height - 1) + pattern


def glyph_rows_seeds():
    return {
        "dot.bin": bitmap(1, 1, ["X"]),
        "letter_a.bin": bitmap(5, 4, ["..X..", ".X.X.", "XXXXX", "X...X"]),
        "white_margins.bin": bitmap(6, 5, ["......", "..XX..", "......", ".X..X.", "......"]),
        "checker.bin": bitmap(8, 8, [("X." * 4) if y % 2 == 0 else (".X" * 4) for y in range(8)]),
        "word_edge.bin": bitmap(33, 3, ["X" * 33, "." * 32 + "X", "X" + "." * 32]),
        "long_runs.bin": bitmap(200, 3, ["X" * 200, "." * 63 + "X" * 64 + "." * 73, "." * 199 + "X"]),
        "same_rows.bin": bitmap(10, 6, [".XXXXXXXX."] * 6),
        "fill_bits_set.bin": raw_bitmap(5, 3, b"\xff"),
        "all_white.bin": raw_bitmap(40, 20, b"\x00"),
        "alternating_wide.bin": raw_bitmap(2048, 32, b"\xaa"),
        "widest.bin": raw_bitmap(65535, 1, b"\x0f\xf0"),
        "tallest.bin": raw_bitmap(1, 2049, b"\x80\x00\x00\x00\x00\x00\x00\x00"),
    }


def cli_parser_seeds():
    """Argument lists, the arguments separated by NUL."""
    def args(*words):
        return b"\0".join(word.encode() if isinstance(word, str) else word for word in words)
    return {
        "convert.args": args("convert", "DejaVu Serif", "--size", "12", "--dpi", "360x180", "--mag", "1095",
                             "--name", "dvs12"),
        "tools.args": args("convert", "./font.ttf", "--style", "Bold", "--gftopk", "--pk-dir", "pk",
                           "--pltotf", "--tfm-dir=tfm", "--settings", "--codetable", "/"),
        "help.args": args("convert", "--help"),
        "version.args": args("--version"),
        "fonts.args": args("fonts"),
        "bad_values.args": args("convert", "x", "--size", "73", "--dpi", "0x1", "--mag", "-1"),
        "control_name.args": args("convert", "x", "--name", b"a\nb\x1b[2J"),
        "unknown.args": args("frobnicate", "--size"),
    }


def code_glyphs(font_name):
    """The glyph of each code of a test font, one byte each (0: none), as the kerning targets take it."""
    from fontTools.ttLib import TTFont
    font = TTFont(FONTS / font_name)
    cmap, order = font.getBestCmap(), font.getGlyphOrder()
    glyphs = bytearray(256)
    for code in range(256):
        try:
            character = bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        name = cmap.get(ord(character))
        glyphs[code] = order.index(name) if name else 0
    return bytes(glyphs)


def kern_subtable(coverage, pairs, claimed=None, length=None):
    body = b"".join(struct.pack(">HHh", left, right, value) for left, right, value in pairs)
    length = 14 + len(body) if length is None else length
    claimed = len(pairs) if claimed is None else claimed
    return struct.pack(">HHHHHHH", 0, length, coverage, claimed, 0, 0, 0) + body


def kern_table(*subtables):
    return struct.pack(">HH", 0, len(subtables)) + b"".join(subtables)


def kern_table_seeds():
    from fontTools.ttLib import TTFont
    glyphs = code_glyphs("RastrumTestBox.ttf")
    a, v, w, t, o = 3, 2, 4, 5, 14  # glyph indices of the Box font
    own = TTFont(FONTS / "RastrumTestBox.ttf").getTableData("kern")
    return {
        "box_font.bin": glyphs + own,
        "subtables.bin": glyphs + kern_table(
            kern_subtable(0x0001, [(a, v, -80), (t, o, -40)]), kern_subtable(0x0000, [(a, v, -20)]),
            kern_subtable(0x0005, [(a, w, -60)]), kern_subtable(0x0009, [(a, v, -10)]),
            kern_subtable(0x0003, [(t, o, -5)]), kern_subtable(0x0201, [(a, v, -7)]), kern_subtable(0x0001, [(a, v, -5)])),
        "claims_more.bin": glyphs + kern_table(kern_subtable(0x0001, [(a, v, -80)], claimed=500),
                                               kern_subtable(0x0001, [(t, o, -40)], length=1000)),
        "unordered_duplicates.bin": glyphs + kern_table(kern_subtable(0x0001, [(t, o, -40), (a, v, -80), (t, o, -30)])),
        "shared_glyph.bin": bytes([a] * 256) + kern_table(kern_subtable(0x0001, [(a, a, -50)] * 40)),
    }


def gpos_kerning_seeds():
    from fontTools.ttLib import TTFont
    glyphs = code_glyphs("RastrumTestCell.ttf")
    return {name + ".bin": glyphs + TTFont(FONTS / f"RastrumTest{name.title()}.ttf").getTableData("GPOS")
            for name in ("cell", "pair")}


def pk_writer_seeds():
    """Recipes of small GF files (first byte 1 or 2), and one with bytes overwritten (3)."""
    pattern = bytes((i * 37 + 11) % 256 for i in range(96))
    return {
        "recipe_boc.bin": b"\x01" + pattern,
        "recipe_boc1.bin": b"\x02" + pattern[::-1],
        "overwritten.bin": b"\x03" + pattern + pattern[:16],
    }


def font_seeds():
    return {path.name: path.read_bytes() for path in sorted(FONTS.glob("*.ttf"))}


def pl_writer_seeds():
    # Bytes the target shapes into header values, characters and kerns; a first byte that is a
    # multiple of 16 has pltotf read the file.
    generator = random.Random(7)
    noise = lambda count: bytes(generator.getrandbits(8) for _ in range(count))
    return {
        "small.bin": noise(200),
        "medium.bin": noise(2000),
        "large.bin": noise(8000),
        "pltotf_checked.bin": bytes([0]) + noise(1500),
    }


CORPORA = {
    "code_table_fuzzer": code_table_seeds,
    "settings_file_fuzzer": settings_seeds,
    "glyph_rows_fuzzer": glyph_rows_seeds,
    "conversion_fuzzer": font_seeds,
    "cli_parser_fuzzer": cli_parser_seeds,
    "kern_table_fuzzer": kern_table_seeds,
    "gpos_kerning_fuzzer": gpos_kerning_seeds,
    "pk_writer_fuzzer": pk_writer_seeds,
    "pl_writer_fuzzer": pl_writer_seeds,
}


def main():
    check = "--check" in sys.argv[1:]
    differs = []
    for target, seeds in CORPORA.items():
        folder = FUZZ / "corpus" / target
        wanted = seeds()
        if check:
            present = {p.name for p in folder.glob("*")} if folder.is_dir() else set()
            differs += [f"{target}/{n}" for n, b in wanted.items() if n not in present or (folder / n).read_bytes() != b]
            differs += [f"{target}/{n} (not made by this script)" for n in present - wanted.keys()]
            continue
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for name, content in wanted.items():
            (folder / name).write_bytes(content)
    if differs:
        print("seeds that differ:", *differs, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
