// The design file commands. Opening loads into a database of its own first, so the open design
// stays when the file does not load; saves report their real outcome, so closing and new do not
// drop edits after a failed save.
#include "pcb/file_commands.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/launch.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"
#include "pcb/route_grid.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/db_copy.h"
#include "boarddb/file_names.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"
#include "platform/paths.h"

#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

namespace pcb {
namespace {

namespace fs = std::filesystem;

FileState fileStateValue;
constexpr size_t kSaveDateAt = 956 - offsetof(DbRec, hostTexts);
constexpr int32_t kLibraryState = 0x10; // the database is a footprint library
// Design attributes (major kind 22) the post-save steps look at: the schematic view the design
// was made from, and the netlist it was updated from (its text the netlist's path).
constexpr uint8_t kDesignAttrKind = 22;
constexpr uint8_t kSchematicViewKey = 27;
constexpr int16_t kSchematicViewId = 100;
constexpr uint8_t kNetlistKey = 13;
constexpr int16_t kNetlistId = 1;

void setFileName(char* buffer, const std::string& text) {
    std::strncpy(buffer, text.c_str(), ArgNameSize - 1);
    buffer[ArgNameSize - 1] = 0;
}

std::string upperExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext.empty() ? ext : ext.substr(1);
}

void setTitle(const std::string& name) {
    fileStateValue.windowTitle = fileStateValue.programTitle + " -- " + name;
}

// Whether BoardDb has a database active (DbGet gives the defaults when none is).
bool haveActive() {
    return designOpen();
}

// The design loaded into a database of its own replaces the one that was open (`old`).
void dropDatabase(uint8_t old) {
    const uint8_t fresh = GetActiveDatabase();
    SetActiveDatabase(old);
    DeleteActiveDatabase();
    SetActiveDatabase(fresh);
}

void afterLoad() {
    // A tree a check built over the design open before (or over a design a program closed without
    // this file's commands) is not this design's.
    MzQTreeClose();
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    h.flags |= 0x20;
    DbPut(&h);
    DbRepair();
    CheckDuplicateBoardOutline();
    // Two drills drawn with one symbol make the drill drawing ambiguous: the designer is told
    // once, as the design opens.
    DbVerifyDrillSymbols();
    // The pours are filled anew (and what they join marked) once no duplicate free via is left.
    services().freeViaRemoveDuplicates();
    services().pourCacheClear();
    services().drillDrawingUpdate();
    DbGet(&h);
    h.modified = 0;
    DbPut(&h);
    // The pick distance is in the design's units: each design opened gets its own.
    SelectNextReset();
    SelectNextRadiusUpdate();
}

// Set in the header once a changed design is saved (BoardDb sets it too when a part is renamed
// or swapped, as it puts the attribute that records it).
constexpr uint16_t kChangedSinceNetlist = DbFlagAttrKey3;

// After a save of a changed design that came from a schematic: renamed or swapped parts must go
// back to the schematic before the netlist is applied again, which would undo them; a design
// updated from a netlist is asked about that netlist.
void postSaveCautions() {
    uint8_t a[boarddb::AttrRec::size] = {};
    if (AttrGet(kSchematicViewKey, kDesignAttrKind, kSchematicViewId, 0, a) == 1) {
        AttrSearch(boarddb::AttrKeyFlagged3, boarddb::DbKind::Comp, 0, 0);
        if (AttrNext(a) != 1)
            return;
        // Shown in batch runs too: a script that saves such a board is told as a designer is.
        const char batch = Flags ? Flags['b' - 'a'] : 0;
        if (Flags)
            Flags['b' - 'a'] = 0;
        UMessageInfo("Caution: Rename/swap properties are present on the PCB.\nBack annotate to your schematic "
                     "before running EcoEditor.");
        if (Flags)
            Flags['b' - 'a'] = batch;
        return;
    }
    if (AttrGet(kNetlistKey, kDesignAttrKind, kNetlistId, 0, a) == 1) {
        const int32_t name = boarddb::getField(a, boarddb::AttrRec::text);
        const char* netlist = name > 0 ? NameStr(NameId(name)) : nullptr;
        std::string question = engineText(31966);
        if (const size_t at = question.find("%s"); at != std::string::npos)
            question.replace(at, 2, netlist ? netlist : "");
        UAskYesNo(question);
    }
}

void postSave() {
    FileState& s = fileStateValue;
    s.currentDesignName = LoadFilename;
    setTitle(s.currentDesignName);
    UStatusShow(engineText(31920));
    DbRec h;
    DbGet(&h);
    const int m = h.modified;
    h.modified = 0;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The save date lies at byte 956 of the header, inside the texts kept for this program.
    const uint32_t date = uint32_t(((utc.tm_year + 1900) << 16) | ((utc.tm_mon + 1) << 8) | utc.tm_mday);
    for (int i = 0; i < 4; ++i)
        h.hostTexts[kSaveDateAt + i] = uint8_t(date >> (8 * i));
    if (m != 0)
        h.flags |= kChangedSinceNetlist;
    DbPut(&h);
    if (h.flags & kChangedSinceNetlist)
        postSaveCautions();
}

// Saves the whole design, or (LLB, LIB) a footprint library made from a copy of it; the open
// design is never changed by the conversion.
int FileSaveByType(bool library) {
    DbRec h;
    DbGet(&h);
    FileState& s = fileStateValue;
    if (!library)
        setFileName(LoadFilename, SaveFilename);
    if (s.previousSaveName != SaveFilename)
        services().stackupSaveAs(s.previousSaveName, SaveFilename);
    int r = 0;
    if (library) {
        const fs::path scratch = fs::temp_directory_path() / ("tsn-library-" + std::to_string(::getpid()) + ".qel");
        const uint8_t design = GetActiveDatabase();
        if (DbSave(scratch.string().c_str(), DbSaveDesign) != 1) {
            UMessageInfo("Unable to save scratch file: " + scratch.string() + "\n");
            return 0;
        }
        if (DbLoad(scratch.string().c_str(), DbLoadDesign) == 1) {
            DbFixupLibrary();
            DbRec lib;
            DbGet(&lib);
            lib.stateWord |= kLibraryState;
            DbPut(&lib);
            r = DbSave(SaveFilename, DbSaveDesign);
            DeleteActiveDatabase();
        }
        SetActiveDatabase(design);
        std::error_code ec;
        fs::remove(scratch, ec);
    } else {
        r = DbSave(SaveFilename, DbSaveDesign);
    }
    if (r == 1) {
        if (!library)
            postSave();
        return 1;
    }
    UMessageInfo(engineText(31944));
    SaveFilename[0] = 0;
    return 0;
}

} // namespace

