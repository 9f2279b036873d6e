/*
 * Packs the maker of a GF file into one settings value with separators and unpacks it again.
 * Loading takes three fields off the front with a moving position and leaves the rest as the face
 * file, so storing must keep the same order.
 */
#include "settings/output_record.h"

#include <charconv>

namespace rastrum {

namespace {

constexpr const char* kSection = "Made";
constexpr char kSeparator = '|';

// The text up to the next separator from `at`, which moves past it; nothing when there is none.
std::optional<std::string> NextField(const std::string& text, std::size_t& at) {
    const std::size_t end = text.find(kSeparator, at);
    if (end == std::string::npos) return std::nullopt;
    std::string field = text.substr(at, end - at);
    at = end + 1;
    return field;
}

std::optional<int> Number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    int value = 0;
    // The number must fill the whole field: "10" is read, while "10pt", " 10" and an empty field
    // give nothing.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace

std::string OutputRecordPath(const std::string& settingsPath) {
    const std::size_t slash = settingsPath.rfind('/');
    return (slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1)) + "outputs.ini";
}

std::optional<OutputMaker> LoadOutputMaker(const SettingsFile& record, const std::string& gfPath) {
    const std::string text = record.ReadString(kSection, gfPath);
    std::size_t at = 0;
    const std::optional<int> size = Number(NextField(text, at));
    const std::optional<int> index = Number(NextField(text, at));
    const std::optional<std::string> style = NextField(text, at);
    // In "10|0|Bold|/f.ttf" the position moves to 3, 5 and 10, where the path starts. An empty
    // style is accepted, an empty path is not. Since the path comes last, it may contain the
    // separator itself.
    if (!size || !index || !style || at >= text.size()) return std::nullopt;
    return OutputMaker{text.substr(at), *index, {}, *style, *size};
}

void StoreOutputMaker(SettingsFile& record, const std::string& gfPath, const OutputMaker& maker) {
    record.WriteString(kSection, gfPath,
                       std::to_string(maker.pointSize) + kSeparator + std::to_string(maker.faceIndex) + kSeparator +
                           maker.style + kSeparator + maker.faceFile);
}

}  // namespace rastrum
