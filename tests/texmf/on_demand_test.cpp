// Fonts made on demand in the trees of a shared TeX installation: what kpathsea is asked, maps
// and code tables that cannot be used, users who cannot write the tree, ls-R, the cap on sizes,
// and requests that come back to Rastrum. The PK and TFM files made are read by pktype, tftopl
// and the real kpsewhich.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/mktex_command.h"
#include "support/recording_sinks.h"
#include "support/recording_starter.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/installed_faces.h"
#include "support/same_bytes.h"
#include "texmf/face_record.h"
#include "texmf/font_map.h"
#include "texmf/install.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"
#include "texmf/uninstall.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

void ExpectPkReads(const fs::path& pk, int dpi) {
    const testing::ToolRun type = testing::PkType(pk.string());
    EXPECT_EQ(type.exitCode, 0) << pk;
    EXPECT_EQ(type.output.find("Bad "), std::string::npos) << type.output;
    EXPECT_NE(type.output.find("(" + std::to_string(dpi) + " dpi)"), std::string::npos) << type.output.substr(0, 400);
}

std::string KpsewhichPk(const std::string& file) {
    return Trimmed(testing::RunTool("kpsewhich", {"-no-mktex=pk", file}).output);
}

// What kpsewhich prints for AskKpathsea's one run, with these trees and TEXMFVAR, neither
// VARTEXFONTS nor the cap set.
std::string KpsewhichAnswer(const std::string& trees, const std::string& texmfVar) {
    return "TEXMFVAR=" + texmfVar + "\nVARTEXFONTS=$VARTEXFONTS\nRASTRUM_MKTEXPK_MAX_PPEM=$RASTRUM_MKTEXPK_MAX_PPEM\n" +
           trees + "\n";
}

class OnDemand : public TreeOfItsOwn {
protected:
    void InstallDejaVuSerif10() {
        testing::RecordingMessages unseen;
        PosixProcessStarter starter;
        Install(DejaVuSerif10(), unseen, starter);
    }

    void WriteMap(const fs::path& tree, const std::string& lines) {
        fs::create_directories(FontMapPath(tree).parent_path());
        testing::WriteFile(FontMapPath(tree).string(), lines);
    }

    // mktexpk through the fake kpsewhich of `starter`.
    int MktexPkAsked(testing::RecordingStarter& starter, const std::vector<std::string>& arguments) {
        std::ostringstream out;
        const int status = cli::RunMakeTexPk(arguments, messages, out, starter);
        said = out.str();
        return status;
    }

    testing::RecordingMessages messages;
    std::string said;
};

// The PK's bytes after its preamble comment, which holds the time its GF file was made.
std::string PkAfterComment(const fs::path& pk) {
    const std::string bytes = testing::ReadFile(pk.string());
    return bytes.size() < 3 ? bytes : bytes.substr(3 + static_cast<unsigned char>(bytes[2]));
}

// One kpsewhich run tells the trees (kpathsea's order, "!!" taken off), TEXMFVAR, VARTEXFONTS and
// the cap; the fonts of the maps in those trees are made without another.
TEST_F(OnDemand, KpathseaIsAskedOnceForTheTreesAndWhatMktexpkNeeds) {
    InstallDejaVuSerif10();
    testing::RecordingStarter starter;
    starter.outputs["kpsewhich"] = {0, KpsewhichAnswer("!!/nonexistent/tree:" + home.string() + ":/other", "/v")};
    Kpsewhich faked(starter);
    const OnDemandSetup setup = AskKpathsea(faked);
    EXPECT_EQ(setup.trees, (std::vector<fs::path>{"/nonexistent/tree", home, "/other"}));
    EXPECT_EQ(setup.texmfVar, fs::path("/v"));
    EXPECT_EQ(setup.varTexFonts, fs::path());
    EXPECT_EQ(setup.maxPixelsPerEm, kDefaultMaxPixelsPerEm);

    starter.calls.clear();
    ASSERT_EQ(MktexPkAsked(starter, {"--dpi", "300", "dvsr10"}), 0) << messages.shown.back().text;
    EXPECT_EQ(said, PkPath(home, "dvsr10", 300).string() + "\n");
    ExpectPkReads(PkPath(home, "dvsr10", 300), 300);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].command.program, "kpsewhich");
    EXPECT_EQ(starter.calls[0].command.environment, std::vector<std::string>{"TEXMFDBS=/dev/null"});  // no ls-R loaded

    // The real kpsewhich, on the fixture's environment.
    PosixProcessStarter realStarter;
    Kpsewhich real(realStarter);
    const OnDemandSetup asked = AskKpathsea(real);
    EXPECT_NE(std::find(asked.trees.begin(), asked.trees.end(), home), asked.trees.end());
    EXPECT_EQ(asked.texmfVar, root.Path() / "var");
    EXPECT_EQ(asked.varTexFonts, root.Path() / "varfonts");
    const testing::ScopedEnvironment cap(kMaxPixelsPerEmVariable, "1234");
    EXPECT_EQ(AskKpathsea(real).maxPixelsPerEm, 1234);
    const testing::ScopedEnvironment bad(kMaxPixelsPerEmVariable, "12x");
    EXPECT_EQ(testing::ErrorOf([&] { AskKpathsea(real); }),
              "RASTRUM_MKTEXPK_MAX_PPEM=12x is not a whole number of pixels per em");
}

