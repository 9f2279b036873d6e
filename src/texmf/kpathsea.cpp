/*
 * Asks kpsewhich about the TeX installation, and answers some questions from the disk without
 * starting it. Ask puts its questions into one command and sorts the printed lines back into
 * answers, while Find hands over file names and collects the paths printed. FindOnDisk and
 * MayFindAnyOf share Walk, which goes through the folders of a search path element and stops as
 * soon as its visitor returns true. FindUnlessNowhere puts the two ways together: it starts
 * kpsewhich only when MayFindAnyOf cannot rule the names out. Nothing is kept between calls.
 */
#include "texmf/kpathsea.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string_view>
#include <sstream>
#include <utility>

#include "common/error.h"
#include "common/small_file.h"
#include "common/text.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Empty lines are kept, because in AnswersOf a blank line still takes the turn of the path it
// stands for; Find drops them itself.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The value of "NAME=value" in `line`; nothing when the line is not of NAME or kpathsea left the
// variable unexpanded (not set).
std::optional<std::string> ValueOf(const std::string& line, const std::string& name) {
    // The "=" is part of the comparison, so that TEXMFHOME=/home/tex is not taken for a line of
    // TEXMF.
    if (line.compare(0, name.size() + 1, name + "=") != 0) return std::nullopt;
    std::string value = line.substr(name.size() + 1);
    if (value.empty() || value.front() == '$') return std::nullopt;
    return value;
}

// True for an unset variable as well: TEXMFHOME=$TEXMFHOME has no value for ValueOf, yet it must
// be known as a variable's line, or AnswersOf would read it as a search path.
bool IsVariableLine(const std::string& line, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (line.compare(0, name.size() + 1, name + "=") == 0) return true;
    return false;
}

// A line of a variable asked for is recognised wherever it stands; the other lines carry no label
// and are told apart by their order alone, trees before search path. Lines left over are ignored,
// and an answer whose line is missing stays empty.
KpathseaAnswers AnswersOf(const KpathseaQuestions& questions, const std::vector<std::string>& lines) {
    KpathseaAnswers answers;
    std::vector<std::vector<SearchPathElement>*> paths;  // in the order kpsewhich prints them
    if (questions.trees) paths.push_back(&answers.trees);
    if (!questions.searchPathOf.empty()) paths.push_back(&answers.searchPath);
    auto next = paths.begin();
    for (const std::string& line : lines) {
        if (IsVariableLine(line, questions.variables)) {
            for (const std::string& name : questions.variables)
                if (const std::optional<std::string> value = ValueOf(line, name)) answers.variables[name] = *value;
        } else if (next != paths.end()) {
            **next++ = ParseSearchPath(line);
        }
    }
    return answers;
}

// What tells one folder from another when links give it several paths. The ordering is there for
// the std::set in Walk.
struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

// Calls `visit` with each entry of `folder` and, when `below`, of every folder below it whose
// name does not begin with "." (each folder once however many links lead to it), until `visit`
// returns true; returns whether it did.
bool Walk(const fs::path& folder, bool below, const std::function<bool(const fs::directory_entry&)>& visit,
          std::set<FolderId>& seen) {
    struct stat status{};
    // stat follows symbolic links, so a linked folder is walked like a real one. A path that is
    // missing or is no folder counts as one without a match.
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    // Without this a link that leads back to a folder above would make the recursion endless.
    if (!seen.insert({status.st_dev, status.st_ino}).second) return false;
    // A folder that cannot be read ends its loop early instead of raising, and so counts as
    // holding nothing more.
    std::error_code ignored;
    for (fs::directory_iterator entry(folder, ignored), end; entry != end; entry.increment(ignored)) {
        // The entry is visited before the name test below, so the visitor also sees folders and
        // names beginning with "."; only the descent leaves those names out.
        if (visit(*entry)) return true;
        const std::string name = entry->path().filename().string();
        const bool searched = below && !name.empty() && name.front() != '.' && entry->is_directory(ignored);
        if (searched && Walk(entry->path(), below, visit, seen)) return true;
    }
    return false;
}

