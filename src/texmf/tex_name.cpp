/*
 * Checks TeX font names and derives one name per size from a checked base name; digits added to a
 * valid name keep it valid.
 */
#include "texmf/tex_name.h"

#include "common/error.h"
#include "common/text.h"

namespace rastrum::texmf {

namespace {

// Plain ranges instead of isalnum, whose answer depends on the locale.
bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Shown(char c) {
    if (c == ' ') return "a blank";
    if (IsAsciiControl(c)) return "a control character";
    // Where char is signed these bytes are negative, so the comparison needs the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return "a character beyond ASCII";
    return std::string("\"") + c + "\"";
}

}  // namespace

void CheckTexName(const std::string& name) {
    if (name.empty()) throw RastrumError("The TeX font name is empty");
    for (char c : name) {
        if (!IsLetterOrDigit(c))
            throw RastrumError("The TeX font name \"" + name + "\" holds " + Shown(c) +
                               "; a TeX font name holds letters and digits only");
    }
}

std::vector<std::string> TexNamesForSizes(const std::string& name, const std::vector<int>& sizes) {
    CheckTexName(name);
    // A single size leaves the name bare, whatever the size; no sizes at all give an empty list.
    if (sizes.size() == 1) return {name};
    std::vector<std::string> names;
    for (int size : sizes) names.push_back(name + std::to_string(size));
    return names;
}

}  // namespace rastrum::texmf