// A map that is a FIFO, a device or too large is passed by with a word, without waiting: a font
// of a later tree is still made, and a font of no readable map goes to TeX's own mktexpk.
TEST_F(OnDemand, AMapThatCannotBeReadIsPassedBy) {
    InstallDejaVuSerif10();
    const fs::path fifoTree = root.Path() / "fifo-tree", zeroTree = root.Path() / "zero-tree";
    fs::create_directories(FontMapPath(fifoTree).parent_path());
    ASSERT_EQ(::mkfifo(FontMapPath(fifoTree).c_str(), 0644), 0);
    fs::create_directories(FontMapPath(zeroTree).parent_path());
    fs::create_symlink("/dev/zero", FontMapPath(zeroTree));
    testing::RecordingStarter starter;
    starter.outputs["kpsewhich"] = {0, KpsewhichAnswer(fifoTree.string() + ":" + zeroTree.string() + ":" + home.string(), "")};
    ASSERT_EQ(MktexPkAsked(starter, {"--dpi", "300", "dvsr10"}), 0);
    EXPECT_EQ(said, PkPath(home, "dvsr10", 300).string() + "\n");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Cannot read the font map " + FontMapPath(fifoTree).string() + ": not a regular file");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);

    // As kpathsea runs it, with the FIFO in TEXMFHOME: TeX's own mktexpk makes cmr10.
    fs::rename(FontMapPath(home), root.Path() / "saved.map");
    fs::rename(FontMapPath(fifoTree), FontMapPath(home));
    std::optional<testing::ScopedEnvironment> path;
    const fs::path wrappers = PutWrappersFirstInPath(root.Path() / "rastrum", path);
    const testing::ToolRun run = testing::RunTool("timeout", {"120", (wrappers / "mktexpk").string(), "--mfmode", "ljfour",
                                                              "--bdpi", "600", "--mag", "1+0/600", "--dpi", "600", "cmr10"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find(": not a regular file"), std::string::npos) << run.errors;
    EXPECT_NE(LastLine(run.output).find("cmr10"), std::string::npos) << run.output;
    EXPECT_EQ(testing::PkType(LastLine(run.output)).exitCode, 0) << run.output;
}

// A code table that is gone, too large or no file: no font and exit status 1, the table named,
// from mktexpk, mktextfm and install alike; the bitmaps would not follow the TFM made with it.
TEST_F(OnDemand, ACodeTableThatCannotBeLoadedMakesNoFont) {
    const std::string large = root.File("large.ctf");
    testing::WriteFile(large, "[Encoding]\n" + std::string((1 << 20) + 10, ';') + "\n");
    for (const std::string& table : {root.File("gone.ctf"), large, root.Path().string()}) {
        WriteMap(home, "dvct10 family=\"DejaVu Serif\" size=10 codetable=\"" + table + "\" made-by=rastrum\n");
        std::ostringstream out;
        testing::RecordingMessages shown;
        EXPECT_EQ(MktexPk({"--dpi", "300", "dvct10"}, shown, out), 1) << table;
        EXPECT_EQ(MktexTfm({"dvct10"}, shown, out), 1) << table;
        EXPECT_EQ(out.str(), "");
        ASSERT_EQ(shown.shown.size(), 2u) << table;
        for (const Message& message : shown.shown)
            EXPECT_EQ(message.text.rfind("Cannot read the code table " + table + ": ", 0), 0u) << message.text;

        InstallOptions options = DejaVuSerif10("dvother");
        options.codeTable = table;
        PosixProcessStarter starter;
        const std::optional<std::string> error = testing::ErrorOf([&] { Install(options, shown, starter); });
        ASSERT_TRUE(error) << table;
        EXPECT_EQ(error->rfind("Cannot read the code table " + table, 0), 0u) << *error;
    }
    std::error_code ignored;
    EXPECT_FALSE(fs::exists(home / "fonts" / "pk", ignored));
    EXPECT_FALSE(fs::exists(home / "fonts" / "tfm", ignored));
}

// A face index beyond 32 bits was read as face 0 and made a font of another face.
TEST_F(OnDemand, AMapLineWithABadNumberIsRefusedWithItsLineNumber) {
    WriteMap(home, "# map\ndvbad file=\"" + std::string(RASTRUM_TEST_FONTS) +
                       "/RastrumTestTiny.ttf\" index=2147483648 size=10 made-by=rastrum\n");
    std::ostringstream out;
    EXPECT_EQ(MktexPk({"--dpi", "300", "dvbad"}, messages, out), 1);
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The line of the TeX font dvbad is not usable: the font map " +
                                          FontMapPath(home).string() +
                                          ", line 2: index=2147483648 is not a whole number from 0 to 2147483647");
    EXPECT_FALSE(fs::exists(home / "fonts" / "pk"));
}

