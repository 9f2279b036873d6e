// The command-line front end under bad input, bad places and a failing disk: one clear line on
// standard error, the exit status of its kind (2 bad usage, 1 an error ended the command), and
// nothing lost: files of an earlier run stay as they were, no partial or temporary file is left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "with_dejavu_serif.h"
#include "support/injected_fault.h"
#include "support/installed_faces.h"
#include "support/limited_run.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/same_bytes.h"
#include "support/started_program.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::ToolRun;
using testing::WriteFile;

const std::string kTestBox = std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf";
const std::string kTestCell = std::string(RASTRUM_TEST_FONTS) + "/RastrumTestCell.ttf";  // converts without a word
// These stand in the folder before a run; finding them unchanged afterwards shows that a failed
// run did not replace the files.
const char* const kOldGf = "x.gf of an earlier run";
const char* const kOldPl = "x.pl of an earlier run";

using testing::Lines;
using testing::TreeOf;

// A TrueType collection of `faces` faces that all share the one font of `font` (a file of a
// single face), padded to the size FreeType asks of a collection of that many.
std::string CollectionOf(const std::string& font, std::uint32_t faces) {
    // Font files store numbers with the high byte first. The casts keep a byte of 0x80 or more
    // from turning negative where char is signed.
    const auto u16 = [&](std::size_t at) { return (std::uint8_t(font[at]) << 8) | std::uint8_t(font[at + 1]); };
    const auto put32 = [](std::string& to, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) to[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    };
    // Twelve bytes of tag, version and face count, then one 4-byte offset per face: 20 bytes for 2
    // faces, 400012 for 100000.
    const std::uint32_t header = 12 + 4 * faces;
    std::string shifted = font;  // its table offsets count from the start of the collection
    // The table count is the 16-bit number at offset 4 of the font. Each table record takes 16
    // bytes after the 12-byte font header and holds its offset at byte 8, so the fields to change
    // lie at 20, 36, 52 and so on.
    for (int table = 0; table < u16(4); ++table) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(table) + 8;
        std::uint32_t offset = 0;
        for (int i = 0; i < 4; ++i) offset = (offset << 8) | std::uint8_t(font[record + static_cast<std::size_t>(i)]);
        // With 100000 faces a table at 300 moves to 400312, since the whole collection header now
        // stands before the font.
        put32(shifted, record, offset + header);
    }
    std::string collection(header, '\0');
    // The explicit length is needed because the text holds zero bytes; without it the string would
    // end after "ttcf".
    collection.replace(0, 8, std::string("ttcf\0\1\0\0", 8));
    put32(collection, 8, faces);
    // Every face points at the same font, right behind the header, so one copy is enough.
    for (std::uint32_t face = 0; face < faces; ++face) put32(collection, 12 + 4 * face, header);
    collection += shifted;
    // For 100000 faces the padding reaches at least 3200012 bytes; the maximum keeps resize from
    // cutting off a longer collection.
    collection.resize(std::max<std::size_t>(collection.size(), 32 * std::size_t{faces} + 12), '\0');
    return collection;
}

