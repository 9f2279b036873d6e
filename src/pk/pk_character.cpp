/*
 * Packs one character's row list into its PK form: a preamble, then a raster of run counts or of
 * bits. PackCharacter trims the list with FindBox, lets RunCounts join the rows into runs that
 * cross row ends, and has ChoosePacking work out the raster's size before anything is written,
 * since the preamble comes first and holds that size. The stages depend on this order, each using
 * the rows, box or runs prepared before it. At the end the bytes written are compared with the
 * size announced.
 */
#include "pk/pk_character.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

#include "common/error.h"

namespace rastrum::pk {

namespace {

[[noreturn]] void FailCharacter(std::int32_t code, const std::string& what) {
    throw RastrumError("Bad GF file: character " + std::to_string(code) + " " + what);
}

// The black pixels' box and where the row list holds its rows.
struct Box {
    std::int64_t width = 0, height = 0, xOffset = 0, yOffset = 0;
    std::int64_t leftWhite = 0;  // the white columns common to all rows, taken off each row's first run
    std::size_t firstRow = 0;    // the first entry of the top row
};

bool InRange32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Drops the empty rows above and below the black pixels and measures what remains; the box of
// the boc bounds only the white to take off on the left.
Box FindBox(GfCharacter& character) {
    std::vector<std::int32_t>& rows = character.rows;
    Box box;
    // Each empty row at the top is a single entry, so `top` is both the index of the first filled
    // row and the number of rows dropped.
    std::size_t top = 0;
    while (rows[top] == kEndOfRow) ++top;
    box.firstRow = top;
    if (rows[top] == kEndOfChar) return box;

    // The list ends in kEndOfRow, kEndOfChar; another kEndOfRow before them is an empty last row,
    // so 3 2 -1 -1 -2 becomes 3 2 -1 -2. The filled row found above stops the loop.
    while (rows[rows.size() - 3] == kEndOfRow) {
        rows.pop_back();
        rows.back() = kEndOfChar;
    }
    const std::int64_t maxN = character.maxN - static_cast<std::int64_t>(top);
    std::int64_t minN = maxN + 1;
    std::int64_t leftWhite = character.maxM - character.minM + 1;
    std::int64_t widest = 0;
    for (std::size_t at = top; rows[at] != kEndOfChar; ++at) {
        --minN;
        if (rows[at] == kEndOfRow) continue;
        leftWhite = std::min<std::int64_t>(leftWhite, rows[at]);
        std::int64_t length = 0;
        for (; rows[at] != kEndOfRow; ++at) length += rows[at];
        widest = std::max(widest, length);
    }
    // Rows 3 2 and 4 5 with min_m -1 give leftWhite 3, widest 9 and width 6; the left column is
    // then 2 and xOffset -2.
    const std::int64_t minM = character.minM + leftWhite;
    box.leftWhite = leftWhite;
    box.width = widest - leftWhite;
    box.height = maxN - minN + 1;
    box.xOffset = -minM;
    box.yOffset = maxN;
    if (box.width <= 0) FailCharacter(character.code, "has rows but no columns");
    // Dividing keeps the test itself from overflowing, and passing it bounds the product that
    // ChoosePacking computes. The height is at least 1 here.
    if (box.width > kMaxCharacterPixels / box.height)
        FailCharacter(character.code, "is too large: " + std::to_string(box.width) + " x " + std::to_string(box.height) + " pixels");
    if (!InRange32(box.xOffset) || !InRange32(box.yOffset)) FailCharacter(character.code, "lies too far from its origin");
    return box;
}

// The runs of the raster across row ends, white first, each row that repeats the one before
// given once with its repeat count (-count) after the first run that ends in it. A row is
// looked at for repeats unless it is empty or all black; the rows compare as the row list
// holds them.
std::vector<std::int32_t> RunCounts(const std::vector<std::int32_t>& rows, const Box& box, std::int32_t code) {
    // Positive entries alternate white and black; only the first may be 0, when the raster starts
    // black. With a width of 4 and no common left white, the rows 0 4, 1 2 and 1 2 give 0 4 -1 1 2
    // 1: the third row survives only as the -1.
    std::vector<std::int32_t> runs;
    std::int32_t repeats = 0;
    auto put = [&](std::int64_t run) {
        if (run > kMaxRunLength) FailCharacter(code, "has a run of " + std::to_string(run) + " pixels, too long for a PK file");
        runs.push_back(static_cast<std::int32_t>(run));
        if (repeats > 0) {
            runs.push_back(-repeats);
            repeats = 0;
        }
    };
    bool merge = true;  // the next run continues the pending one
    std::int64_t pending = 0;
    std::size_t row = box.firstRow;
    while (rows[row] != kEndOfChar) {
        // No run need end in an empty or all-black row, so a repeat count found there could land
        // in a later row.
        if (rows[row] != kEndOfRow && (rows[row] != box.leftWhite || rows[row + 1] != box.width)) {
            // `b` moves to the start of the next row, then both walk in step, and each kEndOfRow
            // met together is one more copy. `row` ends on the last copy, the one encoded below.
            // kEndOfChar stops the walk at the latest, because `a` trails behind `b`.
            std::size_t a = row, b = row + 1;
            while (rows[b - 1] != kEndOfRow) ++b;
            for (; rows[a] == rows[b]; ++a, ++b)
                if (rows[a] == kEndOfRow) {
                    ++repeats;
                    row = a + 1;
                }
        }
        std::int64_t covered = 0;
        std::size_t at = row;
        for (; rows[at] != kEndOfRow; ++at) {
            const std::int64_t run = rows[at] - (at == row ? box.leftWhite : 0);
            covered += run;
            if (merge) {
                pending += run;
                merge = false;
            } else if (run > 0) {
                put(pending);
                pending = run;
            } else {
                // A run of 0 makes no boundary: the run after it has the pending run's colour and
                // adds to it.
                merge = true;
            }
        }
        row = at + 1;
        // Restores the trailing white that the row list leaves out. `merge` is then on, because
        // the next row begins with white too; after a row that ends in black it is off.
        if (covered < box.width) {
            if (merge) {
                pending += box.width - covered;
            } else {
                put(pending);
                pending = box.width - covered;
                merge = true;
            }
        } else {
            merge = false;
        }
    }
    if (pending > 0) put(pending);
    return runs;
}

// The number of nybbles of the runs with dyn_f 0, and what each dyn_f from 1 to 13 saves
// (negative) or costs over the one below it: a count j up to 13 takes one nybble instead of two
// from dyn_f = j on; one of 14..208 leaves the two-nybble range (up to 208 - 15 dyn_f) and takes
// three at dyn_f (223 - j) / 15; a larger one, written as j - 193 + 15 dyn_f in hexadecimal
// digits after as many zeros, takes two more where that passes a power of 16.
struct PackedSizes {
    std::int64_t nybbles = 0;
    std::int64_t change[14] = {};
};

// Takes each count once, so that all values of dyn_f can be compared without encoding the raster.
// A repeat costs one nybble for its mark, plus the packed count unless that is 1.
PackedSizes MeasurePacked(const std::vector<std::int32_t>& runs, std::size_t first) {
    PackedSizes sizes;
    for (std::size_t i = first; i < runs.size(); ++i) {
        std::int64_t j = runs[i];
        if (j == -1) {
            ++sizes.nybbles;
            continue;
        }
        if (j < 0) {
            ++sizes.nybbles;
            j = -j;
        }
        if (j < 209) {
            sizes.nybbles += 2;
        } else {
            for (std::int64_t k = j - 193; k >= 16; k /= 16) sizes.nybbles += 2;
            ++sizes.nybbles;
        }
        if (j < 14) {
            --sizes.change[j];
        } else if (j < 209) {
            // For j = 100 the index is 123 / 15 = 8: the two-nybble limit is 103 at dyn_f 7 but 88
            // at 8.
            ++sizes.change[(223 - j) / 15];
        } else {
            // k becomes the largest power of 16 up to j + 2, the most the written number reaches,
            // at dyn_f 13. For j = 300 it is 256, and the index 163 / 15 = 10 is where 300 - 193 +
            // 150 = 257 first passes it.
            std::int64_t k = 16;
            while (k * 16 < j + 3) k *= 16;
            if (j - k <= 192) sizes.change[(207 - j + k) / 15] += 2;
        }
    }
    return sizes;
}

// dynF is 0 to 13 for packed runs and 14 for a bitmap. With firstOn the leading 0 of the runs
// becomes a flag in the preamble and is not packed.
struct Packing {
    int dynF = 0;
    std::int64_t rasterBytes = 0;
    bool firstOn = false;
};

Packing ChoosePacking(const std::vector<std::int32_t>& runs, const Box& box) {
    Packing packing;
    packing.firstOn = !runs.empty() && runs[0] == 0;
    const PackedSizes sizes = MeasurePacked(runs, packing.firstOn ? 1 : 0);
    std::int64_t best = sizes.nybbles;
    std::int64_t size = sizes.nybbles;
    for (int dynF = 1; dynF <= 13; ++dynF) {
        size += sizes.change[dynF];
        // On a tie the larger dyn_f wins.
        if (size <= best) {
            best = size;
            packing.dynF = dynF;
        }
    }
    packing.rasterBytes = (best + 1) / 2;
    const std::int64_t pixels = box.width * box.height;
    // The bitmap must be strictly smaller: 8 x 8 pixels take 8 bytes, so 16 nybbles stay packed
    // and 17 do not. An empty box also ends here, with 0 bytes.
    if (packing.rasterBytes > (pixels + 7) / 8 || pixels == 0) {
        packing.rasterBytes = (pixels + 7) / 8;
        packing.dynF = 14;
    }
    return packing;
}

// Picks the shortest of three layouts that holds the values. The low three bits of the first byte
// tell which: 0 to 3 short, 4 to 6 extended, 7 long. The length counts the bytes after the
// character code, hence the 8, 13 and 28 added to the raster.
void WritePreamble(const GfCharacter& character, const GfLocator& locator, const Box& box, const Packing& packing,
                   PkOutput& output) {
    const std::int64_t flag = packing.dynF * 16 + (packing.firstOn ? 8 : 0);
    const std::int32_t code = character.code;
    const std::int64_t raster = packing.rasterBytes;
    // The shorter forms hold only whole-pixel dx and no dy. The limit 196594 keeps raster + 13
    // below 3 x 65536, so the extended form's low bits stop at 6.
    const bool longForm = code < 0 || code > 255 || locator.tfmWidth > 0xFFFFFF || locator.tfmWidth < 0 ||
                          locator.dy != 0 || locator.dx < 0 || locator.dx % 65536 != 0 || raster > 196594 ||
                          box.width > 65535 || box.height > 65535 || box.xOffset > 32767 || box.yOffset > 32767 ||
                          box.xOffset < -32768 || box.yOffset < -32768;
    if (longForm) {
        output.Byte(flag + 7);
        output.Word(raster + 28);
        output.Word(code);
        output.Word(locator.tfmWidth);
        output.Word(locator.dx);
        output.Word(locator.dy);
        output.Word(box.width);
        output.Word(box.height);
        output.Word(box.xOffset);
        output.Word(box.yOffset);
        return;
    }
    // 1015 + 8 is 1023, so in the short form length / 256 is at most 3.
    const bool extended = locator.dx > 0xFFFFFF || box.width > 255 || box.height > 255 || box.xOffset > 127 ||
                          box.yOffset > 127 || box.xOffset < -128 || box.yOffset < -128 || raster > 1015;
    if (extended) {
        const std::int64_t length = raster + 13;
        output.Byte(flag + length / 65536 + 4);
        output.Half(length % 65536);
        output.Byte(code);
        output.Three(locator.tfmWidth);
        output.Half(locator.dx / 65536);
        output.Half(box.width);
        output.Half(box.height);
        output.Half(box.xOffset);
        output.Half(box.yOffset);
        return;
    }
    const std::int64_t length = raster + 8;
    output.Byte(flag + length / 256);
    output.Byte(length % 256);
    output.Byte(code);
    output.Three(locator.tfmWidth);
    output.Byte(locator.dx / 65536);
    output.Byte(box.width);
    output.Byte(box.height);
    output.Byte(box.xOffset);
    output.Byte(box.yOffset);
}

// Must write exactly the nybbles that MeasurePacked counted. With dyn_f 8 the two-nybble limit is
// 88: 5 is written as 5, 50 as 11 9, and 100 as 0 1 11. No number starts with 14 or 15, which
// leaves those free as repeat marks.
void WritePackedNumber(std::int64_t j, int dynF, PkOutput& output) {
    const std::int64_t twoNybbleLimit = 208 - 15 * dynF;
    if (j <= dynF) {
        output.Nybble(static_cast<int>(j));
    } else if (j <= twoNybbleLimit) {
        j -= dynF + 1;
        output.Nybble(static_cast<int>(j / 16 + dynF + 1));
        output.Nybble(static_cast<int>(j % 16));
    } else {
        j = j - twoNybbleLimit + 15;
        std::int64_t k = 16;
        for (; k <= j; k *= 16) output.Nybble(0);
        while (k > 1) {
            k /= 16;
            output.Nybble(static_cast<int>(j / k));
            j %= k;
        }
    }
}

void WritePackedRaster(const std::vector<std::int32_t>& runs, const Packing& packing, PkOutput& output) {
    for (std::size_t i = packing.firstOn ? 1 : 0; i < runs.size(); ++i) {
        std::int64_t j = runs[i];
        if (j == -1) {
            output.Nybble(15);
            continue;
        }
        if (j < 0) {
            output.Nybble(14);
            j = -j;
        }
        WritePackedNumber(j, packing.dynF, output);
    }
    output.EndNybbles();
}

// Replays the runs into rows of bits, sending each repeated row again as often as its count says.
class BitmapWriter {
public:
    BitmapWriter(const std::vector<std::int32_t>& runs, std::int64_t width, std::int32_t code, PkOutput& output)
        : runs_(runs), width_(width), code_(code), output_(output) {}

