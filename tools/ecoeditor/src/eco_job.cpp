// The EcoEditor job: prepares the files, reads file B, maps and merges it into board A,
// reconnects, and saves the merged board when no error was counted. Board A is loaded as the
// working copy and its file is never written: after a failure, a discard or a cancel the
// working copy is simply closed.
#include "ecoeditor/eco_job.h"
#include "ecoeditor/report_host.h"

#include "eco_connection_ends.h"
#include "eco_free_vias.h"
#include "eco_steps.h"
#include "recent_sessions.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_names.h"
#include "boarddb/font.h"
#include "boarddb/free_vias.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"

#include "platform/atomic_file.h"
#include "toolshell/command_line.h"
#include "toolshell/file_dialogs.h"
#include "toolshell/tool_shell.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// The design attribute that names the netlist a board was last updated from.
constexpr uint8_t NetlistAttributeKey = 13;
constexpr uint8_t NetlistAttributeMajor = 22;

// Design flags the job sets and clears.
constexpr uint16_t FlagsBoardLoaded = 0x0600; // A was loaded into the working copy
constexpr uint16_t FlagMerged = 0x0010;       // set before a merged board is saved
// Both bits, 0x1000 and 0x2000, are cleared on the working copy's corners before file B is read,
// so the merge starts with neither set.
constexpr uint16_t CornerFlagsFromFreeVias = 0x3000;

constexpr int32_t FontMissingCode = 520509;

// Thrown by ecoCancelCheck and caught in EcoJobRun::run. It carries no data, because cancel()
// finds what has to be undone in the job's own state.
struct EcoCancelled {};

// Call it between steps only: the throw abandons the rest of prepareAndMerge, and the working copy
// is then dropped as it stands.
void ecoCancelCheck() {
    if (toolshell::AskInterrupt() != 0)
        throw EcoCancelled{};
}

// An information box (caption "QelECO"); in batch runs and without a user, a line on stderr.
void ecoBox(const EcoJobState& job, EcoJobResult& result, const std::string& text) {
    // The text is kept in the result before it is shown, so the caller of runEcoJob has it in
    // batch runs too. When several boxes appear, the last text stays.
    result.message = text;
    if (job.sw.batch || !toolshell::currentHost().canAskUser())
        std::fprintf(stderr, "QelECO: %s\n", text.c_str());
    else
        toolshell::UMessageInfo(text.c_str());
}

// The header is read and written back whole, so its other fields keep their values. Clearing comes
// after setting: a bit named in both arguments ends up clear.
void setDesignFlags(uint16_t set, uint16_t clear) {
    DbRec h{};
    DbGet(&h);
    h.flags = uint16_t((h.flags | set) & ~clear);
    DbPut(&h);
}

// Visits connections 1 to connCount and writes back just the records that changed. A corner with
// flags 0x3001 becomes 0x0001; one with 0x0001 is left alone.
void clearCornerFlags() {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        bool changed = false;
        // The stored count is capped at the size of the corner array, so a larger number in a
        // record cannot take the loop past the buffer.
        const int32_t n = std::min<int32_t>(getField(conn.data(), boarddb::ConnRec::cornerCount),
                                            boarddb::ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = element(conn.data(), boarddb::ConnRec::corners, i);
            const uint16_t f = getField(c, boarddb::ConnCorner::flags);
            if (f & CornerFlagsFromFreeVias) {
                setField(c, boarddb::ConnCorner::flags, uint16_t(f & ~CornerFlagsFromFreeVias));
                changed = true;
            }
        }
        if (changed)
            ConnPut(id, conn.data());
    }
}

// Expects the full path that chooseFileB makes. The record holds the name id from NameCreate, not
// the text itself, and its other fields stay zero.
void putNetlistAttribute(const std::string& fileB) {
    uint8_t rec[boarddb::AttrRec::size] = {};
    setField(rec, boarddb::AttrRec::key, NetlistAttributeKey);
    setField(rec, boarddb::AttrRec::majorKind, NetlistAttributeMajor);
    setField(rec, boarddb::AttrRec::text, int32_t(NameCreate(fileB.c_str())));
    AttrPut(rec);
}