// A folder holding the files of an earlier run named "x" and an empty code table, so that a run
// says nothing unless something is wrong.
class Workspace {
public:
    // Three files in all, a number the PL failure test counts on. The tool runs with this folder
    // as its working directory, so tests can name files relatively.
    Workspace() {
        WriteFile(dir_.File("x.gf"), kOldGf);
        WriteFile(dir_.File("x.pl"), kOldPl);
        WriteFile(dir_.File("plain.ctf"), "[Encoding]\n");
    }
    const TempDir& Dir() const { return dir_; }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // rastrum-cli convert FONT --name x [--codetable plain.ctf] `extra`; the code table is left
    // out when `extra` names one.
    std::vector<std::string> Arguments(const std::string& font, const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments = {"convert", font, "--name", "x"};
        // Adding the default beside a table named in `extra` would give the option twice. The
        // search compares whole arguments, so it sees `--codetable` only when the value follows as
        // a separate argument.
        if (std::find(extra.begin(), extra.end(), "--codetable") == extra.end())
            arguments.insert(arguments.end(), {"--codetable", "plain.ctf"});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    ToolRun Run(const std::string& font, const std::vector<std::string>& extra = {}) const {
        return testing::RunTool(RASTRUM_CLI, Arguments(font, extra), dir_.Path().string());
    }
    ToolRun RunWithFileSizeLimit(std::uint64_t limit, const std::string& font,
                                 const std::vector<std::string>& extra = {}) const {
        return testing::RunToolWithFileSizeLimit(RASTRUM_CLI, Arguments(font, extra), dir_.Path().string(), limit);
    }

private:
    TempDir dir_;
};

using BadInput = testing::WithDejaVuSerif;
using FailingDisk = testing::WithDejaVuSerif;

TEST(BadUsage, ImpossibleOptionValuesAreUsageErrorsNamingOptionAndValue) {
    const struct {
        std::vector<std::string> options;
        std::string named;  // the option, then the value as typed
        std::string value;
    } cases[] = {
        {{"--size", "10.5"}, "--size", "'10.5'"},
        {{"--size", "-5"}, "--size", "'-5'"},
        {{"--size", "0x10"}, "--size", "'0x10'"},
        {{"--size", "73"}, "--size", "'73'"},
        {{"--size="}, "--size", "missing"},
        {{"--dpi", "x300"}, "--dpi", "'x300'"},
        {{"--dpi", "300x0"}, "--dpi", "'300x0'"},
        {{"--dpi", "300x32768"}, "--dpi", "'300x32768'"},
        {{"--dpi", "300x300x300"}, "--dpi", "'300x300x300'"},
        {{"--dpi", " 300"}, "--dpi", "' 300'"},
        {{"--dpi", "+300"}, "--dpi", "'+300'"},
        {{"--dpi", "1e3"}, "--dpi", "'1e3'"},
        {{"--dpi", "300 dpi"}, "--dpi", "'300 dpi'"},
        {{"--mag", "-1"}, "--mag", "'-1'"},
        {{"--mag", "1.095"}, "--mag", "'1.095'"},
        {{"--mag", "32768"}, "--mag", "'32768'"},
        {{"--mag", "99999999999"}, "--mag", "'99999999999'"},
        {{"--mag", "ten"}, "--mag", "'ten'"},
        {{"--codetable", "missing.ctf"}, "--codetable", "missing.ctf"},
        {{"--codetable", "no/such/folder/table.ctf"}, "--codetable", "no/such/folder/table.ctf"},
        {{"--size"}, "--size", "missing"},
        {{"--size", "10", "--size", "12"}, "--size", "2"},
    };
    for (const auto& c : cases) {
        const Workspace space;
        const std::vector<std::string> before = TreeOf(space.Dir().Path());
        const ToolRun run = space.Run(kTestBox, c.options);
        const std::string label = c.options[0] + " " + (c.options.size() > 1 ? c.options[1] : "");
        EXPECT_EQ(run.exitCode, 2) << label << ": " << run.errors;
        const std::vector<std::string> lines = Lines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << label << ": " << run.errors;
        EXPECT_EQ(lines[0].rfind(c.named + ":", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.value), std::string::npos) << lines[0];
        EXPECT_EQ(run.output, "") << label;
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before) << label;
    }
}