FileState& fileState() {
    return fileStateValue;
}

void FileNew(const std::string& templ) {
    setTitle(engineText(31916));
    setFileName(LoadFilename, engineText(31917));
    fileStateValue.currentDesignName = LoadFilename;
    StratFilename[0] = SaveFilename[0] = 0;
    URestartMode();
    std::string path = templ;
    if (path.empty()) {
        char found[ArgNameSize] = {};
        if (SwFindFile("DEFAULT.QEL", found) == 1)
            path = found;
        else
            UMessageInfo(engineText(31972));
    }
    const bool had = haveActive();
    const uint8_t old = had ? GetActiveDatabase() : 0;
    if (!path.empty() && DbLoad(path.c_str(), DbLoadDesign) == 1) {
        if (had)
            dropDatabase(old);
    } else {
        if (had)
            DeleteActiveDatabase();
        CreateDatabase("untitled.qel");
        DbInit();
    }
    MzQTreeClose();
    DbRec h;
    DbGet(&h);
    h.drillChartPos[0] = h.drillChartPos[1] = 0;
    DbPut(&h);
    // The new design's drill chart is part of it as made: nothing is left to save.
    services().drillDrawingUpdate();
    // No fill of the design open before stays, and the template's own pours are filled for it.
    services().pourCacheClear();
    DbGet(&h);
    h.modified = 0;
    DbPut(&h);
    SelectNextReset();
    SelectNextRadiusUpdate();
}

