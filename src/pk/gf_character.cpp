/*
 * Turns the commands between a character's boc and eoc into a list of run lengths and row marks.
 * ReadGfCharacter has ReadBoc fill in the code and the box, checks the box's width, then feeds the
 * paint, skip and new_row commands to a RowListBuilder. The builder holds back one pending run,
 * because a paint_0 may still let the next paint lengthen it, and appends to the character's own
 * row list. End must come last: it flushes that run and closes the list.
 */
#include "pk/gf_character.h"

#include <limits>
#include <string>

#include "pk/gf_specials.h"
#include "gf/gf_opcodes.h"

namespace rastrum::pk {

namespace {

// Builds the row list from the paint commands. `on` is the colour the next paint paints
// (black when true); `merge` says that the next run continues the pending one (after paint_0,
// and at the start of a row). The pending run is black exactly when on == merge.
class RowListBuilder {
public:
    RowListBuilder(GfCharacter& character, GfInput& input) : character_(character), input_(input) {}

    // Swaps the colour without ending the pending run: paint 3, paint_0, paint 4 gives one run of
    // 7. Both flags flip together, so on_ == merge_ keeps its value and the pending run its
    // colour.
    void PaintZero() {
        merge_ = !merge_;
        on_ = !on_;
    }
    void Paint(std::int64_t length) {
        if (merge_) {
            pending_ += length;
            merge_ = false;
        } else {
            Put(pending_);
            pending_ = length;
        }
        on_ = !on_;
    }
    // A skip of n puts n + 1 row ends: one closes the current row, the others stand for n blank
    // rows. The state is then that of a new builder, so the next row starts white.
    void Skip(std::uint32_t rows) {
        PutPendingBlack();
        for (std::uint64_t i = 0; i <= rows; ++i) Put(kEndOfRow);
        on_ = false;
        pending_ = 0;
        merge_ = true;
    }
    // The next paint is black, so with whiteLength 0 it still puts a 0 first, and the row keeps
    // its white run in front.
    void NewRow(int whiteLength) {
        PutPendingBlack();
        Put(kEndOfRow);
        on_ = true;
        pending_ = whiteLength;
        merge_ = false;
    }
    void End() {
        PutPendingBlack();
        // A row without black pixels after a skip or new_row is closed already; a second mark
        // would add a blank row.
        if (!character_.rows.empty() && character_.rows.back() != kEndOfRow) Put(kEndOfRow);
        Put(kEndOfChar);
    }

private:
    void PutPendingBlack() {
        if (on_ == merge_) Put(pending_);
    }
    void Put(std::int64_t entry) {
        // Merged runs add up in 64 bits, so too long a sum is caught here, before the cast could
        // make it negative like the row marks.
        if (entry > std::numeric_limits<std::int32_t>::max()) [[unlikely]]
            input_.Fail("character " + std::to_string(character_.code) + " has a run of 2^31 pixels or more");
        if (character_.rows.size() >= kMaxRowListEntries) [[unlikely]]
            input_.Fail("character " + std::to_string(character_.code) + " has too many rows and runs");
        character_.rows.push_back(static_cast<std::int32_t>(entry));
    }

    GfCharacter& character_;
    GfInput& input_;
    bool on_ = false;
    bool merge_ = true;
    std::int64_t pending_ = 0;
};

void ReadBoc(std::uint8_t command, GfInput& input, GfCharacter& character) {
    if (command == gf::boc) {
        character.code = input.Quad();
        input.Quad();  // the back pointer
        character.minM = input.Quad();
        character.maxM = input.Quad();
        character.minN = input.Quad();
        character.maxN = input.Quad();
    } else {
        character.code = input.Byte();
        const int deltaM = input.Byte();
        character.maxM = input.Byte();
        // The left edge is a distance back from max_m: del_m 10 with max_m 7 gives min_m -3.
        character.minM = character.maxM - deltaM;
        const int deltaN = input.Byte();
        character.maxN = input.Byte();
        character.minN = character.maxN - deltaN;
    }
}

}  // namespace

GfCharacter ReadGfCharacter(std::uint8_t command, GfInput& input, PkOutput& output) {
    GfCharacter character;
    ReadBoc(command, input, character);
    if (character.maxM - character.minM > kMaxBoxColumnSpan)
        input.Fail("character " + std::to_string(character.code) + " spans more columns than gftopk counts (min_m " +
                   std::to_string(character.minM) + ", max_m " + std::to_string(character.maxM) + ")");
    RowListBuilder rows(character, input);
    // The opcode itself tells how many operand bytes follow: paint2 reads 2, skip0 reads none and
    // so skips 0 rows. A special goes to `output` at once, hence ahead of this character's packet,
    // which the caller appends later.
    for (;;) {
        const std::uint8_t next = input.Byte();
        // Must precede the range test below, which would take paint_0 for an ordinary run of
        // length 0.
        if (next == gf::paint_0)
            rows.PaintZero();
        else if (next < gf::paint1)
            rows.Paint(next);
        else if (next <= gf::paint3)
            rows.Paint(input.Unsigned(next - gf::paint1 + 1));
        else if (next >= gf::skip0 && next <= gf::skip3)
            rows.Skip(input.Unsigned(next - gf::skip0));
        else if (next >= gf::new_row_0 && next <= gf::new_row_164)
            rows.NewRow(next - gf::new_row_0);
        else if (IsGfSpecial(next))
            CopyGfSpecial(next, input, &output);
        else if (next == gf::eoc)
            break;
        else
            input.Fail("unexpected command " + std::to_string(next) + " in character " + std::to_string(character.code));
    }
    rows.End();
    return character;
}

}  // namespace rastrum::pk