TEST(BadUsage, OtherUsageErrorsAreOneLineToo) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert"}, std::vector<std::string>{"convert", kTestBox, "--bogus"},
          std::vector<std::string>{"convert", kTestBox, "--tfm-dir", "tfm"}, std::vector<std::string>{},
          std::vector<std::string>{"fonts", "extra"}}) {
        // Starts empty, without the files of Workspace, so that an empty folder afterwards proves
        // that nothing was left.
        const TempDir dir;
        const ToolRun run = testing::RunTool(RASTRUM_CLI, arguments, dir.Path().string());
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_EQ(Lines(run.errors).size(), 1u) << run.errors;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

// Faces that cannot be found or opened, and other errors that end the command before anything
// is written: exit 1 and the error's own text, once.
TEST_F(BadInput, ErrorsBeforeTheFilesEndTheCommandWithOneLineAndLoseNothing) {
    const std::string kDejaVuSerif = serif_;
    const std::string dejaVu = ReadFile(kDejaVuSerif);
    const std::string box = ReadFile(kTestBox);
    const struct {
        const char* what;
        std::string font;
        std::vector<std::string> options;
        std::function<void(const Workspace&)> prepare;
        std::string said;  // the line reads "Rastrum: <text>." and holds this
    } cases[] = {
        {"an unknown family", "No Such Family Anywhere", {}, nullptr, "Font not found: No Such Family Anywhere"},
        {"an unknown style of a family", "DejaVu Serif", {"--style", "Wide Shadow"}, nullptr,
         "Style Wide Shadow not found in DejaVu Serif"},
        {"an unknown style of a font file", kDejaVuSerif, {"--style", "Italic"}, nullptr,
         "Style Italic not found in " + kDejaVuSerif},
        {"a missing font file", "./missing.ttf", {}, nullptr,
         "Cannot open font file ./missing.ttf: No such file or directory"},
        {"a folder", "./folder.ttf", {}, [](const Workspace& w) { fs::create_directory(w.File("folder.ttf")); },
         "Cannot open font file ./folder.ttf: Is a directory"},
        {"a pipe", "./pipe.ttf", {}, [](const Workspace& w) { ASSERT_EQ(::mkfifo(w.File("pipe.ttf").c_str(), 0600), 0); },
         "./pipe.ttf"},
        {"an empty file", "./empty.ttf", {}, [](const Workspace& w) { WriteFile(w.File("empty.ttf"), ""); },
         "./empty.ttf"},
        {"not a font", "./text.ttf", {}, [](const Workspace& w) { WriteFile(w.File("text.ttf"), "(not a font)\n"); },
         "./text.ttf"},
        {"half of a large font", "./half.ttf", {},
         [&](const Workspace& w) { WriteFile(w.File("half.ttf"), dejaVu.substr(0, dejaVu.size() / 2)); },
         "./half.ttf"},
        {"most of a large font", "./most.ttf", {},
         [&](const Workspace& w) { WriteFile(w.File("most.ttf"), dejaVu.substr(0, dejaVu.size() * 9 / 10)); },
         "./most.ttf"},
        {"half of a small font", "./halfbox.ttf", {},
         [&](const Workspace& w) { WriteFile(w.File("halfbox.ttf"), box.substr(0, box.size() / 2)); },
         "./halfbox.ttf"},
        {"a font cut after its table directory", "./head.ttf", {},
         [&](const Workspace& w) { WriteFile(w.File("head.ttf"), box.substr(0, 200)); }, "./head.ttf"},
        {"a style missing from a collection of 100000 faces", "./many.ttc", {"--style", "Italic"},
         [&](const Workspace& w) { WriteFile(w.File("many.ttc"), CollectionOf(box, 100000)); },
         "Style Italic not found in the first 1000 of the 100000 faces of ./many.ttc"},
        // What the options make impossible names the options.
        {"a render height beyond 16 bits", kDejaVuSerif, {"--size", "72", "--dpi", "32767", "--mag", "2488"}, nullptr,
         "size 72 pt, resolution 32767 dpi, magnification 2488)"},
        {"an em of no pixels", kDejaVuSerif, {"--dpi", "1"}, nullptr, "less than one pixel high"},
        {"an em of no pixels, unequal resolutions", kDejaVuSerif, {"--dpi", "600x1"}, nullptr, "less than one pixel high"},
        {"an em of no pixels by magnification", kDejaVuSerif, {"--mag", "1"}, nullptr, "less than one pixel high"},
        {"a code table that is a folder", kDejaVuSerif, {"--codetable", "table.ctf"},
         [](const Workspace& w) { fs::create_directory(w.File("table.ctf")); },
         "Cannot read the code table table.ctf: Is a directory"},
        {"a code table that is a pipe", kDejaVuSerif, {"--codetable", "table.ctf"},
         [](const Workspace& w) { ASSERT_EQ(::mkfifo(w.File("table.ctf").c_str(), 0600), 0); },
         "Cannot read the code table table.ctf: not a regular file"},
        {"a PK folder under a file", kDejaVuSerif, {"--gftopk", "--pk-dir", "plain.ctf/pk"}, nullptr,
         "Cannot create directory plain.ctf/pk: Not a directory"},
    };
    for (const auto& c : cases) {
        const Workspace space;
        if (c.prepare) c.prepare(space);
        const std::vector<std::string> before = TreeOf(space.Dir().Path());
        const ToolRun run = space.Run(c.font, c.options);
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.errors;
        const std::vector<std::string> lines = Lines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.errors;
        EXPECT_EQ(lines[0].rfind("Rastrum: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].back(), '.') << lines[0];
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_EQ(run.output, "") << c.what;
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before) << c.what;
    }
}

TEST(BadFont, AFontFileWithoutReadPermissionIsAClearError) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    const Workspace space;
    WriteFile(space.File("locked.ttf"), ReadFile(kTestCell));
    ::chmod(space.File("locked.ttf").c_str(), 0200);
    const ToolRun run = space.Run("./locked.ttf");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Rastrum: Cannot open font file ./locked.ttf: Permission denied.\n");
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(space.File("x.gf")), kOldGf);
}

