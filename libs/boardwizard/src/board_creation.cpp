/*
 * Turns the wizard's design data into a board file. CreateBoard makes the technology's template
 * database active, shapes it to the chosen form factor, applies the width and spacing rules, saves
 * it, and then hands the file to the netlist and layout editor steps. The helpers work on
 * whichever database is active, so the selection has to come before them. They read a record into
 * a byte buffer, change fields there and put the record back. Failures come back as result codes,
 * which boardResultText turns into messages.
 */
#include "boardwizard/board_creation.h"

#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <nimbconfig/nimb_config.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace boardwizard {
namespace {

using namespace boarddb;

// Indexed by the corner number that quadrant gives, the same number that indexes data.holes, so
// the order must not change.
const char* const HoleNames[] = {"MOUNTING_HOLE_LOWER_LEFT", "MOUNTING_HOLE_LOWER_RIGHT",
                                 "MOUNTING_HOLE_UPPER_LEFT", "MOUNTING_HOLE_UPPER_RIGHT"};

// The host's active database is active again when a step ends, however it ends.
class TechnologyDatabase {
public:
    // Selecting also remembers the host's database inside the design data, which is what the
    // destructor goes back to.
    explicit TechnologyDatabase(CPCBDesignData& data) : data_(data), selected_(data.SelectDatabase()) {}
    ~TechnologyDatabase() { data_.RestoreDatabase(); }
    bool selected() const { return selected_; }

private:
    CPCBDesignData& data_;
    bool selected_;
};

// The corner's quadrant against the centre (0 lower left, 1 lower right, 2 upper left, 3 upper
// right); -1 for a corner on a centre line.
int quadrant(int32_t x, int32_t y, const BoardOutline& o) {
    // The comparisons are strict on both axes. With the centre at (500, 400), the corner (1000, 0)
    // lies right and below and gives 1, while (500, 0) matches no case and gives -1.
    if (x > o.centreX && y > o.centreY)
        return 3;
    if (x > o.centreX && y < o.centreY)
        return 1;
    if (x < o.centreX && y < o.centreY)
        return 0;
    if (x < o.centreX && y > o.centreY)
        return 2;
    return -1;
}

// Gives a copy of the record. Changes to it reach the database through ObsPut.
std::vector<uint8_t> obstacle(int32_t id) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    ObsGet(id, r.data());
    return r;
}

void SetDesignUnits(const CPCBDesignData& data) {
    // Indexed by the design's unit number, 0 for mils to 4 for microns. The clamp keeps the index
    // inside the table.
    static const uint8_t codes[] = {DisplayMils, DisplayInches, DisplayCentimetres, DisplayMillimetres,
                                    DisplayMicrons};
    DbRec h;
    // The header is read whole before it is written back, so its other fields keep their values.
    DbGet(&h);
    h.displayUnit = codes[std::clamp<int32_t>(data.units, 0, 4)];
    DbPut(&h);
}

void FitBoardOutline(const CPCBDesignData& data, const BoardOutline& o) {
    std::vector<uint8_t> r = obstacle(o.id);
    const int32_t n = getField(r.data(), ObsRec::cornerCount);
    for (int32_t k = 0; k < n; ++k) {
        uint8_t* c = element(r.data(), ObsRec::corners, k);
        const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
        // Corners beyond the centre go half the size outward on that side, the rest on the other.
        // With the centre at 60000 and a size of 120000, a corner at 100000 moves to 120000 and
        // one at 20000 moves to 0. The centre stays where the template had it.
        setField(c, ObsCorner::x, x > o.centreX ? o.centreX + data.sizeX / 2 : o.centreX - data.sizeX / 2);
        setField(c, ObsCorner::y, y > o.centreY ? o.centreY + data.sizeY / 2 : o.centreY - data.sizeY / 2);
    }
    ObsPut(o.id, r.data());
}

