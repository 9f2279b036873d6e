/*
 * Writes GF files as a growing run of bytes, command by command. Commands go to bytes_ at once,
 * while locators collect in locators_, because they belong after the postamble's parameters, which
 * only Finish writes. A boc also records its offset and widens the overall box, and an eoc records
 * where it ends; locators and the postamble draw on these, so a character's boc must come before
 * its locator, which otherwise gets the pointer -1. The order of commands is not checked.
 */
#include "support/gf_builder.h"

#include <algorithm>

namespace rastrum::testing {

GfBuilder::GfBuilder(const std::string& comment) {
    Byte(247);
    Byte(131);
    Byte(static_cast<std::uint32_t>(comment.size()));
    bytes_.insert(bytes_.end(), comment.begin(), comment.end());
    // With no eoc written, the postamble's first pointer leads to the end of the preamble.
    lastEoc_ = static_cast<std::int32_t>(bytes_.size());
}

// Writes the low count bytes, highest first; a count of zero writes nothing, which Skip relies on
// for skip0.
void GfBuilder::Number(std::uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) Byte(value >> shift);
}

GfBuilder& GfBuilder::Boc(std::int32_t code, std::int32_t minM, std::int32_t maxM, std::int32_t minN, std::int32_t maxN) {
    // Locators carry one-byte codes, so the offset is filed under the code modulo 256: code 321 is
    // found as 65. A later boc with the same remainder replaces it.
    bocOffsets_[code & 0xFF] = static_cast<std::int32_t>(bytes_.size());
    Cover(minM, maxM, minN, maxN);
    Byte(67);
    for (std::int32_t value : {code, -1, minM, maxM, minN, maxN}) Number(static_cast<std::uint32_t>(value), 4);
    return *this;
}

GfBuilder& GfBuilder::Boc1(std::uint8_t code, std::uint8_t minM, std::uint8_t maxM, std::uint8_t minN,
                           std::uint8_t maxN) {
    bocOffsets_[code] = static_cast<std::int32_t>(bytes_.size());
    Cover(minM, maxM, minN, maxN);
    for (int value : {68, int{code}, maxM - minM, int{maxM}, maxN - minN, int{maxN}}) Byte(static_cast<std::uint32_t>(value));
    return *this;
}

GfBuilder& GfBuilder::Paint(std::uint32_t length, int bytes) {
    if (bytes == 0 && length < 64) {
        Byte(length);
        return *this;
    }
    // A length of 100 becomes the bytes 64, 100 and one of 300 becomes 65, 1, 44.
    if (bytes == 0) bytes = length < 0x100 ? 1 : length < 0x10000 ? 2 : 3;
    Byte(63 + static_cast<std::uint32_t>(bytes));
    Number(length, bytes);
    return *this;
}

GfBuilder& GfBuilder::Skip(std::uint32_t rows) {
    const int bytes = rows == 0 ? 0 : rows < 0x100 ? 1 : rows < 0x10000 ? 2 : 3;
    Byte(70 + static_cast<std::uint32_t>(bytes));
    Number(rows, bytes);
    return *this;
}

GfBuilder& GfBuilder::NewRow(int white) {
    Byte(74 + static_cast<std::uint32_t>(white));
    return *this;
}

// Each row becomes run lengths of alternating colour starting with white, so "..XX" gives 2, 2 and
// "XX.." gives 0, 2. White at the end of a row is not painted, and empty rows after the last
// painted one write nothing.
GfBuilder& GfBuilder::Picture(const std::vector<std::string>& rows) {
    int emptyRows = 0;
    bool first = true;
    for (const std::string& row : rows) {
        std::vector<std::uint32_t> runs;  // white, black, white, ... without the trailing white
        bool black = false;
        std::uint32_t run = 0;
        for (char pixel : row) {
            if ((pixel == 'X') != black) {
                runs.push_back(run);
                run = 0;
                black = !black;
            }
            ++run;
        }
        if (black) runs.push_back(run);
        if (runs.empty()) {
            ++emptyRows;
            continue;
        }
        std::size_t next = 0;
        if (emptyRows > 0) {
            // A skip moves down one row more than its number. After a painted row, two empty ones
            // need skip 2; straight after the boc the pen already stands on the first of them, so
            // 1 is enough.
            Skip(static_cast<std::uint32_t>(emptyRows - (first ? 1 : 0)));
        } else if (first) {
            // the boc leaves the pen white at the top row's left
        } else if (runs[0] <= 164) {
            // new_row_d passes over the first white run and turns the pen black, so painting goes
            // on from the second run.
            NewRow(static_cast<int>(runs[0]));
            next = 1;
        } else {
            NewRow(0).Paint(0);  // black of no length: the next run is white again
        }
        for (; next < runs.size(); ++next) Paint(runs[next]);
        emptyRows = 0;
        first = false;
    }
    return *this;
}