// With --settings, a settings file that exists but cannot be read ends the command before it
// writes anything; without --settings the file is not consulted.
TEST(BadSettings, ASettingsFileThatCannotBeReadIsAnErrorWithSettings) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::string reason;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, "Is a directory"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"a dangling link", [](const std::string& path) { fs::create_symlink("nowhere.ini", path); }, ""},
    };
    for (const auto& c : cases) {
        const Workspace space;
        fs::create_directories(space.File("config/rastrum"));
        const std::string settings = space.File("config/rastrum/rastrum.ini");
        c.make(settings);
        const std::vector<std::string> before = TreeOf(space.Dir().Path());
        const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + space.File("config"), RASTRUM_CLI};
        std::vector<std::string> arguments = environment;
        for (const std::string& argument : space.Arguments(kTestCell, {"--settings"})) arguments.push_back(argument);
        const ToolRun run = testing::RunTool("env", arguments, space.Dir().Path().string());
        if (c.reason.empty()) {  // a settings file that does not exist gives the defaults
            EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.errors;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.errors, "Rastrum: Cannot read the settings file " + settings + ": " + c.reason + ".\n") << c.what;
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before) << c.what;

        arguments.pop_back();  // --settings
        EXPECT_EQ(testing::RunTool("env", arguments, space.Dir().Path().string()).exitCode, 0) << c.what;
    }
}

TEST(BadPlace, OutputNamesThatAreFoldersLoseNothing) {
    const struct {
        const char* folder;
        const char* said;
    } cases[] = {
        {"x.gf", "Rastrum: Unable to write to x.gf: Is a directory.\n"},
        {"x.pl", "Rastrum: Unable to write to x.pl: Is a directory.\n"},  // the GF file stays as it was, too
    };
    for (const auto& c : cases) {
        const Workspace space;
        fs::remove(space.File(c.folder));
        fs::create_directory(space.File(c.folder));
        WriteFile(space.File(std::string(c.folder) + "/kept"), "kept");
        std::vector<std::string> before = TreeOf(space.Dir().Path());
        const ToolRun run = space.Run(kTestCell);
        EXPECT_EQ(run.exitCode, 1) << c.folder;
        EXPECT_EQ(run.errors, c.said);
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before) << c.folder;
    }
}

TEST(BadPlace, AFolderWithoutWritePermissionLosesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    const Workspace space;
    const std::vector<std::string> before = TreeOf(space.Dir().Path());
    fs::permissions(space.Dir().Path(), fs::perms::owner_read | fs::perms::owner_exec);
    const ToolRun run = space.Run(kTestCell);
    fs::permissions(space.Dir().Path(), fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Rastrum: Unable to create x.gf: Permission denied.\n");
    EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before);
}

