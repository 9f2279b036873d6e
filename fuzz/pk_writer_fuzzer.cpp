// The PK writer on any bytes, and on GF files built from the bytes, checked against gftopk.
//
// Input: the first byte's low two bits choose what the rest is. 0: the GF file itself. 1 and 2:
// a recipe for a GF file of a few characters (boc or boc1, any paint, skip and new_row commands,
// specials and no_op inside and between them, char_loc or char_loc0 locators); 3: such a file
// with a few of its bytes then overwritten. PackGfFile must return or raise a RastrumError.
// For one input in eight (one in thirty-two of the raw ones), chosen by a hash of the input so
// that a finding reproduces, gftopk packs the same file: when it succeeds ours must have
// succeeded with the same bytes; when it refuses, ours must have refused. Not compared: files
// ours refuses by its own limits (gftopk would take gigabytes, wrap a 32-bit number round, or
// never end) and files gftopk crashes on (specials in the postamble).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "fuzz_support.h"
#include "pk/pk_writer.h"

extern char** environ;

namespace rastrum::fuzzing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Recipe {
public:
    Recipe(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Next32() { return (Next() << 24) | (Next() << 16) | (Next() << 8) | Next(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class GfFile {
public:
    void Byte(std::uint32_t value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
    void Number(std::uint32_t value, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) Byte(value >> shift);
    }
    void Text(unsigned length, unsigned fill) {
        for (unsigned i = 0; i < length; ++i) Byte(i % 3 == 0 ? ' ' : 'a' + (fill + i) % 26);
    }
    Bytes bytes;
};

void Special(Recipe& recipe, GfFile& gf) {
    const unsigned kind = recipe.Next() % 4;
    if (kind == 0) {
        gf.Byte(243);  // yyy
        gf.Number(recipe.Next32(), 4);
    } else if (kind == 1) {
        gf.Byte(244);  // no_op
    } else {
        const unsigned lengthBytes = 1 + recipe.Next() % 4, length = recipe.Next() % 12;
        gf.Byte(238 + lengthBytes);
        gf.Number(length, static_cast<int>(lengthBytes));
        gf.Text(length, recipe.Next());
    }
}

void Commands(Recipe& recipe, GfFile& gf) {
    const unsigned count = recipe.Next() * 2;
    for (unsigned i = 0; i < count && !recipe.Empty(); ++i) {
        const unsigned op = recipe.Next() % 12;
        if (op < 5) {
            gf.Byte(recipe.Next() % 64);  // paint_d
        } else if (op == 5) {
            const unsigned bytes = 1 + recipe.Next() % 3;
            gf.Byte(63 + bytes);
            gf.Number(bytes == 1 ? recipe.Next() : recipe.Next() * 3 + (recipe.Next() % 4 == 0 ? 5000 : 0), static_cast<int>(bytes));
        } else if (op < 9) {
            gf.Byte(74 + recipe.Next() % 165);  // new_row_d
        } else if (op == 9) {
            const unsigned rows = recipe.Next() % 6;
            if (rows == 0) gf.Byte(70);
            else {
                gf.Byte(71);
                gf.Byte(rows);
            }
        } else if (op == 10) {
            Special(recipe, gf);
        } else {
            gf.Byte(0);
        }
    }
}

Bytes BuildGf(Recipe& recipe) {
    GfFile gf;
    gf.Byte(247);
    gf.Byte(131);
    const unsigned commentLength = recipe.Next() % 10;
    gf.Byte(commentLength);
    gf.Text(commentLength, recipe.Next());
    std::vector<std::pair<std::uint8_t, std::uint32_t>> bocs;  // code mod 256, offset
    std::uint32_t lastEoc = static_cast<std::uint32_t>(gf.bytes.size());
    const unsigned characters = recipe.Next() % 6;
    for (unsigned c = 0; c < characters; ++c) {
        std::uint32_t code = recipe.Next();
        if (code % 16 == 15) code = recipe.Next32();
        const auto minM = static_cast<std::int32_t>(static_cast<std::int8_t>(recipe.Next()));
        const auto minN = static_cast<std::int32_t>(static_cast<std::int8_t>(recipe.Next()));
        const std::int32_t width = static_cast<std::int32_t>(recipe.Next() % 64), height = static_cast<std::int32_t>(recipe.Next() % 64);
        bocs.emplace_back(static_cast<std::uint8_t>(code), static_cast<std::uint32_t>(gf.bytes.size()));
        if (code < 256 && minM >= 0 && minN >= 0 && minM + width < 256 && minN + height < 256 && recipe.Next() % 2) {
            for (std::int32_t value : {68, static_cast<std::int32_t>(code), width, minM + width, height, minN + height})
                gf.Byte(static_cast<std::uint32_t>(value));
        } else {
            gf.Byte(67);
            for (std::int32_t value : {static_cast<std::int32_t>(code), -1, minM, minM + width, minN, minN + height})
                gf.Number(static_cast<std::uint32_t>(value), 4);
        }
        Commands(recipe, gf);
        gf.Byte(69);
        lastEoc = static_cast<std::uint32_t>(gf.bytes.size());
        if (recipe.Next() % 4 == 0) Special(recipe, gf);
    }
    const auto post = static_cast<std::uint32_t>(gf.bytes.size());
    gf.Byte(248);
    for (std::uint32_t value : {lastEoc, 10u << 20, recipe.Next32(), 544093u, 544093u, 0u, 0u, 0u, 0u}) gf.Number(value, 4);
    std::vector<bool> located(256);
    for (const auto& [code, offset] : bocs) {
        if (located[code]) continue;
        located[code] = true;
        const unsigned form = recipe.Next() % 4;
        if (form == 0) {
            gf.Byte(245);
            gf.Byte(code);
            gf.Number(recipe.Next() % 2 ? recipe.Next() << 16 : recipe.Next32(), 4);
            gf.Number(recipe.Next() % 4 ? 0 : recipe.Next32(), 4);
        } else {
            gf.Byte(246);
            gf.Byte(code);
            gf.Byte(recipe.Next());
        }
        gf.Number(form == 1 ? recipe.Next32() : recipe.Next() << 12, 4);
        gf.Number(offset, 4);
    }
    gf.Byte(249);
    gf.Number(post, 4);
    gf.Byte(131);
    for (int filler = 0; filler < 4 || gf.bytes.size() % 4 != 0; ++filler) gf.Byte(223);
    return std::move(gf.bytes);
}

void Corrupt(Recipe& recipe, Bytes& gf) {
    for (unsigned n = recipe.Next() % 4 + 1; n > 0 && !gf.empty(); --n) {
        const std::size_t at = ((recipe.Next() << 8) | recipe.Next()) % gf.size();
        gf[at] = static_cast<std::uint8_t>(recipe.Next());
    }
}

std::uint32_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// gftopk's exit status, run under timeout(1) with its output dropped; 124 when it did not end.
int RunGftopk(const std::string& gfPath, const std::string& pkPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "timeout", seconds = "10", tool = "gftopk", gf = gfPath, pk = pkPath;
    char* argv[] = {program.data(), seconds.data(), tool.data(), gf.data(), pk.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    Require(spawned == 0, "gftopk could not be started");
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Refusals by limits of ours where gftopk would not give a sound PK file in reasonable time.
bool OwnLimit(const std::string& error) {
    for (const char* limit : {"too many rows and runs", "too long for a PK file", "is too large", "too far from its origin",
                              "a negative length", "more columns than gftopk counts"})
        if (error.find(limit) != std::string::npos) return true;
    return false;
}

void CompareWithGftopk(const Bytes& gf, const std::optional<Bytes>& ours, const std::string& ourError) {
    if (!ours && OwnLimit(ourError)) return;
    static const std::string folder = ScratchFolder("gftopk");
    const std::string gfPath = folder + "/in.gf", pkPath = folder + "/out.pk";
    EmptyFolder(folder);
    WriteBytes(gfPath, std::string_view(reinterpret_cast<const char*>(gf.data()), gf.size()));
    const int status = RunGftopk(gfPath, pkPath);
    if (status == 0) {
        Require(ours.has_value(), "gftopk packs a file ours refuses: " + ourError);
        const std::string theirs = ReadBytes(pkPath);
        Require(theirs == std::string(ours->begin(), ours->end()), "ours packs other bytes than gftopk");
    } else if (status == 1) {
        Require(!ours, "ours packs a file gftopk refuses");
    } else if (status == 124) {
        Require(!ours, "ours packs a file gftopk never ends on");
    }
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    if (size == 0) return 0;
    const unsigned mode = data[0] % 4;
    Recipe recipe(data + 1, size - 1);
    Bytes gf;
    if (mode == 0) {
        gf.assign(data + 1, data + size);
    } else {
        gf = BuildGf(recipe);
        if (mode == 3) Corrupt(recipe, gf);
    }

    std::optional<Bytes> ours;
    std::string error;
    try {
        ours = rastrum::PackGfFile(gf);
    } catch (const rastrum::RastrumError& refused) {
        error = refused.what();
        Require(error.starts_with("Bad GF file: "), "an error that is not about the GF file: " + error);
    }
    if (Hash(data, size) % (mode == 0 ? 32 : 8) == 0) CompareWithGftopk(gf, ours, error);
    return 0;
}
