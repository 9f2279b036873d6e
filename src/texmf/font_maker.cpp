#include "texmf/font_maker.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/error.h"
#include "common/file_copy.h"
#include "common/limits.h"
#include "common/output_file.h"
#include "common/temporary_folder.h"
#include "engine/conversion_job.h"
#include "engine/job_steps.h"
#include "pk/pk_writer.h"
#include "raster/face_file.h"
#include "raster/font_catalog.h"
#include "raster/freetype_rasterizer.h"
#include "codetable/code_table.h"
#include "texmf/font_checksum.h"
#include "texmf/tex_installation_files.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderPrefix = "rastrum-font";

// A code table that cannot be loaded ends the font: the TFM made at install time follows the
// table, so bitmaps in the codes of none would not match it.
void CheckSizeAndCodeTable(const FontMapEntry& entry) {
    if (entry.pointSize < 1 || entry.pointSize > kMaxPointSize)
        throw RastrumError("The size of the TeX font " + entry.texName + " is not a size in points");
    if (!entry.codeTable.empty()) CheckCodeTableReadable(entry.codeTable);
}

// The last lines of a tool's output, joined for the one line of its failure's detail.
std::string LastLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string joined;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        joined += (joined.empty() ? "" : " / ") + lines[i];
    return joined;
}

std::string JoinedDetail(const std::string& a, const std::string& b) { return a.empty() ? b : a + "; " + b; }

// Whether the line ends with pltotf's " (line N)." of an input error, blanks after it allowed.
bool EndsWithInputLine(std::string_view line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (!line.ends_with(").")) return false;
    line.remove_suffix(2);
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[line.size() - 1 - digits]))) ++digits;
    return digits > 0 && line.substr(0, line.size() - digits).ends_with("(line ");
}

// Whether a line pltotf prints says that it cleared, dropped or changed part of what the PL file
// gives (pltotf.web): an error in the input, which it skips or mends (its line number follows,
// " (line N)."), the ligatures cleared after a loop, a table it has no room for, a dimension set
// to 0, a NEXTLARGER cycle broken, a step of a missing character changed. Its rounding notes,
// the characters it adds and the seven-bit flag say nothing of the kind.
bool DropsData(const std::string& line) {
    static const std::vector<std::string> kDropping = {
        "All ligatures will be cleared", "Infinite ligature loop", "Sorry, ", " is too large",
        "A cycle of NEXTLARGER characters has been broken", "refers to nonexistent character",
    };
    return EndsWithInputLine(line) ||
           std::any_of(kDropping.begin(), kDropping.end(), [&](const std::string& text) { return line.find(text) != std::string::npos; });
}

std::string LinesDroppingData(const std::string& output) {
    std::string lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (DropsData(line)) lines += (lines.empty() ? "" : " / ") + line;
    return lines;
}

// The PK file packed straight from the conversion's GF file in memory, as gftopk packs it.
void WritePk(const std::vector<std::uint8_t>& gf, const fs::path& target) {
    OutputFile file(target.string());
    file.Write(PackGfFile(gf));
    file.Commit();
}

}  // namespace

void CompilePlToTfm(const std::string& plPath, const std::string& tfmPath, ProcessStarter& starter) {
    // What pltotf says (its rounding notes) is read, and shown only when it fails.
    const std::optional<ProgramOutput> run = starter.RunForOutput({"pltotf", {plPath, tfmPath}}, OutputStreams::OutputAndErrors);
    if (!run) throw RastrumError("Unable to launch pltotf");
    if (run->exitStatus != 0)
        throw RastrumError("pltotf failed with exit status " + std::to_string(run->exitStatus),
                           plPath + (run->output.empty() ? "" : ": " + LastLines(run->output, 5)));
    // A TFM file that lacks part of the font is no font: TeX would set it without a word.
    if (const std::string dropped = LinesDroppingData(run->output); !dropped.empty())
        throw RastrumError("pltotf dropped part of the font", plPath + ": " + dropped);
}

ConvertedFont::ConvertedFont(std::unique_ptr<TemporaryFolder> folder, std::vector<std::uint8_t> gf, std::string plPath,
                             int magnifiedDpi)
    : folder_(std::move(folder)), gf_(std::move(gf)), plPath_(std::move(plPath)), magnifiedDpi_(magnifiedDpi) {}

ConvertedFont::~ConvertedFont() = default;

fs::path ConvertedFont::MakeTfm(ProcessStarter& starter) const {
    const fs::path tfm = folder_->Path() / "font.tfm";
    CompilePlToTfm(plPath_, tfm.string(), starter);
    return tfm;
}

