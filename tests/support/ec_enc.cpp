/*
 * Finds ec.enc through kpsewhich and turns its entry lines into a map from slot code to character,
 * passing over lines of another shape.
 */
#include "support/ec_enc.h"

#include <fstream>
#include <sstream>
#include <string>

#include "support/listing.h"
#include "support/run_tool.h"

namespace rastrum::testing {

std::map<int, char32_t> CharactersOfEcEnc() {
    const testing::ToolRun found = RunTool("kpsewhich", {"ec.enc"});
    // at(0) throws when there is no first line, so a missing ec.enc is not taken for an empty map.
    std::ifstream in(Lines(found.output).at(0));
    std::map<int, char32_t> characters;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, percent, slot, character;
        // front() is reached only after all three reads succeed, and a word read by >> has at
        // least one character.
        if (!(words >> name >> percent >> slot) || name.front() != '/' || percent != "%" || !slot.starts_with("0x"))
            continue;
        const int code = std::stoi(slot.substr(2), nullptr, 16);
        if (!(words >> character)) characters[code] = static_cast<char32_t>(code);
        else if (character.starts_with("U+")) characters[code] = static_cast<char32_t>(std::stoul(character.substr(2), nullptr, 16));
    }
    return characters;
}

}  // namespace rastrum::testing
