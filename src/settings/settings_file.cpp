/*
 * Reads and writes single keys of an INI file, loading it afresh on each call, so an object holds
 * only the path and sees changes made by others. The methods for booleans and those without a
 * section pass on to the ones that take a section. A write loads the file, sets one key and saves
 * everything back, which is how the other keys survive.
 */
#include "settings/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace rastrum {

namespace {

// An unset variable and an empty one come out alike, and the callers treat both as absent.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeDirectory() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then sets only the result pointer
    // to null, so both are tested. pw_dir points into the local buffer; returning it as a string
    // copies it in time.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "/";
}

// The configuration directory by the XDG rules: a relative XDG_CONFIG_HOME is to be ignored.
std::string ConfigDirectory() {
    const std::string configHome = Environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == '/') return configHome;
    return HomeDirectory() + "/.config";
}

// The file a write replaces: a settings file that is a symbolic link is written where it points.
std::string WriteTarget(const std::string& path) {
    // A path that cannot be examined counts as no link and is used as it stands.
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const auto target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

std::string SettingsFile::DefaultPath() { return ConfigDirectory() + "/rastrum/rastrum.ini"; }

std::string SettingsFile::ReadString(const std::string& key) const { return ReadString(kOptionsSection, key); }

std::int32_t SettingsFile::ReadInteger(const std::string& key, std::int32_t defaultValue) const {
    return ReadInteger(kOptionsSection, key, defaultValue);
}

void SettingsFile::CheckReadable() const {
    IniFile file;
    const IniFile::LoadResult result = file.Load(path_);
    if (result == IniFile::LoadResult::Unreadable || result == IniFile::LoadResult::TooLarge)
        throw RastrumError("Cannot read the settings file " + path_ + ": " + file.LoadFailure());
}

// The load result is dropped, so a plain read does not report an unreadable file; CheckReadable is
// the call that raises for it.
IniFile SettingsFile::Read() const {
    IniFile file;
    file.Load(path_);
    return file;
}

std::string SettingsFile::ReadString(const std::string& section, const std::string& key) const {
    return Read().ReadString(section, key);
}

std::int32_t SettingsFile::ReadInteger(const std::string& section, const std::string& key,
                                       std::int32_t defaultValue) const {
    return Read().ReadInteger(section, key, defaultValue);
}

bool SettingsFile::ReadBool(const std::string& key, bool defaultValue) const {
    // Any nonzero integer counts as true, so 2 reads like 1.
    return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

void SettingsFile::WriteString(const std::string& key, const std::string& value) {
    WriteString(kOptionsSection, key, value);
}

void SettingsFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // The text names the file; the detail gives the reason ("Permission denied").
    const auto failure = [this](const std::string& reason) { return RastrumError("Unable to write to " + path_, reason); };
    const std::string target = WriteTarget(path_);
    IniFile file;
    // A file that is there but cannot be read whole would lose its other content.
    const IniFile::LoadResult loaded = file.Load(target);
    if (loaded == IniFile::LoadResult::Unreadable || loaded == IniFile::LoadResult::TooLarge)
        throw failure(file.LoadFailure());
    file.SetString(section, key, value);

    // The directory comes from the resolved target, so for a link it is the one the file really
    // lies in. Success is judged by the error code, because create_directories also returns false
    // when the directory already exists.
    const std::string directory = DirectoryPart(target);
    std::error_code error;
    if (!directory.empty()) std::filesystem::create_directories(directory, error);
    if (error) throw failure(error.message());
    try {
        file.Save(target);
    } catch (const RastrumError& saving) {
        // Raised anew so that the message names the settings file's own path, even if the save
        // went to a link's target. The reason falls back to the full text when the caught error
        // carries none.
        throw failure(saving.Reason().empty() ? saving.what() : saving.Reason());
    }
}

void SettingsFile::WriteInteger(const std::string& key, std::int32_t value) { WriteString(key, std::to_string(value)); }

void SettingsFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void SettingsFile::WriteBool(const std::string& key, bool value) { WriteString(key, value ? "1" : "0"); }

}  // namespace rastrum
