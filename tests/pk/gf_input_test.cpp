// The GF reader's one answer to a file cut short: a "Bad GF file" error whose detail names the
// offset where the reading stopped, and no byte read past the end.
#include "pk/gf_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/error.h"

namespace rastrum {
namespace {

TEST(GfInputTest, AReadPastTheEndIsAnErrorNamingWhereTheReadingStopped) {
    const std::vector<std::uint8_t> bytes = {247, 131, 0, 1, 2, 3};
    const std::string cut = "Bad GF file: the file ends inside a command";
    const struct {
        const char* what;
        std::size_t start;
        std::function<void(pk::GfInput&)> read;
        std::string error;  // empty: the read succeeds
        std::string detail;
    } cases[] = {
        {"a byte at the end", 6, [](pk::GfInput& in) { in.Byte(); }, cut, "at byte 6"},
        {"a quad over the end", 3, [](pk::GfInput& in) { in.Quad(); }, cut, "at byte 6"},
        {"three bytes over the end", 4, [](pk::GfInput& in) { in.Unsigned(3); }, cut, "at byte 6"},
        {"a special's text over the end", 4, [](pk::GfInput& in) { in.Take(3); }, cut, "at byte 4"},
        {"a pointer past the end", 2, [](pk::GfInput& in) { in.MoveTo(7); }, "Bad GF file: a pointer leads past the end of the file", "at byte 2"},
        {"a quad up to the end", 2, [](pk::GfInput& in) { EXPECT_EQ(in.Quad(), 0x00010203); }, "", ""},
        {"no bytes at the end", 6, [](pk::GfInput& in) { EXPECT_EQ(in.Unsigned(0), 0u); }, "", ""},
    };
    for (const auto& c : cases) {
        pk::GfInput input(bytes);
        input.MoveTo(c.start);
        try {
            c.read(input);
            EXPECT_EQ(c.error, "") << c.what << ": read";
        } catch (const RastrumError& error) {
            EXPECT_EQ(error.what(), c.error) << c.what;
            EXPECT_EQ(error.Detail(), c.detail) << c.what;
        }
    }
}

}  // namespace
}  // namespace rastrum
