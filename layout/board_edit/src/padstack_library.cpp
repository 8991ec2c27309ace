// Saving padstacks into a padstack library.
#include "pcb/board_edit/padstack_library.h"

#include "pcb/board_edit/padstack_commands.h"

#include "pcb/commands.h"
#include "pcb/file_commands.h"
#include "pcb/held_file_save.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/runtime_dialogs.h"

#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/file_names.h"
#include "boarddb/footprints.h"
#include "boarddb/ini.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include "platform/ini_file.h"
#include "platform/locks.h"
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

namespace pcb {

using namespace boarddb;
namespace fs = std::filesystem;

namespace {

// Saves the selected padstacks of the design into a padstack library file. PadstackSaveToLibrary
// lets the user pick or create the library, locks it and loads it as a second database beside the
// design. A first pass compares the padstacks and settles their names, a second copies them, and
// the file is then written. Database calls work on whichever database is active, so helpers that
// switch it must switch back. The libraries offered come from a section of the INI file, and the
// dialogs hand their results over through variables of this file.
constexpr char kSection[] = "PADSTACK_LIB";
constexpr int kPathMax = 512, kLibNameMax = 255, kLibMostPadstacks = 1000;
constexpr uint16_t kLibraryFlag = 0x10;

// Reads the header of the active database, design or library, so the caller must have the right
// one active.
DbRec activeHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

// The path the selection dialog chose; cleared when it opens.
std::string chosenPath;
// Set when a save starts; the clean-up returns to this database.
uint8_t designDb = 0;

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Gives the path SwFindFile resolves to, or an empty string when nothing is found or the path has
// 512 characters or more.
std::string found(const std::string& path) {
    if (path.empty() || path.size() >= size_t(kPathMax))
        return {};
    char out[FilePathMax + 1] = {};
    return SwFindFile(path.c_str(), out) ? std::string(out) : std::string();
}

// Loads the file as a database of its own and makes it active; false (the design active again)
// when it does not load.
bool loadAside(const std::string& path) {
    const uint8_t back = GetActiveDatabase();
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        SetActiveDatabase(back);
        return false;
    }
    return true;
}

// Deletes whichever database is active, so the one loaded aside must be active on entry; with the
// design active, the design would go.
void dropAside(uint8_t back) {
    DeleteActiveDatabase();
    SetActiveDatabase(back);
}

// The tests a library file passes before it is chosen: found, loadable, no board. The message
// of the first that fails, empty when all pass.
std::string libraryRefusal(const std::string& path, std::string& resolved) {
    resolved = found(path);
    if (resolved.empty())
        return "Cannot find library file.";
    const uint8_t back = GetActiveDatabase();
    if (!loadAside(resolved))
        return "Failed to load library file.";
    // The answer is kept in a variable because the header can no longer be asked once the database
    // is dropped. Any connection at all makes the file a board.
    const bool board = activeHeader().connCount != 0;
    dropAside(back);
    return board ? "Cannot save padstacks into a board file." : std::string();
}

// Compares without regard to case, so "Parts.llb" and "parts.llb" count as one entry. A failed
// write is only reported, and the library stays chosen.
void addToListOnce(const std::string& path) {
    for (const std::string& p : padstackLibraries())
        if (lower(p) == lower(path))
            return;
    if (!PadstackLibAddToList(path))
        UMessageInfo("The library was not added to the list: the program's INI file could not be written.");
}

// Closes the selection dialog as if OK had been pressed.
void closeWithOk() {
    // The press runs selectDialog again with the OK code, so chosenPath must be set before this
    // call.
    if (RuntimeDialog* d = currentDialog())
        DialogPress(*d, dlg::OkButton);
}

// Makes a library by loading a template, emptying it and saving it under the new path. The design
// must be active on entry, since its metric flag picks the template, and it is active again on
// return.
bool createLibrary(std::string& path) {
    const bool metric = (activeHeader().flags & DbFlagMetric) != 0;
    const std::string templ = found(metric ? "template.met" : "template.imp");
    if (templ.empty()) {
        UMessageInfo("Cannot find template file.");
        return false;
    }
    const uint8_t back = GetActiveDatabase();
    if (!loadAside(templ)) {
        UMessageInfo("Failed to load template file.");
        return false;
    }
    DbRec h = activeHeader();
    // Footprints go first, since their pads refer to padstacks by number. Both loops run
    // downwards, so a deletion cannot shift the ids still to be visited.
    for (int f = h.footprintCount; f >= 1; --f)
        SymDelete(f);
    h = activeHeader();
    // Via padstacks stay in the library: with 8 padstacks of which 3 are vias, ids 8 to 4 are
    // deleted.
    for (int p = h.padstackCount; p > h.viaPadstackCount; --p)
        ThruDelete(p);
    // The header is read again after the deletions; writing back the earlier copy would restore
    // the old counts.
    h = activeHeader();
    h.flags = uint16_t(h.flags | kLibraryFlag);
    // The file is saved only if the header was stored, and the template database is dropped in
    // either case.
    const bool saved = DbPut(&h) == 0 && DbSave(path.c_str(), DbSaveDesign) == 1;
    dropAside(back);
    if (!saved) {
        UMessageInfo("Failed to create new padstack library file.");
        return false;
    }
    return true;
}

// Handles OK, Create and Browse. A return of 0 after a message keeps the dialog open; Create and
// Browse also return 0 on success, because the OK pressed by closeWithOk is what ends the dialog.
int selectDialog(unsigned code) {
    using namespace padstacklibctl;
    if (code == dlg::Ok) {
        // A path already set comes from Create or Browse, which have made or tested the file, so
        // the text in the combo is not looked at.
        if (!chosenPath.empty())
            return 1;
        const std::string text = UDlgComboGetText(Library).substr(0, kPathMax);
        if (text.find_first_not_of(" \t") == std::string::npos) {
            UMessageInfo("Please select a library.");
            return 0;
        }
        std::string resolved;
        if (const std::string why = libraryRefusal(text, resolved); !why.empty()) {
            UMessageInfo(why);
            return 0;
        }
        // The text is stored as typed, not as resolved; PadstackSaveToLibrary resolves it again.
        chosenPath = text;
        return 1;
    }
    if (code == unsigned(Create)) {
        std::string path = UFileChoose(true, "Create New Padstack Library", "Library|*.llb", ".llb", "*.llb");
        if (path.empty())
            return 0;
        if (!createLibrary(path))
            return 0;
        addToListOnce(path);
        chosenPath = path;
        closeWithOk();
        return 0;
    }
    if (code == unsigned(Browse)) {
        const std::string path = UFileChoose(false, "Add Padstack Library", "Library|*.llb", ".llb", "*.llb");
        if (path.empty())
            return 0;
        std::string resolved;
        if (const std::string why = libraryRefusal(path, resolved); !why.empty()) {
            UMessageInfo(why);
            return 0;
        }
        addToListOnce(path);
        chosenPath = path;
        closeWithOk();
        return 0;
    }
    return 1;
}

bool runSelectDialog() {
    using namespace padstacklibctl;
    // A path left from an earlier run would make OK accept it without looking at the combo.
    chosenPath.clear();
    if (UDlgCreate(selectDialog, SelectDialog, "Save Padstacks - Select Library") != 1)
        return false;
    UDlgAddCombo(dlg::DropDown, Library, "Select Library:", 40, 8, 0, 1);
    UDlgAddButton(dlg::Push, Create, 0, 0, 1);
    UDlgSetLabel(Create, "C&reate...", Create);
    UDlgAddButton(dlg::Push, Browse, 1, 0, 1);
    UDlgSetLabel(Browse, "&Browse...", Browse);
    // first is -1 until a library is found, -2 once one is missing ahead of every found one, and
    // otherwise the item to preselect. If the first of three is missing, the other two are listed
    // as items 0 and 1 but neither is preselected.
    int first = -1, n = 0;
    for (const std::string& p : padstackLibraries()) {
        const std::string resolved = found(p);
        if (resolved.empty()) {
            if (n == 0)
                first = -2; // the default library is missing: nothing chosen
            continue;
        }
        UDlgComboAdd(Library, resolved, n);
        if (first == -1)
            first = n;
        ++n;
    }
    if (first >= 0)
        if (RuntimeDialog* d = currentDialog())
            if (DialogControl* c = DialogFind(*d, Library + 1); c && c->type == dlg::Combo) {
                c->selected = first;
                c->text = c->items[size_t(first)];
            }
    return UDlgRun() == 1 && !chosenPath.empty();
}

// The name dialog's state.
struct NameQuestion {
    std::string own;    // the padstack's name in the design
    std::string answer; // the name it is saved under
    // The database libraryHas searches. The dialog callback receives nothing but a code, so what
    // it needs travels in this variable.
    uint8_t library = 0;
} question;

// ThruFind searches the active database, so the library is made active for the call and the former
// one restored.
bool libraryHas(const std::string& name) {
    const uint8_t back = GetActiveDatabase();
    SetActiveDatabase(question.library);
    const bool has = ThruFind(name.c_str()) > 0;
    SetActiveDatabase(back);
    return has;
}

int nameDialog(unsigned code) {
    if (code != dlg::Ok)
        return 1;
    std::string text = UDlgGetText(padstacklibctl::NewName);
    // Only blanks at the end are removed; those in front stay part of the name.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty() || text.size() > size_t(kLibNameMax)) {
        UMessageInfo("Type a name of 1 to 255 characters.");
        return 0;
    }
    // The padstack's own name passes although the library has it: the user then saves under the
    // conflicting name on purpose.
    if (text != question.own && libraryHas(text)) {
        UMessageInfo("This is also a duplicate.  Please try another name.");
        return 0;
    }
    question.answer = text;
    return 1;
}