int FileCommand() {
    SelectNextReset();
    if (LoadFilename[0] == 0) {
        if (!haveActive())
            FileNew({});
        return 0;
    }
    const bool had = haveActive();
    const uint8_t old = had ? GetActiveDatabase() : 0;
    if (DbLoad(LoadFilename, DbLoadDesign) != 1) {
        // The open design stays as it was.
        if (!platform::resolveIgnoringCase(platform::toNativePath(LoadFilename)))
            UMessageInfo(std::string("File '") + LoadFilename + "' was not found.");
        else
            UMessageInfo(engineText(31930));
        if (had)
            SetActiveDatabase(old);
        else
            FileNew({});
        return had ? 0 : 1;
    }
    if (had)
        dropDatabase(old);
    afterLoad();
    fileStateValue.currentDesignName = LoadFilename;
    setTitle(LoadFilename);
    URestartMode();
    return 1;
}

int FileStartupLoad() {
    FileState& s = fileStateValue;
    s.regression = {};
    URestartMode();
    s.gridDoubled = s.gridRestorePending = s.costRestorePending = 0;
    if (Flags['l' - 'a']) {
        FileNew({});
        return 1;
    }
    if (LoadFilename[0] == 0) {
        if (Flags['n' - 'a'])
            UMessageInfo("EcoEditor needs a board, a netlist and the name of the board it writes.");
        else
            FileCommand();
        return 1;
    }
    // The name as given, else with the design extension, each also ignoring case.
    std::optional<fs::path> found = platform::resolveIgnoringCase(platform::toNativePath(LoadFilename));
    if (!found && !fs::path(LoadFilename).has_extension())
        found = platform::resolveIgnoringCase(platform::toNativePath(std::string(LoadFilename) + s.designExtension));
    if (!found) {
        UMessageInfo(std::string("File '") + LoadFilename + "' was not found.\n");
        return 0;
    }
    setFileName(LoadFilename, found->string());
    const bool had = haveActive();
    const uint8_t old = had ? GetActiveDatabase() : 0;
    if (DbLoad(LoadFilename, DbLoadDesign) != 1) {
        UMessageInfo(engineText(31981));
        if (had)
            SetActiveDatabase(old);
        else
            FileNew({});
        return 0;
    }
    if (had)
        dropDatabase(old);
    s.designExtension = fs::path(LoadFilename).extension().string();
    s.currentDesignName = LoadFilename;
    SelectNextReset();
    SelectNextRadiusUpdate();
    if (Flags['e' - 'a'] && SaveFilename[0])
        setFileName(LoadFilename, SaveFilename);
    setTitle(LoadFilename);
    if (StratFilename[0]) {
        std::string strategy = StratFilename;
        if (!fs::path(strategy).has_extension())
            strategy += ".SF";
        if (DbLoad(strategy.c_str(), DbLoadStrategyFile) != 1) {
            UMessageInfo(engineText(31986));
            return 0;
        }
    }
    afterLoad();
    // Switch v is a regression run: its outcome is in the files it writes.
    if (Flags['v' - 'a']) {
        s.regression = RunRegressionScript(LoadFilename);
        return 0;
    }
    return 1;
}

