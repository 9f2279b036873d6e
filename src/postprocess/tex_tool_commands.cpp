/*
 * Builds the command lines of gftopk and pltotf as a program name with separate arguments, passing
 * both file names of each through one check for a leading dash.
 */
#include "postprocess/tex_tool_commands.h"

#include <algorithm>
#include <vector>

namespace rastrum {

namespace {

std::vector<std::string> FileArguments(std::vector<std::string> names) {
    const bool looksLikeOption =
        std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with('-'); });
    // One "--" covers both names: "./a.gf", "-x.pk" becomes "--", "./a.gf", "-x.pk".
    if (looksLikeOption) names.insert(names.begin(), "--");
    return names;
}

}  // namespace

ToolCommand GfToPkCommand(const std::string& gfPath, const std::string& pkPath) {
    return {kGfToPk, FileArguments({gfPath, pkPath})};
}

ToolCommand PlToTfmCommand(const std::string& plPath, const std::string& tfmPath) {
    return {kPlToTf, FileArguments({plPath, tfmPath})};
}

}  // namespace rastrum
