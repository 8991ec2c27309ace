#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/autosave_interval.h"
#include "capture/app_options/app_settings.h"

#include "capture/app_options/library_entries.h"
#include "capture/app_options/library_settings.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/schematic.h"
#include "platform/paths.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

using K = controlKind;
namespace fs = std::filesystem;

constexpr const char* kNoFolder = "You must specify least one directory for the library path.";
constexpr const char* kMissing = "Directory specified in library path does not exist: \n%s\nDo you want to change it?";
constexpr const char* kNeedsQuotes =
    "The library path contains a directory requiring double quotes: \n%s\nInsert double quotes?";
constexpr const char* kTooLong = "Library Search path must be less than 1024 characters";
constexpr const char* kFraction = "Fractions of a minute are not allowed";
constexpr const char* kNotAvailable = "This settings dialog is not available in this version.";
constexpr const char* kBoxCaption = "Brevane";
constexpr size_t kPathLimit = 1024;

// A folder as typed, in full normalised form when it is one.
std::optional<std::string> folderOf(const std::string& typed) {
    if (typed.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path p = fs::absolute(platform::toNativePath(typed), ec).lexically_normal();
    if (ec || !fs::is_directory(p, ec))
        return std::nullopt;
    std::string s = platform::toStoredPath(p);
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    return s;
}

struct token {
    std::string text;
    size_t start; // where the token begins in the path
};

std::vector<token> pathTokens(const std::string& path) {
    std::vector<token> out;
    std::string piece;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == ';' && !quoted)) {
            if (!piece.empty())
                out.push_back({piece, start});
            piece.clear();
            start = i + 1;
        } else if (path[i] == '"') {
            quoted = !quoted;
        } else {
            piece += path[i];
        }
    }
    return out;
}

const dialogTemplate confgTemplate = [] {
    dialogTemplate t;
    t.name = "DLGCONFG";
    t.title = "Editor Configuration";
    t.width = 300;
    t.height = 214;
    using namespace confg;
    t.controls = {
        templateControl(-1, K::label, "&Libraries:", 7, 7, 60, 8),
        templateControl(libraries, K::listBox, "", 7, 18, 220, 100),
        templateControl(-1, K::label, "Librar&y Path:", 7, 126, 60, 8),
        templateControl(libraryPath, K::edit, "", 70, 124, 220, 12),
        templateControl(-1, K::label, "&Title Block Symbol:", 7, 144, 70, 8),
        templateControl(titleBlock, K::edit, "", 80, 142, 120, 12),
        templateControl(-1, K::label, "Autosave &interval:", 7, 162, 70, 8),
        templateControl(autosave, K::edit, "", 80, 160, 30, 12),
        templateControl(-1, K::label, "min.", 114, 162, 20, 8),
        templateControl(monochrome, K::check, "&Monochrome Mode", 7, 180, 90, 10),
        templateControl(librarySettings, K::button, "&Library Settings...", 234, 18, 60, 14),
        templateControl(pageSettings, K::button, "&Page Settings...", 234, 36, 60, 14),
        templateControl(appSettings, K::button, "&App Settings...", 234, 54, 60, 14),
        templateControl(dlgid::ok, K::defaultButton, "OK", 180, 194, 52, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 238, 194, 52, 14),
    };
    return t;
}();

} // namespace

int checkLibraryPath(std::string& path) {
    const std::vector<token> tokens = pathTokens(path);
    if (tokens.empty()) {
        showWarning(kNoFolder);
        return 13089;
    }
    std::string result;
    bool rewritten = false;
    const auto append = [&](const std::string& part) {
        if (!result.empty())
            result += ';';
        result += part;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::optional<std::string> found = folderOf(tokens[i].text);
        // A folder whose name holds ';': the text as typed across the following separators.
        for (size_t j = i + 1; !found && j <= tokens.size(); ++j) {
            std::string piece = path.substr(tokens[i].start, j < tokens.size() ? tokens[j].start - 1 - tokens[i].start
                                                                                 : std::string::npos);
            while (!found && !piece.empty()) {
                found = folderOf(piece);
                if (!found) {
                    if (piece.back() != ';')
                        break;
                    piece.pop_back();
                }
            }
            if (found)
                i = j - 1;
        }
        if (!found) {
            append(tokens[i].text);
            if (askYesNo(kBoxCaption, withName(kMissing, tokens[i].text)) == answer::yes)
                return 13079;
            continue;
        }
        if (found->find_first_of("; ") == std::string::npos) {
            append(*found);
        } else if (path.find("\"" + *found + "\"") != std::string::npos) {
            append("\"" + *found + "\"");
        } else {
            const int a = askYesNoCancel(kBoxCaption, withName(kNeedsQuotes, *found));
            if (a == answer::cancel)
                return 13080;
            if (a == answer::yes) {
                append("\"" + *found + "\"");
                rewritten = true;
            } else {
                append(*found);
            }
        }
    }
    if (rewritten)
        path = result;
    return 0;
}

