#pragma once
// The fixture of the tests that install into a TEXMF tree of their own: TEXMFHOME, TEXMFVAR,
// VARTEXFONTS and TMPDIR lead into the test's temporary folder while it runs, as kpathsea and
// TeX's own mktexpk see them, and are put back afterwards. Skipped without DejaVu Serif.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/mktex_command.h"

#include "support/installed_faces.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "texmf/install.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

// The names under a tree with the font map's text: what a complete install leaves, whatever the
// times inside its PK files.
inline std::string Outline(const std::filesystem::path& tree) {
    std::string outline;
    for (const std::string& entry : testing::TreeOf(tree)) outline += entry.substr(0, entry.find(" = ")) + "\n";
    std::error_code ignored;
    if (std::filesystem::exists(FontMapPath(tree), ignored)) outline += testing::ReadFile(FontMapPath(tree).string());
    return outline;
}

class TreeOfItsOwn : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::InstalledFaceFile("DejaVu Serif")) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
        for (const char* folder : {"texmf", "var", "varfonts", "tmp", "work"})
            std::filesystem::create_directories(root.Path() / folder);
    }

    // DejaVu Serif 10 pt into the tree, as `texName`.
    InstallOptions DejaVuSerif10(const std::string& texName = "dvsr10") const {
        InstallOptions options;
        options.font = "DejaVu Serif";
        options.sizes = {10};
        options.texName = texName;
        options.texmf = home.string();
        return options;
    }

    testing::TempDir root;
    std::filesystem::path home = root.Path() / "texmf";
    std::filesystem::path tmp = root.Path() / "tmp";
    std::filesystem::path work = root.Path() / "work";

private:
    testing::ScopedEnvironment texmfHome_{"TEXMFHOME", home.string()};
    testing::ScopedEnvironment texmfVar_{"TEXMFVAR", (root.Path() / "var").string()};
    testing::ScopedEnvironment varTexFonts_{"VARTEXFONTS", (root.Path() / "varfonts").string()};
    testing::ScopedEnvironment tmpDir_{"TMPDIR", tmp.string()};
};

// The text less its line ends at the end; its last line so.
inline std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

inline std::string LastLine(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    const std::size_t end = trimmed.rfind('\n');
    return end == std::string::npos ? trimmed : trimmed.substr(end + 1);
}

// How bin/rastrum-cli reaches the test's rastrum-cli: through a link into the build tree, or as a
// copy of its own, for a user who may not enter the build tree (it may lie in a private home).
enum class Driver { Linked, Copied };

// Rastrum's mktexpk and mktextfm in a folder laid out as where installed (share/rastrum/mktex/,
// links to ../../../bin/rastrum-cli as the build tree has them), rastrum-cli being the test's
// driver of the two commands; first in PATH. `path` keeps the changed PATH for as long as it lives.
inline std::filesystem::path PutWrappersFirstInPath(const std::filesystem::path& root,
                                                    std::optional<testing::ScopedEnvironment>& path,
                                                    Driver driver = Driver::Linked) {
    namespace fs = std::filesystem;
    const fs::path folder = root / "share" / "rastrum" / "mktex";
    fs::create_directories(folder);
    fs::create_directories(root / "bin");
    for (const char* wrapper : {"mktexpk", "mktextfm"})
        fs::copy_symlink(fs::path(RASTRUM_MKTEX_WRAPPERS) / wrapper, folder / wrapper);
    if (driver == Driver::Copied)
        fs::copy_file(RASTRUM_MKTEX_DRIVER, root / "bin" / "rastrum-cli");
    else
        fs::create_symlink(RASTRUM_MKTEX_DRIVER, root / "bin" / "rastrum-cli");
    path.emplace("PATH", folder.string() + ":" + std::getenv("PATH"));
    return folder;
}

// mktexpk and mktextfm as the command line runs them, kpsewhich and pltotf run for real.
inline int MktexPk(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out) {
    PosixProcessStarter starter;
    return cli::RunMakeTexPk(arguments, messages, out, starter);
}

inline int MktexTfm(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out) {
    PosixProcessStarter starter;
    return cli::RunMakeTexTfm(arguments, messages, out, starter);
}

}  // namespace rastrum::texmf
