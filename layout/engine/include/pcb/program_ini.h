#pragma once
// The layout program's INI file ("NimbPCB.ini") and the engine's binding to its main window:
// profile reads and writes by section and key, the engine's fatal report, the cursor, repaints
// and mode restarts of the current engine window, posted commands, the end of the current tool
// and the current layer.
//
// Every read and write goes through the platform's profile layer, so a write is an atomic
// read-modify-write under the INI file's update lock and a reader sees a whole file. A missing
// file reads as empty values (the typed readers then give their defaults); a write to a file
// that cannot be found is dropped.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class IniFile;
}

namespace pcb {

// The INI file the engine uses: the user's copy in the configuration folder, made from the
// shipped file (TSN_HOME's "Tessarine/1.1/NimbPCB.ini", else the installation's file search)
// and then kept (platform/settings_file.h); the shipped file itself, to be read, while no copy
// can be made; std::nullopt while no file is found. A program or a test may name the file
// instead (an empty path forgets it and searches again).
std::optional<std::filesystem::path> programIniPath();
void setProgramIniPath(const std::filesystem::path& path);

// The value cut at its first ';'; empty when the key, the section or the file is missing. At
// most size - 1 characters, as a caller's buffer holds.
std::string UGetProfileString(std::string_view section, std::string_view key, size_t size = 256);
void UWriteProfileString(std::string_view section, std::string_view key, std::string_view value);
// Several keys of one section written in one locked update; false when the file is missing or
// the write failed (nothing is then changed).
bool UWriteProfileKeys(std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keys);
int UGetProfileBool(std::string_view section, std::string_view key);
int UGetProfileBoolDefault(std::string_view section, std::string_view key, int fallback);
int UGetProfileInt(std::string_view section, std::string_view key, int fallback);
// A number as the INI holds it: "%f" with a point, whatever the user's locale.
std::string profileDoubleText(double value);
// Whether the text reads as true: "YES", "Y", "TRUE", "PASS" or "1" in any case.
bool profileTextIsTrue(std::string_view text);
// atoi and atof rules on a value: the leading number, 0 without one; integers beyond the int
// range are clamped to it.
int leadingInt(std::string_view text);
double leadingDouble(std::string_view text);

// Binds the engine to its main window: the message catalogue and BoardDb's DllInit. 1 on
// success; 0 when another window holds the binding (after the "Database still in use by " box)
// or BoardDb refused. A missing or unreadable catalogue is the fatal report.
int UiInit(void* instance, void* mainWindow, std::string_view caption);
// Forgets the binding (the program's end and the tests).
void UiReset();
const std::string& programCaption();
// "Error code 0032.908 (text)": the fatal report's message.
std::string fatalMessage(int code, std::string_view text);
// The engine's fatal report: logs the message, calls the shell's crash call-back and ends the
// process with exit code 6. Only for impossible states of the program, never for bad data.
[[noreturn]] void UFatalError(int code, std::string_view text);
using FatalCallback = int (*)(int code);
void setFatalCallback(FatalCallback callback);

// The cursor: codes 0..8, 9 applies the current code again; the previous code is returned.
int USetCursor(int code);
int URepaint(int restart);
void URestartMode();
void UCancelTool();
void UPostCommand(int command);
int UNotifyPanes(int command);
void SetCurrentLayer(int layer);
int MenuReinit();

} // namespace pcb