// The extension is given with its dot: "out/main.lis" and ".ERR" give "out/main.ERR".
std::string replaceExtension(std::string path, const char* extension) {
    toolshell::UStripExtension(path);
    return path + extension;
}

// One object serves one run. It keeps a reference to the caller's file names, so these must
// outlive it. Every way out of prepareAndMerge, by return or by cancel, passes through
// closeWorkingCopy; a new early return has to do the same, or the board stays open.
class EcoJobRun {
public:
    EcoJobRun(const EcoJobFiles& files, EcoSwitches sw) : files_(files) {
        // Attribute mode implies overriding attributes, whether or not that switch was given. The
        // rest of the job reads the adjusted copy in job_.sw.
        if (sw.attributeMode)
            sw.overrideAttributes = true;
        job_.sw = sw;
    }

    EcoJobResult run() {
        // A fatal error of the library ends the process: the report and error files then say
        // so, rather than ending after their headers.
        toolshell::setJobAbortStep([this](std::string_view fatalLine) {
            // Until prepareAndMerge has opened the report there are no files to finish.
            if (!job_.report.isOpen())
                return;
            job_.report.error("ERROR: " + std::string(fatalLine) + "\n");
            job_.report.closeFailed();
            job_.report.write();
        });
        try {
            prepareAndMerge();
        } catch (const EcoCancelled&) {
            cancel();
        }
        // The step holds a pointer to this object, so it is removed before the object goes away.
        // Left in place, a later fatal error would call into freed memory.
        toolshell::setJobAbortStep({});
        result_.errors = job_.report.errors();
        return result_;
    }

private:
    // 0 when a name was not given and the dialog was cancelled.
    bool chooseFileA() {
        std::string a = files_.boardA;
        if (a.empty()) {
            const char* title = job_.sw.attributeMode ? "File A (new design with unattributed nets)"
                                                      : "File A (original design file)";
            if (toolshell::UFileOpenDialog(title, "Binary|*.qel|Template|*.tpl;*.tch", ".qel") != 1)
                return false;
            // The dialog leaves its answer in the global LoadFilename. It is copied at once,
            // because the dialog for file B uses the same buffer.
            a = LoadFilename;
        }
        toolshell::UAppendExtension(a, ".qel");
        job_.fileA = a;
        return true;
    }

    // Call it after chooseFileA: a leading &PATH stands for the folder of board A. With A at
    // /work/main.qel, "&PATH/new.mnl" becomes /work/new.mnl.
    bool chooseFileB() {
        std::string b = files_.netlistB;
        if (b.empty()) {
            // In these two modes B is another board rather than a netlist, so the dialog offers no
            // *.mnl files and defaults to .qel.
            const bool board = job_.sw.textObstacleMode || job_.sw.attributeMode;
            const char* title = job_.sw.textObstacleMode
                                    ? (job_.sw.attributeMode ? "File B (old design with attributed nets)"
                                                             : "File B (additional text and obstacles)")
                                    : (job_.sw.attributeMode ? "File B (old design with attributed nets)"
                                                             : "File B (new netlist)");
            const char* filter = board ? "Binary|*.qel|Template|*.tpl;*.tch"
                                       : "NetList|*.mnl|Binary|*.qel|Template|*.tpl;*.tch";
            if (toolshell::UFileOpenDialog(title, filter, board ? ".qel" : ".mnl") != 1)
                return false;
            b = LoadFilename;
        }
        if (b.starts_with("&PATH")) {
            const std::filesystem::path folder = std::filesystem::path(job_.fileA).parent_path();
            std::string rest = b.substr(5);
            // The leading separators must go, because joining a folder with a rooted path drops
            // the folder: "/work" / "/new.mnl" would give "/new.mnl".
            while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
                rest.erase(rest.begin());
            b = (folder / rest).string();
        }
        toolshell::UAppendExtension(b, ".mnl");
        // The board names its netlist by full path, whatever folder the job ran in.
        job_.fileB = std::filesystem::absolute(b).lexically_normal().string();
        return true;
    }