// Each element starts with an empty set, so a folder reached from two elements is searched for
// both.
bool Walk(const SearchPathElement& element, const std::function<bool(const fs::directory_entry&)>& visit) {
    std::set<FolderId> seen;
    return Walk(element.folder, element.subfolders, visit, seen);
}

bool IsOneOf(const std::string& name, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only `text` is folded here; the caller must pass `lowercase` in lowercase already, or an equal
// name would not match.
bool SameIgnoringCase(std::string_view text, std::string_view lowercase) {
    if (text.size() != lowercase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowercase[i]) return false;
    return true;
}

// Far beyond the databases of a full TeX Live (some tens of megabytes).
constexpr std::size_t kMaxDatabaseBytes = std::size_t{1} << 30;

// Whether the ls-R file `database` may list one of `lowercaseNames`: it has a line that is one of
// them in any letter case, or it cannot be read here to tell.
bool MayListAnyOf(const fs::path& database, const std::vector<std::string>& lowercaseNames) {
    const SmallFile read = ReadSmallFile(database.string(), kMaxDatabaseBytes);
    // The cautious answer: a needless true costs one run of kpsewhich, while a wrong false would
    // hide a file that exists.
    if (read.result != SmallFile::Result::Read) return true;
    // The views point into `read`, so no line is copied, and `read` has to outlive the loop.
    for (std::string_view rest = read.content; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline gives npos: `line` then took all that was left, and
        // emptying `rest` ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (const std::string& name : lowercaseNames)
            if (SameIgnoringCase(line, name)) return true;
    }
    return false;
}

// Follows symbolic links; an error, such as a folder that may not be entered, counts as no file.
bool IsFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// The ls-R and ls-r files at and above the folders of `path`: every file database that can list
// a file of those folders (kpathsea's lie at the top of their trees). Nothing when an aliases
// file lies beside one, since it may give a file another name, or when the current folder, which
// a relative folder counts from, is gone.
std::optional<std::set<fs::path>> DatabasesOver(const std::vector<SearchPathElement>& path) {
    // A set, since several elements of one tree lead up to the same database, which is then read
    // once.
    std::set<fs::path> databases;
    for (const SearchPathElement& element : path) {
        std::error_code noCurrentFolder;
        const fs::path absolute = fs::absolute(element.folder, noCurrentFolder);
        if (noCurrentFolder) return std::nullopt;
        // Climbs from the folder itself to the root: for /usr/share/texmf/fonts/tfm it looks
        // there, then in /usr/share/texmf/fonts, /usr/share/texmf and so on. The root is its own
        // parent, which is what ends the loop.
        for (fs::path folder = absolute.lexically_normal();; folder = folder.parent_path()) {
            for (const char* name : {"ls-R", "ls-r"})
                if (IsFile(folder / name)) databases.insert(folder / name);
            if (IsFile(folder / "aliases") && (IsFile(folder / "ls-R") || IsFile(folder / "ls-r"))) return std::nullopt;
            if (folder == folder.parent_path() || folder.empty()) break;
        }
    }
    return databases;
}

}  // namespace

// "!!/usr/share/texmf/fonts/tfm//" becomes the folder /usr/share/texmf/fonts/tfm with both flags
// set.
std::vector<SearchPathElement> ParseSearchPath(const std::string& path) {
    std::vector<SearchPathElement> elements;
    for (std::string text : SearchPathFolders(path)) {
        SearchPathElement element;
        element.databaseOnly = text.starts_with("!!");
        if (element.databaseOnly) text.erase(0, 2);
        // Read before the slashes are taken off, which would remove the mark.
        element.subfolders = text.ends_with("//");
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        // The stripping above leaves a lone "/", so the root stays a folder; what is empty here,
        // such as a bare "!!", names no folder.
        if (text.empty()) continue;
        element.folder = text;
        elements.push_back(std::move(element));
    }
    return elements;
}

