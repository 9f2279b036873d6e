/*
 * Runs the typed name through BaseNameFromText and words a warning when the result is neither
 * empty nor the same, deriving the reasons from its own 8-character cut.
 */
#include "cli/base_name_notice.h"

#include "common/text.h"
#include "engine/job_steps.h"

namespace rastrum::cli {

namespace {
constexpr std::size_t kBaseNameLength = 8;
}  // namespace

std::optional<std::string> BaseNameNotice(const std::string& typed) {
    const std::string base = BaseNameFromText(typed);
    if (base.empty() || base == typed) return std::nullopt;
    const std::string first = CutText(typed, kBaseNameLength);
    std::string reasons;
    if (first != typed) reasons = "cut to 8 characters";
    // Searches the cut text, not the typed one: in "abcdefgh/i" the slash is the ninth character
    // and drops nothing.
    if (first.find('/') != std::string::npos)
        reasons += std::string(reasons.empty() ? "" : ", ") + "the part up to the last \"/\" dropped";
    return "the name \"" + typed + "\" becomes \"" + base + "\" (" + reasons + ")";
}

}  // namespace rastrum::cli
