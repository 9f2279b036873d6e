#include "texmf/mktex.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/error.h"
#include "common/limits.h"
#include "postprocess/process_starter.h"
#include "texmf/font_maker.h"
#include "texmf/font_map.h"
#include "texmf/program_output.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

struct MakeTexArguments {
    std::optional<std::string> dpi;
    std::optional<std::string> destdir;
    std::string name;
    std::optional<int> redirect;  // the file descriptor of ">&FD"
    bool forTexOnly = false;  // --help, --version or what Rastrum does not know: TeX's own program answers
};

std::optional<int> RedirectDescriptor(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, ">&") != 0) return std::nullopt;
    int descriptor = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || descriptor > 1000) return std::nullopt;
        descriptor = descriptor * 10 + (text[i] - '0');
    }
    return descriptor;
}

MakeTexArguments ParseArguments(const std::vector<std::string>& arguments) {
    static const std::vector<std::string> kValued = {"dpi", "bdpi", "mag", "mfmode", "destdir"};
    MakeTexArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        std::string key = argument.substr(argument.compare(0, 2, "--") == 0 ? 2 : 1);
        std::optional<std::string> value;
        if (const std::size_t equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.resize(equals);
        }
        if (std::find(kValued.begin(), kValued.end(), key) == kValued.end()) {
            parsed.forTexOnly = true;
            continue;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                parsed.forTexOnly = true;
                continue;
            }
            value = arguments[++i];
        }
        if (key == "dpi") parsed.dpi = value;
        if (key == "destdir") parsed.destdir = value;
    }
    if (positional.empty() || positional.size() > 2) parsed.forTexOnly = true;
    else parsed.name = positional[0];
    if (positional.size() == 2) {
        parsed.redirect = RedirectDescriptor(positional[1]);
        if (!parsed.redirect) parsed.forTexOnly = true;
    }
    return parsed;
}

struct MapFont {
    FontMapEntry entry;
    fs::path tree;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The first font map kpathsea finds that lists `name`, in kpathsea's order.
std::optional<MapFont> FindInFontMaps(const std::string& name) {
    const std::optional<ProgramOutput> run = RunForOutput({"kpsewhich", {"-all", "rastrum.map"}});
    if (!run || run->exitStatus != 0) return std::nullopt;
    for (const std::string& mapPath : Lines(run->output)) {
        const std::optional<fs::path> tree = TreeOfFontMap(mapPath);
        if (!tree) continue;
        try {
            if (std::optional<FontMapEntry> entry = FontMap::Read(mapPath).Find(name)) return MapFont{*entry, *tree};
        } catch (const RastrumError&) {
            continue;  // an unreadable map lists nothing
        }
    }
    return std::nullopt;
}

bool IsWrapper(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[512] = {};
    in.read(head, sizeof head - 1);
    return std::string(head, static_cast<std::size_t>(in.gcount())).find(kWrapperMark) != std::string::npos;
}

int HandOver(const std::string& program, const std::vector<std::string>& arguments, MessageSink& messages,
             std::ostream& out) {
    const char* path = std::getenv("PATH");
    const std::string searchPath = SearchPathWithoutWrappers(path ? path : "", program);
    ::setenv("PATH", searchPath.c_str(), 1);  // nor do the programs TeX's own one starts meet a wrapper
    out.flush();
    std::fflush(stdout);
    PosixProcessStarter starter(searchPath);
    const std::optional<int> status = RunAndWait(starter, {program, arguments});
    if (!status) {
        messages.Show({"TeX's own " + program + " is not on PATH", program, MessageIcon::Stop});
        return 1;
    }
    return *status < 0 ? 1 : *status;
}

int Dpi(const std::optional<std::string>& text) {
    if (!text) throw RastrumError("The resolution is missing (--dpi)");
    int dpi = 0;
    for (char c : *text) {
        if (c < '0' || c > '9' || dpi > kMaxResolution) throw RastrumError("The resolution " + *text + " is not a number of dots per inch");
        dpi = dpi * 10 + (c - '0');
    }
    if (text->empty()) throw RastrumError("The resolution " + *text + " is not a number of dots per inch");
    if (const auto problem = ResolutionProblem(dpi)) throw RastrumError(*problem);
    return dpi;
}

fs::path DestinationFolder(const std::string& destdir, const fs::path& tree) {
    const fs::path folder(destdir);
    return folder.is_absolute() ? folder : tree / folder;
}

void MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw RastrumError("Cannot create " + folder.string() + ": " + error.message());
}

