#include "texmf/kpathsea.h"

#include <sys/stat.h>

#include <set>
#include <sstream>
#include <utility>

#include "common/error.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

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
    if (line.compare(0, name.size() + 1, name + "=") != 0) return std::nullopt;
    std::string value = line.substr(name.size() + 1);
    if (value.empty() || value.front() == '$') return std::nullopt;
    return value;
}

bool IsVariableLine(const std::string& line, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (line.compare(0, name.size() + 1, name + "=") == 0) return true;
    return false;
}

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

struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

// The folders at and below `folder` that hold a file `name`, each folder once however many links
// lead to it.
void FindBelow(const fs::path& folder, const std::string& name, std::set<FolderId>& seen, std::vector<fs::path>& found) {
    struct stat status{};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
    if (!seen.insert({status.st_dev, status.st_ino}).second) return;
    std::error_code ignored;
    if (fs::is_regular_file(folder / name, ignored)) found.push_back(folder / name);
    for (fs::directory_iterator entry(folder, ignored), end; entry != end; entry.increment(ignored)) {
        const std::string child = entry->path().filename().string();
        if (!child.empty() && child.front() != '.' && entry->is_directory(ignored)) FindBelow(entry->path(), name, seen, found);
    }
}

}  // namespace

std::vector<SearchPathElement> ParseSearchPath(const std::string& path) {
    std::vector<SearchPathElement> elements;
    for (std::string text : SearchPathFolders(path)) {
        SearchPathElement element;
        element.databaseOnly = text.starts_with("!!");
        if (element.databaseOnly) text.erase(0, 2);
        element.subfolders = text.ends_with("//");
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        if (text.empty()) continue;
        element.folder = text;
        elements.push_back(std::move(element));
    }
    return elements;
}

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
    if (command.arguments.empty()) return {};
    const std::optional<ProgramOutput> run = starter_.RunForOutput(command, OutputStreams::Output);
    if (!run) throw RastrumError("Unable to launch kpsewhich");
    if (run->exitStatus != 0) throw RastrumError("kpsewhich failed with exit status " + std::to_string(run->exitStatus));
    return AnswersOf(questions, Lines(run->output));
}

std::vector<fs::path> Kpsewhich::Find(const std::vector<std::string>& names, const std::vector<std::string>& options) {
    std::vector<fs::path> found;
    ToolCommand command{"kpsewhich", options};
    for (const std::string& name : names)
        if (!name.empty() && name.front() != '-') command.arguments.push_back(name);
    if (command.arguments.size() == options.size()) return found;
    const std::optional<ProgramOutput> run = starter_.RunForOutput(command, OutputStreams::Output);
    if (!run) return found;
    for (const std::string& line : Lines(run->output))
        if (!line.empty()) found.emplace_back(line);
    return found;
}

std::optional<fs::path> FindOnDisk(const std::vector<SearchPathElement>& path, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const SearchPathElement& element : path) {
        std::vector<fs::path> found;
        std::error_code ignored;
        if (!element.subfolders) {
            if (fs::is_regular_file(element.folder / name, ignored)) found.push_back(element.folder / name);
        } else {
            std::set<FolderId> seen;
            FindBelow(element.folder, name, seen, found);
        }
        if (found.size() == 1) return found.front();
        if (found.size() > 1) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace rastrum::texmf