// Asks for the name a conflicting padstack is saved under; false when cancelled.
bool askNewName(const std::string& name, uint8_t library, std::string& answer) {
    question = {name, name, library};
    // The zeroed buffer ends the text, as copy adds no terminator. A name is cut to 253 characters
    // so that "_1" still fits in 255: "R60" is proposed as "R60_1", and NameIncr moves on from
    // there while the library has the name.
    char proposal[kLibNameMax + 2] = {};
    (name.substr(0, kLibNameMax - 2) + "_1").copy(proposal, kLibNameMax);
    for (int tries = 0; tries < 100000 && libraryHas(proposal); ++tries)
        NameIncr(proposal, kLibNameMax);
    if (UDlgCreate(nameDialog, padstacklibctl::NameDialog, "Padstack Already Exists") != 1)
        return false;
    UDlgAddLabel(0, padstacklibctl::Message,
                 "A Padstack named " + name + " already exists in the Padstack Library.", 0, 1);
    UDlgAddEdit(0, padstacklibctl::NewName, 0, 32, proposal, 0, 1);
    UDlgSetLabel(padstacklibctl::NewName, "Save New Padstack As:", padstacklibctl::NewName);
    if (UDlgRun() != 1)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's name alone.
    answer = question.answer;
    return true;
}

