/*
 * Keeps one footprint in an editing database of its own, apart from the design that was active
 * before, and moves footprints between it and library files. The record calls work on whichever
 * database is active, so methods here switch the active database, do their work and switch back,
 * and much of the ordering exists for that reason. Loading, creating and undoing replace the
 * editing database with a freshly loaded template and copy a footprint into it, so its handle
 * changes along the way. Library files are changed through LibraryChange, which locks, loads,
 * edits in memory and saves. open must succeed before editing, and close or the destructor deletes
 * the databases and reactivates the design.
 */
#include "pcb/footprints/library_session.h"

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/text_helpers.h"
#include "pcb/held_file_save.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/design_files.h"
#include "boarddb/file_names.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include "platform/ini_file.h"
#include "platform/locks.h"
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace pcb::fp {

using namespace boarddb;

namespace {

constexpr char section[] = "LIBRARY";
constexpr uint16_t libraryFlag = 0x10;
constexpr size_t maxIniEntry = 512;
constexpr int maxIniLines = 2001;

bool sameNoCase(const std::string& a, const std::string& b) {
    return platform::equalsNoCase(a, b);
}

std::string shortName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

DbRec activeHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

// Works on the header of the active database alone; the session's own notion of "unchanged" is
// handled by markModified.
void setModified(bool modified) {
    DbRec h = activeHeader();
    h.modified = modified ? 1 : 0;
    DbPut(&h);
}

// A zero handle skips the deletion and a zero `then` skips the reactivation, so callers can pass
// handles that were not set. After a deletion with `then` 0 the caller has to choose the active
// database itself.
void deleteDatabase(uint8_t handle, uint8_t then) {
    if (handle) {
        SetActiveDatabase(handle);
        DeleteActiveDatabase();
    }
    if (then)
        SetActiveDatabase(then);
}

// The footprint being edited: the first that is not a free via's.
int32_t editedFootprint() {
    // Returns 0 when there is none, which is never a real id since ids start at 1.
    const DbRec h = activeHeader();
    std::vector<uint8_t> head(SymRec::bufferSize);
    for (int32_t id = 1; id <= h.footprintCount; ++id) {
        SymGetHeader(id, head.data());
        if (!(getField(head.data(), SymRec::flags) & SymFlagFreeVia))
            return id;
    }
    return 0;
}

std::string footprintName(int32_t id) {
    std::vector<uint8_t> head(SymRec::bufferSize);
    SymGetHeader(id, head.data());
    return NameStr(getField(head.data(), SymRec::name));
}

// Searches the active database, so the caller must select it first; 0 means not found. "so8" finds
// "SO8", and the lowest id wins.
int32_t findFootprintNoCase(const std::string& name) {
    const DbRec h = activeHeader();
    for (int32_t id = 1; id <= h.footprintCount; ++id)
        if (sameNoCase(footprintName(id), name))
            return id;
    return 0;
}

// Everything but layers, colours, settings and the protected padstacks.
void emptyDatabase() {
    // Records go before the footprints and padstacks they may refer to. The header is a copy, so
    // it is read again between groups to pick up counts the deletions have changed.
    DbRec h = activeHeader();
    for (int32_t id = h.obsCount; id >= 1; --id)
        ObsDelete(id);
    for (int32_t id = h.textCount; id >= 1; --id)
        TextDelete(id);
    for (int32_t id = h.compCount; id >= 1; --id)
        CompDelete(id);
    h = activeHeader();
    for (int32_t id = h.footprintCount; id >= 1; --id)
        SymDelete(id);
    h = activeHeader();
    // Ids up to viaPadstackCount are the protected ones. With 9 padstacks of which 4 are
    // protected, 9 down to 5 are deleted.
    for (int32_t id = h.padstackCount; id > h.viaPadstackCount; --id)
        ThruDelete(id);
    h = activeHeader();
    for (int32_t id = h.netCount; id >= 1; --id)
        NetDelete(id);
}

// Saves the active database as a library; `held` when this program holds the file's lock.
bool saveActiveAsLibrary(const std::string& path, const platform::FileLock* held = nullptr) {
    // The flag has to be in the header before the save, since the save writes out the active
    // database as it stands.
    DbRec h = activeHeader();
    h.flags |= libraryFlag;
    DbPut(&h);
    return (held ? DbSaveHeld(*held, DbSaveDesign) : DbSave(path.c_str(), DbSaveDesign)) == 1;
}

// A library file held for one read-modify-write.
class LibraryChange {
public:
    // The active database is recorded at construction, so the object must be created while the
    // database to return to is active.
    explicit LibraryChange(LibraryUi& ui, const std::string& path)
        : ui_(ui), path_(path), back_(GetActiveDatabase()) {}
    // Runs on every exit, so a refused or failed change simply drops the copy in memory. If
    // nothing was loaded, db_ is still 0 and only the earlier database is reactivated. The lock,
    // being a member, is released after this.
    ~LibraryChange() { deleteDatabase(db_, back_); }

    bool open() {
        if (!std::filesystem::exists(path_)) {
            ui_.info("Unable to open library '" + path_ + "'");
            return false;
        }
        // Locked before loading, so the content read is the content later replaced and no other
        // holder of the lock can write in between.
        lock_ = platform::FileLock::acquire(path_);
        if (!lock_) {
            ui_.info("The library '" + path_ +
                     "' is being changed by another program. Nothing was changed; try again.");
            return false;
        }
        if (DbLoad(path_.c_str(), DbLoadDesign) != 1) {
            SetActiveDatabase(back_);
            ui_.info("Unable to open library '" + path_ +
                     "'. The file is damaged or not a library; it was left as it is.");
            return false;
        }
        db_ = GetActiveDatabase();
        // Two or more nets mark the file as a design rather than a library. db_ is already set, so
        // the destructor cleans up after this refusal.
        if (activeHeader().netCount >= 2) {
            info("Cannot modify an existing Layout design this way.\n Please edit the design directly.");
            return false;
        }
        return true;
    }
    // The one place where the file is written; until then all edits exist only in memory. The held
    // lock is passed on so that the save works under it instead of by path.
    bool save() {
        SetActiveDatabase(db_);
        if (!saveActiveAsLibrary(path_, lock_.get())) {
            info("Could not write the library '" + path_ + "'. The library file was left as it was.");
            return false;
        }
        return true;
    }
    uint8_t db() const { return db_; }

private:
    // A message shown while the library is open: the design the program shows is the active one
    // while the box waits (what refreshes behind it reads the active database), the library's
    // again afterwards.
    void info(const std::string& text) {
        const uint8_t now = GetActiveDatabase();
        SetActiveDatabase(back_);
        ui_.info(text);
        SetActiveDatabase(now);
    }
    LibraryUi& ui_;
    std::string path_;
    uint8_t back_, db_ = 0;
    std::unique_ptr<platform::FileLock> lock_;
};

// What a designer changes in the edited footprint: every footprint, component, obstacle and text
// record of the active database (not the header, which a view's zoom and extents rewrite).
std::string contentSignature() {
    // The raw record bytes are joined in id order, so two signatures are equal when the same
    // records hold the same bytes. Every buffer starts zeroed, which keeps bytes a read leaves
    // untouched from differing between calls.
    const DbRec h = activeHeader();
    std::string out;
    const auto add = [&out](const std::vector<uint8_t>& record) { out.append(record.begin(), record.end()); };
    for (int32_t id = 1; id <= h.footprintCount; ++id) {
        std::vector<uint8_t> r(SymRec::bufferSize);
        SymGet(id, r.data());
        add(r);
    }
    for (int32_t id = 1; id <= h.compCount; ++id) {
        std::vector<uint8_t> r(CompRec::size);
        CompGet(id, r.data());
        add(r);
    }
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        ObsGet(id, r.data());
        add(r);
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        std::vector<uint8_t> r(TextRec::size);
        TextGet(id, r.data());
        add(r);
    }
    return out;
}

} // namespace

