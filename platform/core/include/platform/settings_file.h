#pragma once
// A program's settings file (NimbCapture.ini, NimbPCB.ini). The installation ships one with
// its defaults in <install root>/Tessarine/1.1/; the installation is never written. The user's
// settings live in a copy of it in the user's configuration folder
// ($XDG_CONFIG_HOME/Tessarine/1.1/), made from the shipped file the first time the settings
// are used, so every reader of the file, in whichever program, sees the same settings. Keys a
// later installation adds to the shipped file reach the copy at its next use; the user's values
// stay.

#include <filesystem>
#include <string_view>

namespace platform {

// <install root>/Tessarine/1.1/<name>, found ignoring case when it exists.
std::filesystem::path shippedSettingsFile(std::string_view name);
// <configuration folder>/Tessarine/1.1/<name>.
std::filesystem::path userSettingsFile(std::string_view name);

// The user's copy of `shipped`, made when missing (two processes making it at once agree on
// one copy, and a copy already there is never replaced; when the shipped file's content has
// changed since, the keys the copy lacks are added to it with their shipped values). When no copy can be made (the
// configuration folder cannot be written), `shipped` itself, to be read. When `shipped` does
// not exist either, the user's file, which a first write creates.
std::filesystem::path userCopyOf(const std::filesystem::path& shipped, std::string_view name);
// userCopyOf(shippedSettingsFile(name), name).
std::filesystem::path settingsFile(std::string_view name);

} // namespace platform
