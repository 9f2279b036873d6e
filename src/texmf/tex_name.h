#pragma once
// TeX font names as Rastrum makes them: letters and digits only, no blank, any length. Such a
// name is safe as a file name and as a folder of the TEXMF tree.
#include <string>
#include <vector>

namespace rastrum::texmf {

// Raises RastrumError naming what is wrong when `name` is no TeX font name.
void CheckTexName(const std::string& name);

// The TeX names of one face at several sizes: the name itself for one size, the name followed by
// the size for several ("dvsr" at 8 and 10 gives "dvsr8", "dvsr10").
std::vector<std::string> TexNamesForSizes(const std::string& name, const std::vector<int>& sizes);

}  // namespace rastrum::texmf
