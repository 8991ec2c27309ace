// The Libraries page: the part libraries in their search order (each with its symbol and package
// files used or not) and the library source folders. OK creates the files of libraries that do
// not exist yet, writes both lists and has the program load its libraries again.
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/library_entries.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "options_pages.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

using namespace optctl;
namespace fs = std::filesystem;

namespace libid {
constexpr int libLabel = 1261, libLine = 1260, folderLabel = 1263, folderLine = 1262, folders = 1304,
              libraries = 1305, symbols = 1306, packages = 1307, name = 1308, nameLabel = 1309;
constexpr int newLibrary = 33120, addLibrary = 33121, removeLibrary = 33122, moveUp = 33123, moveDown = 33124,
              moveTop = 33187, moveBottom = 33188, browseFolder = 33117, addFolder = 33118, deleteFolder = 33119;
} // namespace libid

constexpr const char* kSpecifyLibrary = "Please specify a library";
constexpr const char* kSpecifyFolder = "Please specify a library source folder";
constexpr const char* kNameTaken =
    "%s already exists in the library list or was found in the library source folder(s). Library names "
    "cannot be duplicated. Use the Add Library command to add existing libraries.";
constexpr const char* kEnterName = "Enter a library name before choosing ADD or CHANGE";
constexpr const char* kRemoveFolderQuestion =
    "Removing a library source folder requires removing libraries located in that folder from the library "
    "list. OK to delete the folder and its library content from the list?\r\nNote: Choosing OK will remove "
    "the folder and libraries from the library list. It will not delete the files or folders.";
constexpr const char* kPathTooLong = "Library Search path must be less than 1024 characters";
constexpr size_t kLibraryPathLimit = 1024;