// The fallback for a user interface without a Save As dialog: it explains and reports that nothing
// was saved.
bool LibraryUi::runSaveAs(LibrarySession&) {
    info("Choose the library to save the new footprint in with Save As.");
    return false;
}

// The fallback without a conversion dialog; the empty path makes the calling save or removal stop.
std::string LibraryUi::convertOldLibrary(const std::string& oldPath) {
    info("The library '" + oldPath +
         "' was written by an older program. Save it under a new name before changing it.");
    return {};
}

// A file whose version cannot be read counts as not old, so it goes on to the normal load, which
// reports the failure.
bool isOldFormatLibrary(const std::string& path) {
    int16_t major = 0, minor = 0;
    return DbLoadVersion(path.c_str(), &major, &minor) == 1 && major < DesignVersionV7Major;
}

// Loads the old file and saves it under the new name as a library; the old file is not written.
// The database active before is active again on every path.
bool convertLibrary(const std::string& oldPath, const std::string& newPath, LibraryUi& ui) {
    if (FindDatabaseName(newPath.c_str())) {
        ui.info("A database is loaded with the same name.");
        return false;
    }
    const uint8_t back = GetActiveDatabase();
    if (DbLoad(oldPath.c_str(), DbLoadDesign) != 1) {
        if (back)
            SetActiveDatabase(back);
        ui.info("Failed to load original library file '" + oldPath + "'.\n");
        return false;
    }
    const uint8_t loaded = GetActiveDatabase();
    // A file chosen to be replaced is held like any library change.
    const bool replacing = std::filesystem::exists(newPath);
    const auto lock = replacing ? platform::FileLock::acquire(newPath) : nullptr;
    // An existing target is written only if its lock was obtained. For a new target lock is null,
    // which makes the save go by path.
    const bool saved = (!replacing || lock) && saveActiveAsLibrary(newPath, lock.get());
    deleteDatabase(loaded, back);
    if (!saved)
        ui.info("Failed to create new library file '" + newPath + "'.\n");
    return saved;
}

LibrarySession::LibrarySession(LibraryUi& ui, TemplateFinder finder) : ui_(ui), finder_(std::move(finder)) {}

