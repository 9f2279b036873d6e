#pragma once
// The LIGTABLE of tftopl's listing of a TFM file: its kerns and simple ligatures by pair of codes.
#include <map>
#include <string>
#include <utility>

namespace rastrum::testing {

using CodePair = std::pair<int, int>;

struct ListedLigTable {
    std::map<CodePair, double> kerns;  // in design sizes
    std::map<CodePair, int> ligatures;  // LIG steps: the code that replaces the pair
};

// Labels that share steps share them; the characters' comments, which repeat the steps, are
// not read.
ListedLigTable LigTableOfListing(const std::string& listing);

// tftopl's notation of a code: "C x" or "O 123".
int CodeOfListing(const std::string& kind, const std::string& value);

}  // namespace rastrum::testing