// Builds one command for all the questions. The variables share a single argument, one to a line:
// for TEXMFHOME and TEXMFVAR it holds TEXMFHOME=$TEXMFHOME, a newline, and TEXMFVAR=$TEXMFVAR. The
// "NAME=" in front comes back in the output, and AnswersOf knows the lines by it.
ToolCommand Kpsewhich::AskCommand(const KpathseaQuestions& questions) {
    ToolCommand command{"kpsewhich", {}, {kNoFileDatabase}};
    std::string variables;
    for (const std::string& name : questions.variables) variables += (variables.empty() ? "" : "\n") + name + "=$" + name;
    if (!variables.empty()) command.arguments.push_back("-expand-var=" + variables);
    if (questions.trees) command.arguments.push_back("-expand-braces=$TEXMF");
    if (!questions.searchPathOf.empty()) command.arguments.push_back("-show-path=" + questions.searchPathOf);
    return command;
}

KpathseaAnswers Kpsewhich::Ask(const KpathseaQuestions& questions) {
    const ToolCommand command = AskCommand(questions);
    // With nothing asked there is nothing to run, and every answer is empty.
    if (command.arguments.empty()) return {};
    const std::optional<ProgramOutput> run = starter_.RunForOutput(command, OutputStreams::Output);
    if (!run) throw RastrumError("Unable to launch kpsewhich");
    // An error here but not in Find: these questions look for no file, so a failure status cannot
    // merely mean that a file is missing.
    if (run->exitStatus != 0) throw RastrumError("kpsewhich failed with exit status " + std::to_string(run->exitStatus));
    return AnswersOf(questions, Lines(run->output));
}

std::vector<fs::path> Kpsewhich::Find(const std::vector<std::string>& names, const std::vector<std::string>& options) {
    std::vector<fs::path> found;
    ToolCommand command{"kpsewhich", options};
    for (const std::string& name : names)
        if (!name.empty() && name.front() != '-') command.arguments.push_back(name);
    // No name was fit to pass on, so kpsewhich is not started.
    if (command.arguments.size() == options.size()) return found;
    const std::optional<ProgramOutput> run = starter_.RunForOutput(command, OutputStreams::Output);
    // The exit status is left unread on purpose: kpsewhich reports failure when one of the names
    // is missing, though it has printed the others.
    if (!run) return found;
    for (const std::string& line : Lines(run->output))
        if (!line.empty()) found.emplace_back(line);
    return found;
}

std::optional<fs::path> FindOnDisk(const std::vector<SearchPathElement>& path, const std::string& name) {
    // Walk compares single file names, so a name with a folder in it could never match.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const SearchPathElement& element : path) {
        std::vector<fs::path> found;
        // The visitor returns false even on a match, so that the walk goes on and a second file of
        // that name comes to light.
        Walk(element, [&](const fs::directory_entry& entry) {
            if (entry.path().filename() == name && IsFile(entry.path())) found.push_back(entry.path());
            return false;
        });
        // The first element with a match decides. Two matches in it give nothing, and later
        // elements are not consulted.
        if (found.size() == 1) return found.front();
        if (found.size() > 1) return std::nullopt;
    }
    return std::nullopt;
}

// Each doubtful case answers true, since callers skip the search on false. The databases are read
// before any folder is walked.
bool MayFindAnyOf(const std::vector<std::string>& names, const std::vector<SearchPathElement>& path) {
    std::vector<std::string> lowercaseNames;
    for (const std::string& name : names) lowercaseNames.push_back(AsciiLowercase(name));
    const std::optional<std::set<fs::path>> databases = DatabasesOver(path);
    if (!databases) return true;
    for (const fs::path& database : *databases)
        if (MayListAnyOf(database, lowercaseNames)) return true;
    for (const SearchPathElement& element : path) {
        // Such an element offers only what its ls-R lists, and the databases have been looked
        // through above.
        if (element.databaseOnly) continue;
        // A folder of that name counts too, which errs towards true and costs no more than a
        // search.
        const auto named = [&](const fs::directory_entry& entry) {
            return IsOneOf(AsciiLowercase(entry.path().filename().string()), lowercaseNames);
        };
        if (Walk(element, named)) return true;
    }
    return false;
}

std::vector<fs::path> FindUnlessNowhere(Kpathsea& kpathsea, const std::vector<std::string>& names,
                                        const std::vector<std::string>& options,
                                        const std::vector<SearchPathElement>& path) {
    if (!MayFindAnyOf(names, path)) return {};
    return kpathsea.Find(names, options);
}

}  // namespace rastrum::texmf