// The lengths of x.gf and x.pl when nothing fails.
std::pair<std::uint64_t, std::uint64_t> NormalLengths(const std::string& font, const std::vector<std::string>& options) {
    // Callers pass the options of their later runs, since other options would give other lengths.
    // If this run failed, x.gf could still be the 22-byte old file, and the GF test's check
    // against 65537 would stop there.
    const Workspace scratch;
    const ToolRun run = scratch.Run(font, options);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return {fs::file_size(scratch.File("x.gf")), fs::file_size(scratch.File("x.pl"))};
}

// The command ignores SIGXFSZ: a write past the file-size limit fails like any other.
TEST_F(FailingDisk, AGfWriteFailingAtAnyByteEndsTheCommandAndKeepsTheOldFiles) {
    const std::uint64_t gfLength = NormalLengths(serif_, {}).first;
    ASSERT_GT(gfLength, 65537u);  // more than the writer's buffer: writes fail during the run too
    const std::vector<std::uint64_t> limits = {0, 1, 49, 1000, 65535, 65536, 65537, gfLength / 2, gfLength - 1000,
                                               gfLength - 1};
    for (const std::uint64_t limit : limits) {
        const Workspace space;
        const std::vector<std::string> before = TreeOf(space.Dir().Path());
        const ToolRun run = space.RunWithFileSizeLimit(limit, serif_);
        EXPECT_EQ(run.exitCode, 1) << limit;
        EXPECT_EQ(run.errors, "Rastrum: Unable to write to x.gf: File too large.\n") << limit;
        EXPECT_EQ(run.output, "") << limit;
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(space.Dir().Path()), before) << limit;
    }
}

TEST_F(FailingDisk, APlWriteFailingAfterTheGfFileKeepsBothOldFiles) {
    // At 4 points on a 72 dpi device the bitmaps are small and the kerning program is not.
    const std::vector<std::string> small = {"--size", "4", "--dpi", "72"};
    const auto [gfLength, plLength] = NormalLengths(serif_, small);
    ASSERT_LT(gfLength, plLength);
    for (const std::uint64_t limit : {gfLength, gfLength + 1, (gfLength + plLength) / 2, plLength - 1}) {
        const Workspace space;
        const ToolRun run = space.RunWithFileSizeLimit(limit, serif_, small);
        EXPECT_EQ(run.exitCode, 1) << limit;
        EXPECT_EQ(run.errors, "Rastrum: Unable to write to x.pl: File too large.\n") << limit;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(space.File("x.gf")), kOldGf) << limit;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(space.File("x.pl")), kOldPl) << limit;
        EXPECT_EQ(TreeOf(space.Dir().Path()).size(), 3u) << limit;  // x.gf, x.pl, plain.ctf
    }
    const Workspace space;
    const ToolRun run = space.RunWithFileSizeLimit(plLength, serif_, small);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    testing::ExpectCompilesToTfm(space.File("x.pl"), space.File("x.tfm"));
}

// The GF file less its preamble, whose comment holds the time of the run.
std::string_view GfLessPreamble(const std::string& gf) {
    return gf.size() < 3 ? std::string_view(gf) : std::string_view(gf).substr(3 + std::uint8_t(gf[2]));
}

