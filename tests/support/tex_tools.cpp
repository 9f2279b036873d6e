#include "support/tex_tools.h"

#include <gtest/gtest.h>

namespace rastrum::testing {

ToolRun GfType(const std::string& gfPath) { return RunTool("gftype", {"-m", "-i", gfPath}); }
ToolRun GfToPk(const std::string& gfPath, const std::string& pkPath) { return RunTool("gftopk", {gfPath, pkPath}); }
ToolRun PkType(const std::string& pkPath) { return RunTool("pktype", {pkPath}); }
ToolRun PlToTf(const std::string& plPath, const std::string& tfmPath) { return RunTool("pltotf", {plPath, tfmPath}); }
ToolRun TfToPl(const std::string& tfmPath) { return RunTool("tftopl", {tfmPath}); }

namespace {

bool Complains(const ToolRun& run) {
    const std::string all = run.output + run.errors;
    return run.exitCode != 0 || all.find("Bad") != std::string::npos || all.find("bad") != std::string::npos ||
           all.find("error") != std::string::npos || all.find("Error") != std::string::npos ||
           all.find("Sorry") != std::string::npos || all.find("!") != std::string::npos;
}

}  // namespace

std::string ExpectGfTypeAccepts(const std::string& gfPath) {
    const ToolRun run = GfType(gfPath);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "") << gfPath;
    EXPECT_EQ(run.output.find("Bad GF file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("The file had"), std::string::npos) << "gftype did not reach the end:\n" << run.output;
    return run.output;
}

std::string ExpectPacksToPk(const std::string& gfPath, const std::string& pkPath) {
    const ToolRun pack = GfToPk(gfPath, pkPath);
    EXPECT_FALSE(Complains(pack)) << pack.output << pack.errors;
    const ToolRun type = PkType(pkPath);
    EXPECT_FALSE(Complains(type)) << type.output << type.errors;
    return type.output;
}

std::string ExpectCompilesToTfm(const std::string& plPath, const std::string& tfmPath) {
    const ToolRun compile = PlToTf(plPath, tfmPath);
    EXPECT_EQ(compile.exitCode, 0) << compile.output << compile.errors;
    EXPECT_EQ(compile.output + compile.errors, "") << "pltotf complained about " << plPath;
    const ToolRun back = TfToPl(tfmPath);
    EXPECT_EQ(back.exitCode, 0) << back.errors;
    EXPECT_EQ(back.errors, "");
    return back.output;
}

}  // namespace rastrum::testing