LibrarySession::~LibrarySession() {
    // Each undo step owns a whole database, so these must be deleted one by one and not just
    // dropped from the list.
    for (const UndoStep& step : undo_)
        deleteDatabase(step.database, 0);
    // Deleting databases changes which one is active, so the design is reactivated here, or below
    // when only undo copies were deleted.
    if (editing_)
        deleteDatabase(editing_, design_);
    else if (design_ && !undo_.empty())
        SetActiveDatabase(design_);
}

bool LibrarySession::open() {
    // Reopening ends the running session first, including its question about saving, so design_
    // below is not set to the old editing database.
    if (editing_)
        close();
    design_ = GetActiveDatabase();
    const std::string path = finder_("template.imp");
    if (path.empty()) {
        ui_.info("Failed to find library template.");
        return false;
    }
    // The session starts on the imperial template; later loads choose between the two by unit.
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        if (design_)
            SetActiveDatabase(design_);
        ui_.info("Failed to load library template '" + path + "'.");
        return false;
    }
    editing_ = GetActiveDatabase();
    markModified(false);
    current_ = -1;
    currentName_.clear();
    loadList();
    SetActiveDatabase(editing_);
    return true;
}

void LibrarySession::close() {
    if (!editing_)
        return;
    // The answer does not stop the closing: the databases are deleted whether or not the save
    // succeeded.
    askSave();
    for (const UndoStep& step : undo_)
        deleteDatabase(step.database, 0);
    undo_.clear();
    deleteDatabase(editing_, design_);
    editing_ = 0;
    libraries_.clear();
    names_.clear();
    pickList_.clear();
    current_ = -1;
}

// Rebuilds the bound libraries from the INI section, in key order. Entries that cannot be found,
// are already loaded as databases or repeat an earlier path are passed over silently.
void LibrarySession::loadList() {
    libraries_.clear();
    const auto ini = programIniPath();
    if (!ini)
        return;
    platform::IniFile file;
    file.load(*ini);
    int lines = 0;
    for (const std::string& key : file.keyNames(section)) {
        if (++lines > maxIniLines)
            break;
        std::string value = file.get(section, key, "");
        // Text after a semicolon is dropped, so "a.llb;old" is looked up as "a.llb". Without one,
        // find gives npos and the whole value stays.
        value = value.substr(0, value.find(';'));
        if (key.size() > maxIniEntry || value.size() > maxIniEntry)
            continue;
        std::string path = value.empty() ? std::string() : findProductFile(value);
        // The key is tried when the value is empty or leads nowhere, so an entry may carry its
        // path on either side.
        if (path.empty())
            path = findProductFile(key);
        if (path.empty() || FindDatabaseName(path.c_str()) || indexOf(path) >= 0)
            continue;
        if (static_cast<int>(libraries_.size()) >= maxBoundLibraries)
            break;
        libraries_.push_back(path);
    }
}

// Compares whole paths without case; -1 means not bound. Two spellings of one file, such as
// relative and absolute, count as different.
int LibrarySession::indexOf(const std::string& path) const {
    for (size_t i = 0; i < libraries_.size(); ++i)
        if (sameNoCase(libraries_[i], path))
            return static_cast<int>(i);
    return -1;
}

// Replaces the whole list, on disk and in memory. Indexes held elsewhere, such as current_ and
// those in names_, may be stale afterwards, so callers must reset or recompute them.
void LibrarySession::rewriteList(const std::vector<std::string>& paths) {
    const auto ini = programIniPath();
    const std::vector<std::string> old = libraries_;
    if (ini) {
        const bool written = platform::profile::update(*ini, [&](platform::IniFile& file) {
            for (const std::string& p : old) {
                // An old entry may be keyed by the bare file name or by the full path, so both are
                // removed; otherwise it would reappear at the next load.
                file.removeKey(section, shortName(p));
                file.removeKey(section, p);
            }
            for (const std::string& p : paths)
                file.set(section, p, p);
            return true;
        });
        if (!written)
            ui_.info("The library list could not be written to the program's INI file.");
    }
    // Taken over even if the INI file could not be written, so the running session still uses the
    // new list.
    libraries_ = paths;
}

// Returns how many libraries were bound. Paths already bound, repeated in the choice or loaded as
// databases are reported and left out.
int LibrarySession::addLibraries(const std::vector<std::string>& chosen) {
    std::vector<std::string> fresh;
    for (const std::string& path : chosen) {
        if (indexOf(path) >= 0 ||
            std::any_of(fresh.begin(), fresh.end(), [&](auto& f) { return sameNoCase(f, path); }))
            ui_.info("Library '" + path + "' is already bound to session.");
        else if (FindDatabaseName(path.c_str()))
            ui_.info("This library is already loaded in the system.");
        else
            fresh.push_back(path);
    }
    if (fresh.empty())
        return 0;
    // The limit is all or nothing. With one place free and three new libraries, the message says
    // adding 3 exceeds the limit by 2, and none is bound.
    const size_t total = libraries_.size() + fresh.size();
    if (total > static_cast<size_t>(maxBoundLibraries)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "A maximum of %d libraries is allowed.\nAdding %d more will exceed the limit by %d.",
                      maxBoundLibraries, static_cast<int>(fresh.size()),
                      static_cast<int>(total - maxBoundLibraries));
        ui_.info(text);
        return 0;
    }
    // New paths go in front, keeping their chosen order. That shifts the older indexes, hence the
    // reset of names_ and current_ below.
    std::vector<std::string> paths = fresh;
    paths.insert(paths.end(), libraries_.begin(), libraries_.end());
    names_.clear();
    rewriteList(paths);
    current_ = -1;
    return static_cast<int>(fresh.size());
}

