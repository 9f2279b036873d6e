// The font map's lines, TeX names, the hand-over's search path and the exact resolutions of
// fonts made on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "engine/job_steps.h"
#include "support/temp_dir.h"
#include "texmf/font_maker.h"
#include "texmf/font_map.h"
#include "texmf/mktex.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {
namespace {

// Checks the font map from entry to text and back, the names and paths used around it, and the
// arithmetic for resolutions made on demand. Entry gives several map tests a valid entry to
// change, put into a FontMap and compare with what is read or written. A FontMap keeps the other
// lines it was parsed from, so Put alters one font and Write saves the whole. The later tests need
// no map and call the name, path, wrapper and rendering functions directly.
FontMapEntry Entry(const std::string& name) {
    FontMapEntry entry;
    entry.texName = name;
    entry.family = "DejaVu Serif";
    entry.style = "Book";
    entry.pointSize = 10;
    entry.madeByRastrum = true;
    return entry;
}

TEST(FontMap, ValuesWithBlanksQuotesAndBackslashesComeBackAsWritten) {
    FontMapEntry family = Entry("a");
    family.family = "My \"Quoted\" Face \\ One";
    family.style = "Bold Italic";
    family.codeTable = "/tmp/my tables/t.ctf";
    family.ligatures = true;
    FontMapEntry file = Entry("b");
    file.family.clear();
    // The name holds a backslash directly before a quote, where escaping one but not the other
    // would misplace the end of the value.
    file.file = "/home/u/fonts/A B\\\"c\".ttf";
    file.faceIndex = 3;
    file.style.clear();
    file.pointSize = 12;

    FontMap map = FontMap::Parse("");
    map.Put(family);
    map.Put(file);
    const FontMap read = FontMap::Parse(map.Text());
    EXPECT_EQ(read.Find("a"), family);
    EXPECT_EQ(read.Find("b"), file);
    EXPECT_FALSE(read.Find("c"));
}

// A face index or size that is no whole number, or one beyond 32 bits, is not read as 0: the
// font of that line is refused with the line's number; the other lines stay usable.
TEST(FontMap, ANumberThatIsNoneOrOutOfRangeMakesItsLineUnusable) {
    // 2147483648 is 2^31, one more than a signed 32-bit number holds; 2147483647, tested at the
    // end, still passes. 0x10, 1e3 and +10 are forms a lenient number parser would take, yet they
    // are refused here.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"index=2147483648", "index=2147483648 is not a whole number"},
        {"index=abc", "index=abc is not"},
        {"index=-1", "index=-1 is not"},
        {"index=", "index= is not"},
        {"index=0x10", "index=0x10 is not"},
        {"size=1e3", "size=1e3 is not"},
        {"size=+10", "size=+10 is not"},
    };
    for (const auto& [value, said] : bad) {
        const FontMap map = FontMap::Parse("# fonts\ngood file=/f.ttf index=2 size=10\nbad file=/f.ttf " + value + "\n",
                                           "the font map /t/rastrum.map");
        const std::optional<std::string> error = testing::ErrorOf([&] { map.Find("bad"); });
        ASSERT_TRUE(error) << value;
        EXPECT_NE(error->find("the font map /t/rastrum.map, line 3: " + said), std::string::npos) << *error;
        EXPECT_EQ(map.Find("good")->faceIndex, 2) << value;
    }
    EXPECT_EQ(FontMap::Parse("big file=/f.ttf index=2147483647 size=10\n").Find("big")->faceIndex, 2147483647);
}

// Only a regular file is read, without waiting for a FIFO's writer, and no more of it than a
// map may hold; a missing map is an empty one.
TEST(FontMap, OnlyARegularFileOfBoundedSizeIsRead) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.map").c_str(), 0600), 0);
    // The link leads to a device whose data never ends, so reading it to the end would not return.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.map"));
    testing::WriteFile(dir.File("large.map"), std::string(kMaxFontMapBytes + 1, '#'));
    // The added text is 15 bytes long, so the file ends 5 bytes below the bound. The font on its
    // last line is found only if the map is read that far.
    testing::WriteFile(dir.File("largest.map"), std::string(kMaxFontMapBytes - 20, '#') + "\nx file=/f.ttf\n");
    // The empty name gives the path of the temporary folder itself.
    for (const auto& [map, said] : std::vector<std::pair<std::string, std::string>>{
             {"fifo.map", "not a regular file"},
             {"zero.map", "not a regular file"},
             {"large.map", "it is larger than 4 MiB"},
             {"", "Is a directory"}}) {
        const std::optional<std::string> error = testing::ErrorOf([&] { FontMap::Read(dir.File(map)); });
        ASSERT_TRUE(error) << map;
        EXPECT_EQ(*error, "Cannot read the font map " + dir.File(map) + ": " + said);
    }
    EXPECT_TRUE(FontMap::Read(dir.File("largest.map")).Find("x"));
    EXPECT_FALSE(FontMap::Read(dir.File("missing.map")).Find("x"));
}

