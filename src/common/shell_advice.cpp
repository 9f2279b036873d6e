#include "common/shell_advice.h"

#include <cstdlib>
#include <string_view>

namespace rastrum {

Shell UserShell() {
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr) return Shell::Posix;
    std::string_view name = shell;
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name == "fish") return Shell::Fish;
    if (name == "csh" || name == "tcsh") return Shell::C;
    return Shell::Posix;
}

std::string ShellQuoted(const std::string& text, Shell shell) {
    std::string quoted = "'";
    for (const char c : text) {
        if (shell == Shell::Fish && (c == '\\' || c == '\'')) quoted += std::string("\\") + c;
        else if (c == '\'') quoted += "'\\''";
        else if (shell == Shell::C && c == '!') quoted += "'\\!'";  // history expansion even in quotes
        else quoted += c;
    }
    return quoted + "'";
}

std::string PrependLine(const std::string& variable, const std::string& value, char separator, Shell shell) {
    const std::string word = ShellQuoted(value, shell);
    const std::string held = "\"$" + variable + "\"";
    switch (shell) {
        case Shell::Fish:
            // fish keeps PATH as a list; a list of other variables would multiply out, so it is one word.
            if (variable == "PATH") return "set -gx PATH " + word + " $PATH";
            return "set -gx " + variable + " " + word + separator + held;
        case Shell::C: {
            // csh refuses "$VAR" of a variable that is not set.
            const bool set = std::getenv(variable.c_str()) != nullptr;
            return "setenv " + variable + " " + word + separator + (set ? held : std::string());
        }
        case Shell::Posix: break;
    }
    return "export " + variable + "=" + word + separator + held;
}

}  // namespace rastrum