// The padstack as the library would hold it (layers mapped by name, lengths converted), so
// that it compares with the library's padstack of the name as DbCopyThru compares them.
std::vector<uint8_t> asInLibrary(uint8_t design, uint8_t library, const uint8_t* t) {
    std::vector<uint8_t> w(t, t + ThruRec::size);
    const uint8_t back = GetActiveDatabase();
    // Sets the conversion the ScaleBase calls below depend on, so it has to come before the loop.
    SetDatabaseConversion(design, library);
    SetActiveDatabase(library);
    for (int32_t l = 1, n = activeHeader().layerCount; l <= n && l < ThruRec::layerSlots; ++l) {
        uint8_t* pad = element(w.data(), ThruRec::pads, l);
        const int32_t s = MapTargetLevToSourceLev(library, l, design);
        // A library layer without a partner in the design gets an empty pad.
        if (s <= 0 || s >= ThruRec::layerSlots) {
            std::memset(pad, 0, ThruPad::size);
            continue;
        }
        // Pads are taken from t, not from the copy being changed. If library layers 2 and 3 map to
        // design layers 3 and 2, reading from w would find slot 2 already overwritten.
        std::memcpy(pad, element(t, ThruRec::pads, s), ThruPad::size);
        for (int32_t e = 0; e < 4; ++e)
            setField(pad, ThruPad::extent(e), ScaleBase(getField(pad, ThruPad::extent(e))));
        setField(pad, ThruPad::further, ScaleBase(getField(pad, ThruPad::further)));
    }
    SetActiveDatabase(back);
    return w;
}

