#include "engine/pl_font_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/job_steps.h"
#include "engine/kerning_fit.h"
#include "engine/tex_ligatures.h"
#include "raster/kerning.h"

namespace rastrum {

namespace {

const Message kNotEnoughMemory{"Rastrum: Not enough memory", "Warning", MessageIcon::Warning};

// The character set of a face in code page 1252 (OutlineMetrics::tmCharSet).
constexpr std::uint8_t kAnsiCharSet = 0;

// The x-height is the height of 'x', in the face's own character set as in code page 1252.
constexpr std::uint8_t kXHeightCode = 120;

Message KerningCut(std::size_t dropped, std::size_t all) {
    return {"The kerning program is longer than a TFM file holds: " + std::to_string(dropped) + " of " +
                std::to_string(all) + " kerning pairs, those of the smallest amounts, are left out.",
            kWarningTitle, MessageIcon::Warning};
}

Message PairsDropped(std::size_t all, std::size_t dropped) {
    return {"The face has " + std::to_string(all) + " kerning pairs at this size; the " + std::to_string(dropped) +
                " of the smallest amounts were left out (at most " + std::to_string(kMaxKerningPairs) + " are kept).",
            kWarningTitle, MessageIcon::Warning};
}

// The height of 'x' where the face has one, else its OS/2 sxHeight, else half an em.
double XHeight(RenderContext& context, const OutlineMetrics& outline) {
    try {
        GlyphMetrics x;
        if (context.QueryGlyph(kXHeightCode, x) > 0)
            return std::max(0.0f, static_cast<float>(CellPixelsToEms(x.gmptGlyphOriginY, outline)));
    } catch (const RasterError&) {
        // measured otherwise, as for a face without 'x'
    }
    if (outline.sxHeight > 0) return static_cast<double>(static_cast<long double>(outline.sxHeight) / outline.otmEMSquare);
    return 0.5;
}

PlHeader ComputeHeader(const JobParameters& job, const SelectedFont& font, RenderContext& context) {
    const std::int16_t breakAdvance = context.BreakCharAdvance(job.outlineMetrics.tmBreakChar);
    PlHeader header;
    header.family = font.faceName;
    header.codingScheme = job.CodingScheme;
    header.designSize = font.pointSize;
    header.slant = job.Slant;
    // The break character's advance, in ems like every width.
    header.space = static_cast<double>(CellPixelsToEms(breakAdvance, job.outlineMetrics));
    header.stretch = static_cast<double>(static_cast<long double>(header.space) / 2);
    header.shrink = static_cast<double>(static_cast<long double>(header.space) / 3);
    header.xHeight = XHeight(context, job.outlineMetrics);
    return header;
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
void KeepQualifyingPairs(std::vector<KerningPair>& pairs, const CharMetrics& metrics) {
    std::erase_if(pairs, [&](const KerningPair& pair) { return !Qualifies(pair, metrics); });
    const auto byLeftCode = [](const KerningPair& a, const KerningPair& b) { return a.wFirst < b.wFirst; };
    if (!std::is_sorted(pairs.begin(), pairs.end(), byLeftCode)) std::stable_sort(pairs.begin(), pairs.end(), byLeftCode);
}

std::vector<PlKernGroup> KerningProgram(const std::vector<KerningPair>& pairs, const OutlineMetrics& outline,
                                        const CodeMap& codes) {
    // A code table that maps two left codes to one destination makes one group of both: a TFM
    // file has one program a character.
    std::vector<PlKernGroup> program;
    std::array<int, 256> groupOf;
    groupOf.fill(-1);
    for (const KerningPair& pair : pairs) {
        const std::uint8_t left = codes.DestinationCode(static_cast<std::uint8_t>(pair.wFirst));
        if (groupOf[left] < 0) {
            groupOf[left] = static_cast<int>(program.size());
            program.push_back({left, {}});
        }
        program[static_cast<std::size_t>(groupOf[left])].kerns.push_back(
            {codes.DestinationCode(static_cast<std::uint8_t>(pair.wSecond)), CellPixelsToEms(pair.iKernAmount, outline)});
    }
    return program;
}

// Reads the qualifying pairs into `font` (no kerning section, or a program of their kerns);
// returns how many there are.
std::size_t ReadKerning(PlFont& font, const JobParameters& job, RenderContext& context, const CharMetrics& metrics,
                        const CodeMap& codes, MessageSink& messages) {
    const std::size_t count = context.CountKerningPairs();
    if (const std::size_t dropped = context.CountDroppedKerningPairs(); dropped > 0)
        messages.Show(PairsDropped(count + dropped, dropped));
    if (count == 0) {
        font.kerning = PlKerning::NoPairs;
        return 0;
    }
    std::optional<std::vector<KerningPair>> pairs = AllocatePairs(count);
    if (!pairs) {
        messages.Show(kNotEnoughMemory);
        font.kerning = PlKerning::Omitted;
        return 0;
    }
    context.GetKerningPairs(*pairs);
    KeepQualifyingPairs(*pairs, metrics);
    font.kerning = PlKerning::Program;
    font.ligTable = KerningProgram(*pairs, job.outlineMetrics, codes);
    return pairs->size();
}

// TeX's ligatures belong to faces in code page 1252: a symbol face's codes are other characters.
bool HasTexLigatures(const JobParameters& job) { return job.outlineMetrics.tmCharSet == kAnsiCharSet; }

void AddLigatures(PlFont& font, const std::vector<PlKernGroup>& ligatures) {
    if (ligatures.empty()) return;
    font.kerning = PlKerning::Program;
    MergeLigatures(font.ligTable, ligatures);
}

// Whether every character that advances at all advances by one width.
bool IsMonospaced(const CharMetrics& metrics) {
    std::optional<float> width;
    for (int code = 0; code < 256; ++code) {
        if (!metrics.Converted[code] || metrics.Width[code] <= 0) continue;
        if (width && std::abs(metrics.Width[code] - *width) > 1e-6f * *width) return false;
        width = metrics.Width[code];
    }
    return width.has_value();
}

// The encoding's program: its kern removals, boundary character and ligatures (no f-ligatures
// for a monospaced face); returns how many kerns it removed.
std::size_t AddEncodingLigKern(PlFont& font, const Encoding& encoding, const CharMetrics& metrics, const CodeMap& codes) {
    const SlotLigKern program = EncodingLigKern(encoding, !IsMonospaced(metrics));
    const std::size_t removed = RemoveKerns(font.ligTable, program.removedKerns, codes);
    AddLigatures(font, TexLigatureGroups(metrics, codes, program.ligatures));
    font.boundaryLigatures = BoundaryLigatures(metrics, codes, program.boundaryLigatures);
    if (!font.boundaryLigatures.empty()) font.kerning = PlKerning::Program;
    if (program.boundaryChar) font.boundaryChar = codes.DestinationCode(*program.boundaryChar);
    return removed;
}

void ComputeLigKernProgram(PlFont& font, const JobParameters& job, RenderContext& context, const CharMetrics& metrics,
                           const CodeMap& codes, const Encoding* encoding, bool texLigatures, MessageSink& messages) {
    std::size_t pairs = ReadKerning(font, job, context, metrics, codes, messages);
    if (encoding != nullptr && !encoding->codePage) pairs -= AddEncodingLigKern(font, *encoding, metrics, codes);
    else if (texLigatures && HasTexLigatures(job)) AddLigatures(font, TexLigatureGroups(metrics, codes));
    if (font.kerning != PlKerning::Program) return;
    const std::size_t boundarySteps = font.boundaryLigatures.empty() ? 0 : font.boundaryLigatures.size() + 1;
    const std::size_t kept = FitKerningProgramToTfm(font.ligTable, boundarySteps);
    if (kept < pairs) messages.Show(KerningCut(pairs - kept, pairs));
}

}  // namespace

PlFont ComputePlFont(const JobParameters& job, const SelectedFont& font, RenderContext& context,
                     const CharMetrics& metrics, const CodeMap& codes, MessageSink& messages, bool texLigatures) {
    PlFont pl;
    pl.header = ComputeHeader(job, font, context);
    ComputeLigKernProgram(pl, job, context, metrics, codes, font.encoding.get(), texLigatures, messages);
    for (int code = 0; code < 256; ++code) {
        if (!metrics.Converted[code]) continue;
        pl.characters.push_back({codes.DestinationCode(static_cast<std::uint8_t>(code)), metrics.Width[code],
                                 metrics.Height[code], metrics.Depth[code], metrics.ItalicCorrection[code]});
    }
    return pl;
}

}  // namespace rastrum
