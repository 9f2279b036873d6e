#include "metrics/pl_writer.h"

#include <cstdint>
#include <string_view>

#include "common/text.h"
#include "metrics/pl_number.h"

namespace rastrum {

namespace {

// The TFM header keeps a family of 19 and a coding scheme of 39 characters; pltotf warns about
// longer strings.
constexpr std::size_t kFamilyLength = 19;
constexpr std::size_t kCodingSchemeLength = 39;
constexpr unsigned kFaceByte = 234;
constexpr int kRealDecimals = 6;
constexpr int kDesignSizeDecimals = 1;

std::string Real(long double value) { return FormatPlReal(value, kRealDecimals); }
std::string Code(std::uint8_t code) { return FormatPlHex(code, 2); }

// Builds each line in one buffer, reserved once, and hands it to the file whole.
class PlText {
public:
    explicit PlText(OutputFile& file) : file_(file) { line_.reserve(kLineCapacity); }

    template <typename... Parts>
    void Line(const Parts&... parts) {
        line_.clear();
        Append(parts...);
    }
    template <typename... Parts>
    void Indented(const Parts&... parts) {
        line_.assign("   ");
        Append(parts...);
    }
    // (name parts...) on an indented line
    template <typename... Parts>
    void Property(std::string_view name, const Parts&... parts) {
        Indented("(", name, " ", parts..., ")");
    }

private:
    static constexpr std::size_t kLineCapacity = 128;

    template <typename... Parts>
    void Append(const Parts&... parts) {
        (line_.append(std::string_view(parts)), ...);
        line_.append("\r\n");
        file_.Write(line_);
    }

    OutputFile& file_;
    std::string line_;
};

void WriteHeader(PlText& out, const PlHeader& header) {
    out.Line("(FAMILY ", CutText(header.family, kFamilyLength), ")");
    out.Line("(FACE H ", Code(kFaceByte), ")");
    out.Line("(CODINGSCHEME ", CutText(header.codingScheme, kCodingSchemeLength), ")");
    out.Line("(DESIGNSIZE R ", FormatPlReal(header.designSize, kDesignSizeDecimals), ")");
    out.Line("(COMMENT DESIGNSIZE IS IN POINTS)");
    out.Line("(COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)");
    out.Line("(CHECKSUM H ", FormatPlHex(0, 8), ")");
    out.Line("(FONTDIMEN");
    out.Property("SLANT", "R ", Real(header.slant));
    out.Property("SPACE", "R ", Real(header.space));
    out.Property("STRETCH", "R ", Real(header.stretch));
    out.Property("SHRINK", "R ", Real(header.shrink));
    out.Property("XHEIGHT", "R ", Real(header.xHeight));
    out.Property("QUAD", "R ", Real(header.quad));
    out.Property("EXTRASPACE", "R ", Real(header.extraSpace));
    out.Indented(")");
}

void WriteLigTable(PlText& out, const std::vector<PlKernGroup>& ligTable) {
    out.Line("(LIGTABLE");
    for (const PlKernGroup& group : ligTable) {
        out.Property("LABEL", "H ", Code(group.left));
        for (const PlKern& kern : group.kerns) out.Property("KRN", "H ", Code(kern.right), " R ", Real(kern.amount));
        out.Indented("(STOP)");
    }
    out.Indented(")");
}

void WriteKerning(PlText& out, const PlFont& font) {
    switch (font.kerning) {
        case PlKerning::NoPairs: out.Line("(COMMENT NO KERNING INFORMATION SUPPLIED)"); return;
        case PlKerning::Omitted: return;
        case PlKerning::Program: WriteLigTable(out, font.ligTable); return;
    }
}

void WriteCharacter(PlText& out, const PlCharacter& character) {
    out.Line("(CHARACTER H ", Code(character.code));
    out.Property("CHARWD", "R ", Real(character.width));
    out.Property("CHARHT", "R ", Real(character.height));
    if (character.depth != 0.0f) out.Property("CHARDP", "R ", Real(character.depth));
    if (character.italicCorrection != 0.0f) out.Property("CHARIC", "R ", Real(character.italicCorrection));
    out.Indented(")");
}

}  // namespace

void WritePlFile(OutputFile& file, const PlFont& font) {
    PlText out(file);
    WriteHeader(out, font.header);
    WriteKerning(out, font);
    for (const PlCharacter& character : font.characters) WriteCharacter(out, character);
}

void WritePlFile(const std::string& path, const PlFont& font) {
    OutputFile file(path);
    WritePlFile(file, font);
    file.Commit();
}

}  // namespace rastrum