void PlaceToolingHole(const char* name, int32_t x, int32_t y, const char* footprintName) {
    const int32_t footprint = SymFind(footprintName);
    // Nothing is placed when a component of this name is already there or the design lacks the
    // footprint. The check comes before CompCreate, so no empty component is left behind.
    if (CompFind(name) != 0 || footprint == 0)
        return;
    const int32_t id = CompCreate();
    uint8_t c[CompRec::size] = {};
    CompGet(id, c);
    const int32_t nameId = int32_t(NameCreate(name));
    setField(c, CompRec::name, nameId);
    setField(c, CompRec::partName, nameId);
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::clusterRadius, 0);
    setField(c, CompRec::footprint, int16_t(footprint));
    setField(c, CompRec::state, uint16_t(0x5001));
    setField(c, CompRec::group, int16_t(0));
    setField(c, CompRec::cluster, int16_t(0));
    setField(c, CompRec::rotation, int16_t(0));
    CompPut(id, c);
    DbRec h;
    DbGet(&h);
    // The count is taken once, before the loop, so the copies made below do not lengthen it.
    for (int32_t o = 1, n = h.obsCount; o <= n; ++o) {
        std::vector<uint8_t> r = obstacle(o);
        if (getField(r.data(), ObsRec::owner) != footprint)
            continue;
        // An obstacle's owner is a positive id for a footprint, a negative id for a component and
        // 0 for the board itself. The copy goes into a new record under the component, and the
        // footprint keeps its own obstacle.
        setField(r.data(), ObsRec::owner, int16_t(-id));
        setField(r.data(), ObsRec::name, -1);
        setField(r.data(), ObsRec::uid, 0);
        ObsPut(ObsCreate(), r.data());
    }
    // The reference text starts from what a new text record holds; a component's texts are
    // placed relative to its origin, so the text stands on the hole.
    const int32_t text = TextCreate();
    uint8_t t[TextRec::size] = {};
    TextGet(text, t);
    setField(t, TextRec::name, nameId);
    setField(t, TextRec::x, 0);
    setField(t, TextRec::y, 0);
    setField(t, TextRec::rotation, int16_t(0));
    // On the top silkscreen when the design has one: a text on every layer would stand on the
    // hole's own copper.
    const int32_t silk = LevLibFind("SSTOP") > 0 ? LevLibFind("SSTOP") : LevFind("SSTOP");
    // When neither lookup finds the silkscreen, the clamp turns the result into layer 0.
    setField(t, TextRec::layer, uint8_t(std::clamp<int32_t>(silk, 0, h.layerCount)));
    setField(t, TextRec::strokeWidth, h.resolution);
    setField(t, TextRec::height, 1);
    setField(t, TextRec::textType, uint8_t(1));
    setField(t, TextRec::flags, uint8_t(2));
    setField(t, TextRec::owner, int16_t(-id));
    std::strcpy(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), "&Comp");
    TextPut(text, t);
}

void PlaceToolingHoles(const CPCBDesignData& data, const BoardOutline& o) {
    const std::vector<uint8_t> r = obstacle(o.id);
    const int32_t n = getField(r.data(), ObsRec::cornerCount);
    // Stops before the last corner: the outline has five, and the fifth closes it on a corner
    // already visited.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const uint8_t* c = element(r.data(), ObsRec::corners, k);
        const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
        // A corner on a centre line (-1) is treated as the lower left one, which keeps the index
        // valid.
        const int corner = std::max(quadrant(x, y, o), 0);
        const ToolingHole& hole = data.holes[size_t(corner)];
        if (!hole.enabled)
            continue;
        // The signs point from the corner into the board: right from the left corners, up from the
        // lower ones.
        const int sx = corner == 0 || corner == 2 ? 1 : -1, sy = corner == 0 || corner == 1 ? 1 : -1;
        // The offset runs from the board's edge to the hole's edge, so half the diameter is added
        // to reach the hole's centre. At a lower right corner with x = 240000, an offset of 6600
        // and a diameter of 6600, the centre is at 240000 - (6600 + 3300) = 230100. The sum is
        // made in 64 bits so that the range check below sees the true value.
        const int64_t hx = int64_t(x) + sx * (int64_t(hole.offsetX) + hole.diameter / 2),
                      hy = int64_t(y) + sy * (int64_t(hole.offsetY) + hole.diameter / 2);
        if (hx < INT32_MIN || hx > INT32_MAX || hy < INT32_MIN || hy > INT32_MAX)
            continue; // a hole off the design's coordinates is left out
        // The footprint comes from the nearest tool size, so the drilled hole can differ from the
        // diameter asked for.
        PlaceToolingHole(HoleNames[corner], int32_t(hx), int32_t(hy),
                         data.unitSet->toolNames[size_t(nearestTool(data, hole.diameter))]);
    }
    DbCalcMinMax(1, 0);
}

void SetDesignOrigin(const CPCBDesignData& data, const BoardOutline& o) {
    const std::vector<uint8_t> r = obstacle(o.id);
    const int32_t n = getField(r.data(), ObsRec::cornerCount);
    for (int32_t k = 0; k + 1 < n; ++k) {
        const uint8_t* c = element(r.data(), ObsRec::corners, k);
        const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
        // The first corner in the chosen quadrant becomes the datum. If none lies there, the
        // template's datum stays.
        if (quadrant(x, y, o) != data.origin)
            continue;
        DbRec h;
        DbGet(&h);
        h.datumX = x;
        h.datumY = y;
        DbPut(&h);
        break;
    }
    DbCalcMinMax(1, 0);
}

