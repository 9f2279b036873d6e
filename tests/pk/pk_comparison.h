#pragma once
// The PK writer against gftopk: both pack the same GF file, the two PK files must be one, and
// pktype must read ours through.
#include <cstdint>
#include <string>
#include <vector>

namespace rastrum::testing {

// Packs `gfPath` with gftopk and with WritePkFile into `folder`, and adds a test failure unless
// gftopk accepts it, the two files are the same bytes and pktype reads ours. Returns pktype's
// listing.
std::string ExpectPacksAsGftopk(const std::string& gfPath, const std::string& folder);

// The same for GF bytes, written to `folder` first.
std::string ExpectPacksAsGftopk(const std::vector<std::uint8_t>& gf, const std::string& folder);

}  // namespace rastrum::testing