fs::path ConvertedFont::MakePk() const {
    const fs::path pk = folder_->Path() / "font.pk";
    WritePk(gf_, pk);
    return pk;
}


void MessagesShownOnce::Show(const Message& message) {
    if (std::find(shown_.begin(), shown_.end(), message) != shown_.end()) return;
    shown_.push_back(message);
    messages_.Show(message);
}

std::unique_ptr<ConvertedFont> FontMaker::ConvertAtDpi(const FontMapEntry& entry, int dpi) {
    if (IsResolution(dpi)) {
        const auto resolution = static_cast<std::int16_t>(dpi);
        try {
            return Convert(entry, {{resolution, resolution}, 1000});
        } catch (const RastrumError& error) {
            if (error.Kind() != ErrorKind::IntegerOverflow) throw;
        }
    }
    return Convert(entry, RenderingForDpi(dpi, entry.pointSize));
}

FontMaker::FontMaker(MessageSink& messages) : messages_(messages) { RemoveLeftoverFolders(kFolderPrefix); }
FontMaker::~FontMaker() = default;

SelectedFont FontMaker::FontOf(const FontMapEntry& entry) {
    SelectedFont font = FaceOf(entry);
    font.encoding = EncodingOf(entry);
    return font;
}

std::shared_ptr<const Encoding> FontMaker::EncodingOf(const FontMapEntry& entry) {
    if (entry.encoding.empty()) return nullptr;
    std::shared_ptr<const Encoding>& encoding = encodings_[entry.encoding];
    if (!encoding) encoding = std::make_shared<const Encoding>(ReadEncodingOfTexInstallation(entry.encoding));
    return encoding;
}

SelectedFont FontMaker::FaceOf(const FontMapEntry& entry) {
    if (entry.file.empty() && entry.family.empty())
        throw RastrumError("The font map's line of the TeX font " + entry.texName + " names no face");
    try {
        const FaceEntry face = entry.file.empty() ? FaceOfFamily(Catalog(), entry.family, entry.style)
                                                  : FaceOfFileAt(entry.file, entry.faceIndex);
        return SelectedFontOf(face, entry.pointSize);
    } catch (const RastrumError& error) {
        throw RastrumError(error.what(), JoinedDetail(error.Detail(), "the TeX font " + entry.texName));
    }
}

FaceEntry FontMaker::FindFace(const std::string& font, const std::string& style) {
    return NamesFontFile(font) ? FaceOfFile(font, style) : FaceOfFamily(Catalog(), font, style);
}

const FontCatalog& FontMaker::Catalog() {
    if (!catalog_) catalog_ = std::make_unique<const FontCatalog>();
    return *catalog_;
}

void FontMaker::CheckFace(const FontMapEntry& entry) {
    CheckSizeAndCodeTable(entry);
    FontOf(entry);
}

std::unique_ptr<ConvertedFont> FontMaker::Convert(const FontMapEntry& entry, Rendering rendering) {
    CheckSizeAndCodeTable(entry);
    return ConvertFont(entry, FontOf(entry), rendering, messages_, clock_);
}

std::unique_ptr<ConvertedFont> ConvertFont(const FontMapEntry& entry, const SelectedFont& font, Rendering rendering,
                                           MessageSink& messages, const Clock& clock, int glyphThreads) {
    auto folder = std::make_unique<TemporaryFolder>(kFolderPrefix);
    ConversionRequest request;
    request.font = font;
    request.fileNameText = "font";
    request.magnificationText = std::to_string(rendering.magnification);
    request.resolution = rendering.resolution;
    request.settings.CTfile = entry.codeTable;
    request.outputDirectory = folder->Path().string();
    request.ligatures = entry.ligatures;
    request.shape = entry.shape;
    request.checksum = FontChecksum(entry, font);
    request.threads = glyphThreads;
    request.gfInMemory = true;
    request.sayWhenNoCodeTable = false;  // a TeX font without one is the usual case

    FreeTypeRasterizer rasterizer;  // opens the file: asks no fontconfig on this thread
    NullProgressSink progress;
    NullProcessStarter noTools;
    ConversionEngine engine(rasterizer, messages, progress, clock, noTools);
    ConversionOutcome outcome = engine.Convert(request);
    if (!outcome.finished) throw RastrumError("The conversion of the TeX font " + entry.texName + " did not start");
    return std::make_unique<ConvertedFont>(std::move(folder), std::move(outcome.gfBytes), outcome.plPath,
                                           outcome.parameters.MagnifiedDpi);
}

}  // namespace rastrum::texmf
