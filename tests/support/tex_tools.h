#pragma once
// The TeX tools as independent readers of what Rastrum writes. Each returns the tool's run; the
// Expect* helpers add a test failure when the tool complains.
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_tool.h"

namespace rastrum::testing {

ToolRun GfType(const std::string& gfPath);  // gftype -m -i: every command and every row
ToolRun GfToPk(const std::string& gfPath, const std::string& pkPath);
ToolRun PkType(const std::string& pkPath);
ToolRun PlToTf(const std::string& plPath, const std::string& tfmPath);
ToolRun TfToPl(const std::string& tfmPath);  // the property list on standard output

// The checksum of a PK file (pktype's "Checksum = -979350824") and of a TFM file (tftopl's
// "(CHECKSUM O 30550045330)"), as unsigned numbers; 0 when the tool lists none.
std::uint32_t PkChecksum(const std::string& pkPath);
std::uint32_t TfmChecksum(const std::string& tfmPath);

// The complaints in a listing of `gftype -m`: its "! " errors, "Bad GF file" and the "should have
// had" notes on a character's bounds.
std::vector<std::string> GfTypeComplaints(const std::string& listing);
// What gftype finds wrong with the file, a line each (its exit status, an end not reached, the
// complaints above, its errors); empty when it reads the file to its end without one. For test
// programs outside GoogleTest.
std::string GfTypeProblems(const std::string& gfPath);
// gftype reads the file to its end without a complaint (as above); returns its listing.
std::string ExpectGfTypeAccepts(const std::string& gfPath);
// gftopk packs it and pktype reads the PK file back; returns pktype's listing.
std::string ExpectPacksToPk(const std::string& gfPath, const std::string& pkPath);
// pltotf compiles it without a message, and tftopl reads the TFM back; returns tftopl's output.
std::string ExpectCompilesToTfm(const std::string& plPath, const std::string& tfmPath);
// tftopl reads every TFM file under `folder`, pktype every PK file; returns how many were read.
int ExpectTexToolsReadFontsUnder(const std::string& folder);

}  // namespace rastrum::testing
