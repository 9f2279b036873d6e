#pragma once
// The last step of a conversion: making the PK directory and starting gftopk and pltotf on the
// GF and PL files just written, as the settings ask.
//
//   gftopk  <BaseName>.gf  <PkDirectory>/<BaseName>.pk    PkDirectory = base + "dpi" + MagnifiedDpi
//   pltotf  <BaseName>.pl  <base><BaseName>.tfm
//
// A base is the PKpath or TFMpath setting, used as a prefix unchanged when its directory part
// is not empty, and the working directory ("./") otherwise. The tools run in the working
// directory, where the GF and PL files are; a relative PK directory is made there too. The PK
// directory is named as TeX's font search looks for it, so a PKpath inside a TEXMF tree works as
// it stands. With BaseName "myfont" at MagnifiedDpi 328:
//
//   PKpath "/home/me/texmf/fonts/pk/modeless/rastrum/"  ->  directory
//          "/home/me/texmf/fonts/pk/modeless/rastrum/dpi328", PK file ".../dpi328/myfont.pk"
//   PKpath "/tex/fonts" (no final "/")                  ->  directory "/tex/fontsdpi328"
//   PKpath empty, or "FONTS" (no "/")                   ->  directory "./dpi328"
//   TFMpath "/home/me/texmf/fonts/tfm/rastrum/"         ->  ".../tfm/rastrum/myfont.tfm"
//   TFMpath empty                                       ->  "./myfont.tfm"
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/messages.h"
#include "postprocess/process_starter.h"
#include "settings/settings.h"

namespace rastrum {

struct LaunchedTool {
    std::string program;
    pid_t pid = 0;
    std::string outputFile;  // the PK or TFM file the tool writes, as an absolute path
    std::string madeDirectory;  // the PK directory this launch made for it; empty when none was made
};

// What a front end that does not wait says when a tool has ended: "PK file written: <file>" or
// "TFM file written: <file>" for exit status 0, else "<program> failed with exit status <N>".
std::string ToolEndedText(const LaunchedTool& tool, int exitStatus);

// After the tool has ended: removes the PK directory made for it when it stayed empty (a tool
// that failed writes nothing there).
void RemoveDirectoryLeftEmpty(const LaunchedTool& tool);

// The folders the settings send the tools' output into that do not exist, in order (the PK
// directory's parent, then the TFM folder): LaunchTexTools makes the PK directory itself, one
// level, and no parent of it. Relative folders count from `workingDirectory`, as the tools'.
std::vector<std::string> MissingToolFolders(const Settings& settings, const std::string& workingDirectory);

// Creates the PK directory and starts the tools the settings ask for, without waiting; reports a
// tool that cannot be started, removes the PK directory made for it, and goes on. Returns the tools started, in order (gftopk first).
// The caller waits for them (WaitForTool) or leaves them to be reaped; see process_starter.h.
std::vector<LaunchedTool> LaunchTexTools(const std::string& baseName, std::int16_t magnifiedDpi,
                                         const Settings& settings, const std::string& workingDirectory,
                                         ProcessStarter& starter, MessageSink& messages);

}  // namespace rastrum
