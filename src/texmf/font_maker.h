#pragma once
// Making the TFM and PK files of a font of the font map: a conversion by the engine, the PK packed
// in memory, the TFM compiled by pltotf in a private temporary folder, and the result published
// under its real name only when complete, so that a reader never sees half a file, also when two
// processes make the same file at once.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/messages.h"
#include "common/temporary_folder.h"
#include "engine/conversion_job.h"
#include "job/font_request.h"
#include "postprocess/process_starter.h"
#include "texmf/font_map.h"
#include "texmf/rendering.h"

namespace rastrum {
class FontCatalog;
struct FaceEntry;
}

namespace rastrum::texmf {

// What one conversion made, and a private folder of its own, which goes with the object, where
// its TFM and PK files are made before they are published; the folder is made only when a file
// is made there.
class ConvertedFont {
public:
    explicit ConvertedFont(ConversionOutcome outcome);
    ~ConvertedFont();
    ConvertedFont(const ConvertedFont&) = delete;
    ConvertedFont& operator=(const ConvertedFont&) = delete;

    int MagnifiedDpi() const { return outcome_.parameters.MagnifiedDpi; }
    // The GF file, which MakePk packs as gftopk packs it.
    const std::vector<std::uint8_t>& Gf() const { return outcome_.gf; }
    // Makes the file in the object's folder; returns its path there. The TFM file is the PL
    // text compiled by pltotf (CompilePlToTfm), the PK file the GF file packed in this process.
    std::filesystem::path MakeTfm(ProcessStarter& starter) const;
    std::filesystem::path MakePk() const;
    // The bytes of the PK file, packed in memory and written nowhere.
    std::vector<std::uint8_t> PackedPk() const;

private:
    const std::filesystem::path& Folder() const;

    mutable std::unique_ptr<TemporaryFolder> folder_;
    ConversionOutcome outcome_;
};

// One conversion of the TeX font `entry` whose face is `font` (FontMaker::FontOf: its file found,
// so that no font catalog is asked), by engine objects of its own: FreeType library, engine, GF
// writer. Calls at once on several threads are safe when `messages` is each call's own and
// `clock` is safe to share (SystemClock is). Raises RastrumError when the conversion fails.
// `glyphThreads` renders its glyphs (0: as many as pay).
std::unique_ptr<ConvertedFont> ConvertFont(const FontMapEntry& entry, const SelectedFont& font, Rendering rendering,
                                           MessageSink& messages, const Clock& clock, int glyphThreads = 0);

class FontMaker {
public:
    explicit FontMaker(MessageSink& messages);
    // Takes the face of a font from its record in `tree` (face_record.h) when that still holds,
    // asking fontconfig only otherwise.
    FontMaker(MessageSink& messages, std::filesystem::path recordsTree);
    ~FontMaker();

    // Raises RastrumError when the face of `entry` is not there, or its size, code table or encoding
    // is unusable.
    void CheckFace(const FontMapEntry& entry);
    // The face of `entry` as the engine takes it, its file found and its encoding read; raises as
    // CheckFace does.
    SelectedFont FontOf(const FontMapEntry& entry);
    // The face `font` names (a font file or a family, texts as in convert) in `style`; raises
    // RastrumError when there is none.
    FaceEntry FindFace(const std::string& font, const std::string& style);
    // Converts the face of `entry`; raises RastrumError when the conversion fails.
    std::unique_ptr<ConvertedFont> Convert(const FontMapEntry& entry, Rendering rendering);
    // Converts at exactly `dpi`: at that device resolution, or where the engine's arithmetic cannot
    // hold that, at a lower one magnified (RenderingForDpi).
    std::unique_ptr<ConvertedFont> ConvertAtDpi(const FontMapEntry& entry, int dpi);

private:
    const FontCatalog& Catalog();
    SelectedFont FaceOf(const FontMapEntry& entry);
    // Each encoding read once (through kpsewhich); nothing for code page 1252.
    std::shared_ptr<const Encoding> EncodingOf(const FontMapEntry& entry);

    MessagesShownOnce messages_;
    SystemClock clock_;
    std::unique_ptr<const FontCatalog> catalog_;
    std::filesystem::path recordsTree_;  // empty: no record is used
    std::map<std::string, std::shared_ptr<const Encoding>> encodings_;
};

}  // namespace rastrum::texmf
