// Installing into a TEXMF tree of the test's own (TEXMFHOME) and making fonts on demand, checked
// by the real kpsewhich, plain TeX, dvipng and the TeX tools that read PK and TFM files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

#include "support/fake_rasterizer.h"
#include "support/installed_faces.h"
#include "support/recording_sinks.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "texmf/face_record.h"
#include "texmf/font_map.h"
#include "texmf/install.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Installs fonts and makes them on demand inside a temporary tree, then judges the outcome by the
// files left on disk and by what real TeX programs say of them. On-demand making depends on the
// font map: a line there, written by an install or by the test itself, names the face to convert.
// The helpers turn folders and tool output into values that can be compared, and the fixture keeps
// the environment pointed at the temporary tree while the tools run.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    // Given an error code, the iterator over a folder that does not exist starts at its end
    // instead of throwing, so such a folder yields an empty list.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting lets callers compare the result with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
}

// pktype reads the PK file to its end; returns the character codes it lists.
std::set<int> ExpectPkReads(const fs::path& pk) {
    const testing::ToolRun type = testing::PkType(pk.string());
    EXPECT_EQ(type.exitCode, 0) << pk;
    // The exit status is not relied on alone: a complaint in the listing fails the check too.
    EXPECT_EQ(type.output.find("Bad "), std::string::npos) << type.output;
    std::set<int> codes;
    std::istringstream listing(type.output);
    for (std::string line; std::getline(listing, line);)
        if (const std::size_t at = line.find("Character = "); at != std::string::npos)
            codes.insert(std::stoi(line.substr(at + 12)));
    return codes;
}

// Converts the TFM file back to a property list. The design size is compared with 10.0, so this
// suits only fonts installed at 10 pt.
void ExpectTfmReads(const fs::path& tfm) {
    const testing::ToolRun back = testing::TfToPl(tfm.string());
    EXPECT_EQ(back.exitCode, 0) << tfm << back.errors;
    // A warning on the error stream counts as a failure even when the tool ends with status 0.
    EXPECT_EQ(back.errors, "") << tfm;
    EXPECT_NE(back.output.find("(DESIGNSIZE R 10.0)"), std::string::npos) << back.output.substr(0, 300);
}

// What dvipng or TeX said that means a font or a glyph was not there.
bool ComplainsOfFonts(const std::string& said) {
    // A plain, case-sensitive search: one of these phrases anywhere in the text is enough.
    for (const char* complaint : {"dvipng warning", "not found", "unable", "failed", "not loadable", "Missing character"})
        if (said.find(complaint) != std::string::npos) return true;
    return false;
}

// Adds the steps that several tests share: installing the usual font, typesetting a page in the
// work folder and looking a file up as TeX would.
class TexmfTree : public TreeOfItsOwn {
protected:
    // Messages are dropped here; a test that looks at them calls Install itself.
    std::vector<std::string> InstallDejaVuSerif10() {
        testing::RecordingMessages messages;
        PosixProcessStarter starter;
        return Install(DejaVuSerif10(), messages, starter);
    }

    // Runs plain TeX on `body` in the work folder; returns the DVI file's name.
    std::string Typeset(const std::string& body) {
        // The closing \bye is added here, so `body` must not end the document itself.
        testing::WriteFile((work / "page.tex").string(), body + "\n\\bye\n");
        const testing::ToolRun tex = testing::RunTool("tex", {"-interaction=nonstopmode", "page.tex"}, work.string());
        EXPECT_EQ(tex.exitCode, 0) << tex.output;
        // A missing character does not make TeX fail, and plain TeX notes it in the log alone, so
        // the log is searched as well as the exit status checked.
        EXPECT_FALSE(ComplainsOfFonts(testing::ReadFile((work / "page.log").string())));
        return "page.dvi";
    }

    // With making switched off for both kinds of file, an answer means the file is already there;
    // if it is not found the result is empty.
    std::string Kpsewhich(const std::string& file) {
        return Trimmed(testing::RunTool("kpsewhich", {"-no-mktex=pk", "-no-mktex=tfm", file}).output);
    }
};

