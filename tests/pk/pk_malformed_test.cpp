// GF files the PK writer must refuse with a clear error and never read past their end, and what
// it leaves on disk then. Each malformed file is read by gftopk too, which refuses it as well
// unless the case says otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/error.h"
#include "support/gf_builder.h"
#include "pk/pk_comparison.h"
#include "pk/pk_writer.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"

namespace rastrum {
namespace {

using testing::GfBuilder;
using Bytes = std::vector<std::uint8_t>;

// Two characters, specials between and inside them, both forms of locator.
Bytes SmallGf() {
    GfBuilder gf("small");
    gf.Boc(65, 0, 3, 0, 2).Picture({"XXXX", "X..X", "XXXX"}).Eoc();
    gf.Special("between");
    gf.Boc1(66, 0, 1, 0, 1).Special("inside").Picture({"X.", ".X"}).Eoc();
    gf.CharLoc0(65, 5, 0x50000).CharLoc(66, 3 << 16, 0, 0x30000);
    return gf.Finish();
}

std::size_t PostOffset(const Bytes& gf) {
    std::size_t end = gf.size();
    while (gf[end - 1] == 223) --end;
    return (std::size_t{gf[end - 5]} << 24) | (std::size_t{gf[end - 4]} << 16) | (std::size_t{gf[end - 3]} << 8) | gf[end - 2];
}

Bytes WithByte(Bytes gf, std::size_t offset, std::uint8_t value) {
    gf[offset] = value;
    return gf;
}

Bytes WithPostPointer(Bytes gf, std::uint32_t q) {
    std::size_t end = gf.size();
    while (gf[end - 1] == 223) --end;
    for (int i = 0; i < 4; ++i) gf[end - 5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(q >> (24 - 8 * i));
    return gf;
}

// A file with one character whose commands after the boc are `commands`.
Bytes OneCharacter(const Bytes& commands, std::int32_t minM = 0) {
    GfBuilder gf;
    gf.Boc(1, minM, minM + 3, 0, 3).Raw(commands).Eoc().CharLoc0(1, 4, 0x40000);
    return gf.Finish();
}

// NotRun: gftopk would never end (a run of 2^28 pixels), or write a bitmap of hundreds of
// megabytes before it fails (a box of 2^31 pixels); gftype finds the fault instead. Fails:
// gftopk crashes or does not end within 2 seconds (it is stopped then).
enum class Gftopk { Refuses, Packs, NotRun, Fails };

struct Malformed {
    std::string name;
    std::function<Bytes()> make;
    std::string error;  // a part of our error's text
    Gftopk gftopk = Gftopk::Refuses;
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

const std::vector<Malformed> kMalformed = {
    {"Empty", [] { return Bytes{}; }, "only 0 bytes long"},
    {"NotAGfFile", [] { return WithByte(SmallGf(), 0, 'P'); }, "the first byte is not pre"},
    {"WrongIdentification", [] { return WithByte(SmallGf(), 1, 89); }, "the identification byte is not 131"},
    {"AllFiller", [] { return Bytes(40, 223); }, "the first byte is not pre"},
    {"NoRoomForThePostamble", [] { return Bytes{247, 131, 131, 223, 223, 223, 223, 223}; }, "no room for the postamble"},
    {"NoIdentificationAtTheEnd",
     [] {
         Bytes gf = SmallGf();
         std::size_t end = gf.size();
         while (gf[end - 1] == 223) --end;
         return WithByte(gf, end - 1, 7);
     },
     "the last byte before the filler is 7, not 131"},
    {"PostPointerNegative", [] { return WithPostPointer(SmallGf(), 0xFFFFFFF0u); }, "postamble pointer -16 is out of range"},
    {"PostPointerPastTheEnd", [] { return WithPostPointer(SmallGf(), 100000); }, "postamble pointer 100000 is out of range"},
    {"PostPointerBesideThePost",
     [] {
         const Bytes gf = SmallGf();
         return WithPostPointer(gf, static_cast<std::uint32_t>(PostOffset(gf) + 1));
     },
     "does not lead to post"},
    {"LocatorRunsPastTheEnd",
     [] {
         // post_post becomes a char_loc whose 17 bytes run past q, 131 and the filler
         Bytes gf = SmallGf();
         std::size_t end = gf.size();
         while (gf[end - 1] == 223) --end;
         return WithByte(gf, end - 6, 245);
     },
     "the file ends inside a command"},
    {"LocatorTwice",
     [] {
         GfBuilder gf;
         gf.Boc(1, 0, 0, 0, 0).Paint(0).Paint(1).Eoc().CharLoc0(1, 1, 1).CharLoc0(1, 1, 1);
         return gf.Finish();
     },
     "a second locator for character 1"},
    {"UnexpectedCommandInThePostamble",
     [] {
         const Bytes gf = SmallGf();
         return WithByte(gf, PostOffset(gf) + 37, 250);
     },
     "unexpected command 250 in the postamble"},
    {"CharacterWithoutLocator",
     [] {
         GfBuilder gf;
         gf.Boc(300, 0, 0, 0, 0).Paint(0).Paint(1).Eoc().CharLoc0(45, 1, 1);
         return gf.Finish();
     },
     "no character locator for character 300"},
    {"UnexpectedCommandBetweenCharacters",
     [] {
         GfBuilder gf;
         gf.Raw({251});
         return gf.Finish();
     },
     "unexpected command 251 between characters"},
    {"UnexpectedCommandInACharacter", [] { return OneCharacter({2, 255}); }, "unexpected command 255 in character 1"},
    {"BocInsideACharacter", [] { return OneCharacter({2, 67}); }, "unexpected command 67 in character 1"},
    {"SpecialLongerThanTheFile",
     [] {
         GfBuilder gf;
         gf.Raw({239, 200, 'x'});
         return gf.Finish();
     },
     "the file ends inside a command"},
    {"CharacterNeverEnds",
     [] {
         GfBuilder gf;
         gf.Boc(1, 0, 0, 0, 0).Paint(1).CharLoc0(1, 1, 1);
         return gf.Finish();
     },
     "unexpected command 248 in character 1"},
    {"RowsButNoColumns", [] { return OneCharacter({4, 64, 0}); }, "character 1 has rows but no columns"},
    // gftopk packs these two: the offset 2^31 wrapped round to -2^31; and a limit of ours, far
    // beyond any glyph, so that a few bytes of skips cannot claim gigabytes
    {"TooFarFromTheOrigin", [] { return OneCharacter({0, 2}, -0x7FFFFFFF - 1); }, "character 1 lies too far from its origin",
     Gftopk::Packs},
    {"MoreRowsThanAnyGlyph",
     [] { return OneCharacter({73, 0xFF, 0xFF, 0xFF, 73, 0xFF, 0xFF, 0xFF, 74, 1}); },
     "character 1 has too many rows and runs", Gftopk::Packs},
    {"MorePixelsThanAPkReaderCounts",
     [] {
         Bytes commands = {0, 66, 0x7F, 0xFF, 0xFF};  // black from the left, 2^23 - 1 wide
         for (int row = 0; row < 300; ++row) commands.insert(commands.end(), {74, 1});
         return OneCharacter(commands);
     },
     "is too large: 8388607 x 301 pixels", Gftopk::NotRun},
    // The box spans 2^31 columns or more: gftopk crashes or never ends; at one column fewer it packs
    {"WiderThanGftopkCounts",
     [] {
         GfBuilder gf;
         gf.Boc(1, -0x7FFFFFFF, 0, 0, 3).Raw({0, 2}).Eoc().CharLoc0(1, 4, 0x40000);
         return gf.Finish();
     },
     "character 1 spans more columns than gftopk counts (min_m -2147483647, max_m 0)", Gftopk::Fails},
    {"NeverEndingForGftopk",
     [] {
         GfBuilder gf;
         gf.Boc(1, -100, 0x7FFFFFFF, 0, 3).Raw({0, 2}).Eoc().CharLoc0(1, 4, 0x40000);
         return gf.Finish();
     },
     "spans more columns than gftopk counts", Gftopk::Fails},
    {"RunTooLongForAPackedNumber",
     [] {
         Bytes commands = {0, 66, 0xFF, 0xFF, 0xFF};
         for (int i = 0; i < 16; ++i) commands.insert(commands.end(), {0, 66, 0xFF, 0xFF, 0xFF});
         return OneCharacter(commands);
     },
     "has a run of 285212655 pixels, too long for a PK file", Gftopk::NotRun},
};

class PkMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(PkMalformed, RefusedWithAClearError) {
    const Malformed& c = GetParam();
    const Bytes gf = c.make();
    testing::TempDir dir;
    const std::string gfPath = dir.File("bad.gf");
    testing::WriteFile(gfPath, std::string(gf.begin(), gf.end()));

    const std::optional<std::string> error = testing::ErrorOf([&] { WritePkFile(gfPath, dir.File("bad.pk")); });
    ASSERT_TRUE(error.has_value()) << "accepted";
    EXPECT_EQ(error->rfind(gfPath + ": Bad GF file: ", 0), 0u) << *error;
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.pk")));

    if (c.gftopk == Gftopk::NotRun) {
        EXPECT_NE(testing::RunTool("gftype", {gfPath}).output.find("!"), std::string::npos) << "gftype found no fault";
        return;
    }
    if (c.gftopk == Gftopk::Fails) {
        const testing::ToolRun stopped = testing::RunTool("timeout", {"2", "gftopk", gfPath, dir.File("gftopk.pk")});
        EXPECT_NE(stopped.exitCode, 0) << "gftopk packed it";
        return;
    }
    const testing::ToolRun gftopk = testing::GfToPk(gfPath, dir.File("gftopk.pk"));
    if (c.gftopk == Gftopk::Refuses)
        EXPECT_NE(gftopk.exitCode, 0) << "gftopk packed it";
    else
        EXPECT_EQ(gftopk.exitCode, 0) << gftopk.output << gftopk.errors;
}

INSTANTIATE_TEST_SUITE_P(Files, PkMalformed, ::testing::ValuesIn(kMalformed), [](const auto& param) { return param.param.name; });

// Every cut of a whole file is refused, never read past its end; gftopk refuses each too. Only
// the last three bytes, which hold filler, are never looked at.
TEST(PkTruncated, EveryPrefixRefused) {
    const Bytes gf = SmallGf();
    testing::TempDir dir;
    for (std::size_t length = gf.size() - 3; length < gf.size(); ++length)
        testing::ExpectPacksAsGftopk(Bytes(gf.begin(), gf.begin() + static_cast<std::ptrdiff_t>(length)), dir.Path().string());
    for (std::size_t length = 0; length < gf.size() - 3; ++length) {
        const Bytes cut(gf.begin(), gf.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(testing::ErrorOf([&] { PackGfFile(cut); }).has_value()) << "accepted the first " << length << " bytes";
        const std::string path = dir.File("cut.gf");
        testing::WriteFile(path, std::string(cut.begin(), cut.end()));
        EXPECT_NE(testing::GfToPk(path, dir.File("cut.pk")).exitCode, 0) << "gftopk packed the first " << length << " bytes";
    }
}

TEST(PkWriteFile, FailureLeavesAnExistingPkFileAsItWas) {
    testing::TempDir dir;
    const Bytes gf = SmallGf();
    testing::WriteFile(dir.File("font.gf"), std::string(gf.begin(), gf.end() - 8));
    testing::WriteFile(dir.File("font.pk"), "old");
    EXPECT_TRUE(testing::ErrorOf([&] { WritePkFile(dir.File("font.gf"), dir.File("font.pk")); }).has_value());
    EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("font.pk")), "old");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"font.gf", "font.pk"}));

    EXPECT_EQ(testing::ErrorOf([&] { WritePkFile(dir.File("missing.gf"), dir.File("font.pk")); }),
              "Unable to open " + dir.File("missing.gf") + ": No such file or directory");
    EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("font.pk")), "old");
}

}  // namespace
}  // namespace rastrum
