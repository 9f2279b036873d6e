// Which fonts of a LaTeX family pdfTeX and dvipdfmx take from the face's outlines, and how the
// maps name the face: a table of cases over DejaVu Serif, kpsewhich's answers scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/face_acceptance.h"
#include "support/installed_faces.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "texmf/font_encodings.h"
#include "texmf/tex_installation_files.h"
#include "texmf/outline_maps.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// A collection of two faces, both the face of `ttf`: the header, then the face with its table
// offsets moved past it.
void WriteCollectionOf(const std::string& ttf, const fs::path& ttc) {
    std::string face = testing::ReadFile(ttf);
    constexpr std::uint32_t kHeader = 20;  // 'ttcf', version, count, two offsets
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(face[at]) << 8 | static_cast<unsigned char>(face[at + 1])); };
    const auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    };
    const std::uint32_t tables = u16(4);
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::size_t record = 12 + 16 * t + 8;  // the record's offset field
        const std::uint32_t offset = u16(record) << 16 | u16(record + 2);
        put32(face, record, offset + kHeader);
    }
    std::string header(kHeader, '\0');
    std::memcpy(header.data(), "ttcf", 4);
    put32(header, 4, 0x00010000);
    put32(header, 8, 2);
    put32(header, 12, kHeader);
    put32(header, 16, kHeader);
    std::ofstream(ttc, std::ios::binary) << header << face;
}

struct Case {
    std::string what;
    GlyphShape shape;
    bool collection = false;
    std::string kpsewhichSays;  // "FACE": the face's own file
    std::string pdftex;  // the map lines
    std::string dvipdfmx;
    bool linked = false;
};

TEST(OutlineRoute, EachFontGetsTheLinesItsOutlinesCanGive) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    const testing::TempDir folder;
    const fs::path tree = folder.Path() / "texmf";
    const fs::path collection = folder.Path() / "DejaVuSerif.ttc";
    WriteCollectionOf(*serif, collection);
    const std::string link = "rastrum-dvs-DejaVuSerif.ttf";
    const std::vector<Case> cases = {
        {"found by its name", {}, false, "FACE", "dvsmnt1 DejaVuSerif <rastrum-dvsmnt1.enc <DejaVuSerif.ttf\n",
         "dvsmnt1 rastrum-dvsmnt1.enc DejaVuSerif.ttf\n", false},
        {"slanted", {1.0 / 6, 1.0, false}, false, "FACE", "", "dvsmnt1 rastrum-dvsmnt1.enc DejaVuSerif.ttf -s 0.166667\n", false},
        {"extended", {0.0, 1.2, false}, false, "FACE", "", "dvsmnt1 rastrum-dvsmnt1.enc DejaVuSerif.ttf -e 1.2\n", false},
        {"small capitals", {0.0, 1.0, true}, false, "FACE", "", "", false},
        {"not found by its name", {}, false, "", "dvsmnt1 DejaVuSerif <rastrum-dvsmnt1.enc <" + link + "\n",
         "dvsmnt1 rastrum-dvsmnt1.enc " + link + "\n", true},
        {"another file of its name found", {}, false, "/elsewhere/DejaVuSerif.ttf",
         "dvsmnt1 DejaVuSerif <rastrum-dvsmnt1.enc <" + link + "\n", "dvsmnt1 rastrum-dvsmnt1.enc " + link + "\n", true},
        {"in a collection", {}, true, "FACE", "", "", false},
    };
    const auto t1 = std::make_shared<const Encoding>(ReadEncodingOfTexInstallation("T1"));
    for (const Case& c : cases) {
        FontMapEntry entry;
        entry.texName = "dvsmnt1";
        entry.shape = c.shape;
        SelectedFont font;
        font.file = c.collection ? collection.string() : *serif;
        font.encoding = t1;
        testing::RecordingStarter starter;
        const std::string found = c.kpsewhichSays == "FACE" ? font.file : c.kpsewhichSays;
        starter.outputs["kpsewhich"] = {0, found.empty() ? "" : found + "\n"};
        const OutlineRoute route = OutlineRouteOf("dvs", tree, {PlannedFont{&entry, &font}}, starter);

        std::string pdftex, dvipdfmx;
        bool linked = false, encoding = false;
        for (const TreeFile& file : route.files) {
            if (file.target == PdftexMapPath(tree, "dvs")) pdftex = file.text.substr(file.text.find('\n') + 1);
            if (file.target == DvipdfmxMapPath(tree, "dvs")) dvipdfmx = file.text.substr(file.text.find('\n') + 1);
            if (file.target == FaceLinkFolder(tree, "dvs") / link) linked = file.linkTo == fs::path(font.file);
            if (file.target == OutlineEncodingPath(tree, "dvsmnt1"))
                encoding = file.text.find("/A /B /C") != std::string::npos && file.text.find("/fi /fl") != std::string::npos;
        }
        EXPECT_EQ(pdftex, c.pdftex) << c.what;
        EXPECT_EQ(dvipdfmx, c.dvipdfmx) << c.what;
        EXPECT_EQ(linked, c.linked) << c.what;
        EXPECT_EQ(encoding, !c.dvipdfmx.empty()) << c.what << ": the encoding file";
        EXPECT_EQ(route.maps.pdftexMap.empty(), c.pdftex.empty()) << c.what;
        EXPECT_EQ(route.maps.dvipdfmxMap.empty(), c.dvipdfmx.empty()) << c.what;
    }
}