TEST_F(TexmfTree, AnInstalledFontIsFoundByKpathseaAndTypesetByTexAndDvipng) {
    testing::WriteFile((home / "ls-R").string(), "% ls-R -- filename database for kpathsea; do not change this line.\n");
    InstallDejaVuSerif10();

    const fs::path tfm = TfmPath(home, "dvsr10"), pk = PkPath(home, "dvsr10", 600);
    EXPECT_EQ(Kpsewhich("dvsr10.tfm"), tfm.string());
    EXPECT_EQ(Kpsewhich("dvsr10.600pk"), pk.string());
    ExpectTfmReads(tfm);
    EXPECT_NE(ExpectPkReads(pk).count('R'), 0u);
    const fs::path names = DvipsEncodingPath(home, "dvsr10");
    EXPECT_EQ(FilesUnder(home),
              (std::vector<fs::path>{names, FontMapPath(home), pk, FaceRecordPath(home, "dvsr10"), tfm, home / "ls-R"}));
    EXPECT_EQ(Kpsewhich("dvips-dvsr10.enc"), names.string());
    EXPECT_NE(testing::ReadFile((home / "ls-R").string()).find("dvsr10.tfm"), std::string::npos);
    EXPECT_EQ(FilesUnder(tmp), std::vector<fs::path>{});  // the GF and PL files are gone

    const std::string dvi = Typeset("\\font\\x=dvsr10 \\x Rastrum typesets 0123 as TeX does.");
    const testing::ToolRun png = testing::RunTool("dvipng", {"-D", "600", "-Q", "1", dvi}, work.string());
    EXPECT_EQ(png.exitCode, 0);
    EXPECT_FALSE(ComplainsOfFonts(png.output + png.errors)) << png.output << png.errors;
    EXPECT_TRUE(fs::exists(work / "page1.png"));
}