// Above the cap in pixels per em mktexpk makes nothing and says why; at the cap itself it makes
// the font. The cap is a setting.
TEST_F(OnDemand, SizesAboveTheCapAreRefused) {
    InstallDejaVuSerif10();
    testing::WriteFile(FontMapPath(home).string(), testing::ReadFile(FontMapPath(home).string()) +
                                                       "dvsr9 family=\"DejaVu Serif\" size=9 made-by=rastrum\n");
    std::ostringstream out;
    EXPECT_EQ(MktexPk({"--dpi", "14460", "dvsr10"}, messages, out), 1);  // 10 pt x 14460 / 72.27: 2001
    EXPECT_EQ(messages.shown.back().text,
              "The TeX font dvsr10 at 14460 dpi would be 2001 pixels per em, more than the 2000 that mktexpk makes "
              "(RASTRUM_MKTEXPK_MAX_PPEM)");
    EXPECT_FALSE(fs::exists(PkPath(home, "dvsr10", 14460)));
    const testing::ScopedEnvironment cap(kMaxPixelsPerEmVariable, "100");
    const struct {
        const char* font;
        int dpi;
        bool made;
    } cases[] = {
        {"dvsr10", 723, false},  // 100.04 pixels per em
        {"dvsr9", 803, true},    // 9 pt x 803 / 72.27: exactly 100
        {"dvsr10", 722, true},   // 99.9
    };
    for (const auto& c : cases) {
        std::ostringstream printed;
        messages.shown.clear();
        EXPECT_EQ(MktexPk({"--dpi", std::to_string(c.dpi), c.font}, messages, printed), c.made ? 0 : 1)
            << c.font << " " << c.dpi;
        const fs::path pk = PkPath(home, c.font, c.dpi);
        EXPECT_EQ(printed.str(), c.made ? pk.string() + "\n" : "") << c.font << " " << c.dpi;
        if (c.made) {
            if (fs::exists(pk))
                ExpectPkReads(pk, c.dpi);
            else
                ADD_FAILURE() << pk << " was not made";
        } else {
            EXPECT_FALSE(fs::exists(pk)) << c.font << " " << c.dpi;
            ASSERT_FALSE(messages.shown.empty());
            EXPECT_NE(messages.shown.back().text.find("would be 100 pixels per em, more than the 100"), std::string::npos)
                << messages.shown.back().text;
        }
    }
}

