/*
 * Imports an IDF board file, and a library file if one is given, into the active design or into
 * one loaded from a technology file. IdfToQel drives the run: the readers turn the text into an
 * IdfImportPlan, and IdfApplyPlan checks that plan against the table limits and then carries out
 * its actions in order. The obstacles, components and holes are thus created only after both files
 * have been parsed. The readers share the scanner's current input and token, so the order in which
 * they read fields matters.
 */
#include "idf_import.h"

#include "translator_runtime.h"

#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"

#include <cmath>
#include <set>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pcb {

using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;

namespace {

// Program-wide, as the names of earlier runs' obstacles show: every named obstacle takes the next.
int32_t g_obstacleNameCounter = 0;

bool startsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// An integer as the board outline's loop labels and region rules write them: decimal,
// hexadecimal after 0x, octal after a leading 0. Sets `ok` when the whole text is a number.
long parseInteger(std::string_view text, bool& ok) {
    // strtol needs a terminated string, hence the copy, and leaves errno alone on success, hence
    // the reset. "0x1F" gives 31 and "010" gives 8; "12a" gives 12 with ok false, because parsing
    // stops before the end.
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 0);
    ok = !s.empty() && end == s.c_str() + s.size() && errno == 0;
    return v;
}

// Obstacles of the given kinds that belong to no component, deleted from the highest number down.
void deleteBoardOutlines() {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (int32_t id = h.obsCount; id >= 1; --id) {
        ObsGet(id, r.data());
        const uint8_t kind = getField(r.data(), ObsRec::obsKind);
        // A board outline goes whatever its owner is; a trace and via keepout goes only when its
        // owner is 0, so those held by components or footprints stay.
        if (kind == boarddb::ObsKindBoardOutline ||
            (kind == boarddb::ObsKindTraceViaKeepout && getField(r.data(), ObsRec::owner) == 0))
            ObsDelete(id);
    }
}

void readBoardOutline(IdfImportPlan& plan) {
    IdfNextLine(); // the thickness, not used
    if (IdfAtSectionLine()) {
        IdfExpectEnd(".END_BOARD_OUTLINE");
        return;
    }
    // Computed after the file's units word was read, so this 0.01 is in the file's unit, unlike
    // the width that IdfReadBoardFile passes to the other sections.
    const int32_t width = IdfLengthToBase(0.01);
    // Turns a finished loop into actions: label 0 becomes the board outline, another label a
    // keepout and a copper void with the same corners. With preserveOutlines set nothing is added,
    // in step with IdfApplyPlan, which then keeps the design's outlines; the lines are still
    // parsed and checked.
    auto flush = [&](long label, IdfLoop& loop) {
        if (loop.corners.empty() || idfImportOptions().preserveOutlines)
            return;
        if (label == 0) {
            plan.actions.emplace_back(IdfPendingObstacle{"BOARD", boarddb::ObsKindBoardOutline, 0, width, loop.corners});
        } else {
            plan.actions.emplace_back(
                IdfPendingObstacle{"KEEPOUT", boarddb::ObsKindTraceViaKeepout, 0, width, loop.corners});
            plan.actions.emplace_back(IdfPendingObstacle{"CUTOUT", boarddb::ObsKindCopperVoid, 0, width, loop.corners});
        }
    };
    IdfLoop loop;
    long label = 0;
    bool haveLabel = false;
    int line = IdfNextLine();
    for (; line >= 0 && !IdfAtSectionLine(); line = IdfNextLine()) {
        bool ok = false;
        const long l = parseInteger(TrToken(), ok);
        if (!ok) {
            TrError("Decimal number");
            return;
        }
        // A new label closes the loop before it. With labels 0, 0, 0, 1, 1, 1 the board outline is
        // flushed at the first 1, and the loop of label 1 by the call after the last line.
        if (haveLabel && l != label) {
            flush(label, loop);
            loop = IdfLoop{};
        }
        label = l;
        haveLabel = true;
        TrNextToken(TrIdfDelimiters);
        const int32_t x = IdfReadCoordinate(false);
        const int32_t y = IdfReadCoordinate(true);
        const double angle = TrReadFloat();
        TrNextToken(TrIdfDelimiters);
        loop.addCorner(x, y, angle);
    }
    if (line < 0) {
        TrError("Expecting: '%s'\n", ".END_BOARD_OUTLINE");
        return;
    }
    if (haveLabel)
        flush(label, loop);
    IdfExpectEnd(".END_BOARD_OUTLINE");
}

