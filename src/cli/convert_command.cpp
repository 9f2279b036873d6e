#include "cli/convert_command.h"

#include <filesystem>
#include <memory>

#include "cli/base_name_notice.h"
#include "cli/command_guard.h"
#include "cli/font_suggestions.h"
#include "common/clock.h"
#include "codetable/code_table.h"
#include "common/error.h"
#include "engine/conversion_job.h"
#include "engine/job_steps.h"
#include "postprocess/font_files.h"
#include "postprocess/tex_tools_launch.h"
#include "raster/font_catalog.h"
#include "raster/freetype_rasterizer.h"
#include "settings/device_settings.h"
#include "settings/settings.h"
#include "texmf/tex_installation_files.h"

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

// `catalog` is read only when a family is named; the face is then opened from its file.
SelectedFont ChooseFont(const ConvertOptions& options, std::shared_ptr<const FontCatalog>& catalog) {
    FaceEntry face;
    if (NamesFontFile(options.font)) {
        face = FaceOfFile(options.font, options.style);
    } else {
        catalog = std::make_shared<const FontCatalog>();
        CheckFamilyAndStyle(*catalog, options.font, options.style);
        face = FaceOfFamily(*catalog, options.font, options.style);
    }
    const SelectedFont font = SelectedFontOf(face, options.pointSize);
    // The face's name reaches the proposed file name and the font files' texts.
    if (HasControls(font.faceName))
        throw RastrumError("The face name \"" + font.faceName + "\" of " + options.font + " holds control characters");
    return font;
}

Settings ChooseSettings(const ConvertOptions& options) {
    Settings settings;
    if (options.useSettings) {
        const SettingsFile file(SettingsFile::DefaultPath());
        file.CheckReadable();
        settings = LoadSettings(file);
    }
    if (options.codeTable) {
        CheckCodeTableReadable(*options.codeTable);
        settings.CTfile = *options.codeTable;
    }
    if (options.gftopk) settings.CallGFtoPK = true;
    if (options.pkDirectory) settings.PKpath = PreparedDirectory(*options.pkDirectory);
    if (options.pltotf) settings.CallPLtoTF = true;
    if (options.tfmDirectory) settings.TFMpath = PreparedDirectory(*options.tfmDirectory);
    return settings;
}

// --dpi, else with --settings the device the window last used, else 600 dpi.
DeviceResolution ChooseResolution(const ConvertOptions& options) {
    if (options.useSettings && !options.resolutionGiven) {
        if (const auto remembered = RememberedDeviceResolution(SettingsFile(SettingsFile::DefaultPath())))
            return DeviceResolution{remembered->x, remembered->y};
    }
    return options.resolution;
}

// The file-name field: --name as typed, else the proposal of face name and size.
std::string FileNameText(const ConvertOptions& options, const SelectedFont& font, Console& console) {
    if (!options.name) return ProposedFileNameText(font);
    if (const std::optional<std::string> notice = BaseNameNotice(*options.name)) console.Warning(*notice);
    return *options.name;
}

// The options the font's pixels follow, which the command line names when the arithmetic or the
// rasterizer fails: "size 72 pt, resolution 32767 dpi, magnification 1000".
std::string OptionsCause(const ConvertOptions& options) {
    const DeviceResolution r = options.resolution;
    const std::string dpi = r.x == r.y ? std::to_string(r.x) : std::to_string(r.x) + " x " + std::to_string(r.y);
    return "size " + std::to_string(options.pointSize) + " pt, resolution " + dpi + " dpi, magnification " +
           std::to_string(options.magnification);
}

// The engine's messages, with the options added to a rasterizer fault.
class ConversionMessages final : public MessageSink {
public:
    ConversionMessages(Console& console, std::string cause) : console_(console), cause_(std::move(cause)) {}
    void Show(const Message& message) override {
        Message shown = message;
        if (shown.kind == ErrorKind::GlyphFailure) shown.detail = JoinCauses(shown.detail, cause_);
        console_.Show(shown);
    }

private:
    Console& console_;
    std::string cause_;
};

// The command line waits for the tools, so that the PK and TFM files exist when it returns.
bool AwaitTools(const std::vector<LaunchedTool>& tools, const Settings& settings, Console& console) {
    bool allSucceeded = true;
    for (const LaunchedTool& tool : tools) {
        const int status = WaitForTool(tool.pid);
        if (status != 0) {
            console.Error(tool.program + " failed with exit status " + std::to_string(status));
            allSucceeded = false;
        }
    }
    const std::size_t asked = (settings.CallGFtoPK ? 1 : 0) + (settings.CallPLtoTF ? 1 : 0);
    return allSucceeded && tools.size() == asked;
}

// Errors of the size, resolution and magnification (the rasterizer's, an overflow, no glyph
// rendered) name them.
ConversionOutcome Convert(ConversionEngine& engine, const ConversionRequest& request, const std::string& cause) {
    try {
        return engine.Convert(request);
    } catch (const RastrumError& error) {
        const ErrorKind kind = error.Kind();
        if (kind != ErrorKind::Rasterizer && kind != ErrorKind::IntegerOverflow && kind != ErrorKind::NothingRendered)
            throw;
        throw error.WithCauseAdded(cause);
    }
}

int Convert(const ConvertOptions& given, Console& console) {
    ConvertOptions options = given;
    options.resolution = ChooseResolution(given);
    std::shared_ptr<const FontCatalog> catalog;
    ConversionRequest request;
    request.font = ChooseFont(options, catalog);
    const Settings settings = ChooseSettings(options);
    request.codeTable = settings.CTfile;
    request.fileNameText = FileNameText(options, request.font, console);
    request.magnificationText = std::to_string(options.magnification);
    request.resolution = options.resolution;
    request.ligatures = options.ligatures;
    request.shape = options.shape;
    request.threads = options.threads;
    if (options.encoding)
        request.font.encoding = std::make_shared<const Encoding>(texmf::ReadEncodingOfTexInstallation(*options.encoding));

    const std::string cause = OptionsCause(options);
    FreeTypeRasterizer rasterizer(catalog);
    ConversionMessages messages(console, cause);
    NullProgressSink progress;
    SystemClock clock;
    ConversionEngine engine(rasterizer, messages, progress, clock);
    if (request.codeTable.empty() && !RefusalOf(request)) messages.Show(kNoCodeTableMessage);
    const ConversionOutcome outcome = Convert(engine, request, cause);
    if (!outcome.finished) return 1;
    const FontFilePaths files = FontFilesIn({}, outcome.parameters.BaseName);
    WriteFontFiles(files, outcome.gf, outcome.pl);
    PosixProcessStarter starter;
    const std::vector<LaunchedTool> tools =
        LaunchTexTools(outcome.parameters.BaseName, outcome.parameters.MagnifiedDpi, settings, {}, starter, messages);
    console.Output("wrote " + EscapeControls(files.gf) + "\nwrote " + EscapeControls(files.pl) + "\n");
    return AwaitTools(tools, settings, console) ? 0 : 1;
}

}  // namespace

int RunConvert(const ConvertOptions& options, Console& console) {
    return RunGuarded(console, [&] { return Convert(options, console); });
}

}  // namespace rastrum::cli
