#pragma once
// The one error type that ends a command: file input and output errors, integer overflow,
// a face that cannot be opened. Front ends catch it at the top of each command and show its
// text; everything the user is merely told while the work goes on goes to a MessageSink.
#include <stdexcept>
#include <string>
#include <utility>

namespace rastrum {

// "a; b", leaving out the empty ones: the causes of an error's (or a message's) detail joined.
inline std::string JoinCauses(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "; " + b;
}

// What kind of failure an error (or a message) reports, for callers that must tell them apart.
enum class ErrorKind {
    General,
    IntegerOverflow,  // a checked product, sum or rounding left its width
    Rasterizer,  // the rasterizer failed: a glyph, a height
    GlyphFailure,  // one glyph of a conversion could not be rendered (a message, the work goes on)
    NothingRendered,  // no glyph of a conversion could be rendered
    Io,  // a file could not be read or written
    Stopped,  // the user stopped a conversion (ProgressSink::StopRequested); nothing was written
    UnsafeTree,  // a TEXMF tree holds what Rastrum does not act on: a link on the way, a journal it did not write
};

class RastrumError : public std::runtime_error {
public:
    explicit RastrumError(const std::string& text, std::string detail = {}, ErrorKind kind = ErrorKind::General)
        : std::runtime_error(text), detail_(std::move(detail)), kind_(kind) {}

    // An error about one file or folder: the text reads "<what> <path>: <reason>" ("Unable to write
    // to /x/y.gf: No space left on device"), and the path and the reason stay at hand as fields.
    static RastrumError AboutFile(const std::string& what, std::string path, std::string reason,
                                  ErrorKind kind = ErrorKind::Io) {
        RastrumError error(what + " " + path + ": " + reason, {}, kind);
        error.path_ = std::move(path);
        error.reason_ = std::move(reason);
        return error;
    }

    // The same error told as part of a larger task: "<context>: <text>", of kind `kind`; the
    // detail, the path and the reason are kept.
    RastrumError InContext(const std::string& context, ErrorKind kind) const {
        RastrumError error(context + ": " + what(), detail_, kind);
        error.path_ = path_;
        error.reason_ = reason_;
        return error;
    }

    // The same error with `cause` added to its detail (JoinCauses); the text, the kind, the path
    // and the reason are kept.
    RastrumError WithCauseAdded(const std::string& cause) const {
        RastrumError error = *this;
        error.detail_ = JoinCauses(detail_, cause);
        return error;
    }

    // What caused it, for the command line (the value that did not fit, the glyph's code); the
    // window shows the text alone. Empty when the text says it all.
    const std::string& Detail() const { return detail_; }
    ErrorKind Kind() const { return kind_; }
    // The file or folder it is about, and why it failed as the system says ("Permission denied");
    // both empty for an error that is not about one file.
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string detail_;
    ErrorKind kind_;
    std::string path_;
    std::string reason_;
};

// Text of the error raised when an overflow-checked product or sum leaves its width.
inline constexpr const char* kIntegerOverflow = "Integer overflow";

inline RastrumError IntegerOverflowError(std::string detail = {}) {
    return RastrumError(kIntegerOverflow, std::move(detail), ErrorKind::IntegerOverflow);
}

}  // namespace rastrum
