/*
 * Checks whether TeX on this machine would make fonts on demand through Rastrum's wrappers, and
 * words the advice when it would not. A doctor run asks kpathsea for its set-up, then takes that
 * answer through checks of the trees, the programs, the font folders and the font maps. Each check
 * adds lines to one report, and the first problem noted is shown after it and turns the exit
 * status to 1. MakeTexProblem serves both doctor and the end of an install, so both give the same
 * advice for the same PATH.
 */
#include "cli/tex_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "cli/command_guard.h"
#include "common/error.h"
#include "common/program_directory.h"
#include "common/shell_advice.h"
#include "texmf/font_maker.h"
#include "texmf/font_map.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"

namespace rastrum::cli {

namespace fs = std::filesystem;

namespace {

// An unset PATH becomes the empty string, in which FindOnPath finds no folder and so no program.
std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path == nullptr ? std::string() : std::string(path);
}

// Whether a file could be made at `path`: the nearest folder that exists is writable.
bool Writable(const fs::path& path) {
    std::error_code ignored;
    fs::path existing = path;
    while (!existing.empty() && !fs::exists(existing, ignored)) {
        // The parent of a root is the root itself, so without this stop a root that cannot be
        // examined would keep the loop going for ever.
        if (existing == existing.parent_path()) break;
        existing = existing.parent_path();
    }
    return !existing.empty() && ::access(existing.c_str(), W_OK) == 0;
}

// `found` is what FindOnPath gave for `program`. With nothing found the text is "no mktexpk",
// otherwise the path and whose program it is.
std::string WhatRuns(const std::string& program, const std::optional<fs::path>& found) {
    if (!found) return "no " + program;
    return found->string() + (texmf::IsRastrumWrapper(*found) ? " (Rastrum's)" : " (not Rastrum's)");
}

// Compares the folders themselves, not their spelling, so a symbolic link matches its target. An
// error, such as a folder that does not exist, counts as not the same.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

// One doctor run. The checks share the report text, the first problem and whether a font folder is
// writable, none of which is reset, so each object serves a single Run.
class Doctor {
public:
    Doctor(Console& console, ProcessStarter& starter) : console_(console), starter_(starter) {}

    int Run(const std::optional<std::string>& tree) {
        texmf::Kpsewhich kpathsea(starter_);
        const texmf::OnDemandSetup setup = texmf::AskKpathsea(kpathsea);
        Trees(setup, tree);
        Programs();
        // Both variables must be checked before Maps, which reads writableVariable_ to decide
        // whether a font could be placed outside its tree. The order of the checks also decides
        // which problem is the one shown.
        Variable("TEXMFVAR", setup.texmfVar);
        Variable("VARTEXFONTS", setup.varTexFonts);
        Maps(setup);
        // The report goes out whole, before the problem. An error thrown by an earlier step
        // therefore leaves no half report on standard output.
        console_.Output(report_);
        if (problem_.empty()) return 0;
        // Without the full stop of an error: the problem may end in a line to paste.
        console_.Show({problem_, "Rastrum", MessageIcon::Stop});
        return 1;
    }

private:
    // Paths come from the user's set-up, so their control characters are escaped to keep one entry
    // on one line.
    void Line(const std::string& text) { report_ += EscapeControls(text) + "\n"; }
    // Keeps the first problem only; a later one changes nothing here, though its check has still
    // written its line to the report.
    void Problem(const std::string& text) {
        if (problem_.empty()) problem_ = text;
    }

    void Trees(const texmf::OnDemandSetup& setup, const std::optional<std::string>& tree) {
        std::string list;
        for (const fs::path& searched : setup.trees) list += (list.empty() ? "" : ", ") + searched.string();
        Line("kpathsea searches: " + list);
        if (!tree) return;
        // Made absolute so that the advice holds from any folder: "../texmf" typed in /home/u/work
        // is shown as /home/u/texmf.
        const fs::path wanted = fs::absolute(*tree).lexically_normal();
        bool searched = false;
        // One match is enough, and the trees after it are not compared. A tree that does not exist
        // matches none and is reported as not searched.
        for (const fs::path& one : setup.trees) searched = searched || SameFolder(one, wanted);
        Line(wanted.string() + (searched ? ": searched" : ": not searched"));
        if (!searched)
            Problem("kpathsea does not search " + wanted.string() + "; to have it search the tree: " +
                    PrependLine("TEXMFAUXTREES", wanted.string(), ',', UserShell()));
    }

    void Programs() {
        for (const std::string program : {"mktexpk", "mktextfm"})
            Line(program + ": " + WhatRuns(program, FindOnPath(program, SearchPath())));
        // The lines above tell what each program is; this adds one problem for both together, with
        // the line that mends PATH.
        if (const std::optional<std::string> problem = MakeTexProblem(SearchPath())) Problem(*problem);
    }

    void Variable(const std::string& name, const fs::path& value) {
        if (value.empty()) {
            Line(name + ": not set");
            return;
        }
        // The folder need not exist yet: Writable then judges by its nearest existing parent. One
        // writable variable is enough to set the flag for Maps, and a later one that is not
        // writable does not clear it.
        const bool writable = Writable(value);
        Line(name + ": " + value.string() + (writable ? " (writable)" : " (not writable)"));
        writableVariable_ = writableVariable_ || writable;
    }

