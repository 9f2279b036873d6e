/*
 * Fills a CodeMap from a code table file and deals with crosslinks, which are converted codes that
 * share a destination. LoadCodeTable starts from the identity map, reads the 256 keys and then
 * either only reports a crosslink or also leaves out the lower codes. Problems go to the message
 * sink and loading returns normally; CheckCodeTableReadable is the strict counterpart that throws.
 */
#include "codetable/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

#include "common/error.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace rastrum {

namespace {

constexpr const char* kEncodingSection = "Encoding";

// The range is tested before the value is narrowed to 16 bits. Otherwise 65541 would become 5, a
// valid destination, instead of leaving the code out.
std::int16_t EntryFor(std::int32_t value) {
    return (value >= 0 && value <= 255) ? static_cast<std::int16_t>(value) : NotConverted;
}

void ReadEncoding(CodeMap& codeMap, const IniFile& table) {
    for (int code = 0; code < 256; ++code) {
        // The key is appended rather than built as "c" + number: g++ 12 at -O2 warns falsely
        // (-Wrestrict) about the inlined insertion of a literal before a temporary string.
        std::string key = "c";
        key += std::to_string(code);
        // The code itself is the fallback, so a table needs to name only the codes it changes:
        // without a key c65, code 65 stays 65.
        const std::int32_t value = table.ReadInteger(kEncodingSection, key, code);
        codeMap.Set(static_cast<std::uint8_t>(code), EntryFor(value));
    }
}

struct Crosslink {
    int first;
    int second;
};

// The last pair (i, j) of the scan "for i = 0..255, for j = 0..255" with i != j, both converted
// and sharing a destination: the highest i with a partner, then its highest partner.
std::optional<Crosslink> LastCrosslink(const CodeMap& codeMap) {
    std::array<int, 256> usersOfDestination{};
    for (int code = 0; code < 256; ++code) {
        const auto source = static_cast<std::uint8_t>(code);
        // The entry of a code left out has 0 as its low byte, so without this test it would count
        // as a user of destination 0.
        if (!codeMap.IsSkipped(source)) ++usersOfDestination[codeMap.DestinationCode(source)];
    }
    for (int i = 255; i >= 0; --i) {
        const auto first = static_cast<std::uint8_t>(i);
        // A count of two or more proves that a partner exists, so the inner scan runs once and
        // finds it. With c65=66 and 66 unchanged, destination 66 has two users and the result is
        // 66 and 65.
        if (codeMap.IsSkipped(first) || usersOfDestination[codeMap.DestinationCode(first)] < 2) continue;
        for (int j = 255; j >= 0; --j) {
            const auto second = static_cast<std::uint8_t>(j);
            if (j != i && !codeMap.IsSkipped(second) &&
                codeMap.DestinationCode(second) == codeMap.DestinationCode(first))
                return Crosslink{i, j};
        }
    }
    return std::nullopt;
}

}  // namespace

void LoadCodeTable(CodeMap& codeMap, const std::string& ctFile, MessageSink& messages, Crosslinks crosslinks) {
    // Done before any return, so a failed load leaves the identity map and not the entries of an
    // earlier table.
    codeMap.SetIdentity();
    if (FileNamePart(ctFile).empty()) {
        messages.Show(kNoCodeTableMessage);
        return;
    }
    IniFile table;
    if (table.Load(ctFile) != IniFile::LoadResult::Loaded) {
        messages.Show({"Codetable file is not accessible. No convertion is supported.", kErrorTitle,
                       MessageIcon::Stop, ctFile + ": " + table.LoadFailure()});
        return;
    }
    ReadEncoding(codeMap, table);
    if (crosslinks == Crosslinks::BothKept) {
        CheckCrosslinks(codeMap, messages);
        return;
    }
    // The report needs the map as it was read: once the lower codes are left out, no crosslink
    // remains to be found.
    const CodeMap asRead = codeMap;
    const std::vector<int> leftOut = KeepHigherOfCrosslinked(codeMap);
    std::string detail;
    for (const int code : leftOut)
        detail += (detail.empty() ? "Only the highest of the codes sharing a destination is converted; left out: " : ", ") +
                  std::to_string(code);
    // Shows at most one message. Its text names one pair, while the detail lists all the codes
    // left out.
    CheckCrosslinks(asRead, messages, detail);
}

void CheckCodeTableReadable(const std::string& ctFile) {
    // This reason stands only for a path without a file name; otherwise the load's own reason
    // replaces it.
    std::string reason = "the path names no file";
    if (!FileNamePart(ctFile).empty()) {
        IniFile table;
        if (table.Load(ctFile) == IniFile::LoadResult::Loaded) return;
        reason = table.LoadFailure();
    }
    throw RastrumError("Cannot read the code table " + ctFile + ": " + reason);
}

void CheckCrosslinks(const CodeMap& codeMap, MessageSink& messages, const std::string& detail) {
    const auto crosslink = LastCrosslink(codeMap);
    if (!crosslink) return;
    messages.Show({"CodeTable file crosslinked for characters " + std::to_string(crosslink->first) + " and " +
                       std::to_string(crosslink->second) + ". " +
                       "It does not matter for Rastrum but GFtoPK should fail.",
                   kErrorTitle, MessageIcon::Stop, detail});
}

std::vector<int> KeepHigherOfCrosslinked(CodeMap& codeMap) {
    std::array<bool, 256> destinationTaken{};
    std::vector<int> leftOut;
    // Going down from 255 lets the highest code claim a destination first. If 10, 20 and 30 all
    // lead to 5, 30 stays and 20 and 10 are left out.
    for (int code = 255; code >= 0; --code) {
        const auto source = static_cast<std::uint8_t>(code);
        // A code left out has 0 as its low byte and would otherwise claim destination 0 from a
        // code that is really converted to it.
        if (codeMap.IsSkipped(source)) continue;
        bool& taken = destinationTaken[codeMap.DestinationCode(source)];
        if (taken) {
            codeMap.Set(source, NotConverted);
            // Codes are met from high to low, so inserting at the front makes the result
            // ascending: 20, then 10 before it.
            leftOut.insert(leftOut.begin(), code);
        }
        taken = true;
    }
    return leftOut;
}

}  // namespace rastrum