// Two faces of one PostScript name in two files, neither found by name: a link each.
TEST(OutlineRoute, TwoFacesOfOneNameGetLinksOfTheirOwn) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    const testing::TempDir folder;
    const fs::path copy = folder.Path() / "DejaVuSerif-copy.ttf";
    fs::copy_file(*serif, copy);
    const auto t1 = std::make_shared<const Encoding>(ReadEncodingOfTexInstallation("T1"));
    FontMapEntry upright, bold;
    upright.texName = "dvsmnt1";
    bold.texName = "dvsbnt1";
    SelectedFont first, second;
    first.file = *serif;
    second.file = copy.string();
    first.encoding = second.encoding = t1;
    testing::RecordingStarter starter;
    starter.outputs["kpsewhich"] = {0, ""};
    const OutlineRoute route =
        OutlineRouteOf("dvs", folder.Path(), {PlannedFont{&upright, &first}, PlannedFont{&bold, &second}}, starter);
    std::map<fs::path, fs::path> links;
    for (const TreeFile& file : route.files)
        if (!file.linkTo.empty()) links[file.target.filename()] = file.linkTo;
    EXPECT_EQ(links, (std::map<fs::path, fs::path>{{"rastrum-dvs-DejaVuSerif.ttf", *serif},
                                                   {"rastrum-dvs-DejaVuSerif-2.ttf", copy}}));
}

// dvips's file for a bitmap font: one PostScript array of 256 names that say what each slot
// stands for, read as dvips reads it (no comment before the array).
TEST(DvipsEncoding, NamesEachSlotByWhatItStandsFor) {
    SlotTexts texts;
    texts['A'] = U"A";
    texts[0x1B] = U"\uFB00";  // ff
    texts[0x80] = U"\u0102";
    texts[0x81] = U"\U0001D400";
    const std::string text = DvipsEncodingText(texts);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.substr(text.size() - 2), "]\n");
    std::size_t names = 0;
    for (char c : text) names += c == '/';
    EXPECT_EQ(names, 256u);
    for (const char* name : {"/uni0041", "/uni00660066", "/uni0102", "/u1D400"})
        EXPECT_NE(text.find(std::string(name) + " "), std::string::npos) << name;
}

// The encoding files are made from faces opened by the rasterizer's one rule (freetype_face.h):
// a face with CFF outlines and a file cut short are refused with the rasterizer's own words.
TEST(FontEncodings, OpenFacesAsTheRasterizerOpensThem) {
    testing::TempDir dir;
    const std::optional<testing::FaceAcceptanceTable> table = testing::FaceAcceptanceCases(dir);
    if (!table) GTEST_SKIP() << testing::FaceAcceptanceMissing();
    auto letters = std::make_shared<Encoding>();  // a TeX encoding of a few letters
    letters->name = "Letters";
    for (const char c : std::string("AVT"))
        letters->table[static_cast<unsigned char>(c)] = {std::string(1, c), {std::u32string(1, static_cast<char32_t>(c))}};
    for (const testing::FaceAcceptance& c : table->cases) {
        SelectedFont font;
        font.file = c.file;
        EXPECT_EQ(testing::ErrorOf([&] { SlotTextsOf(font, ""); }).value_or(""), c.error) << "under code page 1252";
        font.encoding = letters;
        EXPECT_EQ(testing::ErrorOf([&] { OutlineLayoutOf(font); }).value_or(""), c.error) << "under a TeX encoding";
    }
}

}  // namespace
}  // namespace rastrum::texmf