// In a tree whose fonts kpathsea finds through ls-R (TEXMFHOME "!!" here, as TEXMFLOCAL is), a
// font made on demand is added to ls-R, so that the next run finds it instead of asking again;
// also when the ls-R's last line has no line end, which stays a line of its own.
TEST_F(OnDemand, AFontMadeInATreeWithAnLsRIsAddedToIt) {
    const fs::path database = home / "ls-R";
    testing::WriteFile(database.string(), "% ls-R -- filename database for kpathsea; do not change this line.\n");
    InstallDejaVuSerif10();  // mktexlsr lists the installed files
    const testing::ScopedEnvironment onlyThroughLsR("TEXMFHOME", "!!" + home.string());
    const testing::ScopedEnvironment databases("TEXMFDBS", home.string());
    ASSERT_EQ(KpsewhichPk("dvsr10.600pk"), PkPath(home, "dvsr10", 600).string());
    const struct {
        int dpi;
        bool endsWithLineEnd;  // the ls-R before the font is made
    } cases[] = {{700, true}, {800, false}};
    int before = 600;  // a font listed before; from the second case on, the last line of ls-R
    for (const auto& c : cases) {
        const std::string listed = Trimmed(testing::ReadFile(database.string()));
        testing::WriteFile(database.string(), listed + (c.endsWithLineEnd ? "\n" : ""));
        std::ostringstream out;
        ASSERT_EQ(MktexPk({"--dpi", std::to_string(c.dpi), "dvsr10"}, messages, out), 0) << messages.shown.back().text;
        EXPECT_EQ(out.str(), PkPath(home, "dvsr10", c.dpi).string() + "\n");
        ExpectPkReads(PkPath(home, "dvsr10", c.dpi), c.dpi);
        const std::string added = "\n./fonts/pk/modeless/rastrum/dvsr10/dpi" + std::to_string(c.dpi) + ":\ndvsr10.pk\n";
        const std::string now = testing::ReadFile(database.string());
        EXPECT_EQ(now.compare(0, listed.size(), listed), 0) << "the lines listed before are changed";
        EXPECT_NE(now.find(added, listed.size()), std::string::npos)
            << "after the lines listed before: " << now.substr(listed.size());
        for (const int dpi : {before, c.dpi})
            EXPECT_EQ(KpsewhichPk("dvsr10." + std::to_string(dpi) + "pk"), PkPath(home, "dvsr10", dpi).string()) << c.dpi;
        before = c.dpi;
    }
}

// A user of a tree that is not theirs (another user as the superuser here; else the tree made
// read-only): the font goes into their TEXMFVAR, or where that cannot be written their
// VARTEXFONTS, where kpathsea finds it for them, and its path is printed. The other user runs a
// copy of rastrum-cli in the test's folder, wherever the build tree lies.
class UnwritableTree : public OnDemand {
protected:
    static constexpr uid_t kOtherUser = 65534;

    void SetUp() override {
        OnDemand::SetUp();
        if (IsSkipped()) return;
        InstallDejaVuSerif10();
        testing::WriteFile(FontMapPath(home).string(), testing::ReadFile(FontMapPath(home).string()) +
                                                           "dvsr12 family=\"DejaVu Serif\" size=12 made-by=rastrum\n");
        if (::geteuid() == 0) {
            fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
            for (const char* folder : {"var", "varfonts", "tmp", "work"})
                ASSERT_EQ(::chown((root.Path() / folder).c_str(), kOtherUser, kOtherUser), 0);
        } else {
            for (const auto& entry : fs::recursive_directory_iterator(home))
                if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
            fs::permissions(home, fs::perms::owner_write, fs::perm_options::remove);
        }
        PutWrappersFirstInPath(root.Path() / "rastrum", path_, Driver::Copied);
        const fs::path driver = root.Path() / "rastrum" / "bin" / "rastrum-cli";
        ASSERT_EQ(AsOtherUser("test", {"-x", driver.string()}).exitCode, 0)
            << "user " << kOtherUser << " cannot reach " << driver << ": TMPDIR must lie where every user may enter";
    }

    void TearDown() override {
        if (::geteuid() != 0 && fs::exists(home))
            for (const auto& entry : fs::recursive_directory_iterator(home))
                if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        if (::geteuid() != 0) fs::permissions(home, fs::perms::owner_write, fs::perm_options::add);
        OnDemand::TearDown();
    }

    // Runs `program` as the other user (as this one when not the superuser), in the work folder.
    testing::ToolRun AsOtherUser(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"--reuid=" + std::to_string(kOtherUser), "--regid=" + std::to_string(kOtherUser),
                                            "--clear-groups", "env", "HOME=" + work.string(), program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (::geteuid() != 0) return testing::RunTool(program, arguments, work.string());
        return testing::RunTool("setpriv", command, work.string());
    }