    bool chooseReport() {
        std::string r = files_.report;
        // &FILE stands for the name of board A with its extension, which is replaced below: for
        // main.qel, "&FILE" gives main.LIS and main.ERR. Only the first &FILE is replaced.
        if (const size_t at = r.find("&FILE"); at != std::string::npos)
            r.replace(at, 5, job_.fileA);
        if (r.empty()) {
            if (toolshell::UFileSaveDialog("Output report", "Listing|*.lis", ".lis") != 1)
                return false;
            r = SaveFilename;
        }
        job_.reportPath = replaceExtension(r, ".LIS");
        job_.errorPath = replaceExtension(r, ".ERR");
        return true;
    }

    // The working copy of A (or an empty design in footprint-list mode); false after its box.
    bool loadBoardA() {
        if (job_.sw.footprintList) {
            CreateDatabase("untitled.qel");
            DbInit();
        } else if (DbLoad(job_.fileA.c_str(), DbLoadDesign) != 1) {
            ecoBox(job_, result_, ecoFormat("Cannot load file A %s.", job_.fileA.c_str()));
            return false;
        }
        // Set before the cancel check, so that a cancel at that point still deletes the database
        // just made.
        workingCopyOpen_ = true;
        ecoCancelCheck();
        setDesignFlags(FlagsBoardLoaded, 0);
        return true;
    }

