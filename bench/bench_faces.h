#pragma once
// The installed face the benchmarks measure, found through fontconfig as the program finds it.
#include <stdexcept>
#include <string>

#include "raster/font_catalog.h"

namespace rastrum::bench {

// The file of DejaVu Serif's regular face; a benchmark without it cannot run.
inline const std::string& DejaVuSerifFile() {
    static const std::string file = [] {
        const auto face = FontCatalog().FindFace("DejaVu Serif", "");
        if (!face) throw std::runtime_error("DejaVu Serif is not installed (Debian: fonts-dejavu-core)");
        return face->file;
    }();
    return file;
}

}  // namespace rastrum::bench
