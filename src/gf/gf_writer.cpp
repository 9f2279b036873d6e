#include "gf/gf_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/checked_math.h"
#include "common/text.h"
#include "gf/gf_opcodes.h"

namespace rastrum {

namespace {

constexpr const char* kFontFaceSpecial = "fontfacebyte";

}  // namespace

void PutU32BigEndian(std::uint32_t value, std::uint8_t* destination) {
    destination[0] = static_cast<std::uint8_t>(value >> 24);
    destination[1] = static_cast<std::uint8_t>(value >> 16);
    destination[2] = static_cast<std::uint8_t>(value >> 8);
    destination[3] = static_cast<std::uint8_t>(value);
}

void GfAppender::Open(const std::string& path) {
    file_.reset();  // an unfinished file of an abandoned conversion goes first
    position_ = 0;
    file_ = std::make_unique<OutputFile>(path);
}

void GfAppender::Commit() {
    if (!file_) throw std::logic_error("GF file not open");
    file_->Commit();
    file_.reset();
}

void GfAppender::Reset() noexcept {
    file_.reset();
    position_ = 0;
}

void GfAppender::Int32(std::int32_t value) {
    std::uint8_t bytes[4];
    PutU32BigEndian(static_cast<std::uint32_t>(value), bytes);
    Bytes(bytes);
}

void GfAppender::Bytes(std::span<const std::uint8_t> bytes) {
    if (!file_) throw std::logic_error("GF file not open");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw IntegerOverflowError();
    const std::int32_t end = CheckedAdd(position_, static_cast<std::int32_t>(bytes.size()));
    file_->Write(bytes);
    position_ = end;
}

void GfAppender::ShortText(std::string_view text) {
    const std::string cut = CutText(text);
    Byte(static_cast<std::uint8_t>(cut.size()));
    Bytes(std::span(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()));
}

GfWriter::GfWriter(const Clock& clock) : clock_(clock) { paint_.reserve(kPaintCommandsCapacity); }

void GfWriter::PrepareGfWriter() {
    out_.Reset();  // a file left unfinished by an abandoned conversion is dropped
    const DateTimeText now = clock_.Now();
    preambleComment_ = CutText("Rastrum 1.3 output produced " + now.date + " " + now.time + " ");
    lastEocPointer_ = postPointer_ = 0;
    charHeader_ = {};
    charLocTable_.fill({});
    overallBoxSet_ = false;
}

void GfWriter::OpenGfFile(const std::string& path) {
    out_.Open(path);
    out_.Byte(gf::pre);
    out_.Byte(gf::gf_id_byte);
    out_.ShortText(preambleComment_);
    lastEocPointer_ = out_.Position();
}

void GfWriter::SetCharHeader(std::uint8_t destinationCode, std::int32_t minM, std::int32_t maxM, std::int32_t minN,
                             std::int32_t maxN) {
    charHeader_ = {.c = destinationCode, .p = -1, .minM = minM, .maxM = maxM, .minN = minN, .maxN = maxN};
}

void GfWriter::SetCharLocAdvance(std::uint8_t sourceCode, std::uint8_t dm) {
    charLocTable_[sourceCode].dm = dm;  // w's first byte is always 0: SetCharLocWidth keeps 24 bits
}

void GfWriter::SetCharLocWidth(std::uint8_t sourceCode, std::int32_t width) {
    charLocTable_[sourceCode].w = width & 0x00FFFFFF;
}

void GfWriter::WriteGfCharacter(std::uint8_t sourceCode, std::uint8_t destinationCode) {
    const std::int32_t boc = out_.Position();
    out_.Byte(gf::boc);
    for (const std::int32_t field :
         {charHeader_.c, charHeader_.p, charHeader_.minM, charHeader_.maxM, charHeader_.minN, charHeader_.maxN})
        out_.Int32(field);
    out_.Bytes(paint_);
    out_.Byte(gf::eoc);
    lastEocPointer_ = out_.Position();

    GfCharLocator& locator = charLocTable_[sourceCode];
    locator.c = destinationCode;
    locator.p = boc;
    FoldIntoOverallBox(charHeader_);
}

void GfWriter::FoldIntoOverallBox(const GfCharHeader& header) {
    const Box box{header.minM, header.maxM, header.minN, header.maxN};
    if (!overallBoxSet_) {
        overallBox_ = box;
        overallBoxSet_ = true;
        return;
    }
    overallBox_.minM = std::min(overallBox_.minM, box.minM);
    overallBox_.maxM = std::max(overallBox_.maxM, box.maxM);
    overallBox_.minN = std::min(overallBox_.minN, box.minN);
    overallBox_.maxN = std::max(overallBox_.maxN, box.maxN);
}

void GfWriter::WriteGfSpecials(const std::string& identifierSpecial, const std::string& codingSchemeSpecial) {
    for (const std::string& text : {identifierSpecial, codingSchemeSpecial, std::string(kFontFaceSpecial)}) {
        out_.Byte(gf::xxx1);
        out_.ShortText(text);
    }
}

void GfWriter::WriteGfPostamble(std::int32_t designSize, std::int32_t hppp, std::int32_t vppp) {
    postPointer_ = out_.Position();
    const Box bounds = overallBoxSet_ ? overallBox_ : Box{};
    constexpr std::int32_t kChecksum = 0;  // the PL file declares the same
    out_.Byte(gf::post);
    for (const std::int32_t field : {lastEocPointer_, designSize, kChecksum, hppp, vppp, bounds.minM, bounds.maxM,
                                     bounds.minN, bounds.maxN})
        out_.Int32(field);
}

void GfWriter::WriteGfCharLoc(std::uint8_t sourceCode) {
    const GfCharLocator& locator = charLocTable_[sourceCode];
    out_.Byte(gf::char_loc0);
    out_.Byte(locator.c);
    out_.Byte(locator.dm);
    out_.Int32(locator.w);
    out_.Int32(locator.p);
}

void GfWriter::CloseGfFile() {
    out_.Byte(gf::post_post);
    out_.Int32(postPointer_);
    out_.Byte(gf::gf_id_byte);
    const std::int32_t fillerCount = 7 - (out_.Position() - 1) % 4;  // 4 to 7, up to a multiple of 4
    const std::array<std::uint8_t, 7> fillers = {gf::filler, gf::filler, gf::filler, gf::filler,
                                                 gf::filler, gf::filler, gf::filler};
    out_.Bytes(std::span(fillers).first(static_cast<std::size_t>(fillerCount)));
    out_.Commit();
}

}  // namespace rastrum