// A loop that became an obstacle: an empty one is skipped with a warning.
void addLoopObstacle(IdfImportPlan& plan, const char* prefix, uint8_t kind, int side, int32_t width,
                     const IdfLoop& loop, const char* section) {
    if (loop.corners.empty()) {
        TrWarning("%s holds no outline; skipped\n", section);
        return;
    }
    plan.actions.emplace_back(IdfPendingObstacle{prefix, kind, side, width, loop.corners});
}

// Sets the kind and value of a place region: "Group = 5" gives a group keepin with 5, and "Height
// > 2.5" a height keepin with 2.5 converted to base units. Negative values become 0 and group
// numbers stop at 32000. The caller stores the value as the obstacle's width.
void readRegionRule(const std::string& rule, uint8_t& kind, int32_t& value) {
    bool ok = false;
    auto firstInteger = [&](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        size_t n = 0;
        while (n < text.size() && text[n] != ' ' && text[n] != '\t')
            ++n;
        const long v = parseInteger(text.substr(0, n), ok);
        // A text that is not wholly a number still yields its leading digits, so "12abc" gives 12
        // and "abc" gives 0.
        return ok ? v : std::strtol(std::string(text.substr(0, n)).c_str(), nullptr, 0);
    };
    if (startsNoCase(rule, "Group =")) {
        kind = boarddb::ObsKindGroupKeepin;
        value = int32_t(std::clamp<long>(firstInteger(std::string_view(rule).substr(7)), 0, 32000));
    } else if (startsNoCase(rule, "Height >")) {
        kind = boarddb::ObsKindHeightKeepin;
        const std::string number(std::string_view(rule).substr(8));
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        value = std::max(0, IdfLengthToBase(v));
    } else {
        kind = boarddb::ObsKindGroupKeepin;
        // Another rule is taken as a group whose number is the token the scanner stands on, so
        // this must run before the loop is read.
        const std::string_view rest = TrToken();
        value = rest.empty() ? 0 : int32_t(std::clamp<long>(firstInteger(rest), 0, 32000));
    }
}

