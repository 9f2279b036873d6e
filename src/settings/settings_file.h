#pragma once
// The settings file rastrum.ini: section "Options" of an INI file (see common/ini_file.h). Each read
// and each write goes to the file itself, so hand edits made meanwhile are seen and kept. A write
// changes the line of its key alone and replaces the file in one step, so it is never left
// half-written.
#include <cstdint>
#include <string>

#include "common/ini_file.h"

namespace rastrum {

inline constexpr const char* kOptionsSection = "Options";

class SettingsFile {
public:
    explicit SettingsFile(std::string path);

    // $XDG_CONFIG_HOME/rastrum/rastrum.ini, else $HOME/.config/rastrum/rastrum.ini.
    static std::string DefaultPath();

    const std::string& Path() const { return path_; }

    // Raises RastrumError "Cannot read the settings file <path>: <reason>" when the file is there
    // but cannot be read or is larger than an INI file may be; a missing file is no error. For a
    // front end that must not go on with the defaults in place of settings it was told to use.
    void CheckReadable() const;

    // The whole file, read once: a missing or unreadable file (see CheckReadable) reads as empty.
    // Each Read* below reads the file anew; whoever wants several keys reads it once here.
    IniFile Read() const;

    // Reading never fails: a missing or unreadable file, section or key gives the default.
    // Without a section, the key is one of section "Options".
    std::string ReadString(const std::string& key) const;  // at most 255 characters; default empty
    std::int32_t ReadInteger(const std::string& key, std::int32_t defaultValue) const;
    bool ReadBool(const std::string& key, bool defaultValue) const;  // any nonzero integer is true
    std::string ReadString(const std::string& section, const std::string& key) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t defaultValue) const;

    // Writing creates the directory, the file and the section when missing; a failure raises
    // RastrumError "Unable to write to <path>" and leaves the file as it was.
    void WriteString(const std::string& key, const std::string& value);
    void WriteInteger(const std::string& key, std::int32_t value);  // decimal, "-" when negative
    void WriteBool(const std::string& key, bool value);              // "1" or "0"
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);

private:
    std::string path_;
};

}  // namespace rastrum
