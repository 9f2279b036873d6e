/*
 * Defines the list and uninstall commands and turns what the texmf code returns into text. The Add
 * functions bind options to structures the caller owns; after parsing, the Run functions take
 * those structures, do the work under RunGuarded and write to the console. The listing has two
 * forms built from the same entries: sentences for people and tab-separated rows for scripts.
 * Small helpers give both forms the same words for encodings and shapes, so a change in a helper
 * can alter the rows scripts read.
 */
#include "cli/tree_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>

#include "cli/cli_options.h"
#include "cli/command_guard.h"
#include "cli/option_rules.h"
#include "texmf/font_map.h"

namespace rastrum::cli {

namespace fs = std::filesystem;

namespace {

// The separator is written only once the text holds something, so empty items at the start would
// leave none. Rows for scripts start with a fixed word, and their empty fields therefore keep
// their columns: "font", "", "x" gives two tabs.
std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

std::vector<std::string> Texts(const std::vector<int>& numbers) {
    std::vector<std::string> texts;
    for (int number : numbers) texts.push_back(std::to_string(number));
    return texts;
}

// Paths are written with forward slashes.
std::vector<std::string> Texts(const std::vector<fs::path>& paths) {
    std::vector<std::string> texts;
    for (const fs::path& path : paths) texts.push_back(path.generic_string());
    return texts;
}

// The map leaves the encoding empty for ansi; the listing names it.
std::string EncodingOf(const texmf::FontMapEntry& entry) {
    return entry.encoding.empty() ? std::string("ansi") : entry.encoding;
}

// Whose ligatures the font has: TeX's (yes), none (no), or, under a named encoding, the
// encoding's own program, whatever the map's ligatures key says.
std::string LigaturesOf(const texmf::FontMapEntry& entry) {
    if (!entry.encoding.empty()) return "encoding";
    return entry.ligatures ? "yes" : "no";
}

std::string LigaturesText(const texmf::FontMapEntry& entry) {
    const std::string ligatures = LigaturesOf(entry);
    if (ligatures == "encoding") return "the encoding's ligatures";
    return ligatures == "yes" ? "ligatures" : "no ligatures";
}

// The face for the rows, where the style has a column of its own. An entry with no family goes
// through FaceOfEntry as a copy with the style cleared, so that the style is not told twice.
std::string FaceField(const texmf::FontMapEntry& entry) {
    if (!entry.family.empty()) return entry.family;
    texmf::FontMapEntry file = entry;
    file.style.clear();
    return texmf::FaceOfEntry(file);
}

// "DejaVu Serif Bold, 10 pt, T1, slant=0.167, ligatures; PK at 600, 1200 dpi; LaTeX family dvsl"
std::string FontLine(const texmf::ListedFont& font) {
    const texmf::FontMapEntry& entry = font.entry;
    std::vector<std::string> what = {texmf::FaceOfEntry(entry), std::to_string(entry.pointSize) + " pt", EncodingOf(entry)};
    // A shape, and below it a code table, is named only where there is one, so a plain font's line
    // stays short. The rows for scripts keep an empty field instead.
    if (const std::string shape = texmf::ShapeOfEntry(entry.shape); !shape.empty()) what.push_back(shape);
    what.push_back(LigaturesText(entry));
    if (!entry.codeTable.empty()) what.push_back("code table " + entry.codeTable);
    std::string line = entry.texName + ": " + Joined(what, ", ");
    line += font.resolutions.empty() ? "; no PK file" : "; PK at " + Joined(Texts(font.resolutions), ", ") + " dpi";
    if (!font.family.empty()) line += "; LaTeX family " + font.family;
    return line;
}

// For example "dvsl: DejaVu Serif, 2 fonts (dvsl10, dvsl12); files " and then the family's files.
std::string FamilyLine(const texmf::FamilyRecord& family) {
    return family.name + ": " + family.face + ", " + std::to_string(family.fonts.size()) +
           (family.fonts.size() == 1 ? " font (" : " fonts (") + Joined(family.fonts, ", ") + "); files " +
           Joined(Texts(family.files), ", ");
}

}  // namespace

std::string ListingText(const std::string& tree, const texmf::TreeListing& listing) {
    if (listing.fonts.empty() && listing.families.empty()) return "Rastrum installed no fonts in " + tree + "\n";
    std::string text = "Fonts Rastrum installed in " + tree + ":\n";
    // Each line is escaped before its line feed is added; escaping the finished text would escape
    // the line ends as well.
    for (const texmf::ListedFont& font : listing.fonts) text += "  " + EscapeControls(FontLine(font)) + "\n";
    if (listing.families.empty()) return text;
    text += "LaTeX families:\n";
    for (const texmf::FamilyRecord& family : listing.families) text += "  " + EscapeControls(FamilyLine(family)) + "\n";
    return text;
}

// An empty listing gives empty text, with no heading or notice, so a script reads no rows.
std::string ListingTsv(const texmf::TreeListing& listing) {
    std::string text;
    const auto row = [&text](const std::vector<std::string>& fields) {
        std::vector<std::string> escaped;
        for (const std::string& field : fields) escaped.push_back(EscapeControls(field));  // a tab too
        text += Joined(escaped, "\t") + "\n";
    };
    for (const texmf::ListedFont& font : listing.fonts) {
        const texmf::FontMapEntry& entry = font.entry;
        // Scripts read fields by position: eleven for a font, five for a family. A field that does
        // not apply must stay as an empty string, since dropping it would shift those after it.
        row({"font", entry.texName, FaceField(entry), entry.style, std::to_string(entry.pointSize), EncodingOf(entry),
             texmf::ShapeOfEntry(entry.shape), LigaturesOf(entry), entry.codeTable,
             Joined(Texts(font.resolutions), ","), font.family});
    }
    for (const texmf::FamilyRecord& family : listing.families)
        row({"family", family.name, family.face, Joined(family.fonts, ","), Joined(Texts(family.files), ",")});
    return text;
}

// CLI11 stores into `options` while it parses, so the structure must outlive the parse. A format
// not given keeps the structure's own default, "text".
CLI::App* AddListCommand(CLI::App& app, ListOptions& options) {
    CLI::App* list = app.add_subcommand("list", "list the fonts and LaTeX families Rastrum installed in a TEXMF tree");
    TreeRules(list->add_option("--texmf", options.texmf))->required();
    list->add_option("--format", options.format, "text (default) or tsv, a line per font and family for scripts")
        ->type_name("FORMAT")
        ->check(OneOf({"text", "tsv"}));
    AddExamples(*list, "  rastrum-cli list --texmf ~/texmf\n  rastrum-cli list --texmf ~/texmf --format tsv\n");
    return list;
}

CLI::App* AddUninstallCommand(CLI::App& app, texmf::UninstallRequest& request, Verbosity& verbosity) {
    CLI::App* uninstall =
        app.add_subcommand("uninstall", "remove fonts or LaTeX families Rastrum installed from a TEXMF tree");
    // Not marked as required, because --latex alone is a complete command; the callback below
    // checks that at least one of the two was given.
    CLI::Option* names = uninstall->add_option("NAME", request.fonts, "TeX font names, as list shows them")->type_name("");
    TreeRules(uninstall->add_option("--texmf", request.texmf))->required();
    CLI::Option* latex = uninstall->add_option("--latex", request.families, "a LaTeX family, with all its fonts and files")
                             ->type_name("FAMILY")
                             ->allow_extra_args(false);  // a name after it is a font's
    AddVerbosityOptions(*uninstall, verbosity, "name every file removed");
    // Runs once the command's words are parsed, when the counts are final. The option pointers are
    // captured by value and stay valid because the command owns the options. UsageFault is a parse
    // error, so it ends as bad usage before anything is removed.
    uninstall->callback([names, latex] {
        if (names->count() == 0 && latex->count() == 0)
            throw UsageFault("uninstall needs the TeX names of fonts, or --latex FAMILY");
    });
    AddExamples(*uninstall, "  rastrum-cli uninstall dvsr10 --texmf ~/texmf\n"
                            "  rastrum-cli uninstall --latex dvserif --texmf ~/texmf\n");
    return uninstall;
}

int RunListCommand(const ListOptions& options, Console& console) {
    return RunGuarded(console, [&] {
        // The tree is read before anything is written, so an error here leaves standard output
        // empty. The absolute path below appears only in the text form.
        const texmf::TreeListing listing = texmf::ListTree(options.texmf);
        const std::string tree = fs::absolute(options.texmf).lexically_normal().string();
        console.Output(options.format == "tsv" ? ListingTsv(listing) : ListingText(tree, listing));
        return 0;
    });
}

int RunUninstallCommand(const texmf::UninstallRequest& request, Verbosity verbosity, Console& console) {
    return RunGuarded(console, [&] {
        PosixProcessStarter starter;
        const std::vector<std::string> removed = texmf::Uninstall(request, console, starter);
        // Quiet drops the summary, not the work: the removal is already done, and Uninstall was
        // given the console for messages of its own.
        if (verbosity == Verbosity::Quiet) return 0;
        if (verbosity == Verbosity::Verbose)
            for (const std::string& file : removed) console.Show({"Removed " + file, "Rastrum", MessageIcon::Information});
        // Fonts are counted by their .tfm files, while the second number counts every file
        // removed, those included. One .tfm and two PK files give "Removed 1 font, 3 files".
        const auto fonts = std::count_if(removed.begin(), removed.end(),
                                         [](const std::string& file) { return fs::path(file).extension() == ".tfm"; });
        console.Show({"Removed " + std::to_string(fonts) + (fonts == 1 ? " font, " : " fonts, ") +
                          std::to_string(removed.size()) + " files from " +
                          fs::absolute(request.texmf).lexically_normal().string(),
                      "Rastrum", MessageIcon::Information});
        return 0;
    });
}

}  // namespace rastrum::cli