// The full-feature value, or the standard preset's in base units; 0 for none.
int32_t ruleValue(const CPCBDesignData& data, int32_t fullFeature, const char* property) {
    // The full-feature values are already in base units, so they pass through unconverted.
    if (data.technology == FullFeature)
        return fullFeature;
    nimbconfig::INimbConfig* preset = TechnologyPreset(data.technology);
    double v = 0;
    if (!preset || !preset->GetDouble(property, &v))
        return 0;
    return presetToBase(*preset, *data.unitSet, v);
}

void SetDefaultTraceWidth(const CPCBDesignData& data) {
    const int32_t width = ruleValue(data, data.ffMinTraceWidth, "Min Trace Width");
    // Without a rule the template's own widths stay.
    if (width <= 0)
        return;
    DbRec h;
    DbGet(&h);
    // The minimum, normal and maximum width of the default net get the same value, so they cannot
    // contradict one another.
    for (RecField<int32_t> f : {NetRec::minWidth, NetRec::width, NetRec::maxWidth})
        setField(h.defaultNet, f, width);
    DbPut(&h);
}

void SetLayerSpacing(const CPCBDesignData& data) {
    const int32_t spacing = ruleValue(data, data.ffMinTraceSpacing, "Min Trace Spacing");
    if (spacing <= 0)
        return;
    DbRec h;
    DbGet(&h);
    // Layers count from 1. All six lengths of a layer get the one spacing, and its other fields
    // are written back as read.
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t r[LevRec::size];
        LevGet(lev, r);
        for (int32_t i = 0; i < 6; ++i)
            setField(r, LevRec::length(i), spacing);
        LevPut(lev, r);
    }
}

std::string layerNick(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return NameStr(NameId(getField(r, LevRec::nickname)));
}

// The drawing's obstacles that belong to the board go from the imported design (active) into
// the technology's design, scaled to its base unit and on the layers of the same nicknames.
// False when the drawing has no board outline.
bool takeImportedOutline(const std::string& technology) {
    DbRec from;
    DbGet(&from);
    std::vector<std::vector<uint8_t>> taken;
    bool outline = false;
    for (int32_t id = 1; id <= from.obsCount; ++id) {
        std::vector<uint8_t> r = obstacle(id);
        if (getField(r.data(), ObsRec::owner) != 0)
            continue;
        // Has to run before the record is moved into the list, because r is empty afterwards.
        outline = outline || getField(r.data(), ObsRec::obsKind) == ObsKindBoardOutline;
        taken.push_back(std::move(r));
    }
    // The nicknames are looked up while the imported design is still active. Layer numbers may
    // differ between the two designs, so a number alone could not be carried over.
    std::vector<std::string> nicks;
    for (const auto& r : taken)
        nicks.push_back(getField(r.data(), ObsRec::layer) ? layerNick(getField(r.data(), ObsRec::layer))
                                                          : "");
    // From here the imported design is gone, and what was taken lives on in the buffers alone.
    DeleteActiveDatabase();
    SetActiveDatabaseName(technology.c_str());
    DbRec to;
    DbGet(&to);
    // A drawing in units of 1/2540000 inch going into a design of 1/60000 inch has a scale of
    // about 0.0236, so 25400 becomes 600.
    const double scale = from.inchesPerBase / to.inchesPerBase;
    const auto scaled = [scale](int32_t v) { return int32_t(std::llround(double(v) * scale)); };
    for (size_t i = 0; i < taken.size(); ++i) {
        uint8_t* r = taken[i].data();
        setField(r, ObsRec::layer, uint8_t(nicks[i].empty() ? 0 : LevNickFind(nicks[i].c_str())));
        setField(r, ObsRec::width, scaled(getField(r, ObsRec::width)));
        setField(r, ObsRec::uid, 0);
        // Limits the count to the corners a record can hold, so a wrong count cannot lead outside
        // the buffer.
        const int32_t n = std::clamp<int32_t>(getField(r, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
        for (int32_t k = 0; k < n; ++k) {
            uint8_t* c = element(r, ObsRec::corners, k);
            setField(c, ObsCorner::x, scaled(getField(c, ObsCorner::x)));
            setField(c, ObsCorner::y, scaled(getField(c, ObsCorner::y)));
        }
        ObsPut(ObsCreate(), r);
    }
    return outline;
}

int ApplyNetlist(const CPCBDesignData& data, const std::string& board, BoardCreationServices& services) {
    // Having no netlist to apply counts as success.
    if (data.netlistPath.empty() || !data.hasNetlist)
        return BoardCreated;
    if (services.assignFootprints(data.netlistPath) == 0)
        return FootprintConflictFailed;
    // EcoEditor is given file paths, so the board must have been saved before this step.
    if (!services.runEcoEditor({"-k", board, board, data.netlistPath, board}))
        return OpenWithNetlistError;
    return BoardCreated;
}

} // namespace

const char* boardResultText(int code) {
    switch (code) {
    case ImportDxfError:
        return "Import DXF error. See error log for details";
    case DatabaseSavingError:
        return "Database saving error";
    case FootprintConflictFailed:
        return "Resolving footprint conflict failed";
    case OpenWithNetlistError:
        return "Open with netlist error";
    case OpenInEditorFailed:
        return "Open file in PCB editor failed";
    case WorkspaceExceeded:
        return "The board is larger than the design's workspace. No board was created.";
    case TemplateMissing:
        return "The technology's board template could not be loaded. No board was created.";
    // BoardCreated ends here too, so an empty text also means that there is nothing to report.
    default:
        return "";
    }
}

BoardOutline FindBoardOutline() {
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const std::vector<uint8_t> r = obstacle(id);
        // The outline must belong to the board itself and have exactly five corners, a closed
        // rectangle. An outline of another shape is passed over, and with no match the result has
        // id 0.
        if (getField(r.data(), ObsRec::obsKind) != ObsKindBoardOutline ||
            getField(r.data(), ObsRec::cornerCount) != 5 || getField(r.data(), ObsRec::owner) != 0)
            continue;
        const DbBox box = getBox(r.data(), ObsRec::extents);
        return {id, (box.left + box.right) / 2, (box.bottom + box.top) / 2};
    }
    return {};
}

