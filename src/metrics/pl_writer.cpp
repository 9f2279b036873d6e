#include "metrics/pl_writer.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/output_file.h"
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

struct PlHeader {
    std::string family;
    std::string codingScheme;
    double designSize = 0;
    double slant = 0;
    double space = 0;
    double stretch = 0;
    double shrink = 0;
};

PlHeader ComputeHeader(const JobParameters& job, const SelectedFont& font, RenderContext& context) {
    GlyphMetrics breakChar;
    context.QueryGlyph(job.outlineMetrics.tmBreakChar, breakChar);
    PlHeader header;
    header.family = CutText(font.faceName, kFamilyLength);
    header.codingScheme = CutText(job.CodingScheme, kCodingSchemeLength);
    header.designSize = font.pointSize;
    header.slant = job.Slant;
    header.space = static_cast<double>(static_cast<long double>(breakChar.gmCellIncX) / job.outlineMetrics.otmEMSquare);
    header.stretch = static_cast<double>(static_cast<long double>(header.space) / 2);
    header.shrink = static_cast<double>(static_cast<long double>(header.space) / 3);
    return header;
}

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
    out.Line("(FAMILY ", header.family, ")");
    out.Line("(FACE H ", Code(kFaceByte), ")");
    out.Line("(CODINGSCHEME ", header.codingScheme, ")");
    out.Line("(DESIGNSIZE R ", FormatPlReal(header.designSize, kDesignSizeDecimals), ")");
    out.Line("(COMMENT DESIGNSIZE IS IN POINTS)");
    out.Line("(COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)");
    out.Line("(CHECKSUM H ", FormatPlHex(0, 8), ")");
    out.Line("(FONTDIMEN");
    out.Property("SLANT", "R ", Real(header.slant));
    out.Property("SPACE", "R ", Real(header.space));
    out.Property("STRETCH", "R ", Real(header.stretch));
    out.Property("SHRINK", "R ", Real(header.shrink));
    out.Property("XHEIGHT", "R ", Real(0.5));
    out.Property("QUAD", "R ", Real(1.0));
    out.Property("EXTRASPACE", "R ", Real(0.0));
    out.Indented(")");
}

std::optional<std::vector<KerningPair>> AllocatePairs(std::size_t count) {
    try {
        return std::vector<KerningPair>(count);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

bool Qualifies(const KerningPair& pair, const CharMetrics& metrics) {
    return pair.wFirst <= 255 && metrics.Converted[pair.wFirst] && pair.wSecond >= 32 && pair.wSecond <= 255 &&
           metrics.Converted[pair.wSecond] && pair.iKernAmount != 0;
}

// The qualifying pairs, grouped by ascending left code, each group in the order delivered. Done in
// place: stable_sort does without its buffer when memory is short.
void KeepKerningProgram(std::vector<KerningPair>& pairs, const CharMetrics& metrics) {
    std::erase_if(pairs, [&](const KerningPair& pair) { return !Qualifies(pair, metrics); });
    const auto byLeftCode = [](const KerningPair& a, const KerningPair& b) { return a.wFirst < b.wFirst; };
    if (!std::is_sorted(pairs.begin(), pairs.end(), byLeftCode)) std::stable_sort(pairs.begin(), pairs.end(), byLeftCode);
}

void WriteLigTable(PlText& out, std::vector<KerningPair>& pairs, const OutlineMetrics& outline,
                   const CharMetrics& metrics, const CodeMap& codes) {
    KeepKerningProgram(pairs, metrics);
    // Amounts are pixels of a cell of otmEMSquare pixels, whose em is otmEMSquare / cellToEm pixels.
    const long double em = outline.otmEMSquare;
    const long double cellToEm = static_cast<long double>(outline.cellUnits) / em;
    out.Line("(LIGTABLE");
    for (auto group = pairs.begin(); group != pairs.end();) {
        const std::uint16_t left = group->wFirst;
        const auto groupEnd = std::find_if(group, pairs.end(), [&](const KerningPair& pair) { return pair.wFirst != left; });
        out.Property("LABEL", "H ", Code(codes.DestinationCode(static_cast<std::uint8_t>(left))));
        for (; group != groupEnd; ++group) {
            const long double amount = group->iKernAmount * cellToEm / em;
            out.Property("KRN", "H ", Code(codes.DestinationCode(static_cast<std::uint8_t>(group->wSecond))), " R ", Real(amount));
        }
        out.Indented("(STOP)");
    }
    out.Indented(")");
}

void WriteKerning(PlText& out, const JobParameters& job, RenderContext& context, const CharMetrics& metrics,
                  const CodeMap& codes, MessageSink& messages) {
    const std::size_t count = context.CountKerningPairs();
    if (count == 0) {
        out.Line("(COMMENT NO KERNING INFORMATION SUPPLIED)");
        return;
    }
    std::optional<std::vector<KerningPair>> pairs = AllocatePairs(count);
    if (!pairs) {
        messages.Show({"Rastrum: Not enough memory", "Warning", MessageIcon::Warning});
        return;
    }
    context.GetKerningPairs(*pairs);
    WriteLigTable(out, *pairs, job.outlineMetrics, metrics, codes);
}

void WriteCharacter(PlText& out, std::uint8_t code, const CharMetrics& metrics, const CodeMap& codes) {
    out.Line("(CHARACTER H ", Code(codes.DestinationCode(code)));
    out.Property("CHARWD", "R ", Real(metrics.Width[code]));
    out.Property("CHARHT", "R ", Real(metrics.Height[code]));
    if (metrics.Depth[code] != 0.0f) out.Property("CHARDP", "R ", Real(metrics.Depth[code]));
    if (metrics.ItalicCorrection[code] != 0.0f) out.Property("CHARIC", "R ", Real(metrics.ItalicCorrection[code]));
    out.Indented(")");
}

}  // namespace

void WritePlFile(const std::string& path, const JobParameters& job, const SelectedFont& font, RenderContext& context,
                 const CharMetrics& metrics, const CodeMap& codes, MessageSink& messages) {
    const PlHeader header = ComputeHeader(job, font, context);
    OutputFile file(path);
    PlText out(file);
    WriteHeader(out, header);
    WriteKerning(out, job, context, metrics, codes, messages);
    for (int code = 0; code < 256; ++code)
        if (metrics.Converted[code]) WriteCharacter(out, static_cast<std::uint8_t>(code), metrics, codes);
    file.Commit();
}

}  // namespace rastrum