std::string withSymbolExt(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(symbolLibraryExt) == std::string::npos ? name + symbolLibraryExt : name;
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

class COptionsDlgLibrariesPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Libraries"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace libid;
        group(out, libLabel, libLine, "Libraries", 0, 0, 284);
        const std::pair<int, const char*> top[] = {
            {newLibrary, "New Library"}, {addLibrary, "Add Library"}, {removeLibrary, "Remove Library"}};
        for (int i = 0; i < 3; ++i)
            out.push_back(at(top[i].first, K::button, top[i].second, i * 94, 12, 90, 13));
        const std::pair<int, const char*> moves[] = {
            {moveUp, "Move Up"}, {moveDown, "Move Down"}, {moveTop, "Move to Top"}, {moveBottom, "Move to Bottom"}};
        for (int i = 0; i < 4; ++i)
            out.push_back(at(moves[i].first, K::button, moves[i].second, i * 71, 27, 67, 13));
        out.push_back(
            at(libraries, K::listBox, "", 0, 44, 280, 104).withTabStops({170, 220}));
        out.push_back(at(nameLabel, K::label, "Library:", 0, 154, 30, 8));
        out.push_back(at(name, K::edit, "", 32, 152, 140, 12).reportingChanges());
        out.push_back(at(symbols, K::check, "Symbols", 180, 154, 46, 10));
        out.push_back(at(packages, K::check, "Packages", 230, 154, 50, 10));
        group(out, folderLabel, folderLine, "Library Source Folders", 300, 0, 170);
        out.push_back(at(addFolder, K::button, "Add", 300, 12, 52, 13));
        out.push_back(at(browseFolder, K::button, "Browse", 356, 12, 52, 13));
        out.push_back(at(deleteFolder, K::button, "Delete", 412, 12, 52, 13));
        out.push_back(at(folders, K::listBox, "", 300, 44, 170, 124));
    }

    int onInit() override {
        for (const std::string& entry : readLibraryEntries())
            rows_.push_back(libraryRowOf(entry));
        loadedCount_ = rows_.size();
        folders_ = splitLibraryPath(cfg::LIBPATH.value);
        listsEnabled_ = schematicEditor && context().currentPage != nullptr;
        current_ = rows_.empty() ? -1 : 0;
        currentFolder_ = folders_.empty() ? -1 : 0;
        showLists();
        if (!listsEnabled_)
            for (auto& [id, state] : dlg().controls().all())
                if (state.page == optpage::libraries)
                    dlg().enableItem(id, false);
        return 1;
    }

    int onCommand(int id, int code) override {
        using namespace libid;
        if (!listsEnabled_)
            return 1;
        dialog& d = dlg();
        switch (id) {
        case libraries:
            if (code == notifycode::selectionChange || code == 0) {
                commitName();
                current_ = d.listSelection(libraries);
                showRowFields();
                updateButtons();
            }
            return 1;
        case folders:
            currentFolder_ = d.listSelection(folders);
            updateButtons();
            return 1;
        case name:
            if (code == notifycode::killFocus)
                commitName();
            return 1;
        case symbols:
        case packages:
            if (current_ >= 0) {
                rows_[current_].symbols = d.isButtonChecked(symbols) != 0;
                rows_[current_].packages = d.isButtonChecked(packages) != 0;
                showLists();
            }
            return 1;
        case newLibrary:
            return newLibraryRow(), 1;
        case addLibrary:
            return addExistingLibrary(), 1;
        case removeLibrary:
            if (current_ < 0)
                return showWarning(kSpecifyLibrary), 1;
            rows_.erase(rows_.begin() + current_);
            current_ = std::min(current_, static_cast<int>(rows_.size()) - 1);
            pendingNew_ = false;
            showLists();
            return 1;
        case moveUp:
        case moveDown:
        case moveTop:
        case moveBottom:
            return moveRow(id), 1;
        case addFolder:
            if (const auto chosen = chooseFolder(""); chosen) {
                folders_.push_back(*chosen);
                currentFolder_ = static_cast<int>(folders_.size()) - 1;
                showLists();
            }
            return 1;
        case browseFolder:
            if (currentFolder_ < 0)
                return showWarning(kSpecifyFolder), 1;
            if (const auto chosen = chooseFolder(folders_[currentFolder_]);
                chosen && *chosen != folders_[currentFolder_]) {
                folders_[currentFolder_] = *chosen;
                showLists();
            }
            return 1;
        case deleteFolder:
            return deleteSelectedFolder(), 1;
        default:
            return 0;
        }
    }

    int validateSettings() override {
        if (!listsEnabled_)
            return 1;
        commitName();
        // The folders as the library path holds them, checked as Editor Configuration checks it.
        std::string path = joinLibraryPath(folders_);
        if (checkLibraryPath(path) != 0)
            return 0;
        if (path.size() > kLibraryPathLimit) {
            showWarning(kPathTooLong);
            return 0;
        }
        return 1;
    }

    int storeSettings(int&) override {
        if (!listsEnabled_)
            return 1;
        for (const libraryRow& row : rows_)
            if (!findLibraryFile(row.name))
                createLibraryFile(row.name);
        std::vector<std::string> entries;
        for (const libraryRow& row : rows_)
            entries.push_back(formatLibraryEntry(row));
        writeLibraryEntries(entries, loadedCount_);
        loadedCount_ = entries.size();
        const std::string path = joinLibraryPath(folders_);
        if (strcasecmp(path.c_str(), cfg::LIBPATH.value) != 0) {
            cfg::LIBPATH.set(path.c_str());
            cfgRegistry::global().writeItemNow(&cfg::LIBPATH);
        }
        host().reloadPartLibraries();
        host().reloadPartsPane();
        return 1;
    }