    void Write() {
        std::int64_t count = runs_.empty() ? 0 : runs_[0];
        std::size_t at = 1;
        bool on = false;
        bool replaying = false;
        std::int64_t repeats = 0;
        // A position is the rest of the current run, the next index and the colour, so even a row
        // that begins inside a run can be replayed.
        Position rowStart, afterRow;
        // The last run may cover further rows after its entry has been read, which count > 0
        // catches.
        while (at < runs_.size() || replaying || count > 0) {
            if (replaying) {
                std::tie(count, at, on) = rowStart;
                --repeats;
            } else {
                rowStart = {count, at, on};
            }
            WriteRow(count, at, on, replaying, repeats);
            // With a count of 2 the row is written once and replayed twice; reading then goes on
            // where the first pass stopped.
            if (replaying && repeats == 0) {
                std::tie(count, at, on) = afterRow;
                replaying = false;
            } else if (!replaying && repeats > 0) {
                afterRow = {count, at, on};
                replaying = true;
            }
        }
        if (bitsLeft_ != 8) output_.Byte(byte_);
    }

private:
    using Position = std::tuple<std::int64_t, std::size_t, bool>;

    std::int32_t Next(std::size_t& at) {
        if (at >= runs_.size()) FailCharacter(code_, "has runs that do not fill its rows");
        return runs_[at++];
    }