// Each case spoils one option of an otherwise good install and runs it twice: through Install,
// which must throw, and through RunInstall, which must turn the same error into a message and exit
// status 1.
TEST_F(TexmfTree, BadInstallsAreRefusedBeforeAnythingIsWritten) {
    // An ordinary file, below which no folder can be created.
    testing::WriteFile(root.File("plain-file"), "");
    const std::string controlFile = root.File("dv\x01.ttf");  // a path the font map cannot hold
    // The copy is a real font, so only its path can be the reason for the refusal.
    fs::copy_file(*testing::InstalledFaceFile("DejaVu Serif"), controlFile);
    struct Case {
        std::string what;
        InstallOptions options;
        std::string said;
    };
    std::vector<Case> cases;
    // Starts from good options each time, so the change made is the only reason to refuse.
    // `change` is auto because each lambda has a type of its own.
    const auto with = [&](std::string what, auto change, std::string said) {
        InstallOptions options = DejaVuSerif10();
        change(options);
        cases.push_back({std::move(what), options, std::move(said)});
    };
    with("blank in the name", [](InstallOptions& o) { o.texName = "dv sr10"; }, "a blank");
    with("slash in the name", [](InstallOptions& o) { o.texName = "dv/sr10"; }, "\"/\"");
    with("tree under a file", [&](InstallOptions& o) { o.texmf = root.File("plain-file") + "/texmf"; },
         "Cannot write to the TEXMF tree");
    // The test's own tree is empty here, so the clash has to be found among the fonts TeX already
    // knows elsewhere.
    with("a TeX font of that name", [](InstallOptions& o) { o.texName = "cmr10"; }, "exists already");
    if (::geteuid() != 0) {  // the superuser writes anywhere
        fs::create_directories(root.Path() / "read-only");
        // The folder can be listed and entered but not written to.
        fs::permissions(root.Path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        with("read-only tree", [&](InstallOptions& o) { o.texmf = root.File("read-only"); }, "Cannot write to the TEXMF tree");
    }
    with("no such face", [](InstallOptions& o) { o.font = "No Such Face Rastrum"; }, "Font not found: No Such Face Rastrum");
    with("a style the font file lacks", [](InstallOptions& o) {
        o.font = *testing::InstalledFaceFile("DejaVu Serif");
        o.style = "Oblique";
    }, "Style Oblique not found in");
    with("a control character in the font file's path", [&](InstallOptions& o) { o.font = controlFile; },
         "A control character");
    with("no such code table", [&](InstallOptions& o) { o.codeTable = root.File("missing.ctf"); }, "missing.ctf");

    for (const Case& c : cases) {
        testing::RecordingMessages messages;
        PosixProcessStarter starter;
        const std::optional<std::string> error = testing::ErrorOf([&] { Install(c.options, messages, starter); });
        // Ends the test here if nothing was thrown, as the text is dereferenced below.
        ASSERT_TRUE(error) << c.what;
        EXPECT_NE(error->find(c.said), std::string::npos) << c.what << ": " << *error;
        EXPECT_EQ(RunInstall(c.options, messages), 1) << c.what;
        // The same sink served both calls, so the message RunInstall showed is the last one.
        EXPECT_EQ(messages.shown.back().text, *error) << c.what;
    }
    std::error_code ignored;
    // Looked at once, after all the cases. is_empty gives false on an error, so a tree that had
    // vanished would fail here too.
    EXPECT_TRUE(fs::is_empty(home, ignored));
}

// Goes through three states of the tree: a map line marked as Rastrum's, which may be replaced;
// the same font without the mark; and font files with no map line. The last two must be refused.
TEST_F(TexmfTree, OnlyFontsRastrumMadeAreReplaced) {
    InstallDejaVuSerif10();
    const fs::path map = FontMapPath(home);
    // A comment and another font's line are added by hand; the next install has to keep both as
    // they are.
    testing::WriteFile(map.string(), testing::ReadFile(map.string()) + "% kept\nother family=Foo size=9\n");
    InstallOptions again = DejaVuSerif10();
    // 600 dpi x 1200/1000 = 720 dpi, the only resolution the second install makes.
    again.magnifications = {1200};
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    Install(again, messages, starter);
    EXPECT_FALSE(fs::exists(PkPath(home, "dvsr10", 600)));  // the old install's resolution
    ExpectPkReads(PkPath(home, "dvsr10", 720));
    const std::string text = testing::ReadFile(map.string());
    EXPECT_NE(text.find("% kept\nother family=Foo size=9\n"), std::string::npos) << text;

    testing::WriteFile(map.string(), "dvsr10 family=\"DejaVu Serif\" size=10\n");  // not marked as Rastrum's
    const std::optional<std::string> error = testing::ErrorOf([&] { Install(again, messages, starter); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("that Rastrum did not make"), std::string::npos) << *error;
    // A refused install leaves the map as it was, to the byte.
    EXPECT_EQ(testing::ReadFile(map.string()), "dvsr10 family=\"DejaVu Serif\" size=10\n");

    fs::remove(map);  // files of that name but no map line
    // The TFM and PK files of the installs above are still there, but with the map gone nothing
    // marks them as Rastrum's.
    EXPECT_NE(testing::ErrorOf([&] { Install(again, messages, starter); }), std::nullopt);
}

// The checksum follows the code table's bytes, not only its path: the font installed again after
// its table was changed in place is another font, so a driver tells its TFM file from a PK file
// of the old table.
TEST_F(TexmfTree, AFontWhoseCodeTableChangedInPlaceGetsAnotherChecksum) {
    const std::string table = root.File("table.ctf");
    std::vector<std::uint32_t> checksums;
    for (const char* content : {"[Encoding]\nc65=-1\n", "[Encoding]\nc66=-1\n"}) {
        testing::WriteFile(table, content);
        InstallOptions options = DejaVuSerif10();
        options.codeTable = table;
        testing::RecordingMessages messages;
        PosixProcessStarter starter;
        Install(options, messages, starter);
        const std::uint32_t checksum = testing::TfmChecksum(TfmPath(home, "dvsr10").string());
        EXPECT_NE(checksum, 0u) << content;
        EXPECT_EQ(testing::PkChecksum(PkPath(home, "dvsr10", 600).string()), checksum) << content;
        checksums.push_back(checksum);
    }
    EXPECT_NE(checksums[0], checksums[1]);
}

TEST_F(TexmfTree, AFontFileWhosePathHoldsBlanksAndQuotesIsMadeAgainOnDemand) {
    // Blanks, quotes and a backslash each need care when the path is written to the map as a
    // quoted value.
    const fs::path folder = root.Path() / "my \"fonts\" \\ here";
    fs::create_directories(folder);
    fs::copy_file(*testing::InstalledFaceFile("DejaVu Serif"), folder / "Deja Vu.ttf");
    InstallOptions options = DejaVuSerif10();
    options.font = (folder / "Deja Vu.ttf").string();
    options.texName = "dvfile";
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    Install(options, messages, starter);
    // Reading the map must give back exactly the path that was installed.
    EXPECT_EQ(FontMap::Read(FontMapPath(home)).Find("dvfile")->file, options.font);

    std::ostringstream out;
    // Only 600 dpi was installed, so 300 dpi has to be converted anew, from the font file at the
    // path kept in the map.
    ASSERT_EQ(MktexPk({"--dpi", "300", "dvfile"}, messages, out), 0);
    EXPECT_EQ(out.str(), PkPath(home, "dvfile", 300).string() + "\n");
    EXPECT_NE(ExpectPkReads(PkPath(home, "dvfile", 300)).count('R'), 0u);
    // A path the caller cannot be told of is no success.
    EXPECT_EQ(MktexPk({"--dpi", "300", "dvfile", ">&987"}, messages, out), 1);
    // The extra argument asks for the path on descriptor 987, which the test never opened, so the
    // command fails although the PK file exists.
    EXPECT_NE(messages.shown.back().text.find("Cannot write the path"), std::string::npos);
}

// Keys are paths relative to `folder`, so two snapshots are equal only if the same files hold the
// same bytes.
std::map<fs::path, std::string> ContentsUnder(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const fs::path& file : FilesUnder(folder)) contents[file.lexically_relative(folder)] = testing::ReadFile(file.string());
    return contents;
}

// Keeps the calls in order of arrival. The vector has no lock, so calls of Advance must not
// overlap.
class RecordingBatchProgress final : public BatchProgress {
public:
    void Advance(int done, int total) override { steps.emplace_back(done, total); }
    void Finish() override { ++finished; }
    std::vector<std::pair<int, int>> steps;
    int finished = 0;
};

// Three sizes at three magnifications, made once one after another and once side by side, with
// the same time in the GF files (gftopk copies it into the PK file's comment).
TEST_F(TexmfTree, ABatchMadeSideBySideWritesByteForByteWhatOneThreadWrites) {
    InstallOptions options = DejaVuSerif10();
    options.sizes = {8, 10, 12};
    options.texName = "dvsr";
    options.magnifications = {1000, 1200, 2488};
    const testing::FixedClock clock;
    std::map<int, std::map<fs::path, std::string>> made;
    std::map<int, std::vector<Message>> said;
    for (int threads : {1, 4}) {
        options.threads = threads;
        testing::RecordingMessages messages;
        RecordingBatchProgress progress;
        PosixProcessStarter starter;
        Install(options, messages, starter, progress, clock);
        made[threads] = ContentsUnder(home);
        said[threads] = messages.shown;
        EXPECT_EQ(progress.steps.back(), std::make_pair(9, 9)) << threads;
        EXPECT_EQ(progress.finished, 1);
        EXPECT_TRUE(fs::is_empty(tmp)) << threads;
    }
    EXPECT_EQ(made[4], made[1]);
    EXPECT_EQ(said[4], said[1]);
    EXPECT_EQ(said[1], std::vector<Message>{});  // no word of the code table none was asked for
    // per size a TFM and its face's record, three PK files and dvips's names; the map
    EXPECT_EQ(made[1].size(), 3 * (2 + 3 + 1) + 1u);
    for (const auto& [file, bytes] : made[4]) {
        if (file.extension() == ".pk") {
            EXPECT_NE(ExpectPkReads(home / file).count('R'), 0u) << file;
        } else if (file.extension() == ".tfm") {
            const testing::ToolRun back = testing::TfToPl((home / file).string());
            EXPECT_EQ(back.exitCode, 0) << file;
            EXPECT_EQ(back.errors, "") << file;
        }
    }
    for (int dpi : {600, 720, 1493}) EXPECT_TRUE(fs::exists(PkPath(home, "dvsr12", dpi))) << dpi;
}

// 73 pt at 32767 dpi does not fit the engine's 16-bit render height (an em of 33108 pixels): its
// conversions fail while those of the other sizes run beside them. The small test face keeps the
// other conversions quick at that resolution.
TEST_F(TexmfTree, AFailedConversionEndsTheBatchAndLeavesTheTreeAsItWas) {
    InstallDejaVuSerif10();
    const std::map<fs::path, std::string> before = ContentsUnder(home);
    InstallOptions options = DejaVuSerif10();
    options.font = std::string(RASTRUM_TEST_FONTS) + "/RastrumTestTiny.ttf";
    options.style.clear();
    options.sizes = {10, 73, 12};
    options.texName = "dvsr";
    options.dpi = 32767;
    options.magnifications = {1000, 1200};
    options.replace = true;  // another face under dvsr10's name
    for (int threads : {1, 4}) {
        options.threads = threads;
        testing::RecordingMessages messages;
        PosixProcessStarter starter;
        const std::optional<std::string> error = testing::ErrorOf([&] { Install(options, messages, starter); });
        EXPECT_EQ(error, kIntegerOverflow) << threads;
        EXPECT_EQ(ContentsUnder(home), before) << threads;
        EXPECT_FALSE(fs::exists(PkFolder(home, "dvsr12"))) << threads;
        EXPECT_TRUE(fs::is_empty(tmp)) << threads;
    }
}

// A map line whose face is gone: mktexpk says so and ends with exit status 1, printing no path.
TEST_F(TexmfTree, AFontWhoseFaceIsMissingFailsWithAMessage) {
    // The map is written by hand, because Install refuses a face it cannot find. Its folder has to
    // exist before the file can be written.
    fs::create_directories(FontMapPath(home).parent_path());
    testing::WriteFile(FontMapPath(home).string(),
                       "ghost10 family=\"No Such Face Rastrum\" size=10 made-by=rastrum\n"
                       "lost10 file=\"" + root.File("gone.ttf") + "\" index=0 size=10 made-by=rastrum\n"
                       "blank10 size=10\n");
    // In turn: a family that is not installed, a font file that does not exist, and a line with
    // neither family nor file.
    for (const auto& [name, said] : std::vector<std::pair<std::string, std::string>>{
             {"ghost10", "No Such Face Rastrum"}, {"lost10", "gone.ttf"}, {"blank10", "names no face"}}) {
        testing::RecordingMessages messages;
        std::ostringstream out;
        // The arguments are in the form kpathsea uses; a magnification of 1+0/600 is 1, so 600 dpi
        // stays 600.
        EXPECT_EQ(MktexPk({"--mfmode", "/", "--bdpi", "600", "--mag", "1+0/600", "--dpi", "600", name}, messages, out), 1);
        EXPECT_EQ(out.str(), "");
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_NE(messages.shown[0].text.find(said), std::string::npos) << messages.shown[0].text;
        // The TFM file is made from the same face, so mktextfm has to fail as well.
        EXPECT_EQ(MktexTfm({name}, messages, out), 1);
    }
    // Neither command left anything in the tree besides the map.
    EXPECT_EQ(FilesUnder(home), std::vector<fs::path>{FontMapPath(home)});
}

// dvipng without FreeType, so that cmr10 too is a PK font that TeX's own mktexpk makes; its
// default oversampling asks for 2400 dpi times each font's magnification.
testing::ToolRun Dvipng(const fs::path& work, const std::string& dvi, const std::string& output) {
    return testing::RunTool("dvipng", {"--freetype0", "-D", "600", "-o", output, dvi}, work.string());
}

TEST_F(TexmfTree, DriversHaveMissingResolutionsMadeOnDemandAndOtherFontsByTexsOwnTools) {
    InstallDejaVuSerif10();
    // Holds the changed PATH until the test ends; dvipng and the commands below run while it is in
    // force.
    std::optional<testing::ScopedEnvironment> path;
    const fs::path wrappers = PutWrappersFirstInPath(root.Path() / "rastrum", path);
    // Wide letters too (M, W, @): at 3456 dpi their bitmaps are large.
    const std::string text = "Hello, Rastrum! MWQ@ gets every glyph.";
    // The first two fonts are Rastrum's at sizes with no PK file yet, 1.3 and 1.44 times the
    // design size. cmr10 has no line in the map, so TeX's own tools have to make it.
    const std::string dvi = Typeset("\\font\\a=dvsr10 at 13pt \\a " + text + "\\par\\font\\b=dvsr10 scaled\\magstep2 \\b " +
                                    text + "\\par\\font\\c=cmr10 \\c Computer Modern");

    // Both runs find the same files missing at about the same time, so the fonts are made side by
    // side. Different output names keep the pictures apart in the shared work folder.
    std::future<testing::ToolRun> first = std::async(std::launch::async, [&] { return Dvipng(work, dvi, "a%d.png"); });
    std::future<testing::ToolRun> second = std::async(std::launch::async, [&] { return Dvipng(work, dvi, "b%d.png"); });
    for (std::future<testing::ToolRun>* run : {&first, &second}) {
        // Waits for the run to end and passes on an exception thrown in its thread.
        const testing::ToolRun png = run->get();
        EXPECT_EQ(png.exitCode, 0) << png.errors;
        EXPECT_FALSE(ComplainsOfFonts(png.output + png.errors)) << png.output << png.errors;
    }
    EXPECT_TRUE(fs::exists(work / "a1.png") && fs::exists(work / "b1.png"));

    std::set<int> shown;
    // A blank is set as space between words, not as a character. The cast keeps the codes from
    // being negative.
    for (char c : text)
        if (c != ' ') shown.insert(static_cast<unsigned char>(c));
    for (int dpi : {3120, 3456}) {  // 2400 x 13/10 and 2400 x 1.2^2
        const fs::path pk = PkPath(home, "dvsr10", dpi);
        ASSERT_TRUE(fs::exists(pk)) << pk;
        const std::set<int> codes = ExpectPkReads(pk);
        // Each character on the page needs its bitmap at this resolution, the wide ones included.
        for (int code : shown) EXPECT_TRUE(codes.count(code)) << "character " << code << " missing at " << dpi << " dpi";
    }
    std::vector<fs::path> cmr10;  // TeX's own mktexpk names its files cmr10.2400pk or dpi2400/cmr10.pk
    // Searched from the root of the temporary folder, because the place depends on how TeX's own
    // tools are set up.
    for (const fs::path& file : FilesUnder(root.Path()))
        if (file.filename() == "cmr10.2400pk" || file.filename() == "cmr10.pk") cmr10.push_back(file);
    ASSERT_EQ(cmr10.size(), 1u);
    EXPECT_NE(cmr10[0].string().find("2400"), std::string::npos);
    // A font that Rastrum did not make has no place in the tree it installs into.
    EXPECT_EQ(cmr10[0].string().find(home.string()), std::string::npos);
    ExpectPkReads(cmr10[0]);

    // The commands themselves, as kpathsea runs them: the file's path is the last line.
    const testing::ToolRun pk = testing::RunTool((wrappers / "mktexpk").string(),
                                                 {"--mfmode", "/", "--bdpi", "600", "--mag", "1+150/600", "--dpi", "750", "dvsr10"});
    EXPECT_EQ(pk.exitCode, 0) << pk.errors;
    // 600 dpi x (1 + 150/600) = 750 dpi, which agrees with --dpi. Only the last line is compared,
    // so other output may come before it.
    EXPECT_EQ(LastLine(pk.output), PkPath(home, "dvsr10", 750).string());
    ExpectPkReads(PkPath(home, "dvsr10", 750));
    testing::RecordingMessages messages;
    std::ostringstream out;
    // In a folder named by --destdir the resolution goes into the file name, so 700 and 900 dpi
    // can lie side by side.
    ASSERT_EQ(MktexPk({"--dpi", "700", "--destdir", root.File("dest"), "dvsr10"}, messages, out), 0);
    ASSERT_EQ(MktexPk({"--dpi", "900", "--destdir", root.File("dest"), "dvsr10"}, messages, out), 0);
    // Options may also be written with an equals sign; without --destdir the file goes into the
    // tree.
    ASSERT_EQ(MktexPk({"--bdpi=600", "--dpi=800", "dvsr10"}, messages, out), 0);
    // `out` was not emptied between the three calls, so it holds their paths in order, one to a
    // line.
    EXPECT_EQ(out.str(), root.File("dest") + "/dvsr10.700pk\n" + root.File("dest") + "/dvsr10.900pk\n" +
                             PkPath(home, "dvsr10", 800).string() + "\n");
    for (const char* dpi : {"700", "900"}) {  // each file at its own resolution
        const std::string file = root.File("dest") + "/dvsr10." + dpi + "pk";
        ExpectPkReads(file);
        EXPECT_NE(testing::PkType(file).output.find("(" + std::string(dpi) + " dpi)"), std::string::npos) << file;
    }
    ExpectPkReads(PkPath(home, "dvsr10", 800));

    // With the TFM file gone, mktextfm has to make it again from the map line. The name is given
    // with its extension here, and without it in the test above.
    fs::remove(TfmPath(home, "dvsr10"));
    const testing::ToolRun tfm = testing::RunTool((wrappers / "mktextfm").string(), {"dvsr10.tfm"});
    EXPECT_EQ(tfm.exitCode, 0) << tfm.errors;
    // Unlike with mktexpk above, the whole output is compared: the path and nothing else.
    EXPECT_EQ(Trimmed(tfm.output), TfmPath(home, "dvsr10").string());
    ExpectTfmReads(TfmPath(home, "dvsr10"));
    // Neither the runs side by side nor the single commands left temporary files.
    EXPECT_EQ(FilesUnder(tmp), std::vector<fs::path>{});
}

}  // namespace
}  // namespace rastrum::texmf
