#pragma once
// Finding the TeX installation's files by name through kpathsea: encoding vectors and the glyph
// lists that an encoding's names are read through.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encoding_reader.h"
#include "texmf/kpathsea.h"

namespace rastrum::texmf {

// An encoding file (NAME.enc) and the glyph lists are looked for on disk in the search path of
// their format, asked of kpathsea once with no file database (FindOnDisk); any other name, and
// one not found that way, is searched by kpathsea with its databases.
class TexInstallationFiles final : public TexFileFinder {
public:
    explicit TexInstallationFiles(Kpathsea& kpathsea) : kpathsea_(kpathsea) {}

    // The file kpathsea finds of `fileName`; nothing when it finds none, cannot be asked, or the
    // name begins with "-".
    std::optional<std::string> Find(const std::string& fileName) override;

private:
    const std::vector<SearchPathElement>& SearchPathOf(const std::string& format);

    Kpathsea& kpathsea_;
    std::map<std::string, std::vector<SearchPathElement>> searchPaths_;  // by format
};

// The format kpsewhich searches `fileName` in, when it is one whose files are looked for on disk:
// "enc files" for NAME.enc, "map" for the glyph lists.
std::optional<std::string> FormatLookedForOnDisk(const std::string& fileName);

// The encoding `name` names (encoding_reader.h), its files found through `kpathsea`; raises
// RastrumError, naming the steps, when its ligatures loop (LigatureLoopOf).
Encoding ReadEncodingOfTexInstallation(const std::string& name, Kpathsea& kpathsea);
// The same through the kpsewhich in PATH.
Encoding ReadEncodingOfTexInstallation(const std::string& name);

}  // namespace rastrum::texmf