TEST(FontMap, RewritingKeepsEveryOtherLineAndReplacesOnlyTheFontPut) {
    const std::string text =
        "% a comment\n"
        "\n"
        "old family=\"Old Face\" size=9 made-by=rastrum\n"
        "by-hand family=Foo size=10 colour=blue\n"
        "  # indented comment\n"
        "old family=\"Second line of old\" size=9 made-by=rastrum\n"
        "garbage \"unclosed\n";
    // The unknown key colour and the line with an unclosed quote do not stop the parse, and a line
    // without made-by does not count as Rastrum's.
    FontMap map = FontMap::Parse(text);
    EXPECT_FALSE(map.Find("by-hand")->madeByRastrum);
    EXPECT_EQ(map.Find("by-hand")->family, "Foo");
    EXPECT_TRUE(map.Find("old")->madeByRastrum);

    // Two lines name old: the new line takes the place of the first and the second goes, so no
    // stale entry is left.
    map.Put(Entry("old"));
    EXPECT_EQ(map.Text(),
              "% a comment\n"
              "\n" +
                  FontMapLine(Entry("old")) +
                  "\n"
                  "by-hand family=Foo size=10 colour=blue\n"
                  "  # indented comment\n"
                  "garbage \"unclosed\n");
}

TEST(FontMap, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
    testing::TempDir dir;
    const std::string path = dir.File("rastrum.map");
    testing::WriteFile(path, "# mine\n");
    ::chmod(path.c_str(), 0640);
    FontMap map = FontMap::Read(path);
    map.Put(Entry("x"));
    map.Write(path);
    EXPECT_EQ(testing::ReadFile(path), "# mine\n" + FontMapLine(Entry("x")) + "\n");
    // A temporary file left beside the map would show here.
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"rastrum.map"});
    struct stat status {};
    ::stat(path.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// An entry is one line of the map, so a line break in a value would split it in two; FontMapLine
// raises instead.
TEST(FontMap, ControlCharactersAreRefused) {
    FontMapEntry entry = Entry("x");
    entry.family = "Two\nLines";
    EXPECT_NE(testing::ErrorOf([&] { FontMapLine(entry); }), std::nullopt);
}

TEST(TexName, LettersAndDigitsOfAnyLength) {
    for (const std::string name : {"dvsr10", "A", "averyveryverylongname1234"})
        EXPECT_EQ(testing::ErrorOf([&] { CheckTexName(name); }), std::nullopt) << name;
    // Names become folder and file names, as PkPath shows below, so a slash or ".." could lead out
    // of the tree. The last letter of the accented name is two bytes in UTF-8, both beyond ASCII.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"", "empty"},           {"dv sr", "a blank"},        {"dv/sr", "\"/\""},  {"..", "\".\""},
        {"dvsr-10", "\"-\""},    {"caf\xc3\xa9", "beyond ASCII"}, {"a\tb", "control"},
    };
    for (const auto& [name, said] : bad) {
        const std::optional<std::string> error = testing::ErrorOf([&] { CheckTexName(name); });
        ASSERT_TRUE(error) << name;
        EXPECT_NE(error->find(said), std::string::npos) << *error;
    }
}

TEST(TexName, SeveralSizesAddTheSize) {
    EXPECT_EQ(TexNamesForSizes("dvsr", {10}), std::vector<std::string>{"dvsr"});
    EXPECT_EQ(TexNamesForSizes("dvsr", {8, 10}), (std::vector<std::string>{"dvsr8", "dvsr10"}));
}

