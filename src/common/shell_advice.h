#pragma once
// Lines the user is told to paste into their shell, quoted for the shell in use ($SHELL) so that a
// folder holding a blank, a quote or a "$" reaches the variable unchanged, and extending what the
// variable holds instead of replacing it:
//   sh, bash, zsh, ksh, dash:  export PATH='/opt/my tex/mktex':"$PATH"
//   fish:                      set -gx PATH '/opt/my tex/mktex' $PATH
//   csh, tcsh:                 setenv PATH '/opt/my tex/mktex':"$PATH"
#include <string>

namespace rastrum {

enum class Shell { Posix, Fish, C };

// The shell $SHELL names; a POSIX shell for any other.
Shell UserShell();

// `text` as one word of `shell`, in single quotes.
std::string ShellQuoted(const std::string& text, Shell shell);

// The line that puts `value` in front of what `variable` holds, joined by `separator`
// (":" for PATH, "," for TEXMFAUXTREES, whose value kpathsea wants ended by one).
std::string PrependLine(const std::string& variable, const std::string& value, char separator, Shell shell);

}  // namespace rastrum