// The padstacks of the selection, each once, in id order.
std::vector<int> selectedPadstacks() {
    // The set both removes duplicates and sorts. The count comes from the active header, so the
    // design must be active; ids beyond it, such as a padstack not yet committed, are left out.
    std::set<int> ids;
    AltView v{};
    const int count = activeHeader().padstackCount;
    for (int32_t p = AltGetDepth() > 0 ? AltGetMax() : 0; p > 0; --p)
        if (GetAltView(p, &v) && v.kind == DbKind::Thru && !(v.flags & kAltViewDelete) && v.id >= 1 && v.id <= count)
            ids.insert(v.id);
    return {ids.begin(), ids.end()};
}

void discardSelection() {
    if (AltGetDepth() > 0)
        AltPop(0);
}

} // namespace

std::vector<std::string> padstackLibraries() {
    std::vector<std::string> out;
    // The program's INI file, which the list is written to; BoardDb's reader without one.
    if (const auto ini = programIniPath()) {
        for (const std::string& key : platform::profile::keyNames(*ini, kSection)) {
            const std::string value = platform::profile::read(*ini, kSection, key, "");
            // An entry without a value uses its key as the path.
            out.push_back(value.empty() ? key : value);
        }
        return out;
    }
    // The first element carries the number of entries in its count field. The texts are copied
    // into strings before the section is freed.
    std::vector<IniEntry> section(size_t(IniSectionMax) + 1);
    ComIniGetProfileSection(kSection, section.data());
    for (int i = 0; i < section[0].count && i < IniSectionMax; ++i) {
        const IniEntry& e = section[size_t(i)];
        const char* entry = e.value && *e.value ? e.value : e.key;
        if (entry && *entry)
            out.emplace_back(entry);
    }
    ComIniFreeProfileSection(section.data());
    return out;
}

// Puts the path first in the list, which makes it the one the selection dialog proposes. The old
// entries are read before the section is removed and rewritten, and any that match the path apart
// from case are dropped.
bool PadstackLibAddToList(const std::string& path) {
    const auto ini = programIniPath();
    if (!ini)
        return false;
    std::vector<std::string> paths = {path};
    for (const std::string& p : padstackLibraries())
        if (lower(p) != lower(path))
            paths.push_back(p);
    return platform::profile::update(*ini, [&](platform::IniFile& f) {
        f.removeSection(kSection);
        std::set<std::string> keys;
        for (const std::string& p : paths) {
            std::string key = fs::path(p).stem().string();
            if (key.empty())
                key = "library";
            std::string unique = key;
            // Keys are file stems and must differ without regard to case: "a/parts.llb" and
            // "b/parts.llb" become "parts" and "parts_2".
            for (int k = 2; keys.count(lower(unique)); ++k)
                unique = key + "_" + std::to_string(k);
            keys.insert(lower(unique));
            if (!f.set(kSection, unique, p))
                return false;
        }
        return true;
    });
}

