#pragma once
// The one message for TeX tool folders that are not there: which folder, from where on it is
// missing, and what to do. The window gives it instead of starting the tools; the options dialog
// when such a folder is typed.
#include <string>
#include <vector>

#include "common/messages.h"

namespace rastrum::ui {

// `folders` as MissingToolFolders gives them; `before` says what did not happen.
Message MissingFoldersMessage(const std::vector<std::string>& folders, const std::string& before);

}  // namespace rastrum::ui
