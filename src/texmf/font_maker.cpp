/*
 * Turns a font map entry into a finished conversion and, on request, into TFM and PK files.
 * FontMaker checks the entry, finds its face and encoding and keeps what is costly to look up;
 * ConvertFont then runs the engine with objects of its own. The outcome moves into a
 * ConvertedFont, which compiles or packs it when asked. Failures travel as RastrumError, and
 * ConvertAtDpi alone answers one of them with a second attempt.
 */
#include "texmf/font_maker.h"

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
#include "postprocess/pl_to_tfm.h"
#include "raster/face_file.h"
#include "raster/font_catalog.h"
#include "raster/freetype_rasterizer.h"
#include "codetable/code_table.h"
#include "texmf/face_record.h"
#include "texmf/font_checksum.h"
#include "texmf/tex_installation_files.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Folder makes folders under this prefix and the FontMaker constructor clears leftovers by it, so
// both must use the same text.
constexpr const char* kFolderPrefix = "rastrum-font";

// A code table that cannot be loaded ends the font: the TFM made at install time follows the
// table, so bitmaps in the codes of none would not match it.
void CheckSizeAndCodeTable(const FontMapEntry& entry) {
    if (entry.pointSize < 1 || entry.pointSize > kMaxPointSize)
        throw RastrumError("The size of the TeX font " + entry.texName + " is not a size in points");
    if (!entry.codeTable.empty()) CheckCodeTableReadable(entry.codeTable);
}

template <typename Bytes>
void WriteWhole(const fs::path& target, const Bytes& bytes) {
    OutputFile file(target.string());
    file.Write(bytes);
    file.Commit();
}

}  // namespace

ConvertedFont::ConvertedFont(ConversionOutcome outcome) : outcome_(std::move(outcome)) {}

ConvertedFont::~ConvertedFont() = default;

const fs::path& ConvertedFont::Folder() const {
    // Made at first use, hence the mutable member. No lock guards it, so two threads must not make
    // the first use of one object at once.
    if (!folder_) folder_ = std::make_unique<TemporaryFolder>(kFolderPrefix);
    return folder_->Path();
}

// The path returned lasts as long as this object, whose folder goes with it; a second call writes
// to the same two names.
fs::path ConvertedFont::MakeTfm(ProcessStarter& starter) const {
    const fs::path pl = Folder() / "font.pl";
    const fs::path tfm = Folder() / "font.tfm";
    WriteWhole(pl, std::string_view(outcome_.pl));
    CompilePlToTfm(pl.string(), tfm.string(), starter);
    return tfm;
}

fs::path ConvertedFont::MakePk() const {
    const fs::path pk = Folder() / "font.pk";
    WriteWhole(pk, PackedPk());
    return pk;
}

std::vector<std::uint8_t> ConvertedFont::PackedPk() const { return PackGfFile(outcome_.gf); }


// Where IsResolution accepts `dpi`, the first attempt is at that resolution with magnification
// 1000, which is none. An integer overflow there leads to a whole new conversion with
// RenderingForDpi; any other error goes on to the caller.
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

FontMaker::FontMaker(MessageSink& messages) : FontMaker(messages, {}) {}
FontMaker::FontMaker(MessageSink& messages, fs::path recordsTree) : messages_(messages), recordsTree_(std::move(recordsTree)) {
    RemoveLeftoverFolders(kFolderPrefix);
}
FontMaker::~FontMaker() = default;

SelectedFont FontMaker::FontOf(const FontMapEntry& entry) {
    SelectedFont font = FaceOf(entry);
    font.encoding = EncodingOf(entry);
    return font;
}

std::shared_ptr<const Encoding> FontMaker::EncodingOf(const FontMapEntry& entry) {
    if (entry.encoding.empty()) return nullptr;
    // A reference to the map's own place, null at first. When the reading throws, the place stays
    // null and the next call reads again.
    std::shared_ptr<const Encoding>& encoding = encodings_[entry.encoding];
    if (!encoding) encoding = std::make_shared<const Encoding>(ReadEncodingOfTexInstallation(entry.encoding));
    return encoding;
}

// A record that still holds is taken first, then the entry's file, then its family; a file wins
// when both are given.
SelectedFont FontMaker::FaceOf(const FontMapEntry& entry) {
    if (entry.file.empty() && entry.family.empty())
        throw RastrumError("The font map's line of the TeX font " + entry.texName + " names no face");
    if (!recordsTree_.empty())
        if (const std::optional<FaceEntry> recorded = RecordedFace(recordsTree_, entry))
            return SelectedFontOf(*recorded, entry.pointSize);
    try {
        const FaceEntry face = entry.file.empty() ? FaceOfFamily(Catalog(), entry.family, entry.style)
                                                  : FaceOfFileAt(entry.file, entry.faceIndex);
        return SelectedFontOf(face, entry.pointSize);
    } catch (const RastrumError& error) {
        throw error.WithCauseAdded("the TeX font " + entry.texName);
    }
}

FaceEntry FontMaker::FindFace(const std::string& font, const std::string& style) {
    return NamesFontFile(font) ? FaceOfFile(font, style) : FaceOfFamily(Catalog(), font, style);
}

const FontCatalog& FontMaker::Catalog() {
    // Waits for the first family asked for, so fonts found by file or by record do without a
    // catalog.
    if (!catalog_) catalog_ = std::make_unique<const FontCatalog>();
    return *catalog_;
}

void FontMaker::CheckFace(const FontMapEntry& entry) {
    CheckSizeAndCodeTable(entry);
    // The result is dropped, as the call is made for the errors it raises.
    FontOf(entry);
}

std::unique_ptr<ConvertedFont> FontMaker::Convert(const FontMapEntry& entry, Rendering rendering) {
    // Comes before FontOf, so a bad size or code table ends the font before any search for its
    // face.
    CheckSizeAndCodeTable(entry);
    return ConvertFont(entry, FontOf(entry), rendering, messages_, clock_);
}

std::unique_ptr<ConvertedFont> ConvertFont(const FontMapEntry& entry, const SelectedFont& font, Rendering rendering,
                                           MessageSink& messages, const Clock& clock, int glyphThreads) {
    ConversionRequest request;
    request.font = font;
    request.fileNameText = "font";
    request.magnificationText = std::to_string(rendering.magnification);
    request.resolution = rendering.resolution;
    request.codeTable = entry.codeTable;  // none is the usual case for a TeX font
    request.ligatures = entry.ligatures;
    request.shape = entry.shape;
    // The rendering does not enter into it, so the same entry and files give one value at 300 and
    // at 1200 dpi.
    request.checksum = FontChecksum(entry, font);
    request.threads = glyphThreads;

    FreeTypeRasterizer rasterizer;  // opens the file: asks no fontconfig on this thread
    NullProgressSink progress;
    // The engine is handed the objects above, so they are declared before it and outlive it.
    ConversionEngine engine(rasterizer, messages, progress, clock);
    ConversionOutcome outcome = engine.Convert(request);
    if (!outcome.finished) throw RastrumError("The conversion of the TeX font " + entry.texName + " did not start");
    return std::make_unique<ConvertedFont>(std::move(outcome));
}

}  // namespace rastrum::texmf
