#pragma once
// What a write of one INI key may change: for the tests and the fuzz targets of the INI layer.
#include <string_view>

namespace rastrum::testing {

// Whether `after` keeps every line of `before` but at most the inside of one: what the two do not
// share, between their common start and their common end, holds no line break of `before`.
bool KeepsAllButOneLine(std::string_view before, std::string_view after);

}  // namespace rastrum::testing