// The index is the position in the sections list of IdfReadBoardFile, so the list and these cases
// must change together.
void readSection(IdfImportPlan& plan, int index, int32_t width) {
    switch (index) {
    case 0:
        readBoardOutline(plan);
        return;
    case 1:
        IdfSkipTo(".END_OTHER_OUTLINE");
        return;
    case 2:
        IdfSkipTo(".END_ROUTE_OUTLINE");
        return;
    case 3: {
        const IdfLoop loop = IdfReadLoop();
        IdfExpectEnd(".END_PLACE_OUTLINE");
        addLoopObstacle(plan, "PLACE", boarddb::ObsKindGroupKeepin, 0, width, loop, ".PLACE_OUTLINE");
        return;
    }
    case 4:
    case 5: {
        const bool route = index == 4;
        if (IdfNextLine() < 0 || IdfAtSectionLine()) {
            TrError("Expecting: '%s'\n", route ? ".END_ROUTE_KEEPOUT" : ".END_VIA_KEEPOUT");
            return;
        }
        const int side = IdfReadSide();
        const IdfLoop loop = IdfReadLoop();
        IdfExpectEnd(route ? ".END_ROUTE_KEEPOUT" : ".END_VIA_KEEPOUT");
        if (route)
            addLoopObstacle(plan, "KEEPOUT", boarddb::ObsKindTraceViaKeepout, side, width, loop, ".ROUTE_KEEPOUT");
        else
            addLoopObstacle(plan, "NOVIA", boarddb::ObsKindViaKeepout, side, width, loop, ".VIA_KEEPOUT");
        return;
    }
    case 6: {
        if (IdfNextLine() < 0 || IdfAtSectionLine()) {
            TrError("Expecting: '%s'\n", ".END_PLACE_REGION");
            return;
        }
        const int side = IdfReadSide();
        const std::string rule = IdfReadString();
        uint8_t kind = boarddb::ObsKindGroupKeepin;
        int32_t value = 0;
        readRegionRule(rule, kind, value);
        const IdfLoop loop = IdfReadLoop();
        IdfExpectEnd(".END_PLACE_REGION");
        addLoopObstacle(plan, "GROUP", kind, side, value, loop, ".PLACE_REGION");
        return;
    }
    case 7: {
        if (IdfNextLine() < 0 || IdfAtSectionLine()) {
            TrError("Expecting: '%s'\n", ".END_PLACE_KEEPOUT");
            return;
        }
        const int side = IdfReadSide();
        // The height may be missing and is then 0. A second length on the line is read to step
        // past it, and its value is dropped. The height is stored as the obstacle's width.
        const int32_t height = TrAtLineEnd() ? 0 : IdfReadLength();
        if (!TrAtLineEnd())
            IdfReadLength();
        if (height < 0)
            TrError("Number out of range\n");
        const IdfLoop loop = IdfReadLoop();
        IdfExpectEnd(".END_PLACE_KEEPOUT");
        addLoopObstacle(plan, "HEIGHT", boarddb::ObsKindHeightKeepout, side, height, loop, ".PLACE_KEEPOUT");
        return;
    }
    case 8:
        IdfReadDrilledHoles(plan);
        return;
    case 9:
        IdfReadPlacement(plan);
        return;
    }
}

// The section that a keyword outside the list opens is skipped up to its end keyword.
void skipUnknownSection() {
    const std::string keyword(TrToken());
    TrWarning("Section %s is not read; skipped\n", keyword.c_str());
    const std::string end = ".END_" + keyword.substr(1);
    IdfSkipTo(end.c_str());
}

// Sides 1 and 3 both give TOP here; IdfCreateObstacle adds the BOT copy for side 3 itself.
int32_t boardLayer(int side) {
    switch (side) {
    case 0:
        return LevFind("CONN");
    case 2:
        return LevFind("BOT");
    default:
        return LevFind("TOP");
    }
}

} // namespace

IdfImportOptions& idfImportOptions() {
    static IdfImportOptions options;
    return options;
}

void IdfReadBoardFile(IdfImportPlan& plan) {
    // Board obstacles get a width of 0.01 in the unit in force before the file's own units word.
    const int32_t width = IdfLengthToBase(0.01);
    // Three lines are taken in turn: the first is not examined, the second goes to
    // IdfCheckVersion, and the third holds the board name and units word read below.
    for (int i = 0; i < 3; ++i) {
        if (IdfNextLine() < 0) {
            TrError("hit end of file looking for '%s'\n", ".END_HEADER");
            return;
        }
        if (i == 1)
            IdfCheckVersion();
    }
    IdfReadString(); // the board name
    IdfReadUnits();
    IdfSkipTo(".END_HEADER");
    static const std::vector<std::string_view> sections = {
        ".Board_Outline", ".Other_Outline", ".Route_Outline", ".Place_Outline", ".Route_Keepout",
        ".Via_Keepout",   ".Place_Region",  ".Place_Keepout", ".Drilled_Holes", ".Placement"};
    for (;;) {
        // A new line is fetched only when the current one has no token left. The file ending here,
        // between sections, is the normal end of reading and not an error.
        if (TrNextToken(TrIdfDelimiters) == 0 && IdfNextLine() < 0)
            return;
        const int index = TrLookupKeyword(sections);
        if (index >= 0) {
            readSection(plan, index, width);
        } else if (IdfAtSectionLine()) {
            skipUnknownSection();
        } else {
            TrError("Expecting a section keyword\n");
            return;
        }
    }
}

