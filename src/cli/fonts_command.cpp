/*
 * Lists the TrueType faces, escaping each field so that a tab or newline inside a name cannot be
 * taken for a separator.
 */
#include "cli/fonts_command.h"

#include "cli/command_guard.h"
#include "raster/font_catalog.h"

namespace rastrum::cli {

int RunFonts(Console& console) {
    return RunGuarded(console, [&] {
        std::string listing;
        for (const FaceEntry& face : FontCatalog().ListTrueTypeFaces())
            listing += EscapeControls(face.family) + "\t" + EscapeControls(face.style) + "\t" +
                       EscapeControls(face.file) + "\n";
        // Printed only once complete, so an exception during the listing leaves standard output
        // empty.
        console.Output(listing);
        return 0;
    });
}

}  // namespace rastrum::cli