    void Maps(const texmf::OnDemandSetup& setup) {
        bool any = false;
        for (const fs::path& tree : setup.trees) {
            const fs::path path = texmf::FontMapPath(tree);
            std::error_code ignored;
            // A tree without a font map is normal and is passed over, as is one whose map cannot
            // be examined.
            if (!fs::exists(path, ignored)) continue;
            any = true;
            Map(tree, path);
        }
        if (!any) Line("font maps: none of Rastrum's in these trees");
    }

    // Tests one map with its first font as the sample: the face is checked, then whether a font
    // file has a place to go. The other fonts are counted but not tried.
    void Map(const fs::path& tree, const fs::path& path) {
        try {
            const texmf::FontMap map = texmf::FontMap::Read(path);
            const std::vector<std::string> names = map.TexNames();
            if (names.empty()) {
                Line("font map " + path.string() + ": no fonts");
                return;
            }
            // The maker's messages are dropped, because doctor tells the result in its own report
            // line.
            NullMessageSink quiet;
            texmf::FontMaker maker(quiet);
            // The name comes from the map's own list, and the empty list has already returned, so
            // there is a first name to look up.
            maker.CheckFace(*map.Find(names.front()));
            // One writable place is enough: the tree itself, or either of the two variables'
            // folders noted earlier.
            const bool placeable = Writable(tree) || writableVariable_;
            const std::string count = std::to_string(names.size()) + (names.size() == 1 ? " font; " : " fonts; ");
            const std::string nowhere = "neither the tree nor TEXMFVAR nor VARTEXFONTS can be written";
            Line("font map " + path.string() + ": " + count + names.front() +
                 (placeable ? " can be made" : " cannot be made: " + nowhere));
            if (!placeable) Problem("Fonts of " + path.string() + " cannot be made: " + nowhere);
        } catch (const RastrumError& error) {
            // The report line carries the error with its detail, while the problem has the short
            // text only. Catching here lets the maps of the remaining trees still be checked.
            Line("font map " + path.string() + ": " + WithCause(error.what(), error.Detail()));
            Problem("A font of " + path.string() + " cannot be made: " + error.what());
        }
    }

    Console& console_;
    ProcessStarter& starter_;
    std::string report_;
    std::string problem_;
    bool writableVariable_ = false;
};

}  // namespace

std::optional<fs::path> FindOnPath(const std::string& program, const std::string& searchPath) {
    std::istringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry, as between the colons of "/bin::/usr/bin", stands for the current
        // folder, as it does in a shell.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        std::error_code ignored;
        // A folder of the same name can pass the execute test too, so only a regular file counts.
        // The search goes on past a file that may not be executed.
        if (fs::is_regular_file(candidate, ignored) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

fs::path RastrumWrapperFolder() {
    const fs::path folder = fs::path(ProgramDirectory()) / ".." / "share" / "rastrum" / "mktex";
    std::error_code ignored;
    // Resolves ".." and symbolic links as far as the path exists, so the folder may be missing. On
    // an error the result is empty, and the path is tidied by its text alone.
    const fs::path canonical = fs::weakly_canonical(folder, ignored);
    return canonical.empty() ? folder.lexically_normal() : canonical;
}

std::optional<std::string> MakeTexProblem(const std::string& searchPath, const fs::path& profileScript) {
    std::vector<std::string> others;
    for (const std::string program : {"mktexpk", "mktextfm"}) {
        const std::optional<fs::path> found = FindOnPath(program, searchPath);
        // At most two entries are gathered, one for each program, so front and back below name
        // them all: "TeX runs /usr/bin/mktexpk and /usr/bin/mktextfm".
        if (!found || !texmf::IsRastrumWrapper(*found)) others.push_back(found ? found->string() : "no " + program);
    }
    if (others.empty()) return std::nullopt;
    std::string text = "TeX runs " + others.front() + (others.size() > 1 ? " and " + others.back() : std::string()) +
                       ", not Rastrum's, so the fonts of Rastrum's font map are not made on demand "
                       "(other sizes and resolutions, LaTeX families); ";
    std::error_code ignored;
    // Where the profile script is installed, a new login is enough and the line is for this shell
    // only. Without it the user has to add the line to ~/.profile as well.
    if (fs::exists(profileScript, ignored))
        text += "the Debian package's " + profileScript.string() +
                " puts Rastrum's first in PATH for login shells: log in again, or for this shell: ";
    else
        text += "to put Rastrum's first in PATH (in ~/.profile too, for every login): ";
    return text + PrependLine("PATH", RastrumWrapperFolder().string(), ':', UserShell());
}

// Judges by the PATH of the running process and says nothing when both programs are Rastrum's.
void TellMakeTexSetup(MessageSink& messages) {
    if (const std::optional<std::string> problem = MakeTexProblem(SearchPath()))
        messages.Show({*problem, kWarningTitle, MessageIcon::Warning});
}

// The caller supplies the starter, so kpsewhich can be replaced by another process source;
// RunDoctorCommand passes the real one.
int RunDoctor(const std::optional<std::string>& tree, Console& console, ProcessStarter& starter) {
    return RunGuarded(console, [&] { return Doctor(console, starter).Run(tree); });
}

int RunDoctorCommand(const std::optional<std::string>& tree, Console& console) {
    PosixProcessStarter starter;
    return RunDoctor(tree, console, starter);
}

}  // namespace rastrum::cli
