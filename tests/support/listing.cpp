/*
 * Plain forward searches through a listing's text, each moving on past what it last found.
 */
#include "support/listing.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace rastrum::testing {

// "a\n\nb\n" gives "a", "" and "b": a final line feed adds no empty line, and a last line without
// one is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Occurrences do not overlap: "aa" is once in "aaa". An empty needle would never move on.
std::size_t CountOf(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

// Repeated numbers merge; a prefix with no number after it gives 0.
std::set<int> NumbersAfter(const std::string& text, const std::string& prefix) {
    std::set<int> numbers;
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + prefix.size()))
        numbers.insert(std::atoi(text.c_str() + at + prefix.size()));
    return numbers;
}

double RealAfter(const std::string& text, const std::string& start, const std::string& key) {
    const auto from = text.find(start);
    if (from == std::string::npos) return std::nan("");
    const auto at = text.find(key, from);
    if (at == std::string::npos) return std::nan("");
    // strtod skips blanks and stops at the closing parenthesis.
    return std::strtod(text.c_str() + at + key.size(), nullptr);
}

}  // namespace rastrum::testing
