#include "gf/gf_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/checked_math.h"
#include "common/text.h"
#include "gf/gf_opcodes.h"

namespace rastrum {

namespace {

// Field offsets inside the command records.
constexpr std::size_t kBocC = 1, kBocP = 5, kBocMinM = 9, kBocMaxM = 13, kBocMinN = 17, kBocMaxN = 21;
constexpr std::size_t kPostP = 1, kPostDs = 5, kPostCs = 9, kPostHppp = 13, kPostVppp = 17, kPostMinM = 21,
                      kPostMaxM = 25, kPostMinN = 29, kPostMaxN = 33;
constexpr std::size_t kLocC = 1, kLocDm = 2, kLocW = 3, kLocP = 7;

constexpr const char* kFontFaceSpecial = "fontfacebyte";

void PutS32(std::int32_t value, std::uint8_t* destination) {
    PutU32BigEndian(static_cast<std::uint32_t>(value), destination);
}

}  // namespace

void PutU32BigEndian(std::uint32_t value, std::uint8_t* destination) {
    destination[0] = static_cast<std::uint8_t>(value >> 24);
    destination[1] = static_cast<std::uint8_t>(value >> 16);
    destination[2] = static_cast<std::uint8_t>(value >> 8);
    destination[3] = static_cast<std::uint8_t>(value);
}

GfWriter::GfWriter(const Clock& clock) : clock_(clock) {
    paint_.reserve(kPaintCommandsCapacity);
    charHeader_[0] = gf::boc;
    postambleRecord_[0] = gf::post;
}

void GfWriter::PrepareGfWriter() {
    file_.reset();  // a file left unfinished by an abandoned conversion is dropped
    const DateTimeText now = clock_.Now();
    preambleComment_ = CutText("Rastrum 1.3 output produced " + now.date + " " + now.time + " ");
    bytePosition_ = lastEocPointer_ = postPointer_ = 0;
    charHeader_.fill(0);
    charHeader_[0] = gf::boc;
    postambleRecord_.fill(0);
    postambleRecord_[0] = gf::post;
    PutS32(0, &postambleRecord_[kPostCs]);
    for (auto& entry : charLocTable_) entry.fill(0);
    overallBoxSet_ = false;
}

void GfWriter::OpenGfFile(const std::string& path) {
    file_.reset();  // an unfinished file of an abandoned conversion goes first
    file_ = std::make_unique<OutputFile>(path);
    const std::uint8_t head[] = {gf::pre, gf::gf_id_byte, static_cast<std::uint8_t>(preambleComment_.size())};
    const auto end = static_cast<std::int32_t>(sizeof head + preambleComment_.size());  // k + 3, k <= 255
    Emit(head, sizeof head);
    file_->Write(preambleComment_);
    bytePosition_ = lastEocPointer_ = end;
}

void GfWriter::SetCharHeader(std::uint8_t destinationCode, std::int32_t minM, std::int32_t maxM, std::int32_t minN,
                             std::int32_t maxN) {
    PutS32(destinationCode, &charHeader_[kBocC]);
    PutS32(-1, &charHeader_[kBocP]);
    PutS32(minM, &charHeader_[kBocMinM]);
    PutS32(maxM, &charHeader_[kBocMaxM]);
    PutS32(minN, &charHeader_[kBocMinN]);
    PutS32(maxN, &charHeader_[kBocMaxN]);
    charBox_ = {minM, maxM, minN, maxN};
}

void GfWriter::SetCharLocAdvance(std::uint8_t sourceCode, std::uint8_t dm) {
    charLocTable_[sourceCode][kLocDm] = dm;
    charLocTable_[sourceCode][kLocW] = 0;
}

void GfWriter::SetCharLocWidth(std::uint8_t sourceCode, std::int32_t width) {
    std::uint8_t bytes[4];
    PutS32(width, bytes);
    auto& entry = charLocTable_[sourceCode];
    entry[kLocW] = 0;
    std::copy(bytes + 1, bytes + 4, &entry[kLocW + 1]);
}

void GfWriter::WriteGfCharacter(std::uint8_t sourceCode, std::uint8_t destinationCode) {
    const std::int32_t boc = bytePosition_;
    const std::int32_t end = PositionAfter(charHeader_.size() + paint_.size() + 1);
    Emit(charHeader_.data(), charHeader_.size());
    Emit(paint_.data(), paint_.size());
    file_->WriteByte(gf::eoc);

    auto& entry = charLocTable_[sourceCode];
    entry[0] = gf::char_loc0;
    entry[kLocC] = destinationCode;
    PutS32(boc, &entry[kLocP]);

    if (!overallBoxSet_) {
        overallBox_ = charBox_;
        overallBoxSet_ = true;
    } else {
        overallBox_.minM = std::min(overallBox_.minM, charBox_.minM);
        overallBox_.maxM = std::max(overallBox_.maxM, charBox_.maxM);
        overallBox_.minN = std::min(overallBox_.minN, charBox_.minN);
        overallBox_.maxN = std::max(overallBox_.maxN, charBox_.maxN);
    }
    bytePosition_ = lastEocPointer_ = end;
}

void GfWriter::WriteGfSpecials(const std::string& identifierSpecial, const std::string& codingSchemeSpecial) {
    EmitText(gf::xxx1, identifierSpecial);
    EmitText(gf::xxx1, codingSchemeSpecial);
    EmitText(gf::xxx1, kFontFaceSpecial);
}

void GfWriter::WriteGfPostamble(std::int32_t designSize, std::int32_t hppp, std::int32_t vppp) {
    const std::int32_t end = PositionAfter(postambleRecord_.size());
    postPointer_ = bytePosition_;
    const Box bounds = overallBoxSet_ ? overallBox_ : Box{0, 0, 0, 0};
    PutS32(lastEocPointer_, &postambleRecord_[kPostP]);
    PutS32(designSize, &postambleRecord_[kPostDs]);
    PutS32(hppp, &postambleRecord_[kPostHppp]);
    PutS32(vppp, &postambleRecord_[kPostVppp]);
    PutS32(bounds.minM, &postambleRecord_[kPostMinM]);
    PutS32(bounds.maxM, &postambleRecord_[kPostMaxM]);
    PutS32(bounds.minN, &postambleRecord_[kPostMinN]);
    PutS32(bounds.maxN, &postambleRecord_[kPostMaxN]);
    Emit(postambleRecord_.data(), postambleRecord_.size());
    bytePosition_ = end;
}

void GfWriter::WriteGfCharLoc(std::uint8_t sourceCode) {
    const auto& entry = charLocTable_[sourceCode];
    const std::int32_t end = PositionAfter(entry.size());
    Emit(entry.data(), entry.size());
    bytePosition_ = end;
}

void GfWriter::CloseGfFile() {
    std::uint8_t tail[6] = {gf::post_post, 0, 0, 0, 0, gf::gf_id_byte};
    PutS32(postPointer_, &tail[1]);
    const std::int32_t end = PositionAfter(sizeof tail);
    const std::int32_t fillerCount = 7 - (end - 1) % 4;  // 4 to 7, up to a multiple of 4
    const std::int32_t fileLength = CheckedAdd(end, fillerCount);
    Emit(tail, sizeof tail);
    const std::uint8_t fillers[7] = {gf::filler, gf::filler, gf::filler, gf::filler,
                                     gf::filler, gf::filler, gf::filler};
    Emit(fillers, static_cast<std::size_t>(fillerCount));
    bytePosition_ = fileLength;
    file_->Commit();
    file_.reset();
}

void GfWriter::Emit(const std::uint8_t* bytes, std::size_t count) {
    if (!file_) throw std::logic_error("GF file not open");
    file_->Write(std::span(bytes, count));
}

void GfWriter::EmitText(std::uint8_t opcode, const std::string& text) {
    const std::string cut = CutText(text);
    const std::uint8_t head[] = {opcode, static_cast<std::uint8_t>(cut.size())};
    const std::int32_t end = PositionAfter(sizeof head + cut.size());
    Emit(head, sizeof head);
    file_->Write(cut);
    bytePosition_ = end;
}

std::int32_t GfWriter::PositionAfter(std::size_t count) const {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RastrumError(kIntegerOverflow);
    return CheckedAdd(bytePosition_, static_cast<std::int32_t>(count));
}

}  // namespace rastrum