namespace {
std::function<void()>& beforeSaveHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setBeforeSaveHook(std::function<void()> hook) {
    beforeSaveHook() = std::move(hook);
}

int FileSave() {
    if (!designOpen()) {
        UMessageInfo(engineText(31933));
        return 0;
    }
    if (beforeSaveHook())
        beforeSaveHook()();
    FileState& s = fileStateValue;
    s.previousSaveName = SaveFilename;
    const std::string before = SaveFilename;
    setFileName(SaveFilename, LoadFilename);
    const SaveType type = saveTypeOf(LoadFilename);
    DbRec h;
    DbGet(&h);
    h.stateWord &= ~kLibraryState;
    DbPut(&h);
    switch (type) {
    case SaveType::Strategy: {
        checkEnvironment();
        const int r = DbSave(SaveFilename, DbSaveStrategyFile);
        restoreEnvironment();
        if (r != 1)
            UMessageInfo(engineText(31961));
        setFileName(StratFilename, SaveFilename);
        return r == 1;
    }
    case SaveType::PostProcess:
    case SaveType::Colours: {
        const int r = DbSave(SaveFilename, type == SaveType::PostProcess ? DbSavePostProcess : DbSaveColourScheme);
        if (r != 1)
            UMessageInfo(std::string("Unable to save ") + SaveFilename + ".");
        return r == 1;
    }
    case SaveType::Apertures: {
        std::string path = SaveFilename;
        const int r = services().aperturesWriteList(path);
        setFileName(SaveFilename, before);
        if (r == EngineServices::NotAvailable)
            UMessageInfo("The aperture list cannot be written: the photoplot outputs are not available.");
        else if (r != 1)
            UMessageInfo("Unable to save " + path + ".");
        return r == 1;
    }
    case SaveType::Library:
    case SaveType::Design:
        break;
    }
    return FileSaveByType(type == SaveType::Library);
}

SaveType saveTypeOf(const std::string& path) {
    const std::string ext = upperExtension(path);
    if (ext == "LLB" || ext == "LIB")
        return SaveType::Library;
    if (ext == "SF")
        return SaveType::Strategy;
    if (ext == "PPS")
        return SaveType::PostProcess;
    if (ext == "COL")
        return SaveType::Colours;
    if (ext == "APP")
        return SaveType::Apertures;
    return SaveType::Design;
}

int FileMaybeSave() {
    DbRec h;
    DbGet(&h);
    if (!h.initialised || !h.modified)
        return 1;
    if (Flags['b' - 'a'] || Flags['h' - 'a']) {
        checkEnvironment();
        const int r = FileSave();
        restoreEnvironment();
        return r == 1;
    }
    if (Flags['w' - 'a'])
        return 1;
    h.flags |= 0x4;
    DbPut(&h);
    const int answer = host().messageBox(BoxKind::YesNo, std::string(LoadFilename) + engineText(31921),
                                         fileStateValue.programTitle);
    if (answer != 1)
        return 1;
    checkEnvironment();
    const int r = FileSave();
    restoreEnvironment();
    return r == 1;
}

int FileImportAsNew(const std::function<void()>& import, const std::function<int()>& offerToSave) {
    checkEnvironment();
    const bool had = haveActive();
    const uint8_t old = had ? GetActiveDatabase() : 0;
    // Nothing of the open design stays held by a tool while another database is built.
    URestartMode();
    import();
    if (!haveActive() || (had && GetActiveDatabase() == old)) {
        // Cancelled, failed, or merged into the open design, which stays open under its name.
        if (had)
            SetActiveDatabase(old);
        restoreEnvironment();
        return 0;
    }
    if (had) {
        // The open design's changes are offered for saving before it closes; a refusal keeps it.
        const uint8_t fresh = GetActiveDatabase();
        SetActiveDatabase(old);
        if ((offerToSave ? offerToSave() : FileMaybeSave()) != 1) {
            SetActiveDatabase(fresh);
            DeleteActiveDatabase();
            SetActiveDatabase(old);
            restoreEnvironment();
            return 0;
        }
        SetActiveDatabase(fresh);
        dropDatabase(old);
    }
    FileState& s = fileStateValue;
    s.gridDoubled = s.fatMap = 0;
    s.gridRestorePending = s.costRestorePending = 0;
    setTitle(engineText(31916));
    setFileName(LoadFilename, engineText(31917));
    s.currentDesignName = LoadFilename;
    StratFilename[0] = SaveFilename[0] = 0;
    afterLoad();
    SelectNextReset();
    DbRec h;
    DbGet(&h);
    h.modified = 1;
    DbPut(&h);
    URestartMode();
    return 1;
}

int FileLoadByExtension() {
    const std::string name = LoadFilename;
    host().notifyPanes(cmd::Cancel);
    const std::string ext = upperExtension(name);
    int result = 1;
    if (ext == "SF") {
        URestartMode();
        if (DbLoad(name.c_str(), DbLoadStrategyFile) != 1) {
            UMessageInfo("Unable to load strategy");
            result = 0;
        } else {
            setFileName(StratFilename, name);
        }
    } else if (ext == "QEL" || ext == "TPL" || ext == "TCH") {
        int copy = 0;
        if (ext == "QEL")
            copy = batchRun() ? 1
                              : UAskYesNo("If any components on the board you're loading have the same reference "
                                          "designator as an existing component, do you want to make a copy or update "
                                          "the existing comp?\nAnswer YES for copy.           Answer NO for update.");
        URestartMode();
        if (DbLoad(name.c_str(), copy ? DbLoadBoardCopy : DbLoadBoardMerge) != 1) {
            UMessageInfo(engineText(31983));
            result = 0;
        } else {
            services().pourCacheClear();
        }
    } else if (ext == "COL" || ext == "PPS") {
        // A post-process set-up that fails to load stops here: the reports already there stay.
        if (DbLoad(name.c_str(), ext == "COL" ? DbLoadColourScheme : DbLoadPostProcess) != 1) {
            UMessageInfo("Unable to load " + name + ".");
            result = 0;
        } else {
            URestartMode();
        }
    } else if (ext == "APP") {
        const int r = services().aperturesReadList(name);
        if (r == EngineServices::NotAvailable) {
            UMessageInfo("The aperture list cannot be read: the photoplot outputs are not available.");
            result = 0;
        } else {
            if (r != 1)
                UMessageInfo("Errors reading " + name + ".  See \"LAYOUT.LOG\" for details.");
            URestartMode();
        }
    } else {
        UMessageInfo("Please choose a file name with extention\n*.sf, *.tpl, *.tch, *.qel, *.pps, *.col, or *.app.");
    }
    setFileName(LoadFilename, name);
    return result;
}

int FileRevert() {
    if (!designOpen() || LoadFilename[0] == 0)
        return 0;
    return FileCommand();
}

fs::path designCopyFolder() {
    std::error_code ec;
    const std::string& name = fileStateValue.currentDesignName;
    if (!name.empty()) {
        const fs::path design = fs::absolute(platform::toNativePath(name), ec);
        if (!ec && fs::is_regular_file(design, ec))
            return design.parent_path();
    }
    char work[513] = {};
    GetWorkFolder(work);
    if (work[0])
        return fs::absolute(work, ec);
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    return fs::current_path(ec);
}

int backupDesign() {
    // BoardDb writes the copies into the folder the design names, else the current one: the
    // current folder is the copies' folder for the write, and what it was afterwards.
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    const fs::path folder = designCopyFolder();
    bool moved = false;
    if (!ec && folder != before) {
        fs::current_path(folder, ec);
        moved = !ec;
    }
    const int r = DbBackup();
    if (moved)
        fs::current_path(before, ec);
    return r;
}

int FileBackup() {
    if (!designOpen())
        return 0;
    const int r = backupDesign();
    if (r != 1)
        UMessageInfo("Unable to save the backup of " + std::string(LoadFilename) + ".");
    return r;
}

namespace {

// The name a file dialog starts at: `name`, else `other` without its extension, with `ext`
// added when the last component has none.
std::string proposedName(const char* name, const char* other, const std::string& ext) {
    std::string p = name[0] ? name : PathReplaceExtension(other, "");
    if (!p.empty() && !fs::path(p).has_extension())
        p += ext;
    return p;
}

// A chosen name that BoardDb's name buffers cannot hold is refused rather than cut short.
bool fitsNameBuffer(const std::string& chosen) {
    if (chosen.size() < size_t(ArgNameSize))
        return true;
    UMessageInfo("The file name is too long (at most " + std::to_string(ArgNameSize - 1) + " characters):\n" + chosen);
    return false;
}

} // namespace

std::string PathReplaceExtension(const std::string& path, const std::string& ext) {
    if (path.empty())
        return path;
    return fs::path(path).replace_extension().string() + ext;
}

int UFileOpenDialog(const std::string& title, const std::string& filter, const std::string& ext) {
    const std::string chosen =
        host().fileDialog(false, title, filter, ext, proposedName(LoadFilename, SaveFilename, ext));
    if (chosen.empty() || !fitsNameBuffer(chosen))
        return 0;
    setFileName(LoadFilename, chosen);
    return 1;
}

int UFileSaveDialog(const std::string& title, const std::string& filter, const std::string& ext) {
    if (batchRun())
        return 1;
    std::string chosen =
        host().fileDialog(true, title, filter, ext, proposedName(SaveFilename, LoadFilename, ext));
    // A name typed without an extension gets the dialog's own.
    if (!chosen.empty() && !fs::path(chosen).has_extension())
        chosen += ext;
    if (chosen.empty() || !fitsNameBuffer(chosen))
        return 0;
    setFileName(SaveFilename, chosen);
    return 1;
}

std::string UFileChoose(bool save, const std::string& title, const std::string& filter, const std::string& ext,
                        const std::string& proposal) {
    char* name = save ? SaveFilename : LoadFilename;
    const std::string kept = name;
    setFileName(name, proposal);
    const int chosen = save ? UFileSaveDialog(title, filter, ext) : UFileOpenDialog(title, filter, ext);
    const std::string path = chosen == 1 ? std::string(name) : std::string();
    setFileName(name, kept);
    return path;
}

void checkEnvironment() {
    FileState& s = fileStateValue;
    if (s.gridDoubled == 1 && designOpen()) {
        DbRec h;
        DbGet(&h);
        h.gridDiv /= 2;
        DbPut(&h);
        s.gridDoubled = 0;
        s.gridRestorePending = 1;
    }
}

void restoreEnvironment() {
    FileState& s = fileStateValue;
    if (s.gridRestorePending == 1 && designOpen()) {
        DbRec h;
        DbGet(&h);
        h.gridDiv *= 2;
        DbPut(&h);
        s.gridDoubled = 1;
        s.gridRestorePending = 0;
    }
}

int UFileCommand(int command, const std::string& data) {
    checkEnvironment();
    int r = 1;
    switch (command) {
    case filecmd::Open:
        r = FileCommand();
        if (r == 0)
            restoreEnvironment();
        else
            fileStateValue.gridRestorePending = fileStateValue.costRestorePending = 0;
        return r;
    case filecmd::Save:
        r = FileSave();
        break;
    case filecmd::LoadByExtension:
        r = FileLoadByExtension();
        break;
    case filecmd::RunEco:
        if (FileMaybeSave() == 0) {
            restoreEnvironment();
            return 0;
        }
        if (engine().currentWindow)
            uigraph_initMenu(cmd::Cancel);
        if (!designOpen())
            FileNew({});
        fileStateValue.gridRestorePending = fileStateValue.costRestorePending = 0;
        return 1;
    case filecmd::New:
        if (FileMaybeSave() != 1) {
            restoreEnvironment();
            return 0;
        }
        FileNew(data);
        break;
    case filecmd::Revert:
        r = FileRevert();
        break;
    case filecmd::Backup:
        r = FileBackup();
        break;
    default:
        host().setStatusText("Unknown file command " + std::to_string(command));
        r = 0;
        break;
    }
    restoreEnvironment();
    return r;
}

} // namespace pcb