mgrConfg::mgrConfg(schematic* design)
    : programCommands(appCommandSettings::fromConfiguration()), design_(design) {}

const dialogTemplate& mgrConfg::getTemplate() const {
    return confgTemplate;
}

int mgrConfg::onInitDialog() {
    using namespace confg;
    if (design_) {
        std::vector<std::string> lines;
        design_->copyLibraryLines(lines);
        for (const std::string& l : lines)
            listAdd(libraries, " " + l);
    }
    globalAtLoad_ = readLibraryEntries();
    for (const std::string& e : globalAtLoad_)
        listAdd(libraries, "*" + e);
    loadedCount = static_cast<size_t>(listCount(libraries));
    limitText(libraryPath, 1023);
    setItemText(libraryPath, cfg::LIBPATH.value);
    setItemText(titleBlock, cfg::dfltTitleSym.value);
    setItemText(autosave, std::to_string(cfg::AUTOSAVE.value));
    monochrome = cfg::FORCEMONO.value;
    checkButton(confg::monochrome, monochrome);
    focusItem(libraries, false);
    listSelect(libraries, 0);
    return 0;
}

bool mgrConfg::saveLibraryList() {
    std::vector<std::string> global, local;
    for (int i = 0; i < listCount(confg::libraries); ++i) {
        const std::string e = listText(confg::libraries, i);
        if (e.empty())
            continue;
        if (e[0] == '*')
            global.push_back(e.substr(1));
        else
            local.push_back(e[0] == ' ' ? e.substr(1) : e);
    }
    // Keys of removed entries are written empty, so the list ends where it now ends.
    const bool ok = writeLibraryEntries(global, globalAtLoad_.size());
    if (design_)
        design_->setLibraryLines(local);
    return ok;
}

int mgrConfg::onButton(int id) {
    using namespace confg;
    switch (id) {
    case librarySettings: {
        std::vector<std::string> entries;
        for (int i = 0; i < listCount(libraries); ++i)
            entries.push_back(listText(libraries, i));
        mgrLbSet settings(entries);
        busy = 1;
        const int r = settings.runOver(this);
        busy = 0;
        if (r == dlgid::ok || settings.result == dlgid::ok) {
            listReset(libraries);
            for (const std::string& e : settings.entries())
                listAdd(libraries, e);
            librariesChanged = 1;
        }
        return 1;
    }
    case pageSettings:
        if (!runPageSettings) {
            showInfo(boxProgramName(), kNotAvailable);
            return 1;
        }
        pageSettingsAccepted = runPageSettings() ? 1 : 0;
        return 1;
    case appSettings: {
        mgrAdCfg settings(programCommands);
        busy = 1;
        if (settings.runOver(this) == dlgid::ok)
            settings.storeSettings(programCommands);
        busy = 0;
        return 1;
    }
    case dlgid::ok: {
        std::string path = getItemText(libraryPath).substr(0, 1023);
        if (checkLibraryPath(path) != 0)
            return 0;
        if (path.size() > kPathLimit) {
            showWarning(kTooLong);
            return 0;
        }
        setItemText(libraryPath, path);
        if (strcasecmp(path.c_str(), cfg::LIBPATH.value) != 0) {
            cfg::LIBPATH.set(path.c_str());
            cfgRegistry::global().saveItem(&cfg::LIBPATH);
            librariesChanged = 1;
        }
        const std::string minutesText = getItemText(autosave);
        if (minutesText.find('.') != std::string::npos) {
            showWarning(kFraction);
            return 0;
        }
        int minutes = 0;
        if (!getItemInt(autosave, minutes))
            minutes = cfg::AUTOSAVE.value; // not a number: the interval stays
        minutes = std::max(minutes, 0);
        if (minutes != cfg::AUTOSAVE.value)
            if (const int message = setAutosaveInterval(minutes))
                showWarning("Autosaving not enabled - no timer available (" + std::to_string(message) + ")");
        monochrome = isButtonChecked(confg::monochrome) ? 1 : 0;
        if (monochrome != cfg::FORCEMONO.value)
            cfg::FORCEMONO.setValue(monochrome);
        if (librariesChanged)
            saveLibraryList();
        const std::string title = getItemText(titleBlock);
        if (strcasecmp(title.c_str(), cfg::dfltTitleSym.value) != 0)
            cfg::dfltTitleSym.set(title.c_str());
        (void)programCommands.toConfiguration();
        return 1;
    }
    default:
        return 1;
    }
}

} // namespace capture