// Ends by discarding the top level of the selection, whether the save succeeded, failed or was
// cancelled. Nothing is copied into the library until all names are settled and the room is
// checked.
void PadstackSaveToLibrary() {
    if (!designOpen())
        return;
    designDb = GetActiveDatabase();
    if (!runSelectDialog()) {
        SetActiveDatabase(designDb);
        discardSelection();
        return;
    }
    SetActiveDatabase(designDb);
    // Clears the refusal marks before the records are read, so they do not end up in the library.
    PadstackClearMarks();
    const std::string path = found(chosenPath);
    if (path.empty()) {
        UMessageInfo("Failed to find library template.");
        discardSelection();
        return;
    }
    // Another program writing the library meanwhile would lose its change or ours.
    const auto lock = platform::FileLock::acquire(path);
    // The lock is taken before the file is loaded and held until the function returns, so the
    // contents saved over are those that were read.
    if (!lock) {
        UMessageInfo("The library '" + path + "' is being changed by another program. Nothing was saved; try again.");
        discardSelection();
        return;
    }
    // Collected while the design is still active, since the ids are checked against the active
    // header's count.
    const std::vector<int> ids = selectedPadstacks();
    if (!loadAside(path)) {
        UMessageInfo("Failed to load library file.");
        discardSelection();
        return;
    }
    const uint8_t library = GetActiveDatabase();
    // Every exit after the load goes through here. The library has to be active first because
    // dropAside deletes the active database.
    const auto finish = [&] {
        SetActiveDatabase(library);
        dropAside(designDb);
        discardSelection();
    };
    SetActiveDatabase(designDb);

    // First pass: the names the conflicting padstacks are saved under, asked in padstack order.
    struct Save {
        int id;
        std::vector<uint8_t> record;
        std::string name;
        bool isNew;
    };
    std::vector<Save> saves;
    int added = 0;
    for (const int id : ids) {
        std::vector<uint8_t> t(size_t(ThruRec::size), 0);
        AltGet(DbKind::Thru, id, t.data());
        const std::string name = NameStr(NameId(getField(t.data(), ThruRec::name)));
        const std::vector<uint8_t> image = asInLibrary(designDb, library, t.data());
        SetActiveDatabase(library);
        const int32_t there = ThruFind(name.c_str());
        // Three cases: no padstack of that name is new, an equal one passes without a question,
        // and a differing one is a conflict the user must name.
        const bool conflict = there > 0 && !ThruCompare(there, image.data());
        SetActiveDatabase(designDb);
        std::string saveAs = name;
        if (conflict && !askNewName(name, library, saveAs)) {
            finish();
            return;
        }
        added += there <= 0 || conflict;
        saves.push_back({id, t, saveAs, there <= 0 || conflict});
    }
    SetActiveDatabase(library);
    // With 990 padstacks in the library the room is 10; if 11 are to be added the whole save is
    // refused, not just the last one.
    const int room = kLibMostPadstacks - activeHeader().padstackCount;
    SetActiveDatabase(designDb);
    if (added > room) {
        UMessageInfo("The library holds " + std::to_string(kLibMostPadstacks - room) + " padstacks; " +
                     std::to_string(added) + " more do not fit. Nothing was saved.");
        finish();
        return;
    }
    // Second pass: every padstack into the library, the renamed ones under their new names.
    for (Save& s : saves) {
        // The new name is created while the design is active, because the record is handed to
        // DbCopyThru as one of the design's.
        if (s.name != NameStr(NameId(getField(s.record.data(), ThruRec::name))))
            setField(s.record.data(), ThruRec::name, int32_t(NameCreate(s.name.c_str())));
        DbCopyThru(designDb, s.record.data(), library, 1);
    }
    SetActiveDatabase(library);
    // Read after the copies, so the header written back has the counts they left.
    DbRec h = activeHeader();
    h.flags = uint16_t(h.flags | kLibraryFlag);
    const bool saved = DbPut(&h) == 0 && DbSaveHeld(*lock, DbSaveDesign) == 1;
    SetActiveDatabase(designDb);
    if (!saved)
        UMessageInfo("Failed to update '" + path + "'. Possibly write protected.");
    finish();
}

} // namespace pcb