    // The order matters: names are settled before the report opens, the report is open before any
    // step writes to it, and file B is read before it is mapped and merged. Nothing reaches the
    // output file before saveOutput.
    void prepareAndMerge() {
        char fontPath[FilePathMax + 2] = {};
        if (SwFindFile("Layout.fnt", fontPath) != 1)
            toolshell::UFatalError(FontMissingCode, "Cannot find LAYOUT.FNT");
        FontInit(fontPath);
        if (job_.sw.noMergeConnViews)
            bDontMergeConnViews = 1;
        EcoReadGlobals(job_);

        // The chain stops at the first refusal. It also fixes the order: B's name may need A's
        // folder, and the report's name may need A's file name.
        if (!chooseFileA() || !loadBoardA() || !chooseFileB() || !chooseReport())
            return closeWorkingCopy();
        if (!job_.report.open(job_.reportPath, job_.errorPath, std::filesystem::absolute(job_.fileA).string(),
                              std::filesystem::absolute(job_.fileB).string())) {
            ecoBox(job_, result_, ecoFormat("Cannot open report file \"%s\"", job_.reportPath.c_str()));
            return closeWorkingCopy();
        }
        result_.reportPath = job_.reportPath;
        result_.errorPath = job_.errorPath;
        // This changes the working copy alone, so the attribute reaches a file only if the merged
        // board is saved.
        if (!job_.sw.textObstacleMode && !job_.sw.footprintList)
            putNetlistAttribute(job_.fileB);
        // An empty name means that no map is wanted. A name that was given but cannot be loaded
        // ends the job, rather than merging without the map.
        if (!files_.footprintMap.empty() &&
            (!std::filesystem::exists(files_.footprintMap) || !job_.footprintMap.load(files_.footprintMap))) {
            ecoBox(job_, result_, ecoFormat("Cannot load file  %s.", files_.footprintMap.c_str()));
            return closeWorkingCopy();
        }
        EcoBuildLibraryIndex(job_);
        ecoCancelCheck();
        if (DbOpenFile(job_.fileB.c_str(), 'r') != 1) {
            ecoBox(job_, result_, ecoFormat("Unable to open: %s", job_.fileB.c_str()));
            return closeWorkingCopy();
        }

        clearCornerFlags();
        job_.report.line("If \"*EOF*\" immediately follows, no changes were made\n");
        if (job_.sw.overrideCoords)
            job_.report.line("Overriding all component coordinates\n");

        // The result is kept and looked at after the boxes are shown, so messages from a failed
        // read still reach the user.
        const int32_t read = EcoReadFileB(job_);
        showStepBoxes();
        if (job_.sw.footprintList)
            return finishFootprintList();

        bool ok = read == 1;
        // Each step runs only if those before it returned 1. The comma puts the cancel check
        // inside the short circuit, so after a failure no further check is made and the run ends
        // as failed, not as cancelled.
        ok = ok && (ecoCancelCheck(), EcoFreeViasToRegular(job_) == 1);
        ok = ok && (ecoCancelCheck(), EcoMapFiles(job_) == 1);
        ok = ok && (ecoCancelCheck(), MergeAB(job_) == 1);
        showStepBoxes();
        // In text-obstacle and attribute modes the connections are not merged, and skipping the
        // step counts as success.
        ok = ok && (job_.sw.textObstacleMode || job_.sw.attributeMode || MergeConn(job_) == 1);
        if (ok) {
            // The last point where the user can interrupt. From here on, the way to drop the
            // result is to discard it at the report or to cancel the save dialog.
            ecoCancelCheck();
            // The note is taken before EcoDeleteUnused runs, while the board still holds whatever
            // that step removes.
            EcoNoteFreeViaNets(job_);
            EcoDeleteUnused(job_);
            EcoRestoreFreeVias(job_);
            EcoSnapConnectionEnds();
            EcoMoveFanoutVias(job_);
        }
        if (ok)
            job_.report.closeCompleted();
        else
            job_.report.closeFailed();
        const bool reportWritten = job_.report.write();
        const int32_t errors = job_.report.errors();
        // Both tests are needed: a step can count an error and still return 1. EcoMapFiles does so
        // when the via counts differ, and that board must not be saved.
        if (!ok || errors > 0) {
            closeWorkingCopy();
            ecoBox(job_, result_,
                   errors == 1 ? std::string("Unable to complete ECO because of 1 error.  Unable to save file.")
                               : ecoFormat("Unable to complete ECO because of %d errors.  Unable to save file.",
                                           int(errors)));
            // The report is shown with only "Discard this ECO" to press.
            if (!job_.sw.batch)
                EcoShowReport(job_.reportPath, true);
            return;
        }
        // Batch runs ask nothing and go straight on to saving. Otherwise any answer but 1 drops
        // the merge and marks the result as discarded.
        if (!job_.sw.batch && EcoShowReport(job_.reportPath, false) != 1) {
            result_.discarded = true;
            return closeWorkingCopy();
        }
        // A report that could not be written does not stop the save; it is noted on stderr.
        if (!reportWritten)
            std::fprintf(stderr, "QelECO: the report %s could not be written\n", job_.reportPath.c_str());
        saveOutput();
    }

    // Called after reading and again after merging. Emptying the list keeps the first boxes from
    // being shown twice.
    void showStepBoxes() {
        for (const std::string& box : job_.boxes)
            ecoBox(job_, result_, box);
        job_.boxes.clear();
    }

    // Nothing was merged in this mode, so the empty design is dropped and just the list text is
    // written. Without an output name no file is made, and the result is still 1.
    void finishFootprintList() {
        job_.report.closeCompleted();
        job_.report.write();
        bool written = true;
        if (!files_.output.empty())
            written = platform::writeFileAtomically(files_.output, job_.footprintListText);
        closeWorkingCopy();
        result_.outputPath = files_.output;
        result_.result = written ? 1 : 0;
    }

