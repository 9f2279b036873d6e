#pragma once
// Reading the TeX tools' listings without regular expressions.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace rastrum::testing {

// The lines of `text`, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// How often `needle` occurs in `text`.
std::size_t CountOf(const std::string& text, const std::string& needle);

// The decimal numbers that follow each occurrence of `prefix`.
std::set<int> NumbersAfter(const std::string& text, const std::string& prefix);

// The number after `key` in the first property that follows `start`, e.g. the CHARWD of
// "(CHARACTER C A" in tftopl's listing; NaN when there is none.
double RealAfter(const std::string& text, const std::string& start, const std::string& key);

}  // namespace rastrum::testing
