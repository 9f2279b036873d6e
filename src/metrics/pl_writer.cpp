#include "metrics/pl_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/error.h"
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

// A TFM file keeps every length below 16 design sizes in magnitude, the slant (a plain number)
// below 2048, and a design size of 1 to 2047 points; pltotf refuses, or warns of, anything else.
constexpr long double kLargestLength = 16;
constexpr long double kLargestNumber = 2048;

std::string Code(std::uint8_t code) { return FormatPlHex(code, 2); }

// `value` as written, checked against the TFM field it goes to: a value beyond it does not fit.
// `field()` names the field, for the error alone.
template <typename Field>
std::string Real(long double value, const Field& field, long double limit = kLargestLength) {
    std::string text = FormatPlReal(value, kRealDecimals);
    const bool nearLimit = !(std::fabs(value) < limit - 1e-6L);  // else the text is below it too
    if (nearLimit && std::fabs(std::strtold(text.c_str(), nullptr)) >= limit)
        throw IntegerOverflowError("the " + std::string(field()) + ", " + text +
                                                 ", does not fit a TFM file, which holds less than " +
                                                 FormatPlReal(limit, 0) + " in magnitude");
    return text;
}

std::string Real(long double value, const char* field, long double limit = kLargestLength) {
    return Real(value, [field] { return field; }, limit);
}

std::string CharacterReal(long double value, const char* property, std::uint8_t code) {
    return Real(value, [&] { return std::string(property) + " of character " + Code(code); });
}

// Printable ASCII without parentheses, the only text a property list string holds as it stands;
// other bytes (a non-ASCII name, brackets in a face name) are left out.
std::string PlString(std::string_view text, std::size_t length) {
    std::string kept;
    for (const char c : text)
        if (c >= 32 && c <= 126 && c != '(' && c != ')') kept += c;
    return CutText(kept, length);
}

// Appends each line to the file's text.
class PlText {
public:
    explicit PlText(std::string& text) : text_(text) {}

    template <typename... Parts>
    void Line(const Parts&... parts) {
        Append(parts...);
    }
    template <typename... Parts>
    void Indented(const Parts&... parts) {
        Append("   ", parts...);
    }
    // (name parts...) on an indented line
    template <typename... Parts>
    void Property(std::string_view name, const Parts&... parts) {
        Indented("(", name, " ", parts..., ")");
    }

private:
    template <typename... Parts>
    void Append(const Parts&... parts) {
        (text_.append(std::string_view(parts)), ...);
        text_.append("\r\n");
    }

    std::string& text_;
};

void WriteHeader(PlText& out, const PlHeader& header) {
    const std::string designSize = FormatPlReal(header.designSize, kDesignSizeDecimals);
    if (!(header.designSize >= 1 && std::strtold(designSize.c_str(), nullptr) < kLargestNumber))
        throw IntegerOverflowError("the design size, " + designSize + ", does not fit a TFM file, which holds 1 to 2047 points");
    out.Line("(FAMILY ", PlFamily(header.family), ")");
    out.Line("(FACE H ", Code(kFaceByte), ")");
    out.Line("(CODINGSCHEME ", PlString(header.codingScheme, kCodingSchemeLength), ")");
    out.Line("(DESIGNSIZE R ", designSize, ")");
    out.Line("(COMMENT DESIGNSIZE IS IN POINTS)");
    out.Line("(COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)");
    out.Line("(CHECKSUM H ", FormatPlHex(header.checksum, 8), ")");
    out.Line("(FONTDIMEN");
    out.Property("SLANT", "R ", Real(header.slant, "SLANT", kLargestNumber));
    out.Property("SPACE", "R ", Real(header.space, "SPACE"));
    out.Property("STRETCH", "R ", Real(header.stretch, "STRETCH"));
    out.Property("SHRINK", "R ", Real(header.shrink, "SHRINK"));
    out.Property("XHEIGHT", "R ", Real(header.xHeight, "XHEIGHT"));
    out.Property("QUAD", "R ", Real(header.quad, "QUAD"));
    out.Property("EXTRASPACE", "R ", Real(header.extraSpace, "EXTRASPACE"));
    out.Indented(")");
}

void WriteLigature(PlText& out, const PlLigature& ligature) {
    out.Property(PlLigatureName(ligature.op), "H ", Code(ligature.right), " H ", Code(ligature.result));
}

void WriteLigTable(PlText& out, const PlFont& font) {
    const std::vector<PlKernGroup>& ligTable = font.ligTable;
    out.Line("(LIGTABLE");
    if (!font.boundaryLigatures.empty()) {
        out.Indented("(LABEL BOUNDARYCHAR)");
        for (const PlLigature& ligature : font.boundaryLigatures) WriteLigature(out, ligature);
        out.Indented("(STOP)");
    }
    for (const PlKernGroup& group : ligTable) {
        // A label must lead to a step: pltotf refuses a STOP right after it.
        if (group.ligatures.empty() && group.kerns.empty()) continue;
        out.Property("LABEL", "H ", Code(group.left));
        for (const PlLigature& ligature : group.ligatures) WriteLigature(out, ligature);
        for (const PlKern& kern : group.kerns)
            out.Property("KRN", "H ", Code(kern.right), " R ",
                         Real(kern.amount, [&] { return "KRN of " + Code(group.left) + " " + Code(kern.right); }));
        out.Indented("(STOP)");
    }
    out.Indented(")");
}

void WriteKerning(PlText& out, const PlFont& font) {
    switch (font.kerning) {
        case PlKerning::NoPairs: out.Line("(COMMENT NO KERNING INFORMATION SUPPLIED)"); return;
        case PlKerning::Omitted: return;
        case PlKerning::Program: WriteLigTable(out, font); return;
    }
}

void WriteCharacter(PlText& out, const PlCharacter& character) {
    out.Line("(CHARACTER H ", Code(character.code));
    out.Property("CHARWD", "R ", CharacterReal(character.width, "CHARWD", character.code));
    out.Property("CHARHT", "R ", CharacterReal(character.height, "CHARHT", character.code));
    if (character.depth != 0.0f) out.Property("CHARDP", "R ", CharacterReal(character.depth, "CHARDP", character.code));
    if (character.italicCorrection != 0.0f)
        out.Property("CHARIC", "R ", CharacterReal(character.italicCorrection, "CHARIC", character.code));
    out.Indented(")");
}

}  // namespace

std::string PlFamily(std::string_view family) { return PlString(family, kFamilyLength); }

std::string PlFileText(const PlFont& font) {
    std::string text;
    PlText out(text);
    WriteHeader(out, font.header);
    if (font.boundaryChar) out.Line("(BOUNDARYCHAR H ", Code(*font.boundaryChar), ")");
    WriteKerning(out, font);
    for (const PlCharacter& character : font.characters) WriteCharacter(out, character);
    return text;
}

void WritePlFile(const std::string& path, const PlFont& font) {
    OutputFile file(path);
    file.Write(PlFileText(font));
    file.Commit();
}

}  // namespace rastrum