GfBuilder& GfBuilder::Eoc() {
    Byte(69);
    lastEoc_ = static_cast<std::int32_t>(bytes_.size());
    return *this;
}

GfBuilder& GfBuilder::Special(const std::string& text, int lengthBytes) {
    Byte(238 + static_cast<std::uint32_t>(lengthBytes));
    Number(static_cast<std::uint32_t>(text.size()), lengthBytes);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

GfBuilder& GfBuilder::Yyy(std::int32_t value) {
    Byte(243);
    Number(static_cast<std::uint32_t>(value), 4);
    return *this;
}

GfBuilder& GfBuilder::NoOp() {
    Byte(244);
    return *this;
}

GfBuilder& GfBuilder::Raw(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GfBuilder& GfBuilder::CharLoc0(std::uint8_t code, std::uint8_t dm, std::int32_t width) {
    const auto boc = bocOffsets_.find(code);
    for (std::uint32_t value : {246u, std::uint32_t{code}, std::uint32_t{dm}}) locators_.push_back(static_cast<std::uint8_t>(value));
    for (std::int32_t value : {width, boc == bocOffsets_.end() ? -1 : boc->second})
        for (int shift = 24; shift >= 0; shift -= 8) locators_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    return *this;
}

GfBuilder& GfBuilder::CharLoc(std::uint8_t code, std::int32_t dx, std::int32_t dy, std::int32_t width) {
    const auto boc = bocOffsets_.find(code);
    locators_.push_back(245);
    locators_.push_back(code);
    for (std::int32_t value : {dx, dy, width, boc == bocOffsets_.end() ? -1 : boc->second})
        for (int shift = 24; shift >= 0; shift -= 8) locators_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    return *this;
}

GfBuilder& GfBuilder::PostambleSpecial(const std::string& text) {
    locators_.push_back(239);
    locators_.push_back(static_cast<std::uint8_t>(text.size()));
    locators_.insert(locators_.end(), text.begin(), text.end());
    return *this;
}

void GfBuilder::Cover(std::int32_t minM, std::int32_t maxM, std::int32_t minN, std::int32_t maxN) {
    if (!bounds_) {
        bounds_ = Bounds{minM, maxM, minN, maxN};
        return;
    }
    bounds_->minM = std::min(bounds_->minM, minM);
    bounds_->maxM = std::max(bounds_->maxM, maxM);
    bounds_->minN = std::min(bounds_->minN, minN);
    bounds_->maxN = std::max(bounds_->maxN, maxN);
}

std::vector<std::uint8_t> GfBuilder::Finish(std::int32_t designSize, std::int32_t hppp, std::int32_t vppp) {
    // bytes_ is put back at the end, so Finish can be called again, with more commands added in
    // between.
    std::vector<std::uint8_t> saved = bytes_;
    const auto post = static_cast<std::uint32_t>(bytes_.size());
    Byte(248);
    const Bounds box = bounds_.value_or(Bounds{});
    for (std::int32_t value : {lastEoc_, designSize, 0, hppp, vppp, box.minM, box.maxM, box.minN, box.maxN})
        Number(static_cast<std::uint32_t>(value), 4);
    bytes_.insert(bytes_.end(), locators_.begin(), locators_.end());
    Byte(249);
    Number(post, 4);
    Byte(131);
    // At least four fillers, then up to three more until the length is a multiple of four: 50
    // bytes before them call for six.
    for (int filler = 0; filler < 4 || bytes_.size() % 4 != 0; ++filler) Byte(223);
    std::vector<std::uint8_t> file;
    file.swap(bytes_);
    bytes_ = std::move(saved);
    return file;
}

}  // namespace rastrum::testing