    void WriteRow(std::int64_t& count, std::size_t& at, bool& on, bool replaying, std::int64_t& repeats) {
        std::int64_t rowLeft = width_;
        do {
            if (count == 0) {
                std::int32_t next = Next(at);
                if (next < 0) {
                    // A replay meets the same count again; taking it anew would restart the
                    // repeats without end.
                    if (!replaying) repeats = -next;
                    next = Next(at);
                    if (next < 0) FailCharacter(code_, "has runs that do not fill its rows");
                }
                count = next;
                on = !on;
            }
            if (count >= bitsLeft_ && bitsLeft_ < rowLeft) {  // the byte ends, the row goes on
                if (on) byte_ += (1 << bitsLeft_) - 1;
                output_.Byte(byte_);
                byte_ = 0;
                rowLeft -= bitsLeft_;
                count -= bitsLeft_;
                bitsLeft_ = 8;
            } else if (count < bitsLeft_ && count < rowLeft) {  // neither ends
                // Bits fill from the top: with 6 left, a black run of 2 adds 64 - 16 = 48.
                if (on) byte_ += (1 << bitsLeft_) - (1 << (bitsLeft_ - count));
                bitsLeft_ -= static_cast<int>(count);
                rowLeft -= count;
                count = 0;
            } else {  // the row ends, and maybe the byte
                if (on) byte_ += (1 << bitsLeft_) - (1 << (bitsLeft_ - rowLeft));
                count -= rowLeft;
                bitsLeft_ -= static_cast<int>(rowLeft);
                // The full width is the signal that ends the loop. Rows are not padded, so the
                // next one goes on in the bits left in this byte.
                rowLeft = width_;
                if (bitsLeft_ == 0) {
                    output_.Byte(byte_);
                    byte_ = 0;
                    bitsLeft_ = 8;
                }
            }
        } while (rowLeft != width_);
    }

    const std::vector<std::int32_t>& runs_;
    const std::int64_t width_;
    const std::int32_t code_;
    PkOutput& output_;
    int byte_ = 0;
    int bitsLeft_ = 8;
};

}  // namespace

void PackCharacter(GfCharacter& character, const GfLocator& locator, PkOutput& output) {
    const Box box = FindBox(character);
    const std::vector<std::int32_t> runs = RunCounts(character.rows, box, character.code);
    // The list is used up here; a caller must not expect rows after the call.
    character.rows = {};
    const Packing packing = ChoosePacking(runs, box);

    WritePreamble(character, locator, box, packing, output);
    const std::size_t rasterStart = output.Size();
    if (packing.dynF != 14)
        WritePackedRaster(runs, packing, output);
    else if (box.height > 0)
        BitmapWriter(runs, box.width, character.code, output).Write();
    if (output.Size() - rasterStart != static_cast<std::size_t>(packing.rasterBytes))
        FailCharacter(character.code, "has runs that do not fill its rows");
}

}  // namespace rastrum::pk