// Makes the file at `target` unless it is there already (another driver may just have made it).
template <typename Make>
void MakeUnlessPresent(const fs::path& target, Make make) {
    std::error_code ignored;
    if (fs::exists(target, ignored)) return;
    MakeFolder(target.parent_path());
    make();
}

// With write(2) itself: dprintf leaves its buffer allocated when the descriptor refuses the text.
bool WriteAll(int descriptor, const std::string& text) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Whether the path reached the caller: a driver that cannot read it has no font.
bool Announce(const fs::path& file, const MakeTexArguments& arguments, std::ostream& out) {
    if (arguments.redirect && *arguments.redirect != 1) return WriteAll(*arguments.redirect, file.string() + "\n");
    out << file.string() << '\n';
    out.flush();
    return static_cast<bool>(out);
}

fs::path MakePk(const MapFont& font, const MakeTexArguments& arguments, MessageSink& messages) {
    const int dpi = Dpi(arguments.dpi);
    CheckTexName(font.entry.texName);
    // In a folder of its own choice the file is named as TeX's own mktexpk names it there,
    // NAME.DPIpk, so that the resolutions asked for one after another do not share a file.
    const fs::path target = arguments.destdir ? DestinationFolder(*arguments.destdir, font.tree) /
                                                    (font.entry.texName + "." + std::to_string(dpi) + "pk")
                                              : PkPath(font.tree, font.entry.texName, dpi);
    MakeUnlessPresent(target, [&] {
        FontMaker maker(messages);
        const std::unique_ptr<ConvertedFont> converted = maker.ConvertAtDpi(font.entry, dpi);
        if (converted->MagnifiedDpi() != dpi)
            throw RastrumError("The font came out at " + std::to_string(converted->MagnifiedDpi()) + " dpi, not " +
                               std::to_string(dpi));
        converted->InstallPk(target);
    });
    return target;
}

fs::path MakeTfm(const MapFont& font, const MakeTexArguments& arguments, MessageSink& messages) {
    CheckTexName(font.entry.texName);
    const fs::path target = arguments.destdir
                                ? DestinationFolder(*arguments.destdir, font.tree) / (font.entry.texName + ".tfm")
                                : TfmPath(font.tree, font.entry.texName);
    MakeUnlessPresent(target, [&] {
        FontMaker maker(messages);
        const std::unique_ptr<ConvertedFont> converted = maker.ConvertAtDpi(font.entry, 600);
        PosixProcessStarter starter;
        converted->InstallTfm(target, starter);
    });
    return target;
}

using Maker = fs::path (*)(const MapFont&, const MakeTexArguments&, MessageSink&);

int RunMakeTex(const std::string& program, Maker make, const std::string& suffix,
               const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out) {
    MakeTexArguments parsed = ParseArguments(arguments);
    if (!suffix.empty() && parsed.name.size() > suffix.size() &&
        parsed.name.compare(parsed.name.size() - suffix.size(), suffix.size(), suffix) == 0)
        parsed.name.resize(parsed.name.size() - suffix.size());
    const std::optional<MapFont> font = parsed.forTexOnly ? std::nullopt : FindInFontMaps(parsed.name);
    if (!font) return HandOver(program, arguments, messages, out);
    fs::path made;
    try {
        const OutputToErrors quiet;
        made = make(*font, parsed, messages);
    } catch (const RastrumError& error) {
        messages.Show({error.what(), program, MessageIcon::Stop, error.Detail()});
        return 1;
    }
    if (Announce(made, parsed, out)) return 0;
    messages.Show({"Cannot write the path of " + made.string() + " for the caller", program, MessageIcon::Stop});
    return 1;
}

}  // namespace

std::string SearchPathWithoutWrappers(const std::string& path, const std::string& program) {
    std::string kept;
    bool first = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (!IsWrapper(fs::path(folder.empty() ? "." : folder) / program)) {
            if (!first) kept += ':';
            kept += folder;
            first = false;
        }
        start = end + 1;
    }
    return kept;
}

int RunMakeTexPk(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out) {
    return RunMakeTex("mktexpk", &MakePk, "", arguments, messages, out);
}

int RunMakeTexTfm(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out) {
    return RunMakeTex("mktextfm", &MakeTfm, ".tfm", arguments, messages, out);
}

}  // namespace rastrum::texmf