    std::string Mktex(const std::string& program, const std::vector<std::string>& arguments) {
        const testing::ToolRun run = AsOtherUser((root.Path() / "rastrum/share/rastrum/mktex" / program).string(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return LastLine(run.output);
    }

private:
    std::optional<testing::ScopedEnvironment> path_;
};

TEST_F(UnwritableTree, TheFontGoesWhereKpathseaFindsItForThatUser) {
    const fs::path var = root.Path() / "var";
    const fs::path pk = PkPath(var, "dvsr10", 700);
    EXPECT_EQ(Mktex("mktexpk", {"--mfmode", "/", "--bdpi", "600", "--mag", "1+100/600", "--dpi", "700", "dvsr10"}), pk.string());
    ExpectPkReads(pk, 700);
    EXPECT_EQ(Trimmed(AsOtherUser("kpsewhich", {"-no-mktex=pk", "dvsr10.700pk"}).output), pk.string());
    const fs::path tfm = TfmPath(var, "dvsr12");
    EXPECT_EQ(Mktex("mktextfm", {"dvsr12.tfm"}), tfm.string());
    EXPECT_EQ(testing::TfToPl(tfm.string()).exitCode, 0);
    EXPECT_EQ(Trimmed(AsOtherUser("kpsewhich", {"-no-mktex=tfm", "dvsr12.tfm"}).output), tfm.string());
    EXPECT_FALSE(fs::exists(PkPath(home, "dvsr10", 700)));

    // TEXMFVAR not writable either: VARTEXFONTS.
    const testing::ScopedEnvironment unwritableVar("TEXMFVAR", (home / "var").string());
    const fs::path varFonts = root.Path() / "varfonts" / "pk" / "modeless" / "rastrum" / "dvsr10" / "dpi800" / "dvsr10.pk";
    EXPECT_EQ(Mktex("mktexpk", {"--dpi", "800", "dvsr10"}), varFonts.string());
    ExpectPkReads(varFonts, 800);
    EXPECT_EQ(Trimmed(AsOtherUser("kpsewhich", {"-no-mktex=pk", "dvsr10.800pk"}).output), varFonts.string());
}

// A wrapper of the user's own that calls Rastrum's mktexpk, ahead of Rastrum's on PATH: the
// request handed to TeX's own mktexpk would come back for ever. It comes back once and stops.
TEST_F(OnDemand, ARequestThatComesBackToRastrumIsStopped) {
    std::optional<testing::ScopedEnvironment> path;
    PutWrappersFirstInPath(root.Path() / "rastrum", path);
    const fs::path own = root.Path() / "own";
    fs::create_directories(own);
    testing::WriteFile((own / "mktexpk").string(),
                       "#!/bin/sh\nexec '" + std::string(RASTRUM_MKTEX_DRIVER) + "' mktexpk \"$@\"\n");
    fs::permissions(own / "mktexpk", fs::perms::owner_all);
    const testing::ScopedEnvironment ownFirst("PATH", own.string() + ":" + std::getenv("PATH"));
    const testing::ToolRun run = testing::RunTool("timeout", {"60", (own / "mktexpk").string(), "--dpi", "600", "cmr10"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("The request for cmr10 came back to Rastrum's mktexpk after it was handed to TeX's own"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "");
}

// install "dejavu serif" names the family as fontconfig spells it, as convert does; nothing but
// results on standard output: no pltotf notes, no word of the code table none was asked for.
TEST_F(OnDemand, InstallAndMktexSayOnlyWhatTheCallerReads) {
    const testing::ToolRun install = testing::RunTool(
        RASTRUM_MKTEX_DRIVER, {"install", "dejavu serif", "--size", "10", "--name", "dvsr10", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    EXPECT_EQ(install.output, "");
    for (const char* unseen : {"I had to round", "Codetable"})
        EXPECT_EQ(install.errors.find(unseen), std::string::npos) << install.errors;
    EXPECT_NE(testing::ReadFile(FontMapPath(home).string()).find("dvsr10 family=\"DejaVu Serif\" style=\"\" size=10"),
              std::string::npos);

    std::optional<testing::ScopedEnvironment> path;
    const fs::path wrappers = PutWrappersFirstInPath(root.Path() / "rastrum", path);
    fs::remove(TfmPath(home, "dvsr10"));
    for (const auto& [program, arguments, made] : std::vector<std::tuple<std::string, std::vector<std::string>, fs::path>>{
             {"mktextfm", {"dvsr10"}, TfmPath(home, "dvsr10")},
             {"mktexpk", {"--dpi", "700", "dvsr10"}, PkPath(home, "dvsr10", 700)}}) {
        const testing::ToolRun run = testing::RunTool((wrappers / program).string(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, made.string() + "\n");
        EXPECT_EQ(run.errors, "") << program;
    }
    EXPECT_NE(testing::PkType(PkPath(home, "dvsr10", 700).string()).output.find("DejaVu Serif"), std::string::npos);
}


// A font made on demand is made from the face its install recorded (its file as fontconfig found
// it then, and the names fontconfig gave), without asking fontconfig, while the record is of the
// map's very line and the file is still the one recorded; else the face is found as at install
// time. Through the record the PK is the one fontconfig's face gives, and uninstall takes the
// record out with the font.
TEST_F(OnDemand, AFontIsMadeFromTheRecordedFaceWhileItsFileIsUnchanged) {
    const std::optional<std::string> sans = testing::InstalledFaceFile("DejaVu Sans");
    if (!sans) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Sans");
    InstallDejaVuSerif10();
    const fs::path record = FaceRecordPath(home, "dvsr10");
    ASSERT_TRUE(fs::is_regular_file(record));
    const auto makePk = [&](const std::string& what) {
        fs::remove_all(PkFolder(home, "dvsr10"));
        std::ostringstream out;
        EXPECT_EQ(MktexPk({"--dpi", "300", "dvsr10"}, messages, out), 0) << what;
        ExpectPkReads(PkPath(home, "dvsr10", 300), 300);
        return PkAfterComment(PkPath(home, "dvsr10", 300));
    };
    const std::string throughRecord = makePk("the install's record");
    const std::string installed = testing::ReadFile(record.string());
    fs::remove(record);
    const std::string throughFontconfig = makePk("no record");
    EXPECT_PRED_FORMAT2(testing::SameBytes, throughRecord, throughFontconfig);

    // A record that leads to another face (a copy of DejaVu Sans) shows which face was used.
    const fs::path copy = work / "copy.ttf";
    const FontMapEntry entry = *FontMap::Read(FontMapPath(home)).Find("dvsr10");
    const SelectedFont other{"DejaVu Sans", "Book", 10, copy.string(), 0, nullptr};
    FontMapEntry otherLine = entry;
    otherLine.pointSize = 12;
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        std::string what;
        std::function<std::string()> spoil;  // the record's text, after changing the file perhaps
        bool used;
    } cases[] = {
        {"as recorded", [&] { return *FaceRecordText(entry, other); }, true},
        {"the file touched since", [&] {
             const std::string text = *FaceRecordText(entry, other);
             fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
             return text;
         }, false},
        {"the file replaced by another face", [&] {
             const std::string text = *FaceRecordText(entry, other);
             fs::copy_file(*testing::InstalledFaceFile("DejaVu Serif"), copy, fs::copy_options::overwrite_existing);
             return text;
         }, false},
        {"the file gone", [&] {
             const std::string text = *FaceRecordText(entry, other);
             fs::remove(copy);
             return text;
         }, false},
        {"a record of another line", [&] { return *FaceRecordText(otherLine, other); }, false},
        {"no face number", [&] { return replace(*FaceRecordText(entry, other), "index 0\n", ""); }, false},
        {"a face number that is no number", [&] { return replace(*FaceRecordText(entry, other), "index 0", "index x"); }, false},
    };
    for (const auto& c : cases) {
        fs::copy_file(*sans, copy, fs::copy_options::overwrite_existing);
        testing::WriteFile(record.string(), c.spoil());
        const std::string made = makePk(c.what);
        if (c.used) EXPECT_TRUE(made != throughFontconfig) << c.what << ": the record's face was not used";
        else EXPECT_PRED_FORMAT2(testing::SameBytes, made, throughFontconfig) << c.what;
    }

    testing::WriteFile(record.string(), installed);
    PosixProcessStarter starter;
    Uninstall({home.string(), {"dvsr10"}, {}}, messages, starter);
    EXPECT_FALSE(fs::exists(TfmPath(home, "dvsr10").parent_path())) << "the record is left";
}

}  // namespace
}  // namespace rastrum::texmf