int nearestTool(const CPCBDesignData& data, int32_t diameter) {
    int best = 0;
    // The strict comparison keeps the earlier tool on a tie. With imperial tools of 6600, 7200,
    // 7500 and 9360, a diameter of 8000 picks 7500 (index 2), and 7350 picks 7200.
    for (int t = 1; t < 4; ++t)
        if (std::llabs(int64_t(data.unitSet->tools[size_t(t)]) - diameter) <
            std::llabs(int64_t(data.unitSet->tools[size_t(best)]) - diameter))
            best = t;
    return best;
}

int CreateBoard(CPCBDesignData& data, std::string& boardPath, BoardCreationServices& services) {
    boardPath.clear();
    // The size counts for the wizard's own rectangle alone; a DXF outline or one drawn later does
    // not use it. FitsWorkspace expects display units, hence the conversion.
    if (data.formFactorType == 0 &&
        !data.FitsWorkspace(data.toDisplay(data.sizeX), data.toDisplay(data.sizeY)))
        return WorkspaceExceeded;
    // Must stand before the first database access. Its destructor runs on the returns below as
    // well, also on the failed ones.
    const TechnologyDatabase active(data);
    if (!active.selected())
        return TemplateMissing;
    if (data.formFactorType == 1 || data.formFactorType == 2) {
        DbRec h;
        DbGet(&h);
        // These form factors bring their own outline, so the template's obstacles go. Counting
        // down keeps the loop valid while the number of records shrinks.
        for (int32_t id = h.obsCount; id >= 1; --id)
            ObsDelete(id);
        if (data.formFactorType == 1) {
            // The import is expected to leave its own design active, so the technology's number is
            // kept to tell the two apart.
            const uint8_t technology = GetActiveDatabase();
            if (services.importDxf(data.outputPath, data.dxfPath) == 0) {
                if (GetActiveDatabase() != technology)
                    SetActiveDatabase(technology);
                return ImportDxfError;
            }
            // If the technology is still active, the import opened no design. The test must come
            // first, because takeImportedOutline deletes the active database, which would then be
            // the technology itself.
            if (GetActiveDatabase() == technology || !takeImportedOutline(data.databaseOf(data.technology)))
                return ImportDxfError;
        }
    } else {
        SetDesignUnits(data);
        const BoardOutline outline = FindBoardOutline();
        if (outline.id != 0) {
            FitBoardOutline(data, outline);
            // Looked up again because the corners have moved; the holes and the origin are
            // measured from the fitted outline.
            const BoardOutline fitted = FindBoardOutline();
            PlaceToolingHoles(data, fitted);
            SetDesignOrigin(data, fitted);
        }
    }
    SetDefaultTraceWidth(data);
    SetLayerSpacing(data);
    // Set before the save, so the later returns carry the path even when they report a failure.
    boardPath = data.outputPath;
    if (DbSave(boardPath.c_str(), DbSaveDesign) != 1)
        return DatabaseSavingError;
    if (const int code = ApplyNetlist(data, boardPath, services); code != BoardCreated)
        return code;
    // Inside the layout editor no second editor is started; the caller has the path.
    if (!data.calledFromLayoutEditor && !services.openInLayoutEditor(boardPath))
        return OpenInEditorFailed;
    return BoardCreated;
}

} // namespace boardwizard
