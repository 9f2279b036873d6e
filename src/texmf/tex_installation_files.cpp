/*
 * Finds encoding and glyph list files in two stages: first on disk along the format's search path,
 * then through kpathsea with its databases. Reading an encoding goes through this finder, and the
 * result is checked for endless ligatures before a caller gets it.
 */
#include "texmf/tex_installation_files.h"

#include <algorithm>

#include "common/error.h"
#include "engine/tex_ligatures.h"
#include "postprocess/process_starter.h"

namespace rastrum::texmf {

std::optional<std::string> FormatLookedForOnDisk(const std::string& fileName) {
    // The length test refuses a bare ".enc", which names no encoding.
    if (fileName.size() > 4 && fileName.ends_with(".enc")) return "enc files";
    if (std::find(kTexGlyphListFiles.begin(), kTexGlyphListFiles.end(), fileName) != kTexGlyphListFiles.end()) return "map";
    return std::nullopt;
}

const std::vector<SearchPathElement>& TexInstallationFiles::SearchPathOf(const std::string& format) {
    const auto known = searchPaths_.find(format);
    if (known != searchPaths_.end()) return known->second;
    std::vector<SearchPathElement> path;
    try {
        path = kpathsea_.Ask({{}, false, format}).searchPath;
    } catch (const RastrumError&) {
        // No path to look in: the search with the databases says what there is to say.
    }
    // A failed question is stored as an empty path, so it is not asked again for that format. The
    // reference returned stays valid as later formats are added, since a std::map does not move
    // its elements.
    return searchPaths_.emplace(format, std::move(path)).first->second;
}

std::optional<std::string> TexInstallationFiles::Find(const std::string& fileName) {
    // kpsewhich would read a name with a leading "-" as an option.
    if (fileName.empty() || fileName.front() == '-') return std::nullopt;
    if (const std::optional<std::string> format = FormatLookedForOnDisk(fileName))
        if (const std::optional<std::filesystem::path> found = FindOnDisk(SearchPathOf(*format), fileName))
            return found->string();
    const std::vector<std::filesystem::path> found = kpathsea_.Find({fileName}, {});
    if (found.empty()) return std::nullopt;
    return found.front().string();
}

Encoding ReadEncodingOfTexInstallation(const std::string& name, Kpathsea& kpathsea) {
    TexInstallationFiles files(kpathsea);
    Encoding encoding = ReadEncoding(name, files);
    if (const std::optional<std::string> loop = LigatureLoopOf(encoding))
        throw RastrumError("The ligatures of the encoding " + name + " never end: " + *loop +
                           "; pltotf would clear every ligature of the font");
    return encoding;
}

Encoding ReadEncodingOfTexInstallation(const std::string& name) {
    // The starter is declared first because the Kpsewhich built on it must be destroyed before it.
    PosixProcessStarter starter;
    Kpsewhich kpathsea(starter);
    return ReadEncodingOfTexInstallation(name, kpathsea);
}

}  // namespace rastrum::texmf
