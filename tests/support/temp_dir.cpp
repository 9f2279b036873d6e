/*
 * Makes temporary folders and reads, writes and lists files for tests. A TempDir owns its folder
 * from construction to destruction, so paths taken from it lose their target when it dies.
 * Listings are sorted because directory iteration has no fixed order, and TreeOf takes contents
 * from ReadFile, which throws when a file cannot be opened.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rastrum::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
    std::string pattern = (base / "rastrum-test-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so the path is taken from it only after
    // the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overloads with an error code are used because an exception leaving a destructor would
    // end the test program.
    std::error_code ignored;
    // A test may have taken away rights on the folder, and its entries cannot be removed without
    // write and search permission.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> TreeOf(const std::filesystem::path& directory) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        // These checks follow symbolic links: a link to a folder is listed as "name/" but not
        // entered, a link to a file with that file's content.
        if (entry.is_directory()) {
            entries.push_back(name + "/");
        } else if (entry.is_regular_file()) {
            entries.push_back(name + " = " + ReadFile(entry.path().string()));
        } else {
            entries.push_back(name + " (special)");
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace rastrum::testing
