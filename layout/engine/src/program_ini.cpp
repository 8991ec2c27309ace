/*
 * Holds the services that join the engine to its host: finding, reading and writing the program's
 * INI file, binding to the main window and the board library, reporting fatal errors, and passing
 * cursor, repaint and menu commands on. Function-local statics carry the engine's state, the INI
 * path and the window binding. UiInit makes the binding and UiReset undoes it, after which another
 * window can be bound. Values come from the file as text, and the small parsers turn text they
 * cannot read into false or 0.
 */
#include "pcb/program_ini.h"

#include "pcb/engine_state.h"
#include "pcb/host.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/lang.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/settings_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pcb {

namespace fs = std::filesystem;

EngineState& engine() {
    static EngineState state;
    return state;
}

namespace {
LayerViewHook installedLayerView;
WorkingSetPainter installedWorkingSetPainter;
} // namespace

void setWorkingSetPainter(WorkingSetPainter painter) {
    installedWorkingSetPainter = painter;
}

WorkingSetPainter workingSetPainter() {
    return installedWorkingSetPainter;
}

void setLayerViewHook(LayerViewHook hook) {
    installedLayerView = hook;
}

LayerViewHook layerViewHook() {
    return installedLayerView;
}

namespace {

struct IniState {
    std::optional<fs::path> path; // fixed once found, or named by setProgramIniPath
};

IniState& iniState() {
    static IniState s;
    return s;
}

// What belongs to one window is cleared by UiReset, while libraryBound and firstFatal outlive it
// because they describe the process.
struct Binding {
    void* mainWindow = nullptr;
    void* instance = nullptr;
    std::string caption;
    FatalCallback fatalCallback = nullptr;
    bool libraryBound = false; // BoardDb keeps the first binding of the process
    bool firstFatal = true;
    int cursor = 0;
};

Binding& binding() {
    static Binding b;
    return b;
}

// BoardDb's fatal errors reach the shell's crash call-back as the engine's own do.
void databaseFatal(int32_t code) {
    if (binding().fatalCallback)
        binding().fatalCallback(int(code));
}

constexpr const char* kIniName = "NimbPCB.ini";

// The shipped file: TSN_HOME's, else the one on the search path.
std::optional<fs::path> searchShippedIni() {
    if (const fs::path shipped = platform::shippedSettingsFile(kIniName); fs::is_regular_file(shipped))
        return shipped;
    char path[1024] = {};
    if (SwFindFile(kIniName, path) == 1 && *path)
        return platform::toNativePath(path);
    return std::nullopt;
}

} // namespace

// Prefers the user's own file and otherwise tries to make it from the shipped one. A path once
// settled, or named by setProgramIniPath, is returned without looking at the disk again.
std::optional<fs::path> programIniPath() {
    IniState& s = iniState();
    if (s.path)
        return s.path;
    const fs::path user = platform::userSettingsFile(kIniName);
    std::error_code ec;
    std::optional<fs::path> found;
    if (fs::is_regular_file(user, ec))
        found = user;
    else if (const auto shipped = searchShippedIni())
        found = platform::userCopyOf(*shipped, kIniName);
    if (!found) {
        if (DebugMode)
            OutStr("UGetProfileString: Can't find INI file\n");
        return std::nullopt;
    }
    // The shipped file stands in only while no copy could be made: the next call tries again.
    if (*found == user)
        s.path = found;
    return found;
}

// An empty path drops the settled one, and the next call of programIniPath searches afresh.
void setProgramIniPath(const fs::path& path) {
    iniState().path = path.empty() ? std::nullopt : std::optional<fs::path>(path);
}

// A missing file and a missing key both give empty text, so a caller cannot tell them from an
// empty value. At most size - 1 characters come back.
std::string UGetProfileString(std::string_view section, std::string_view key, size_t size) {
    const auto path = programIniPath();
    if (!path || size == 0)
        return {};
    std::string value = platform::profile::read(*path, section, key).value_or(std::string());
    if (value.size() > size - 1)
        value.resize(size - 1);
    if (const size_t semicolon = value.find(';'); semicolon != std::string::npos)
        value.resize(semicolon);
    return value;
}

void UWriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    if (const auto path = programIniPath())
        platform::profile::write(*path, section, key, value);
}

// Sets the keys within one update of the file and stops at the first key that is refused. Without
// an INI file the result is false.
bool UWriteProfileKeys(std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keys) {
    const auto path = programIniPath();
    if (!path)
        return false;
    return platform::profile::update(*path, [&](platform::IniFile& ini) {
        for (const auto& [key, value] : keys)
            if (!ini.set(section, key, value))
                return false;
        return true;
    });
}

bool profileTextIsTrue(std::string_view text) {
    std::string upper(text.substr(0, 255));
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // Anything else is false, "ON", "2" and empty text included.
    return upper == "YES" || upper == "Y" || upper == "TRUE" || upper == "PASS" || upper == "1";
}

int UGetProfileBool(std::string_view section, std::string_view key) {
    return profileTextIsTrue(UGetProfileString(section, key)) ? 1 : 0;
}

// The fallback stands in just for empty text; text that is no known word for true gives 0.
int UGetProfileBoolDefault(std::string_view section, std::string_view key, int fallback) {
    const std::string v = UGetProfileString(section, key);
    return v.empty() ? fallback : (profileTextIsTrue(v) ? 1 : 0);
}

// Reads the number at the start of a text and saturates at the limits of int: "12 mm" gives 12,
// "abc" gives 0 and "3000000000" gives INT_MAX.
int leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // The cap at 2147483648 keeps a long row of digits from overflowing and still lets a minus
        // sign reach INT_MIN.
        if (v > (long long)INT_MAX + 1)
            v = (long long)INT_MAX + 1;
    }
    if (negative)
        v = -v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double leadingDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // std::from_chars takes neither leading spaces nor a plus sign, so both are stepped over
    // first. It ignores the locale, so the decimal mark is a point everywhere.
    if (i < text.size() && text[i] == '+')
        ++i;
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return 0;
    return r.ec == std::errc() ? v : 0;
}

int UGetProfileInt(std::string_view section, std::string_view key, int fallback) {
    const std::string v = UGetProfileString(section, key);
    return v.empty() ? fallback : leadingInt(v);
}

std::string profileDoubleText(double value) {
    // Fixed notation with six decimals, as "%f" in the C locale; the widest double fits.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("0.000000");
}

// Binds the engine to one main window. A different window is refused until UiReset has run; a
// further call with the same window repeats the language setup.
int UiInit(void* instance, void* mainWindow, std::string_view caption) {
    Binding& b = binding();
    if (b.mainWindow && b.mainWindow != mainWindow) {
        host().messageBox(BoxKind::Error, "Database still in use by " + b.caption, std::string(caption));
        return 0;
    }
    b.caption = std::string(caption.substr(0, 255));
    b.instance = instance;
    char path[1024] = {};
    if (SwFindFile("layout.ctl", path) != 1)
        UFatalError(32908, "Cannot find LAYOUT.CTL");
    if (LangInit(path) != 1)
        UFatalError(32909, "Cannot read LAYOUT.CTL");
    // DllInit has to succeed just once in the process, so a new binding after UiReset skips it.
    if (!b.libraryBound) {
        if (DllInit(DbInterfaceVersion, instance, mainWindow, &databaseFatal, b.caption.c_str()) != 1)
            return 0;
        b.libraryBound = true;
    }
    // Set last, so that a failed first DllInit leaves no window bound.
    b.mainWindow = mainWindow;
    return 1;
}

void UiReset() {
    Binding& b = binding();
    b.mainWindow = nullptr;
    b.instance = nullptr;
    b.fatalCallback = nullptr;
}

const std::string& programCaption() {
    return binding().caption;
}

void setFatalCallback(FatalCallback callback) {
    binding().fatalCallback = callback;
}

// Writes the code as seven digits with a point before the fifth: 32908 becomes "0032.908". Digits
// above the seventh are dropped.
std::string fatalMessage(int code, std::string_view text) {
    std::string line = "Error code ";
    int place = 1000000;
    for (int k = 1; k <= 7; ++k, place /= 10) {
        if (k == 5)
            line += '.';
        // Adding 10 keeps the remainder of a negative code between 0 and 9, so the character stays
        // a digit.
        line += char('0' + ((code / place) % 10 + 10) % 10);
    }
    if (!text.empty()) {
        line += " (";
        line += text;
        line += ')';
    }
    return line;
}