private:
    void showLists() {
        using namespace libid;
        dialog& d = dlg();
        d.listReset(libraries);
        for (const libraryRow& row : rows_)
            d.listAdd(libraries, row.name + "\t" + (row.symbols ? "Symbols" : "") + "\t" +
                                     (row.packages ? "Packages" : ""));
        if (current_ >= static_cast<int>(rows_.size()))
            current_ = static_cast<int>(rows_.size()) - 1;
        d.listSelect(libraries, current_);
        d.listReset(folders);
        for (const std::string& f : folders_)
            d.listAdd(folders, f);
        if (currentFolder_ >= static_cast<int>(folders_.size()))
            currentFolder_ = static_cast<int>(folders_.size()) - 1;
        d.listSelect(folders, currentFolder_);
        showRowFields();
        updateButtons();
    }

    void showRowFields() {
        using namespace libid;
        dialog& d = dlg();
        const bool has = current_ >= 0 && current_ < static_cast<int>(rows_.size());
        d.setItemText(name, has ? rows_[current_].name : std::string());
        d.checkButton(symbols, has && rows_[current_].symbols);
        d.checkButton(packages, has && rows_[current_].packages);
        if (listsEnabled_)
            for (int id : {name, symbols, packages})
                d.enableItem(id, has);
    }

    void updateButtons() {
        using namespace libid;
        if (!listsEnabled_)
            return;
        dialog& d = dlg();
        const bool row = current_ >= 0;
        for (int id : {newLibrary, removeLibrary, moveUp, moveDown})
            d.enableItem(id, row || id == newLibrary);
        d.enableItem(browseFolder, currentFolder_ >= 0);
        d.enableItem(deleteFolder, currentFolder_ >= 0);
    }

    bool isLibraryNameFree(const std::string& candidate, int skip) const {
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
            if (i != skip && strcasecmp(rows_[i].name.c_str(), candidate.c_str()) == 0)
                return false;
        for (const std::string& folder : folders_)
            if (isFile(platform::toNativePath(folder) / (candidate + symbolLibraryExt)))
                return false;
        return true;
    }

    // The first free "NewLib<n>"; the row being named does not count against it.
    std::string uniqueNewLibraryName(int skip = -1) const {
        for (int n = 1;; ++n) {
            const std::string candidate = "NewLib" + std::to_string(n);
            if (isLibraryNameFree(candidate, skip))
                return candidate;
        }
    }

    std::optional<fs::path> findLibraryFile(const std::string& libraryName) const {
        const std::string file = withSymbolExt(libraryName);
        if (platform::toNativePath(file).is_absolute() && isFile(platform::toNativePath(file)))
            return platform::toNativePath(file);
        for (const std::string& folder : folders_) {
            const fs::path p = platform::toNativePath(folder) / file;
            if (isFile(p))
                return p;
        }
        return std::nullopt;
    }

    // A new library of one part "new_part1" in the selected (else the first) source folder.
    void createLibraryFile(const std::string& given) {
        std::string trimmed = given;
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
        if (trimmed.empty() || folders_.empty())
            return;
        const std::string folder = folders_[currentFolder_ >= 0 ? currentFolder_ : 0];
        zpath path;
        path.constructFromString(platform::toStoredPath(platform::toNativePath(folder) / withSymbolExt(trimmed)));
        auto library = std::make_unique<symlib>();
        auto symbol = std::make_unique<symdef>("new_part1");
        symbol->addTypeAttributes();
        symbol->markModified();
        auto* stored = static_cast<symdef*>(library->adoptDefinition(std::move(symbol)));
        if (!stored || stored->store(nullptr, nullptr, nullptr) != 0)
            return;
        (void)library->saveAs(&path);
    }

    void newLibraryRow() {
        if (folders_.empty()) {
            showWarning(kSpecifyFolder);
            return;
        }
        commitName();
        libraryRow row;
        row.name = uniqueNewLibraryName();
        const int at = current_ >= 0 ? current_ : static_cast<int>(rows_.size());
        rows_.insert(rows_.begin() + at, row);
        current_ = at;
        showLists();
        // The user types the name into an empty field.
        dlg().setItemText(libid::name, "");
        dlg().focusItem(libid::name, true);
        pendingNew_ = true;
    }

    // The end of a name edit: an empty or taken name brings back the one before.
    void commitName() {
        if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
            return;
        std::string typed = dlg().getItemText(libid::name);
        typed.erase(0, typed.find_first_not_of(" \t"));
        typed.erase(typed.find_last_not_of(" \t") + 1);
        libraryRow& row = rows_[current_];
        const bool fresh = pendingNew_;
        pendingNew_ = false;
        if (typed == row.name)
            return;
        if (typed.empty()) {
            if (fresh)
                row.name = uniqueNewLibraryName(current_);
            else
                showWarning(kEnterName);
        } else if (!isLibraryNameFree(typed, current_)) {
            showInfo(boxProgramName(), withName(kNameTaken, typed));
        } else {
            row.name = typed;
        }
        showLists();
    }

    void addExistingLibrary() {
        fileChooserRequest request;
        request.title = "Select Library File";
        request.mustExist = true;
        request.defaultExtension = "slb";
        request.filters = {{"Library Files (*.slb)", "*.slb"}};
        const auto chosen = runFileChooser(request);
        if (!chosen)
            return;
        commitName();
        const fs::path file = platform::toNativePath(*chosen);
        const std::string folder = platform::toStoredPath(file.parent_path());
        const std::string stem = file.stem().string();
        for (const libraryRow& row : rows_)
            if (strcasecmp(row.name.c_str(), stem.c_str()) == 0) {
                showInfo(boxProgramName(), withName(kNameTaken, stem));
                return;
            }
        const bool known = std::any_of(folders_.begin(), folders_.end(), [&](const std::string& f) {
            return strcasecmp(f.c_str(), folder.c_str()) == 0;
        });
        if (!known)
            folders_.push_back(folder);
        fs::path packageFile = file;
        packageFile.replace_extension(packageLibraryExt);
        libraryRow row{stem, true, isFile(packageFile)};
        const int at = current_ >= 0 ? current_ : static_cast<int>(rows_.size());
        rows_.insert(rows_.begin() + at, row);
        current_ = at;
        showLists();
    }

    void moveRow(int command) {
        if (current_ < 0) {
            showWarning(kSpecifyLibrary);
            return;
        }
        commitName();
        const int last = static_cast<int>(rows_.size()) - 1;
        int to = current_;
        if (command == libid::moveUp)
            to = std::max(current_ - 1, 0);
        else if (command == libid::moveDown)
            to = std::min(current_ + 1, last);
        else if (command == libid::moveTop)
            to = 0;
        else
            to = last;
        const libraryRow moved = rows_[current_];
        rows_.erase(rows_.begin() + current_);
        rows_.insert(rows_.begin() + to, moved);
        current_ = to;
        showLists();
    }

    void deleteSelectedFolder() {
        if (currentFolder_ < 0)
            return;
        const fs::path gone = platform::toNativePath(folders_[currentFolder_]);
        std::vector<std::string> inside;
        for (const libraryRow& row : rows_)
            if (isFile(gone / withSymbolExt(row.name)))
                inside.push_back(row.name);
        if (!inside.empty()) {
            if (askOkCancel(boxProgramName(), kRemoveFolderQuestion) != answer::ok)
                return;
            std::erase_if(rows_, [&](const libraryRow& row) {
                return std::any_of(inside.begin(), inside.end(), [&](const std::string& n) {
                    return strcasecmp(n.c_str(), row.name.c_str()) == 0;
                });
            });
        }
        folders_.erase(folders_.begin() + currentFolder_);
        pendingNew_ = false;
        showLists();
    }

    std::optional<std::string> chooseFolder(const std::string& start) {
        fileChooserRequest request;
        request.chooseFolder = true;
        request.title = "Library Source Folder";
        request.folder = start;
        return runFileChooser(request);
    }

    std::vector<libraryRow> rows_;
    std::vector<std::string> folders_;
    int current_ = -1;
    int currentFolder_ = -1;
    bool listsEnabled_ = false;
    bool pendingNew_ = false;
    size_t loadedCount_ = 0;
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeLibrariesPage() {
    return std::make_unique<COptionsDlgLibrariesPage>();
}

} // namespace capture
