#include "cli/convert_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "cli/console_sinks.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/program_directory.h"
#include "engine/conversion_job.h"
#include "engine/job_steps.h"
#include "raster/face_file.h"
#include "raster/font_catalog.h"
#include "raster/freetype_rasterizer.h"
#include "settings/settings.h"

namespace rastrum::cli {

namespace {

// A directory named on the command line is made, parents included, so that the tools can write
// there; the settings' directories are used as they are.
std::string PreparedDirectory(std::string directory) {
    if (directory.empty()) return directory;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw RastrumError("Cannot create directory " + directory + ": " + error.message());
    if (directory.back() != '/') directory += '/';
    return directory;
}

bool NamesFile(const std::string& font) {
    return font.find('/') != std::string::npos || std::filesystem::exists(font);
}

bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// A font file named on the command line: its first face, or with --style the face of that style
// (a collection holds several).
FaceEntry FaceOfFile(const std::string& file, const std::string& style) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored))
        throw RastrumError("Cannot open font file " + file + ": " + std::strerror(EISDIR));
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe does not wait
    if (descriptor < 0) throw RastrumError("Cannot open font file " + file + ": " + std::strerror(errno));
    ::close(descriptor);
    std::optional<FaceEntry> face = DescribeFaceFile(file, 0);
    if (!face) throw RastrumError("Not a TrueType font: " + file);
    if (style.empty()) return *face;
    for (int index = 1; face; face = DescribeFaceFile(file, index++))
        if (SameName(face->style, style)) return *face;
    throw RastrumError("Style " + style + " not found in " + file);
}

// A family named on the command line must be installed, in the style asked for; the user hears
// of a name that is not before the conversion begins.
void CheckFamily(const FontCatalog& catalog, const std::string& family, const std::string& style) {
    if (catalog.FindFace(family, style)) return;
    if (!style.empty() && catalog.FindFace(family, "")) throw RastrumError("Style " + style + " not found in " + family);
    throw RastrumError("Font not found: " + family);
}

// `catalog` is read only when a family is named, and then handed on to the rasterizer.
SelectedFont ChooseFont(const ConvertOptions& options, std::shared_ptr<const FontCatalog>& catalog) {
    SelectedFont font;
    font.pointSize = options.pointSize;
    if (NamesFile(options.font)) {
        const FaceEntry face = FaceOfFile(options.font, options.style);
        font.faceName = face.family;
        font.style = face.style;
        font.file = options.font;
        font.faceIndex = face.index;
    } else {
        catalog = std::make_shared<const FontCatalog>();
        CheckFamily(*catalog, options.font, options.style);
        font.faceName = options.font;
        font.style = options.style;
    }
    return font;
}

Settings ChooseSettings(const ConvertOptions& options) {
    Settings settings;
    if (options.useSettings) settings = LoadSettings(SettingsFile(SettingsFile::DefaultPath()));
    if (options.codeTable) settings.CTfile = *options.codeTable;
    if (options.gftopk) settings.CallGFtoPK = true;
    if (options.pkDirectory) settings.PKpath = PreparedDirectory(*options.pkDirectory);
    if (options.pltotf) settings.CallPLtoTF = true;
    if (options.tfmDirectory) settings.TFMpath = PreparedDirectory(*options.tfmDirectory);
    return settings;
}

// The command line waits for the tools, so that the PK and TFM files exist when it returns.
bool AwaitTools(const ConversionOutcome& outcome, const Settings& settings) {
    bool allSucceeded = true;
    for (const LaunchedTool& tool : outcome.tools) {
        const int status = WaitForTool(tool.pid);
        if (status != 0) {
            std::fprintf(stderr, "Rastrum: %s failed with exit status %d.\n", tool.program.c_str(), status);
            allSucceeded = false;
        }
    }
    const std::size_t asked = (settings.CallGFtoPK ? 1 : 0) + (settings.CallPLtoTF ? 1 : 0);
    return allSucceeded && outcome.tools.size() == asked;
}

}  // namespace

int RunConvert(const ConvertOptions& options) {
    ConsoleMessages messages;
    NullProgressSink progress;
    SystemClock clock;
    PosixProcessStarter starter;
    try {
        std::shared_ptr<const FontCatalog> catalog;
        ConversionRequest request;
        request.font = ChooseFont(options, catalog);
        FreeTypeRasterizer rasterizer(catalog);
        request.fileNameText = options.name.value_or(ProposedFileNameText(request.font));
        request.magnificationText = std::to_string(options.magnification);
        request.resolution = options.resolution;
        request.settings = ChooseSettings(options);

        ConversionEngine engine(rasterizer, messages, progress, clock, starter, ProgramDirectory());
        const ConversionOutcome outcome = engine.Convert(request);
        if (!outcome.finished) return 1;
        std::printf("wrote %s\nwrote %s\n", outcome.gfPath.c_str(), outcome.plPath.c_str());
        return AwaitTools(outcome, request.settings) ? 0 : 1;
    } catch (const RastrumError& error) {
        std::fprintf(stderr, "Rastrum: %s.\n", error.what());
        return 1;
    }
}

int RunFonts() {
    try {
        for (const FaceEntry& face : FontCatalog().ListTrueTypeFaces())
            std::printf("%s\t%s\t%s\n", face.family.c_str(), face.style.c_str(), face.file.c_str());
        return 0;
    } catch (const RastrumError& error) {
        std::fprintf(stderr, "Rastrum: %s.\n", error.what());
        return 1;
    }
}

}  // namespace rastrum::cli