// Ctrl-C and the other signals that end a command leave no temporary file and never a mixed pair.
// The signal comes at each file step of the command in turn (every file made, written, linked,
// renamed or removed): it ends the command by that signal with both old files, or, once the new
// pair is going in place, with both new ones; a command that ends without the signal's status
// has put the new pair in place.
TEST_F(FailingDisk, ASignalEndsTheCommandByThatSignalAndKeepsTheOldFiles) {
    const std::vector<std::string> options = {"--size", "24", "--dpi", "1200"};  // GF and PL files of several writes
    const Workspace complete;
    ASSERT_EQ(complete.Run(serif_, options).exitCode, 0);
    testing::ExpectGfTypeAccepts(complete.File("x.gf"));
    testing::ExpectCompilesToTfm(complete.File("x.pl"), complete.File("x.tfm"));
    const std::string newGf = ReadFile(complete.File("x.gf")), newPl = ReadFile(complete.File("x.pl"));
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const Workspace space;
        int keptOld = 0, replaced = 0;
        const auto check = [&](const testing::FaultedRun& run) {
            const std::string when = run.Describe();
            for (const std::string& name : testing::FileNamesIn(space.Dir().Path())) {
                if (name == "plain.ctf" || name == "x.gf" || name == "x.pl") continue;
                ADD_FAILURE() << name << " is left, " << when;
                fs::remove(space.File(name));
            }
            const bool signalled = WIFSIGNALED(run.status);
            if (signalled) EXPECT_EQ(WTERMSIG(run.status), signal) << when;
            else EXPECT_EQ(run.ExitCode(), 0) << when;
            const std::string gf = ReadFile(space.File("x.gf")), pl = ReadFile(space.File("x.pl"));
            if (gf == kOldGf && signalled) {
                EXPECT_PRED_FORMAT2(testing::SameBytes, pl, kOldPl) << "a mixed pair, " << when;
                ++keptOld;
                return;
            }
            ++replaced;
            EXPECT_PRED_FORMAT2(testing::SameBytes, GfLessPreamble(gf), GfLessPreamble(newGf)) << when;
            EXPECT_PRED_FORMAT2(testing::SameBytes, pl, newPl) << when;
            WriteFile(space.File("x.gf"), kOldGf);
            WriteFile(space.File("x.pl"), kOldPl);
        };
        const long steps = testing::AtEveryStep(RASTRUM_CLI, space.Arguments(serif_, options),
                                                space.Dir().Path().string(),
                                                {"open,write,fsync,link,rename,unlink", 1, signal, 0}, check);
        EXPECT_GT(steps, 4);
        EXPECT_GT(keptOld, 2);  // the steps before the pair goes in place
        EXPECT_GT(replaced, 0);  // at least the run the signal did not meet
    }
}

// Each file step of the command fails in turn (the disk's error at every file made, written,
// linked, renamed or removed): a failure before the new pair is in place ends the command with
// both old files, one after it (removing the old GF file's kept copy) leaves both new ones; no
// temporary file is left, and the kept copy only where its own removal failed.
TEST_F(FailingDisk, AFailingFileStepKeepsBothOldFilesOrPutsBothNewOnes) {
    const std::vector<std::string> options = {"--size", "24", "--dpi", "1200"};
    const Workspace complete;
    ASSERT_EQ(complete.Run(serif_, options).exitCode, 0);
    const std::string newGf = ReadFile(complete.File("x.gf")), newPl = ReadFile(complete.File("x.pl"));
    const Workspace space;
    int failed = 0;
    const auto check = [&](const testing::FaultedRun& run) {
        const std::string when = run.Describe();
        for (const std::string& name : testing::FileNamesIn(space.Dir().Path())) {
            if (name == "plain.ctf" || name == "x.gf" || name == "x.pl") continue;
            const bool keptCopy = name.starts_with(".x.gf.previous.") && run.where.starts_with("unlink");
            if (!keptCopy) ADD_FAILURE() << name << " is left, " << when;
            fs::remove(space.File(name));
        }
        const std::string gf = ReadFile(space.File("x.gf")), pl = ReadFile(space.File("x.pl"));
        if (run.ExitCode() == 1) {
            ++failed;
            EXPECT_PRED_FORMAT2(testing::SameBytes, gf, kOldGf) << when;
            EXPECT_PRED_FORMAT2(testing::SameBytes, pl, kOldPl) << when;
        } else {
            EXPECT_EQ(run.ExitCode(), 0) << when;
            EXPECT_PRED_FORMAT2(testing::SameBytes, GfLessPreamble(gf), GfLessPreamble(newGf)) << when;
            EXPECT_PRED_FORMAT2(testing::SameBytes, pl, newPl) << when;
        }
        WriteFile(space.File("x.gf"), kOldGf);
        WriteFile(space.File("x.pl"), kOldPl);
    };
    testing::AtEveryStep(RASTRUM_CLI, space.Arguments(serif_, options), space.Dir().Path().string(),
                         {"open,write,fsync,link,rename,unlink", 1, 0, EIO}, check);
    EXPECT_GT(failed, 4);
}

}  // namespace
}  // namespace rastrum