// The tree is what precedes fonts/map/rastrum/rastrum.map; a map elsewhere gives no tree, even if
// its file name is right.
TEST(TexmfPaths, FontMapsOutsideRastrumsPlaceHaveNoTree) {
    EXPECT_EQ(TreeOfFontMap("/home/u/texmf/fonts/map/rastrum/rastrum.map"), std::filesystem::path("/home/u/texmf"));
    EXPECT_EQ(TreeOfFontMap("./rastrum.map"), std::nullopt);
    EXPECT_EQ(TreeOfFontMap("/x/fonts/map/dvips/rastrum.map"), std::nullopt);
    EXPECT_EQ(PkPath("/t", "dvsr10", 600), std::filesystem::path("/t/fonts/pk/modeless/rastrum/dvsr10/dpi600/dvsr10.pk"));
}

TEST(MakeTex, TheHandOverSkipsFoldersOfRastrumsWrappers) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "ours");
    std::filesystem::create_directories(dir.Path() / "tex");
    testing::WriteFile(dir.File("ours/mktexpk"), std::string("#!/bin/sh\n# ") + kWrapperMark + "\n");
    testing::WriteFile(dir.File("tex/mktexpk"), "#!/bin/sh\n# original mktexpk\n");
    const std::string ours = dir.File("ours"), tex = dir.File("tex");
    // Both occurrences of ours go, and the rest keeps its order.
    EXPECT_EQ(SearchPathWithoutWrappers(ours + ":" + tex + ":" + ours + ":/usr/bin", "mktexpk"), tex + ":/usr/bin");
    // ours holds no mktextfm, so for that program the folder stays; the empty element between the
    // colons is kept too.
    EXPECT_EQ(SearchPathWithoutWrappers(ours + "::" + tex, "mktextfm"), ours + "::" + tex);
}

// kpathsea runs rastrum-cli itself, through links named mktexpk and mktextfm: the program carries
// the mark near its start, so the links, a copy and the build tree's own are Rastrum's, and the
// hand-over passes their folders by as it passes the scripts'.
TEST(MakeTex, LinksToRastrumCliAreRastrumsWrappers) {
    testing::TempDir dir;
    for (const char* folder : {"linked", "copied", "tex"}) std::filesystem::create_directories(dir.Path() / folder);
    std::filesystem::create_symlink(RASTRUM_MKTEX_DRIVER, dir.Path() / "linked" / "mktexpk");
    std::filesystem::copy_file(RASTRUM_MKTEX_DRIVER, dir.Path() / "copied" / "mktexpk");
    testing::WriteFile(dir.File("tex/mktexpk"), "#!/bin/sh\n# original mktexpk\n");
    for (const char* program : {"mktexpk", "mktextfm"})
        EXPECT_TRUE(IsRastrumWrapper(std::filesystem::path(RASTRUM_MKTEX_WRAPPERS) / program)) << program;
    EXPECT_TRUE(IsRastrumWrapper(RASTRUM_MKTEX_DRIVER));
    EXPECT_FALSE(IsRastrumWrapper("/bin/sh"));
    // A missing file is no wrapper and raises nothing.
    EXPECT_FALSE(IsRastrumWrapper(dir.Path() / "missing"));
    const std::string linked = dir.File("linked"), copied = dir.File("copied"), tex = dir.File("tex");
    EXPECT_EQ(SearchPathWithoutWrappers(linked + ":" + copied + ":" + tex, "mktexpk"), tex);
}

// Every resolution a driver may ask for comes out exactly, also where the size times the
// resolution leaves 16 bits (up to an em of some 13,800 pixels, where magnifications run out).
TEST(FontMaker, EveryResolutionIsMadeExactly) {
    for (int size : {4, 10, 13, 72}) {
        for (int dpi = 1; dpi <= 32767 && size * dpi <= 1000000; dpi += (dpi < 5000 ? 1 : 7)) {
            const Rendering rendering = RenderingForDpi(dpi, size);
            // The size times the base resolution has to fit a signed 16-bit number; the
            // magnification, in thousandths, makes up the rest.
            ASSERT_LE(size * rendering.resolution.y, 32767) << size << " pt " << dpi;
            ASSERT_EQ(ComputeMagnifiedDpi(rendering.resolution.y, static_cast<std::int16_t>(rendering.magnification)), dpi)
                << size << " pt " << dpi;
            // At 72 pt, 455 dpi gives 32760 and needs no magnification, so it stays 1000; 456 dpi
            // gives 32832, which takes a lower base resolution and a magnification above 1000.
            if (size * dpi <= 32767) {
                ASSERT_EQ(rendering.magnification, 1000) << size << " pt " << dpi;
            }
        }
    }
}

}  // namespace
}  // namespace rastrum::texmf
