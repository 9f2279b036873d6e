#pragma once
// GF files built command by command, for the commands and forms Rastrum's own GF writer never
// uses (boc1, skip, paint1..3, char_loc, specials inside characters, several locators' forms):
//
//   GfBuilder gf(" comment");
//   gf.Boc(65, 0, 9, 0, 4).Picture({"XX........", "..XX"}).Eoc();
//   gf.CharLoc0(65, 11, 0x80000);
//   const std::vector<std::uint8_t> bytes = gf.Finish();
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rastrum::testing {

class GfBuilder {
public:
    explicit GfBuilder(const std::string& comment = "GF test file");

    GfBuilder& Boc(std::int32_t code, std::int32_t minM, std::int32_t maxM, std::int32_t minN, std::int32_t maxN);
    GfBuilder& Boc1(std::uint8_t code, std::uint8_t minM, std::uint8_t maxM, std::uint8_t minN, std::uint8_t maxN);
    // paint_d below 64, else the shortest of paint1..paint3; `bytes` (1..3) forces paint1..paint3.
    GfBuilder& Paint(std::uint32_t length, int bytes = 0);
    GfBuilder& Skip(std::uint32_t rows);  // the shortest of skip0..skip3
    GfBuilder& NewRow(int white);         // new_row_0 .. new_row_164
    // The rows, top first, "X" black and anything else white, painted after a boc or a row end:
    // new_row_d where it fits, skip over empty rows.
    GfBuilder& Picture(const std::vector<std::string>& rows);
    GfBuilder& Eoc();

    GfBuilder& Special(const std::string& text, int lengthBytes = 1);  // xxx1..xxx4
    GfBuilder& Yyy(std::int32_t value);
    GfBuilder& NoOp();
    GfBuilder& Raw(const std::vector<std::uint8_t>& bytes);

    // Locators, in the postamble in the order given; p is the last boc written for the code.
    GfBuilder& CharLoc0(std::uint8_t code, std::uint8_t dm, std::int32_t width);
    GfBuilder& CharLoc(std::uint8_t code, std::int32_t dx, std::int32_t dy, std::int32_t width);
    // An xxx1 special among the locators.
    GfBuilder& PostambleSpecial(const std::string& text);

    // The postamble (design size 10 pt, 600 dpi, the box that holds every boc's), the locators, post_post, q, 131 and the filler.
    std::vector<std::uint8_t> Finish(std::int32_t designSize = 10 << 20, std::int32_t hppp = 544093,
                                     std::int32_t vppp = 544093);

private:
    void Byte(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void Number(std::uint32_t value, int count);
    void Cover(std::int32_t minM, std::int32_t maxM, std::int32_t minN, std::int32_t maxN);

    struct Bounds {
        std::int32_t minM = 0, maxM = 0, minN = 0, maxN = 0;
    };

    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> locators_;
    std::map<std::int32_t, std::int32_t> bocOffsets_;
    std::int32_t lastEoc_ = 0;
    std::optional<Bounds> bounds_;  // none before the first boc
};

}  // namespace rastrum::testing