// Creates one obstacle, or two for side 3, on TOP and on BOT. Each has its own id and takes its
// own number from the counter, such as KEEPOUT_7 and KEEPOUT_8. The buffer is shared, so the
// defaults are loaded anew for each record.
void IdfCreateObstacle(const IdfPendingObstacle& pending) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    auto put = [&](int32_t layer) {
        const int32_t id = ObsCreate();
        DbDefault(boarddb::DbKind::Obs, r.data(), id);
        if (!pending.prefix.empty()) {
            const std::string name = pending.prefix + "_" + std::to_string(++g_obstacleNameCounter);
            setField(r.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
        }
        setField(r.data(), ObsRec::width, pending.width);
        setField(r.data(), ObsRec::obsKind, pending.kind);
        setField(r.data(), ObsRec::owner, int16_t(0));
        setField(r.data(), ObsRec::layer, uint8_t(layer));
        setField(r.data(), ObsRec::cornerCount, int16_t(pending.corners.size()));
        bool arcs = false;
        for (size_t i = 0; i < pending.corners.size(); ++i) {
            uint8_t* c = element(r.data(), ObsRec::corners, int32_t(i));
            setField(c, ObsCorner::x, pending.corners[i].x);
            setField(c, ObsCorner::y, pending.corners[i].y);
            setField(c, ObsCorner::flags, pending.corners[i].flags);
            arcs = arcs || pending.corners[i].flags != 0;
        }
        if (arcs)
            setField(r.data(), ObsRec::flags, int16_t(getField(r.data(), ObsRec::flags) | boarddb::ObsFlagArcs));
        ObsPut(id, r.data());
    };
    put(boardLayer(pending.side));
    if (pending.side == 3)
        put(LevFind("BOT"));
}

namespace {

// What a plan adds to the design at most, checked against the tables' limits before anything
// is changed, so that the design never reaches a limit half-way through an import.
void checkPlanFitsDesign(const IdfImportPlan& plan) {
    DbRec h{};
    DbGet(&h);
    int64_t obstacles = 0, comps = 0, footprints = 0, texts = 0, padstacks = 0;
    bool onSides = false;
    std::set<std::string> geometries;
    for (const IdfAction& a : plan.actions) {
        if (const auto* o = std::get_if<IdfPendingObstacle>(&a)) {
            obstacles += o->side == 3 ? 2 : 1;
            onSides = onSides || o->side != 0;
        } else if (const auto* p = std::get_if<IdfPendingPlacement>(&a)) {
            // Each new component gets its own footprint copy; the library footprint of a
            // geometry is one for all its components.
            comps += 1;
            // insert reports true only for the first placement of a geometry: three placements of
            // one geometry count as 3 copies plus 1 library footprint, 4 in all.
            footprints += 1 + (geometries.insert(p->geometry).second ? 1 : 0);
            obstacles += 2;
            texts += 1;
        } else if (const auto* hs = std::get_if<IdfPendingHoles>(&a)) {
            comps += int64_t(hs->holes.size());
            footprints += int64_t(hs->holes.size());
            padstacks += int64_t(hs->holes.size());
        }
    }
    // The sums are upper bounds, since what IdfApplyPlan deletes is not taken off. With 990
    // padstacks in the design, 10 holes reach 1000 and pass, while 11 give 1001 and raise the
    // error.
    struct Limit {
        const char* what;
        int64_t have, add, max;
    } const limits[] = {{"components", h.compCount, comps, 32000},
                        {"obstacles", h.obsCount, obstacles, 32000},
                        {"footprints", h.footprintCount, footprints, 16000},
                        {"texts", h.textCount, texts, 32000},
                        {"padstacks", h.padstackCount, padstacks, 1000}};
    for (const Limit& l : limits)
        if (l.have + l.add > l.max)
            TrError("The import would give the design %lld %s, more than it can hold (%lld)\n",
                    static_cast<long long>(l.have + l.add), l.what, static_cast<long long>(l.max));
    // Obstacles of a side need the outer layers by name.
    for (const char* layer : {"TOP", "BOT"})
        if (onSides && LevFind(layer) == 0)
            TrError("The design has no layer %s\n", layer);
}

} // namespace

