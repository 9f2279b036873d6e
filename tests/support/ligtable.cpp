/*
 * Goes through the listing line by line, keeping the labels that are in force, and enters each
 * kern or ligature step once for every one of those labels.
 */
#include "support/ligtable.h"

#include <sstream>
#include <vector>

namespace rastrum::testing {

// "C A" and "O 101" both give 65. The unsigned char keeps codes above 127 positive; `value` must
// not be empty.
int CodeOfListing(const std::string& kind, const std::string& value) {
    return kind == "C" ? static_cast<unsigned char>(value.front()) : std::stoi(value, nullptr, 8);
}

namespace {

std::string WithoutParenthesis(const std::string& word) {
    return !word.empty() && word.back() == ')' ? word.substr(0, word.size() - 1) : word;
}

}  // namespace

ListedLigTable LigTableOfListing(const std::string& listing) {
    ListedLigTable table;
    std::vector<int> labels;
    bool stepsSeen = false;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, kind, value;
        words >> command;
        if (command == "(CHARACTER") break;
        if (command == "(LABEL") {
            // Labels in a row add up; the first label after a step starts a new group. With labels
            // A and B before a kern, both get it, and a later label C drops them.
            if (stepsSeen) labels.clear();
            stepsSeen = false;
            // "(LABEL BOUNDARYCHAR)" has no second word and adds no code, but it has still ended
            // the group before it.
            if (words >> kind >> value && kind != "BOUNDARYCHAR)") labels.push_back(CodeOfListing(kind, WithoutParenthesis(value)));
            continue;
        }
        // Lines with only a closing parenthesis are no steps and must not end a run of labels.
        if (!command.starts_with("(")) continue;
        stepsSeen = true;
        std::string resultKind, result;
        if (command == "(KRN" && words >> kind >> value) {
            std::string r, amount;
            words >> r >> amount;
            // stod stops at the closing parenthesis, so the amount needs no trimming.
            for (const int left : labels) table.kerns[{left, CodeOfListing(kind, value)}] = std::stod(amount);
        } else if (command == "(LIG" && words >> kind >> value >> resultKind >> result) {
            for (const int left : labels)
                table.ligatures[{left, CodeOfListing(kind, value)}] = CodeOfListing(resultKind, WithoutParenthesis(result));
        }
    }
    return table;
}

}  // namespace rastrum::testing
