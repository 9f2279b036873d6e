// What the command line shows on the terminal, and what its commands end with whatever goes wrong.
#include "cli/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include "cli/base_name_notice.h"
#include "cli/command_guard.h"
#include "common/error.h"
#include "common/output_file.h"
#include "support/temp_dir.h"

namespace rastrum::cli {
namespace {

// Everything a Console wrote to its two streams.
class CapturedConsole {
public:
    // Members are initialised in the order they are declared, so both temporary files are open
    // before console_ is given them.
    CapturedConsole() : output_(std::tmpfile()), errors_(std::tmpfile()), console_(output_, errors_) {}
    // This class owns both streams. Closing a tmpfile also deletes it, so a capture leaves no file
    // behind.
    ~CapturedConsole() {
        std::fclose(output_);
        std::fclose(errors_);
    }
    Console& Get() { return console_; }
    std::string Output() const { return Contents(output_); }
    std::string Errors() const { return Contents(errors_); }

private:
    // A stream opened for update must be repositioned between writing and reading, and rewind also
    // flushes what was written. Starting from the beginning lets a test ask for the contents more
    // than once.
    static std::string Contents(std::FILE* stream) {
        std::rewind(stream);
        std::string text;
        for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
        return text;
    }
    std::FILE* output_;
    std::FILE* errors_;
    Console console_;
};

TEST(ConsoleTest, ControlCharactersAreShownEscaped) {
    // The NUL case passes its length, 8, because a plain literal would end at the NUL. The C1 case
    // is split after \x9b, or the hex escape would swallow the digits 31. Such a control takes two
    // bytes in UTF-8 and both are escaped, while the umlaut, the euro sign and a lone \xe4 pass
    // unchanged.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text, \"quoted\", back\\slash", "plain text, \"quoted\", back\\slash"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b" "31m, next line \xc2\x85", "c1 \\xc2\\x9b31m, next line \\xc2\\x85"},
        {"umlaut \xc3\xa4, euro \xe2\x82\xac, latin-1 \xe4", "umlaut \xc3\xa4, euro \xe2\x82\xac, latin-1 \xe4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeControls(c.text), c.shown);
        // A text has controls exactly when escaping alters it.
        EXPECT_EQ(HasControls(c.text), c.shown != c.text) << c.shown;
        CapturedConsole console;
        console.Get().Error(c.text);
        EXPECT_EQ(console.Errors(), "Rastrum: " + c.shown + ".\n");
    }
}

TEST(ConsoleTest, EachReportIsOneLineWithItsCause) {
    CapturedConsole console;
    // The title leads the line and the detail follows in parentheses, which are dropped when there
    // is none. Error ends its line with a full stop; Show and Warning do not.
    console.Get().Show({"Symbol is too large", "GDI Error", MessageIcon::Stop, "glyph 65"});
    console.Get().Show({"Some glyphs were too large", kWarningTitle, MessageIcon::Warning});
    console.Get().Error("Integer overflow", "size 72 pt");
    console.Get().Warning("the name \"a\nb\" becomes \"b\"");
    console.Get().Output("wrote x.gf\n");
    EXPECT_EQ(console.Errors(),
              "GDI Error: Symbol is too large (glyph 65)\n"
              "Rastrum: Warning: Some glyphs were too large\n"
              "Rastrum: Integer overflow (size 72 pt).\n"
              "Rastrum: Warning: the name \"a\\nb\" becomes \"b\"\n");
    EXPECT_EQ(console.Output(), "wrote x.gf\n");
    // An empty cause adds no separator.
    EXPECT_EQ(JoinCauses("", "b"), "b");
    EXPECT_EQ(JoinCauses("a", "b"), "a; b");
}

// Whatever a command raises ends it with one line and exit status 1, and unwinds it, so that the
// temporary file of an unfinished output file is gone.
TEST(CommandGuardTest, EveryExceptionEndsTheCommandCleanly) {
    const struct {
        const char* what;
        std::function<void()> raise;
        std::string said;
    } cases[] = {
        {"an error", [] { throw RastrumError("Unable to write to x.gf: No space left on device"); },
         "Rastrum: Unable to write to x.gf: No space left on device.\n"},
        {"an error with its detail", [] { throw RastrumError(kIntegerOverflow, "render height 90000"); },
         "Rastrum: Integer overflow (render height 90000).\n"},
        {"a lack of memory", [] { throw std::bad_alloc(); }, "Rastrum: Not enough memory.\n"},
        {"a library's own exception", [] { throw std::length_error("vector::reserve"); },
         "Rastrum: Unexpected error: vector::reserve.\n"},
    };
    for (const auto& c : cases) {
        // Each case gets its own directory, so a leftover file can come from that case alone.
        const testing::TempDir dir;
        CapturedConsole console;
        // The output file is open and partly written when the exception is raised, so it is
        // destroyed by the unwinding. The return is not reached here; it gives the lambda its int
        // result.
        const int status = RunGuarded(console.Get(), [&] {
            OutputFile file(dir.File("x.gf"));
            file.Write("half a font");
            c.raise();
            return 0;
        });
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(console.Errors(), c.said) << c.what;
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{}) << c.what;
    }
    CapturedConsole console;
    // Without an exception the command's own status is passed on.
    EXPECT_EQ(RunGuarded(console.Get(), [] { return 0; }), 0);
    EXPECT_EQ(console.Errors(), "");
}

TEST(BaseNameNoticeTest, SaysWhatTheNameBecomes) {
    // The cut comes before the drop: "/etc/passwd" is first cut to the 8 characters "/etc/pas",
    // and what follows its last slash is "pas". In "12345678/x" the cut already removes the slash,
    // so the notice mentions the cut alone.
    const struct {
        std::string typed;
        std::optional<std::string> notice;
    } cases[] = {
        {"cmr10", std::nullopt},
        {"exactly8", std::nullopt},
        {"Times New Roman12", "the name \"Times New Roman12\" becomes \"Times Ne\" (cut to 8 characters)"},
        {"../x", "the name \"../x\" becomes \"x\" (the part up to the last \"/\" dropped)"},
        {"/etc/passwd",
         "the name \"/etc/passwd\" becomes \"pas\" (cut to 8 characters, the part up to the last \"/\" dropped)"},
        {"12345678/x", "the name \"12345678/x\" becomes \"12345678\" (cut to 8 characters)"},
        {"dir/", std::nullopt},  // nothing usable is left: the conversion refuses it
    };
    for (const auto& c : cases) EXPECT_EQ(BaseNameNotice(c.typed), c.notice) << c.typed;
}

}  // namespace
}  // namespace rastrum::cli