// Outlives a run, so IdfToQel clears it at the start; its value after the plan is applied decides
// whether ConnRepair is called.
bool& idfMovedFlag() {
    static bool moved = false;
    return moved;
}

// The old outlines must go before the loop starts, or the deletion would also take the outlines
// the plan has just created.
void IdfApplyPlan(const IdfImportPlan& plan) {
    checkPlanFitsDesign(plan);
    if (!idfImportOptions().preserveOutlines)
        deleteBoardOutlines();
    IdfLibraryFootprints libraryFootprints;
    for (const IdfAction& a : plan.actions) {
        if (const auto* o = std::get_if<IdfPendingObstacle>(&a))
            IdfCreateObstacle(*o);
        else if (const auto* p = std::get_if<IdfPendingPlacement>(&a))
            IdfPlaceComponent(*p, plan.outlines, libraryFootprints);
        else if (const auto* hs = std::get_if<IdfPendingHoles>(&a)) {
            // Existing mounting holes are removed only when the plan has a holes action, and
            // before its own holes are made; a plan without one leaves them alone.
            IdfDeleteMountingHoles();
            for (const IdfPendingHole& hole : hs->holes)
                IdfCreateMountingHole(hole.x, hole.y, hole.diameter, hole.plating);
        }
    }
}

// The first function passed to TrRun does the work and the second cleans up. They share the
// variables declared before the call, which tell the cleanup which files to close and whether to
// drop a database.
void IdfToQel() {
    IdfImportOptions& options = idfImportOptions();
    std::unique_ptr<TrFile> board, library;
    uint8_t previousDb = 0;
    bool newDatabase = false;
    bool applied = false;
    idfMovedFlag() = false;
    TrRun(
        "IdfToQel",
        [&] {
            previousDb = GetActiveDatabase();
            if (!options.technologyFile.empty()) {
                if (DbLoadExtended(options.technologyFile.c_str(), 0xFFFE) != 1) {
                    // A failed load may already have made another database active. It is deleted
                    // here, and newDatabase stays false so that the cleanup does not delete again.
                    if (GetActiveDatabase() != previousDb) {
                        DeleteActiveDatabase();
                        SetActiveDatabase(previousDb);
                    }
                    TrError("Unexpected DB Version found");
                    return;
                }
                newDatabase = true;
            }
            IdfTakeDesignFrame();
            IdfImportPlan plan;
            if (!options.libraryFile.empty()) {
                library = TrOpenFile("r", options.libraryFile);
                TrSetInput(library.get());
                IdfReadLibraryFile(plan);
            }
            board = TrOpenFile("r", options.boardFile);
            TrSetInput(board.get());
            IdfReadBoardFile(plan);
            TrSetInput(nullptr);
            DbRepair();
            IdfApplyPlan(plan);
            // From here on the new database is kept even if a later step stops the run, since the
            // cleanup drops it only while applied is false.
            applied = true;
            if (idfMovedFlag())
                ConnRepair();
            // The limits are recalculated because the import may have changed them. A minX of -500
            // with a minY of 200 calls DbScale with factor 1.0 and offsets 500 and 0, so only the
            // negative axis is shifted.
            DbCalcMinMax(1, 0);
            DbRec h{};
            DbGet(&h);
            if (h.minX < 0 || h.minY < 0)
                DbScale(1.0, h.minX < 0 ? -h.minX : 0, h.minY < 0 ? -h.minY : 0);
        },
        [&] {
            // A run that stopped before it changed the design leaves no new database behind.
            if (newDatabase && !applied && GetActiveDatabase() != previousDb) {
                // The deletion works on whichever database is active, so it must come before
                // previousDb is made active again.
                DeleteActiveDatabase();
                SetActiveDatabase(previousDb);
            }
            TrCloseFile(board, false);
            TrCloseFile(library, false);
        });
}

} // namespace pcb