int LibrarySession::bindLibrary(const std::string& path) {
    if (const int at = indexOf(path); at >= 0) {
        ui_.info("Library '" + path + "' is already bound to session.");
        return at;
    }
    if (static_cast<int>(libraries_.size()) >= maxBoundLibraries) {
        ui_.info("A maximum of " + std::to_string(maxBoundLibraries) + " libraries is allowed");
        return -1;
    }
    // Appended at the end, unlike addLibraries, so existing indexes and current_ stay valid and
    // the new index is the last one.
    std::vector<std::string> paths = libraries_;
    paths.push_back(path);
    names_.clear();
    rewriteList(paths);
    return static_cast<int>(libraries_.size()) - 1;
}

bool LibrarySession::removeLibraries(const std::vector<int>& selected) {
    // Invalid and repeated indexes are filtered out, so the question names each library once. Only
    // the list changes; the files stay on disk.
    std::vector<int> chosen;
    for (int i : selected)
        if (i >= 0 && i < static_cast<int>(libraries_.size()) &&
            std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back(i);
    if (chosen.empty()) {
        ui_.info("You must first select a library.");
        return false;
    }
    std::sort(chosen.begin(), chosen.end());
    std::string question = "Are you sure you want to remove the following libraries?\n";
    for (size_t k = 0; k < chosen.size(); ++k) {
        // The question shows at most six paths: with eight chosen, six are listed and "..." stands
        // for the other two.
        if (k == 6) {
            question += "...\n";
            break;
        }
        question += libraries_[static_cast<size_t>(chosen[k])] + "\n";
    }
    if (!ui_.askYesNo(question))
        return false;
    // The current library is remembered by path because removing earlier entries shifts its index.
    // If it was removed itself, indexOf gives -1 and the footprint has no library.
    const std::string currentPath = current_ >= 0 ? libraries_[static_cast<size_t>(current_)] : "";
    std::vector<std::string> kept;
    for (size_t i = 0; i < libraries_.size(); ++i)
        if (std::find(chosen.begin(), chosen.end(), static_cast<int>(i)) == chosen.end())
            kept.push_back(libraries_[i]);
    names_.clear();
    rewriteList(kept);
    current_ = currentPath.empty() ? -1 : indexOf(currentPath);
    if (editing_)
        SetActiveDatabase(editing_);
    return true;
}

// Writes the file but does not bind it; that is left to the caller. A path that is bound or loaded
// already is refused before anything is created.
bool LibrarySession::createLibrary(const std::string& path) {
    if (indexOf(path) >= 0) {
        ui_.info("Library '" + path + "' is already bound to session. Choose from list");
        return false;
    }
    if (FindDatabaseName(path.c_str())) {
        ui_.info("A database is loaded with the same name.");
        return false;
    }
    const uint8_t back = GetActiveDatabase();
    const std::string templatePath = finder_("template.imp");
    const auto fail = [&] {
        ui_.info("Failed save library file '" + path + "'.\n");
        return false;
    };
    if (templatePath.empty() || DbLoad(templatePath.c_str(), DbLoadDesign) != 1) {
        if (back)
            SetActiveDatabase(back);
        return fail();
    }
    // A fresh copy of the template, emptied: the new library keeps its layers, colours,
    // settings and protected padstacks. The edited footprint is never written on the way.
    const uint8_t fresh = GetActiveDatabase();
    emptyDatabase();
    const bool saved = saveActiveAsLibrary(path);
    deleteDatabase(fresh, back);
    return saved ? true : fail();
}

// Collects the named footprints in a copy of the template and saves it once at the end. One name
// that is missing or cannot be copied stops the loop, and then no file is written.
bool writeLibraryOf(uint8_t source, const std::vector<std::string>& names, const std::string& templatePath,
                    const std::string& path) {
    const uint8_t back = GetActiveDatabase();
    if (templatePath.empty() || DbLoad(templatePath.c_str(), DbLoadDesign) != 1) {
        if (back)
            SetActiveDatabase(back);
        return false;
    }
    const uint8_t library = GetActiveDatabase();
    emptyDatabase();
    bool ok = true;
    for (const std::string& name : names) {
        // The lookup by name reads the active database, so the source has to be selected again on
        // each round.
        SetActiveDatabase(source);
        const int32_t footprint = findFootprintNoCase(name);
        if (footprint == 0 || DbCopyFootprint(source, footprint, library, 0) <= 0) {
            ok = false;
            break;
        }
    }
    SetActiveDatabase(library);
    ok = ok && saveActiveAsLibrary(path);
    deleteDatabase(library, back);
    return ok;
}

void LibrarySession::scanFootprints(const std::vector<int>& selected) {
    names_.clear();
    // The selection is kept so that promoteLibrary can repeat the same scan after a save.
    scanned_ = selected;
    std::vector<int> order = selected;
    std::sort(order.begin(), order.end());
    for (int i : order) {
        if (i < 0 || i >= static_cast<int>(libraries_.size()))
            continue;
        const std::string& path = libraries_[static_cast<size_t>(i)];
        ui_.status("Scanning library '" + path + "'...");
        // A library that cannot be read adds no names and does not stop the scan of the others.
        if (const auto names = libraryFootprintNames(path))
            for (const std::string& n : *names)
                names_.push_back({n, i});
    }
    // Libraries were scanned in index order and the sort is stable, so a name found in libraries 0
    // and 2 lists library 0 first.
    std::stable_sort(names_.begin(), names_.end(), [](const FootprintEntry& a, const FootprintEntry& b) {
        return upperCase(a.name) < upperCase(b.name);
    });
    ui_.status("All footprints scanned.");
}

bool LibrarySession::modified() const {
    if (!editing_)
        return false;
    // The check has to select the editing database, so the caller's is put back; this can be asked
    // at any moment without a visible switch.
    const uint8_t back = GetActiveDatabase();
    SetActiveDatabase(editing_);
    // The flag alone also follows the header's writes (the view's zoom, the extents): a change
    // is one the records show.
    const bool m = activeHeader().modified != 0 && (!unchanged_ || contentSignature() != *unchanged_);
    SetActiveDatabase(back);
    return m;
}

// Marking as unchanged takes a signature of the records as the baseline for modified(). Marking as
// changed drops the baseline, so the header flag alone decides. The baseline moves only if the
// editing database is active, so select it first.
void LibrarySession::markModified(bool m) {
    setModified(m);
    if (GetActiveDatabase() == editing_)
        unchanged_ = m ? std::nullopt : std::optional<std::string>(contentSignature());
}

void LibrarySession::setEditedModified(bool m) {
    if (!editing_)
        return;
    const uint8_t back = GetActiveDatabase();
    SetActiveDatabase(editing_);
    markModified(m);
    SetActiveDatabase(back);
}

// Replaces the editing database with a fresh template. Anything in it is lost, so callers ask
// about saving and call remember beforehand, and they must read editing_ again afterwards.
bool LibrarySession::loadTemplate(bool metric) {
    const std::string name = metric ? "template.met" : "template.imp";
    const uint8_t back = GetActiveDatabase();
    const std::string path = finder_(name);
    if (!path.empty() && DbLoad(path.c_str(), DbLoadDesign) == 1) {
        // The old database is deleted only once the new one is loaded, so after a failed load it
        // still exists and can be emptied instead.
        const uint8_t fresh = GetActiveDatabase();
        deleteDatabase(editing_, 0);
        SetActiveDatabase(fresh);
        // Compared before editing_ changes: if the old editing database was active its handle is
        // now gone, and the new one must take its place.
        const bool wasEditing = back == editing_;
        editing_ = fresh;
        markModified(false);
        SetActiveDatabase(wasEditing ? editing_ : back);
        return true;
    }
    if (back)
        SetActiveDatabase(back);
    ui_.info("Warning: Could not load " + name + ".\nUsing defaults.");
    SetActiveDatabase(editing_);
    // Without a template the present database is emptied and reused, keeping its own units
    // whatever `metric` asked for. The false result is a warning; editing can go on.
    emptyDatabase();
    markModified(false);
    SetActiveDatabase(back == 0 ? editing_ : back);
    return false;
}

// Places one component of the footprint at the datum of the active database, named after the
// footprint. The editing database must be active.
void LibrarySession::placeComponent(int32_t fp) {
    std::vector<uint8_t> comp(CompRec::size);
    const int32_t id = CompCreate();
    DbDefault(10, comp.data(), id);
    const DbRec h = activeHeader();
    setField(comp.data(), CompRec::name, NameCreate(footprintName(fp).c_str()));
    setField(comp.data(), CompRec::x, h.datumX);
    setField(comp.data(), CompRec::y, h.datumY);
    setField(comp.data(), CompRec::footprint, static_cast<int16_t>(fp));
    CompPut(id, comp.data());
}

// Puts a copy of the edited footprint on the undo stack, in a database of its own. False means
// there was nothing to copy or the copy failed, so callers must not undo in that case.
bool LibrarySession::remember() {
    constexpr size_t maxUndo = 20;
    SetActiveDatabase(editing_);
    const int32_t edited = editedFootprint();
    if (edited == 0)
        return false;
    // Whether the records changed, not the header's flag alone, which the view's zoom also sets:
    // an undo must not make an unchanged footprint one to be saved.
    const bool wasModified = modified();
    // The counter gives each copy a database name not used before in this session.
    const std::string copyName = "footprint undo " + std::to_string(++undoNames_);
    const uint8_t copy = copyFootprintIntoNewDatabase(editing_, edited, copyName.c_str());
    SetActiveDatabase(editing_);
    if (copy == 0)
        return false;
    undo_.push_back({copy, current_, currentName_, wasModified});
    // The 21st step pushes out the oldest, whose database is deleted with it.
    if (undo_.size() > maxUndo) {
        deleteDatabase(undo_.front().database, editing_);
        undo_.erase(undo_.begin());
    }
    return true;
}

// Takes the last step off the stack and rebuilds the editing database from it, together with the
// name, library and changed state it had.
bool LibrarySession::undo() {
    if (undo_.empty() || !editing_)
        return false;
    const UndoStep step = undo_.back();
    undo_.pop_back();
    SetActiveDatabase(step.database);
    // The units are read from the stored copy, so the template loaded next matches the footprint
    // coming back.
    const bool metric = (activeHeader().flags & DbFlagMetric) != 0;
    SetActiveDatabase(editing_);
    loadTemplate(metric);
    // The copy was made into an empty database, so its footprint has id 1. editing_ is read here,
    // after loadTemplate may have replaced it.
    const int32_t fp = DbCopyFootprint(step.database, 1, editing_, 0);
    deleteDatabase(step.database, editing_);
    if (fp <= 0)
        return false;
    placeComponent(fp);
    // Set after the component is placed; otherwise that new record would count as a change.
    markModified(step.modified);
    current_ = step.library;
    currentName_ = step.name;
    pickList_.clear();
    return true;
}

// Rebuilds the current footprint: the old one is remembered, then deleted, and the wizard fills
// the space. Zero means it was refused or nothing was made.
int LibrarySession::runWizard(const std::function<int()>& wizard) {
    if (!editing_ || !askSave())
        return 0;
    const bool kept = remember();
    SetActiveDatabase(editing_);
    if (const int32_t old = findFootprintNoCase(currentName_))
        deleteFootprint(old);
    const int created = wizard();
    SetActiveDatabase(editing_);
    if (!created && kept)
        undo(); // nothing was made: the footprint before comes back
    return created;
}

int LibrarySession::newFootprintByWizard(const std::string& typed, bool metric,
                                         const std::function<int()>& wizard) {
    std::string refusal;
    const std::string name = footprintNameOf(typed, refusal);
    if (name.empty()) {
        ui_.info(refusal);
        return 0;
    }
    if (!editing_ || !askSave())
        return 0;
    const bool kept = remember();
    const std::string before = currentName_;
    const int library = current_;
    loadTemplate(metric);
    SetActiveDatabase(editing_);
    // Name and library are set before the wizard runs, so it works on a session that already
    // describes the new footprint. -1 makes the first save ask for a library.
    current_ = -1;
    currentName_ = name;
    pickList_.clear();
    const int created = wizard();
    SetActiveDatabase(editing_);
    if (!created) {
        // undo brings back the footprint with its own name and library. Without a remembered step
        // only the old name and index are restored, and the fresh template stays.
        if (kept)
            undo();
        currentName_ = before;
        current_ = kept ? current_ : library;
    }
    return created;
}

// Does not ask about unsaved changes; the caller runs askSave first.
bool LibrarySession::loadFootprint(int library, const std::string& name) {
    if (!editing_ || library < 0 || library >= static_cast<int>(libraries_.size()))
        return false;
    const std::string& path = libraries_[static_cast<size_t>(library)];
    // Loaded into a separate database before the edited footprint is touched, so a failure here
    // leaves the editing as it was.
    const uint8_t scratch = DbLoadSymToNewDatabase(name.c_str(), path.c_str());
    if (scratch == 0) {
        ui_.info("Failed to load footprint.");
        return false;
    }
    // The result may be ignored: false means only that no undo step was added.
    remember();
    SetActiveDatabase(scratch);
    const bool metric = (activeHeader().flags & DbFlagMetric) != 0;
    SetActiveDatabase(editing_);
    loadTemplate(metric);
    const int32_t fp = DbCopyFootprint(scratch, 1, editing_, 0);
    deleteDatabase(scratch, editing_);
    if (fp > 0)
        placeComponent(fp);
    // Taken after the component is placed, so the baseline includes it and a newly loaded
    // footprint counts as unchanged.
    markModified(false);
    current_ = library;
    currentName_ = name;
    pickList_.clear();
    return fp > 0;
}

std::string footprintNameOf(const std::string& typed, std::string& refusal) {
    // Leading blanks go and the rest becomes upper case: "  so8" gives "SO8". For blanks alone,
    // find_first_not_of returns npos, min cuts it to the length and the name is empty. Trailing
    // blanks stay.
    const std::string name = upperCase(typed.substr(std::min(typed.size(), typed.find_first_not_of(" \t"))));
    if (name.empty())
        refusal = "A footprint name must be entered.";
    else if (name.size() > maxFootprintNameChars)
        refusal = "Footprint name is limited to 100 characters.";
    else
        refusal.clear();
    return refusal.empty() ? name : std::string();
}

// Builds a footprint, its component and its texts in a fresh template, with one pad if asked for.
// The name is checked before any question about saving, so a bad name costs nothing.
bool LibrarySession::newFootprint(const std::string& typed, bool metric, bool withPad) {
    std::string refusal;
    const std::string name = footprintNameOf(typed, refusal);
    if (name.empty()) {
        ui_.info(refusal);
        return false;
    }
    if (!askSave())
        return false;
    remember();
    loadTemplate(metric);
    SetActiveDatabase(editing_);
    if (LevFind("AST") <= 0 || LevFind("SST") <= 0) {
        ui_.info("The footprint template has no layers AST and SST for the footprint's texts.");
        return false;
    }
    current_ = -1;
    currentName_ = name;
    pickList_.clear();
    const DbRec h = activeHeader();
    // A pad needs a padstack beyond the protected ones. If the template has none, the footprint is
    // made without a pad even when one was requested.
    const bool pad = withPad && h.padstackCount > h.viaPadstackCount;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    const int32_t fp = SymCreate();
    DbDefault(8, sym.data(), pad ? 1 : 0);
    setField(sym.data(), SymRec::name, NameCreate(name.c_str()));
    setField(sym.data(), SymRec::padCount, static_cast<int16_t>(pad ? 1 : 0));
    if (pad) {
        uint8_t* p = element(sym.data(), SymRec::pads, 0);
        setField(p, SymPad::pinName, NameCreate("1"));
        setField(p, SymPad::x, 0);
        setField(p, SymPad::y, 0);
        // The first unprotected padstack: with 4 protected ones, the pad uses number 5.
        setField(p, SymPad::padstack, static_cast<int16_t>(h.viaPadstackCount + 1));
    }
    SymPut(fp, sym.data());
    std::vector<uint8_t> comp(CompRec::size);
    const int32_t c = CompCreate();
    DbDefault(10, comp.data(), c);
    setField(comp.data(), CompRec::name, NameCreate(name.c_str()));
    setField(comp.data(), CompRec::x, h.datumX);
    setField(comp.data(), CompRec::y, h.datumY);
    setField(comp.data(), CompRec::footprint, static_cast<int16_t>(fp));
    CompPut(c, comp.data());
    addFootprintTexts(LevFind("AST"), fp, true);
    addFootprintTexts(LevFind("SST"), fp, false);
    // The footprint without a pad becomes the unchanged baseline, so leaving it alone does not
    // bring up a question about saving.
    if (!withPad)
        markModified(false);
    return true;
}

// Writes the edited footprint into a library file. A negative libraryIndex means the library is
// not bound yet and should be bound on success. Each false return comes before the file is
// replaced.
bool LibrarySession::storeInto(const std::string& path, int libraryIndex, bool askReplace) {
    SetActiveDatabase(editing_);
    const int32_t edited = editedFootprint();
    if (edited == 0) {
        ui_.info("No symbol to save.");
        return false;
    }
    const bool metric = (activeHeader().flags & DbFlagMetric) != 0;
    // The name comes from the record, not from currentName_, so a rename has to reach the record
    // before this is called.
    const std::string name = footprintName(edited);
    {
        // The inner block ends the change before the library is scanned again below: its database
        // is deleted and its lock released at the closing brace.
        LibraryChange change(ui_, path);
        if (!change.open())
            return false;
        const bool libraryMetric = (activeHeader().flags & DbFlagMetric) != 0;
        if (metric != libraryMetric &&
            !ui_.askYesNo(
                metric ? "Attempting to save metric part into english database. Proceed with conversion?"
                       : "Attempting to save english part into metric database. Proceed with conversion?"))
            return false;
        const int32_t existing = findFootprintNoCase(name);
        if (existing && askReplace &&
            !ui_.askYesNo("Replace existing '" + name + "' in library\n'" + path + "'?"))
            return false;
        // The old footprint is removed only from the loaded copy, so if the next step fails the
        // file still holds it.
        if (existing)
            deleteFootprint(existing);
        if (DbCopyFootprint(editing_, edited, change.db(), 1) <= 0) {
            ui_.info("The footprint could not be copied into the library; the library was left as it was.");
            return false;
        }
        if (!change.save())
            return false; // the edited footprint stays changed, so nothing is lost
    }
    // markModified takes its baseline only from the active editing database, and the change has
    // just reactivated whichever one came before.
    SetActiveDatabase(editing_);
    markModified(false);
    // An index equal to the list's size is out of range on purpose; promoteLibrary takes it as
    // "bind this library".
    promoteLibrary(path, libraryIndex < 0 ? static_cast<int>(libraries_.size()) : libraryIndex);
    return true;
}

void LibrarySession::promoteLibrary(const std::string& path, int index) {
    if (index >= 0 && index < static_cast<int>(libraries_.size())) {
        // A bound library is scanned again with the last selection, so the list shows the saved
        // name and the pane's choice of libraries survives.
        scanFootprints(scanned_.empty() ? std::vector<int>{index} : scanned_);
        current_ = index;
    } else if (static_cast<int>(libraries_.size()) >= maxBoundLibraries) {
        ui_.info("A maximum of " + std::to_string(maxBoundLibraries) + " libraries is allowed.");
    } else {
        // The library goes to the front, which shifts all others; current_ is therefore set to 0
        // and the names are scanned afresh.
        std::vector<std::string> paths{path};
        paths.insert(paths.end(), libraries_.begin(), libraries_.end());
        rewriteList(paths);
        current_ = 0;
        scanFootprints({0});
    }
    if (editing_)
        SetActiveDatabase(editing_);
}

bool LibrarySession::saveFootprint() {
    if (currentName_.empty()) {
        ui_.info("No footprint to save.");
        return false;
    }
    // A new footprint has current_ at -1 and so goes to Save As.
    if (current_ < 0 || current_ >= static_cast<int>(libraries_.size()))
        return ui_.runSaveAs(*this);
    const std::string& path = libraries_[static_cast<size_t>(current_)];
    if (isOldFormatLibrary(path)) {
        // The footprint goes into the converted copy, which becomes the first bound library.
        const std::string converted = ui_.convertOldLibrary(path);
        return !converted.empty() && storeInto(converted, indexOf(converted), false);
    }
    return storeInto(path, current_, false);
}

// Checks the input, converts an old library if needed, renames the record and stores it.
// currentName_ and current_ change only after the store succeeded.
bool LibrarySession::saveFootprintAs(const std::string& typed, const std::string& chosenPath) {
    if (currentName_.empty()) {
        ui_.info("No footprint to save.");
        return false;
    }
    const std::string name = upperCase(typed.substr(std::min(typed.size(), typed.find_first_not_of(" \t"))));
    if (name.empty()) {
        ui_.info("A footprint name must be entered.");
        return false;
    }
    if (name.size() > maxFootprintNameChars) {
        ui_.info("Footprint name is limited to 100 characters.");
        return false;
    }
    if (chosenPath.empty()) {
        ui_.info("You must select a library to save in to.");
        return false;
    }
    if (FindDatabaseName(chosenPath.c_str())) {
        ui_.info("A database is loaded with the same name.");
        return false;
    }
    std::string libraryPath = chosenPath;
    if (isOldFormatLibrary(libraryPath)) {
        libraryPath = ui_.convertOldLibrary(libraryPath);
        if (libraryPath.empty())
            return false;
    }
    SetActiveDatabase(editing_);
    const int32_t edited = editedFootprint();
    const std::string before = edited ? footprintName(edited) : std::string();
    const auto rename = [&](const std::string& to) {
        std::vector<uint8_t> sym(SymRec::bufferSize);
        SymGet(edited, sym.data());
        setField(sym.data(), SymRec::name, NameCreate(to.c_str()));
        SymPut(edited, sym.data());
    };
    // A difference in case alone is not a rename: for "so8" and "SO8" the record keeps its
    // spelling.
    const bool renamed = edited && !sameNoCase(before, name);
    const bool wasModified = activeHeader().modified != 0;
    if (renamed)
        rename(name);
    if (!storeInto(libraryPath, indexOf(libraryPath), true)) {
        // Nothing was saved: the edited footprint keeps its name, so a later save cannot
        // replace the footprint the designer just declined to replace.
        if (renamed) {
            SetActiveDatabase(editing_);
            rename(before);
            markModified(wasModified);
        }
        return false;
    }
    currentName_ = name;
    // Looked up again because binding may have moved the list. If the list was full the library is
    // not bound, this is -1, and the next save asks for a library again.
    current_ = indexOf(libraryPath);
    return true;
}

// Asks first, then deletes the footprint from the file under its lock. After success the editing
// database is an empty template and no footprint is current.
bool LibrarySession::removeFootprint(int library, const std::string& name) {
    if (library < 0 || library >= static_cast<int>(libraries_.size()))
        return false;
    std::string path = libraries_[static_cast<size_t>(library)];
    if (!ui_.askYesNo("Are you sure you want to remove '" + name + "' from library\n'" + path + "'?"))
        return false;
    if (isOldFormatLibrary(path)) {
        path = ui_.convertOldLibrary(path);
        if (path.empty())
            return false;
    }
    {
        LibraryChange change(ui_, path);
        if (!change.open())
            return false;
        // Looked up in the file as it is now, since it may have changed after the list was
        // scanned.
        const int32_t id = findFootprintNoCase(name);
        if (id == 0) {
            ui_.info("The library no longer holds '" + name + "'.");
            return false;
        }
        deleteFootprint(id);
        if (!change.save())
            return false;
    }
    // Erased by library index before a converted copy is bound, because binding shifts the
    // indexes.
    names_.erase(
        std::remove_if(names_.begin(), names_.end(),
                       [&](const FootprintEntry& e) { return e.library == library && e.name == name; }),
        names_.end());
    if (indexOf(path) < 0) // the converted copy is bound first
        promoteLibrary(path, static_cast<int>(libraries_.size()));
    SetActiveDatabase(editing_);
    loadTemplate(false);
    pickList_.clear();
    currentName_.clear();
    return true;
}

// True means the caller may go on: nothing had changed, the user declined to save, or the save
// succeeded. False comes only from a save that was wanted and did not happen, so the caller must
// then leave the footprint alone.
bool LibrarySession::askSave() {
    if (!editing_ || !modified())
        return true;
    SetActiveDatabase(editing_);
    const int32_t edited = editedFootprint();
    if (edited == 0) {
        ui_.info("No symbol to save.");
        markModified(false);
        return true;
    }
    const std::string name = footprintName(edited);
    if (!ui_.askYesNo("Save changes to '" + name + "'?"))
        return true;
    // The record's name may differ from the session's after editing, and saveFootprint refuses an
    // empty current name, so it is brought into line first.
    currentName_ = name;
    return saveFootprint();
}

} // namespace pcb::fp