void UFatalError(int code, std::string_view text) {
    Binding& b = binding();
    const std::string message = fatalMessage(code, text);
    // A second fatal error, for instance one raised inside the call-back, leaves by _Exit, which
    // runs no exit handlers that could fail in turn.
    if (!b.firstFatal) {
        host().messageBox(BoxKind::Error, message, b.caption);
        std::_Exit(6);
    }
    b.firstFatal = false;
    LogStr(message.c_str());
    // With debugging on, the message comes before the call-back, otherwise after it; one call
    // shows it once.
    if (DebugEnabled)
        host().messageBox(BoxKind::Error, message, b.caption);
    if (b.fatalCallback)
        b.fatalCallback(6);
    if (!DebugEnabled)
        host().messageBox(BoxKind::Error, message, b.caption);
    UiReset();
    OutMode(0);
    std::exit(6);
}

// Code 9 stands for the current shape, and 0 to 8 select one. The former shape is returned so that
// the caller can put it back.
int USetCursor(int code) {
    Binding& b = binding();
    if (code == 9)
        code = b.cursor;
    if (code < 0 || code > 8)
        ComErrInt(31833, code);
    host().setCursorShape(code);
    const int previous = b.cursor;
    b.cursor = code;
    return previous;
}

namespace {

int initMenu(int command) {
    return engine().initMenu ? engine().initMenu(command) : 0;
}

} // namespace

// Without restart the view is only marked for redrawing. With it the current mode is ended and
// started again, and the answer is that of the start.
int URepaint(int restart) {
    EngineWindow* w = engine().currentWindow;
    if (!w)
        ComErrInt(31817, 301);
    if (!w->textBlock)
        ComErrInt(31818, 303);
    if (!w->textBlock->window)
        ComErrInt(31819, 304);
    if (!restart) {
        host().invalidateView();
        return 0;
    }
    if (!w->drawingEnabled)
        host().invalidateView();
    initMenu(CmdModeEnd);
    return initMenu(CmdModeStart);
}

// Unlike URepaint, this does nothing when there is no current window.
void URestartMode() {
    if (engine().currentWindow) {
        initMenu(CmdModeEnd);
        initMenu(CmdModeStart);
    }
}

void UCancelTool() {
    EngineState& e = engine();
    if (e.toolCallback) {
        // The pointer is cleared after the call, so a tool that the call-back installs is dropped
        // as well.
        e.toolCallback(CmdCancel);
        e.toolCallback = nullptr;
    }
    if (e.currentWindow) {
        if (!e.currentWindow->textBlock)
            ComErrExpect(33979);
        else
            e.currentWindow->textBlock->prompt[0] = 0;
    }
    e.idleStep = nullptr;
}

// Without a current window a bound main window is enough. The low 16 bits of the command are what
// is posted.
void UPostCommand(int command) {
    EngineWindow* w = engine().currentWindow;
    if (w) {
        if (!w->textBlock)
            ComErrInt(31858, 608);
        if (!w->textBlock->window)
            ComErrInt(31859, 609);
    } else if (!binding().mainWindow) {
        ComErrInt(31857, 614);
    }
    host().postCommand(command & 0xFFFF);
}

int UNotifyPanes(int command) {
    host().notifyPanes(command & 0xFFFF);
    return 1;
}

void SetCurrentLayer(int layer) {
    DbRec h;
    DbGet(&h);
    EngineWindow* w = engine().currentWindow;
    if (!w || layer < 0 || layer > h.layerCount)
        ComErrInt(32283, layer);
    // The layer left behind becomes the second layer; choosing the current layer again keeps the
    // pair as it is.
    if (layer != w->layer)
        w->secondLayer = w->layer;
    w->layer = uint8_t(layer);
}

int MenuReinit() {
    EngineState& e = engine();
    if (e.menuValid)
        return 0;
    // Marked valid before the handler runs, so a call from inside it returns 0 at once unless the
    // mark is cleared again.
    e.menuValid = 1;
    return initMenu(CmdMenuInit);
}

} // namespace pcb
