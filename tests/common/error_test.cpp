// An error told as part of a larger task keeps what a caller tells errors apart by: its kind, the
// file it is about and the system's reason.
#include "common/error.h"

#include <gtest/gtest.h>

namespace rastrum {
namespace {

TEST(RastrumError, ContextAndCausesKeepTheKindThePathAndTheReason) {
    const RastrumError disk = RastrumError::AboutFile("Unable to write to", "/t/x.pk", "No space left on device");
    const RastrumError overflow = IntegerOverflowError("the width of code 65");
    const struct {
        const char* name;
        RastrumError told;
        const char* text;
        const char* detail;
        ErrorKind kind;
        const char* path;
    } cases[] = {
        {"a file error in a context", disk.InContext("/t/x.gf", disk.Kind()),
         "/t/x.gf: Unable to write to /t/x.pk: No space left on device", "", ErrorKind::Io, "/t/x.pk"},
        {"a file error with a cause", disk.WithCauseAdded("the TeX font dvsr10"),
         "Unable to write to /t/x.pk: No space left on device", "the TeX font dvsr10", ErrorKind::Io, "/t/x.pk"},
        {"an overflow with a second cause", overflow.WithCauseAdded("size 72 pt"), kIntegerOverflow,
         "the width of code 65; size 72 pt", ErrorKind::IntegerOverflow, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.told.what(), c.text) << c.name;
        EXPECT_EQ(c.told.Detail(), c.detail) << c.name;
        EXPECT_EQ(c.told.Kind(), c.kind) << c.name;
        EXPECT_EQ(c.told.Path(), c.path) << c.name;
        EXPECT_EQ(c.told.Reason(), c.kind == ErrorKind::Io ? "No space left on device" : "") << c.name;
    }
}

}  // namespace
}  // namespace rastrum
