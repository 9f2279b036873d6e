#pragma once
// kpathsea, the TeX installation's file search, asked through the kpsewhich found in PATH so that
// Rastrum follows whichever TeX installation the user runs. Every other part of Rastrum asks it
// through the Kpathsea interface, which tests can answer with a fake.
//
// kpathsea loads every file database (ls-R) at its first read of texmf.cnf, for -show-path and
// -var-value as well, and with a large TeX Live that is most of a run's time. So the questions
// that search no file (Ask) run with no database, and those of one command go in one run: the
// variables, the trees and one format's search path together; a file search (Find) asks for all
// its names at once.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "postprocess/process_starter.h"

namespace rastrum::texmf {

// The environment item that keeps kpathsea from loading its file databases: TEXMFDBS at a place
// that holds no ls-R.
inline constexpr const char* kNoFileDatabase = "TEXMFDBS=/dev/null";

// An element of a search path as kpathsea prints it ("!!/usr/share/texmf/fonts/tfm//").
struct SearchPathElement {
    std::filesystem::path folder;
    bool subfolders = false;  // "//": every folder below it too
    bool databaseOnly = false;  // "!!": only the files its tree's ls-R lists
    bool operator==(const SearchPathElement&) const = default;
};

// The elements of `path` (":"-separated), in order; trailing "/" taken off the folders.
std::vector<SearchPathElement> ParseSearchPath(const std::string& path);

// What one run that searches no file is asked.
struct KpathseaQuestions {
    std::vector<std::string> variables;  // names, each expanded as $NAME
    bool trees = false;  // TEXMF, its braces expanded
    std::string searchPathOf;  // a format as kpsewhich names it (tfm, "enc files"); empty: none
};

struct KpathseaAnswers {
    std::map<std::string, std::string> variables;  // the variables asked that are set, by name
    std::vector<SearchPathElement> trees;  // in kpathsea's order
    std::vector<SearchPathElement> searchPath;

    bool operator==(const KpathseaAnswers&) const = default;
};

class Kpathsea {
public:
    virtual ~Kpathsea() = default;
    // In one run with no file database; raises RastrumError when kpsewhich cannot be run or fails.
    virtual KpathseaAnswers Ask(const KpathseaQuestions& questions) = 0;
    // The files kpathsea finds of `names`, those it finds in the order asked, in one run with
    // `options` (-no-mktex=tfm, -mktex=pk, -progname=latex); a name beginning with "-" is left
    // out (kpsewhich would read it as an option). Nothing when kpsewhich cannot be run.
    virtual std::vector<std::filesystem::path> Find(const std::vector<std::string>& names,
                                                    const std::vector<std::string>& options) = 0;
};

// kpsewhich, started through `starter`.
class Kpsewhich final : public Kpathsea {
public:
    explicit Kpsewhich(ProcessStarter& starter) : starter_(starter) {}

    KpathseaAnswers Ask(const KpathseaQuestions& questions) override;
    std::vector<std::filesystem::path> Find(const std::vector<std::string>& names,
                                            const std::vector<std::string>& options) override;

    // The command Ask runs for `questions`.
    static ToolCommand AskCommand(const KpathseaQuestions& questions);

private:
    ProcessStarter& starter_;
};

// The file kpathsea finds of `name` in `path` when each tree's ls-R lists the files of its
// folders, looked for on disk: element by element, a "//" element's folders below at any depth
// (those whose names begin with "." left out, as kpathsea leaves them out). Nothing when no
// element holds it, or when the first that does holds it in two folders, where kpathsea's choice
// follows the order of its database.
std::optional<std::filesystem::path> FindOnDisk(const std::vector<SearchPathElement>& path, const std::string& name);

// Whether kpathsea may find a file of one of `names` along `path` (their format's search path), in
// any letter case as kpathsea may match it, told without loading its databases: true when an
// ls-R or ls-r file at or above a folder of `path` lists one of the names, an aliases file lies
// beside such a database, or a folder that kpathsea may search on disk (an element without "!!")
// holds one. False means kpathsea finds none; true, that it may.
bool MayFindAnyOf(const std::vector<std::string>& names, const std::vector<SearchPathElement>& path);

// The files kpathsea finds of `names`, as Find with `options`; none, without starting kpathsea,
// when MayFindAnyOf along `path` says it finds none. A search for names that are new spares the
// databases' loading that way.
std::vector<std::filesystem::path> FindUnlessNowhere(Kpathsea& kpathsea, const std::vector<std::string>& names,
                                                     const std::vector<std::string>& options,
                                                     const std::vector<SearchPathElement>& path);

}  // namespace rastrum::texmf