    void saveOutput() {
        std::string out = files_.output;
        if (out.empty()) {
            // The proposed name comes from the report: main.LIS gives main.qel. It is put into
            // SaveFilename so that the dialog can start from it.
            out = replaceExtension(job_.reportPath, ".qel");
            if (!storeFileName(out) ||
                toolshell::UFileSaveDialog("Merged Output Binary", "Binary|*.qel", ".qel") != 1)
                return closeWorkingCopy();
            out = SaveFilename;
        }
        toolshell::UAppendExtension(out, ".qel");
        DbCalcMinMax(0, 0);
        DbShift();
        CompAutoSpread();
        DbRec h{};
        // Read after the three calls above: a header copied earlier would undo, when put back,
        // whatever they changed in it.
        DbGet(&h);
        h.flags = uint16_t((h.flags | FlagMerged) & ~DbFlagAttrKey3);
        h.modified = 0;
        h.initialised = 1;
        DbPut(&h);
        if (DbSave(out.c_str(), DbSaveDesign) != 1) {
            ecoBox(job_, result_, "Cannot write output binary file");
            return closeWorkingCopy();
        }
        result_.outputPath = out;
        result_.result = 1;
        closeWorkingCopy();
        // Reached only after a successful save, so failed, discarded and cancelled runs add no
        // session.
        EcoAddRecentSession(out);
    }

    // The qualified name is needed: a plain storeFileName here would mean this method itself. A
    // null SaveFilename gives false, and saveOutput then gives up without a dialog.
    static bool storeFileName(const std::string& name) {
        return SaveFilename && toolshell::storeFileName(SaveFilename, name);
    }

    // A cancel can come before or after the report is opened. Once it is open, the report records
    // the cancel; before that, the box is the only sign of it.
    void cancel() {
        DbCloseFile('r');
        if (job_.report.isOpen()) {
            job_.report.closeCancelled();
            job_.report.write();
        } else {
            ecoBox(job_, result_, "ECO cancelled at user request");
        }
        closeWorkingCopy();
    }

    // May be called before anything was loaded, or twice: the flag makes sure the database is
    // deleted once.
    void closeWorkingCopy() {
        if (workingCopyOpen_)
            DeleteActiveDatabase();
        workingCopyOpen_ = false;
    }

    const EcoJobFiles& files_;
    EcoJobState job_;
    EcoJobResult result_;
    bool workingCopyOpen_ = false;
};

// A null buffer becomes an empty name, which the choose methods take as a request to ask the user.
std::string argName(const char* buffer) {
    return buffer ? std::string(buffer) : std::string();
}

} // namespace

EcoJobResult runEcoJob(const EcoJobFiles& files, EcoSwitches switches) {
    return EcoJobRun(files, switches).run();
}

int32_t DovaVurJob() {
    using toolshell::switchGiven;
    toolshell::UShowWaitCursor();
    EcoSwitches sw;
    sw.batch = switchGiven('b');
    sw.overrideCoords = switchGiven('c');
    sw.dbViaConversion = switchGiven('d');
    sw.footprintList = switchGiven('f');
    sw.noMergeConnViews = switchGiven('g');
    sw.cutAllCorners = switchGiven('j');
    sw.noDeletions = switchGiven('n');
    sw.segmentReconnect = switchGiven('s');
    sw.attributeMode = switchGiven('r');
    sw.matchUid = switchGiven('u');
    sw.overrideAttributes = switchGiven('v');
    sw.textObstacleMode = switchGiven('x');
    // The names are copied out of the global buffers, because the dialogs overwrite LoadFilename
    // and SaveFilename during the run. They are matched by position, so their order must follow
    // the fields of EcoJobFiles.
    const EcoJobFiles files{argName(LoadFilename), argName(SaveFilename), argName(StratFilename),
                            argName(FourthFilename), argName(FifthFilename)};
    return runEcoJob(files, sw).result;
}

} // namespace ecoeditor
