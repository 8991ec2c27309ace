/*
 * Fills the import plan from library outlines, placements and drilled holes, and turns planned
 * parts and holes into design records. The readers leave the design alone: they store outlines
 * keyed by geometry and part number, and append actions in file order. IdfPlaceComponent looks up
 * its outline under the same key, then either updates the component with that reference designator
 * or builds a new one. A mounting hole is built from the inside out, as padstack, footprint and
 * component, because each record stores the number of the one before it. The readers share one
 * current token and one unit setting, so fields must be read in the order the file holds them.
 */
#include "idf_import.h"

#include "translator_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace pcb {

using boarddb::CompRec;
using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::TextRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

namespace {

// Program-wide: re-imported holes are numbered after the ones an earlier run made.
int32_t g_mountingHoleCounter = 0;

// The padstack bit of a hole without plating.
constexpr int16_t kThruNonPlated = 0x2;

// The size test comes first because a view need not end in a zero, and strncasecmp must not run
// past it.
bool beginsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Adding 0.5 and flooring
// alone would turn -2.5 into -2.
int32_t roundHalfAway(double v) {
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Degrees to whole arc minutes in 0..21599, with fractions of a minute cut off: -90 becomes 270
// degrees and then 16200.
int16_t minutesOf(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    // A tiny negative angle can round to exactly 360.0 once 360 is added, which gives 21600 here;
    // the next line folds that back to 0.
    const int32_t m = int32_t(std::trunc(d * 60));
    return int16_t(m >= 21600 ? 0 : m);
}

// The remainder keeps the sign of its operand in C++, so a negative one is lifted by a full turn:
// -5400 becomes 16200.
int16_t normalisedRotation(int32_t minutes) {
    minutes %= 21600;
    if (minutes < 0)
        minutes += 21600;
    return int16_t(minutes);
}

// Id 0 stands for no name and gives an empty string, as does a null from the name table, so
// callers can compare the result without a check.
std::string nameOf(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Adds one library section to the outline table. Geometry names that contain "_extra_" are left
// out, as IdfPlaceComponent leaves out such reference designators.
void storeOutline(IdfImportPlan& plan, const std::string& geometry, const std::string& part, int32_t height,
                  const IdfLoop& loop) {
    if (geometry.find("_extra_") != std::string::npos)
        return;
    const auto key = std::make_pair(geometry, part);
    // When a key comes twice, the first section's corners and box stay and the greater height
    // wins: 300 followed by 500 leaves the first shape at height 500.
    if (auto it = plan.outlines.find(key); it != plan.outlines.end()) {
        it->second.height = std::max(it->second.height, height);
        return;
    }
    plan.outlines.emplace(key, IdfOutlineDef{loop.box, height, loop.corners});
}

// The corners of a definition: its own, else the rectangle of its box.
std::vector<IdfCorner> outlineCorners(const IdfOutlineDef& def) {
    if (!def.corners.empty())
        return def.corners;
    // A box whose minimum lies above its maximum has taken in no point, so there is nothing to
    // draw. Callers must expect the empty result.
    if (def.box.minX > def.box.maxX || def.box.minY > def.box.maxY)
        return {};
    const IdfBox& b = def.box;
    // The first corner is repeated at the end to close the rectangle, which makes five corners.
    return {{b.minX, b.minY, 0}, {b.minX, b.maxY, 0}, {b.maxX, b.maxY, 0}, {b.maxX, b.minY, 0}, {b.minX, b.minY, 0}};
}

// Writes one obstacle that belongs to a component. What the width field means depends on the kind:
// createOutlineObstacles passes the part height for a component outline and the line width for a
// silkscreen detail.
void putOwnedObstacle(int32_t comp, const std::vector<IdfCorner>& corners, uint8_t kind, int32_t width,
                      int32_t layer) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    const int32_t id = ObsCreate();
    DbDefault(boarddb::DbKind::Obs, r.data(), id);
    // Ownership by a component is stored as its negated number; updatePlacementOutline searches
    // for the same negative value.
    setField(r.data(), ObsRec::owner, int16_t(-comp));
    setField(r.data(), ObsRec::width, width);
    setField(r.data(), ObsRec::obsKind, kind);
    setField(r.data(), ObsRec::layer, uint8_t(layer));
    setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    // One arc corner is enough to need the arc flag on the obstacle itself, so the loop gathers
    // this while it copies the corners.
    bool arcs = false;
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
        setField(c, ObsCorner::flags, corners[i].flags);
        arcs = arcs || (corners[i].flags & (boarddb::ObsCornerArc)) != 0;
    }
    if (arcs)
        setField(r.data(), ObsRec::flags, int16_t(getField(r.data(), ObsRec::flags) | boarddb::ObsFlagArcs));
    ObsPut(id, r.data());
}

// A length in base units: the ready integer at resolution 60, else the inches divided by the size
// of a base unit and rounded. The callers' pairs agree at 1/60000 inch per unit, where 0.008 inch
// is 480 units.
int32_t lengthOr(int32_t atSixty, double inches) {
    DbRec h{};
    DbGet(&h);
    if (h.resolution == 60)
        return atSixty;
    return roundHalfAway(inches / h.inchesPerBase);
}

// Gives the component its outline on layer 0, with the height in the width field and a negative
// height stored as 0. If asked, the same corners are drawn again as a silkscreen line; a design
// without that silkscreen layer just goes without the line.
void createOutlineObstacles(int32_t comp, const IdfOutlineDef& def, bool bottom, bool withSilkscreen) {
    const std::vector<IdfCorner> corners = outlineCorners(def);
    if (corners.empty())
        return;
    putOwnedObstacle(comp, corners, boarddb::ObsKindComponentOutline, std::max(0, def.height), 0);
    if (!withSilkscreen)
        return;
    if (const int32_t layer = LevFind(bottom ? "SSBOT" : "SSTOP"))
        putOwnedObstacle(comp, corners, boarddb::ObsKindDetail, lengthOr(480, 0.008), layer);
}

// Puts the reference designator on the silkscreen, centred on the outline's box. Without the
// silkscreen layer no text record is made.
void createRefText(int32_t comp, const std::string& refdes, const IdfOutlineDef& def, bool bottom) {
    const int32_t layer = LevFind(bottom ? "SSBOT" : "SSTOP");
    if (layer == 0)
        return;
    std::vector<uint8_t> r(TextRec::size);
    const int32_t id = TextCreate();
    DbDefault(boarddb::DbKind::Text, r.data(), id);
    // The text is cut to the record's capacity before it is copied, so the memcpy below stays
    // inside the field.
    const std::string text = refdes.substr(0, TextRec::maxLength);
    std::memset(r.data() + TextRec::text.offset, 0, TextRec::text.size);
    std::memcpy(r.data() + TextRec::text.offset, text.data(), text.size());
    setField(r.data(), TextRec::name, int32_t(NameCreate(text.c_str())));
    const int32_t width = lengthOr(300, 0.005);
    const int32_t height = lengthOr(3600, 0.06);
    setField(r.data(), TextRec::strokeWidth, width);
    setField(r.data(), TextRec::height, height);
    const int64_t len = int64_t(text.size());
    // Each character is taken to be as wide as the text is high. With height 3600 and "U12", the
    // text starts 3 * 3600 / 2 = 5400 units left of the box centre and 1800 below it. The sums are
    // made in 64 bits so that they cannot overflow before the clamp.
    const int64_t x = (int64_t(def.box.minX) + def.box.maxX) / 2 - int64_t(height) * len / 2;
    const int64_t y = (int64_t(def.box.minY) + def.box.maxY) / 2 - height / 2;
    // An outline without any point has an inverted box, whose centre means nothing; the text then
    // goes to 0, 0.
    const bool boxed = def.box.minX <= def.box.maxX;
    setField(r.data(), TextRec::x, int32_t(boxed ? std::clamp<int64_t>(x, -IdfMaxCoordinate, IdfMaxCoordinate) : 0));
    setField(r.data(), TextRec::y, int32_t(boxed ? std::clamp<int64_t>(y, -IdfMaxCoordinate, IdfMaxCoordinate) : 0));
    setField(r.data(), TextRec::rotation, int16_t(0));
    setField(r.data(), TextRec::owner, int16_t(-comp));
    setField(r.data(), TextRec::textType, boarddb::TextTypeRefDes);
    setField(r.data(), TextRec::layer, uint8_t(layer));
    TextPut(id, r.data());
}

// Carries a new library height over to a component that was already in the design. Just the height
// of one existing outline changes; its corners stay as they are.
void updatePlacementOutline(int32_t comp, const IdfOutlineDef& def) {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> r(ObsRec::bufferSize);
    int32_t best = 0, bestHeight = 0;
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        if (getField(r.data(), ObsRec::obsKind) != boarddb::ObsKindComponentOutline ||
            getField(r.data(), ObsRec::owner) != -comp)
            continue;
        const int32_t height = getField(r.data(), ObsRec::width);
        // Picks the tallest outline of positive height, and the last one among equals: heights 0,
        // 500, 500 in id order select the third. An outline of height 0 is not a candidate.
        if (height > 0 && height >= bestHeight) {
            best = id;
            bestHeight = height;
        }
    }
    if (best == 0) {
        // With no candidate the library outline is added as a new obstacle, without a silkscreen
        // line.
        createOutlineObstacles(comp, def, false, false);
        return;
    }
    ObsGet(best, r.data());
    setField(r.data(), ObsRec::width, std::max(0, def.height));
    ObsPut(best, r.data());
}

// The footprint that holds the geometry's library copy: one per geometry name, shared.
int32_t libraryFootprint(const std::string& geometry) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(0)));
    if (const int32_t found = SymFind(geometry.c_str())) {
        SymGetHeader(found, r.data());
        const int32_t original = getField(r.data(), SymRec::original);
        // The name may belong to a component's own footprint, which points to the library one
        // through its original field. Following that link keeps new footprints from being chained
        // to a copy.
        return original > 0 ? original : found;
    }
    // An unknown geometry gets an empty footprint, with a name and no pads.
    std::memset(r.data(), 0, r.size());
    setField(r.data(), SymRec::name, int32_t(NameCreate(geometry.c_str())));
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

} // namespace

// Reads the electrical and mechanical sections into the outline table until the file ends. End of
// file between sections is the normal finish; inside the header or a section it is an error.
void IdfReadLibraryFile(IdfImportPlan& plan) {
    for (int i = 0; i < 2; ++i)
        if (IdfNextLine() < 0) {
            TrError("hit end of file looking for '%s'\n", ".END_HEADER");
            return;
        }
    // The version stands on the second header line, so this must run after exactly two lines are
    // read and before IdfSkipTo moves on.
    IdfCheckVersion();
    IdfSkipTo(".END_HEADER");
    static const std::vector<std::string_view> kinds = {".Electrical", ".Mechanical"};
    for (;;) {
        // After a section the current token is still its end keyword. This steps past it, and a
        // new line is fetched once the old one has no tokens left.
        if (TrNextToken(TrIdfDelimiters) == 0 && IdfNextLine() < 0)
            return;
        const int kind = TrLookupKeyword(kinds);
        if (kind < 0) {
            if (!IdfAtSectionLine()) {
                TrError("Expecting a section keyword\n");
                return;
            }
            const std::string keyword(TrToken());
            TrWarning("Section %s is not read; skipped\n", keyword.c_str());
            // The end keyword is made from the section's own name: ".OTHER" is skipped up to
            // ".END_OTHER".
            IdfSkipTo((".END_" + keyword.substr(1)).c_str());
            continue;
        }
        const char* end = kind == 0 ? ".END_ELECTRICAL" : ".END_MECHANICAL";
        if (IdfNextLine() < 0 || IdfAtSectionLine()) {
            TrError("Expecting: '%s'\n", end);
            return;
        }
        const std::string geometry = IdfReadName();
        const std::string part = IdfReadName();
        // The units must be read before the height and the corners, since both are converted with
        // them.
        IdfReadUnits();
        const int32_t height = IdfReadLength();
        if (height < 0)
            TrError("Number out of range\n");
        // Outline corners are relative to the part, so the design origin is not added.
        const IdfLoop loop = IdfReadLoop(true);
        IdfExpectEnd(end);
        storeOutline(plan, geometry, part, height, loop);
    }
}

// Each placement takes two lines: names first, then position, rotation, side and status. The
// section ends at the first section line found where a new placement could start.
void IdfReadPlacement(IdfImportPlan& plan) {
    for (;;) {
        if (IdfNextLine() < 0) {
            TrError("Expecting: '%s'\n", ".END_PLACEMENT");
            return;
        }
        if (IdfAtSectionLine()) {
            IdfExpectEnd(".END_PLACEMENT");
            return;
        }
        IdfPendingPlacement p;
        p.geometry = IdfReadName();
        p.partNumber = IdfReadName();
        p.refdes = IdfReadName();
        if (IdfNextLine() < 0 || IdfAtSectionLine()) {
            TrError("Expecting: '%s'\n", ".END_PLACEMENT");
            return;
        }
        p.x = IdfReadCoordinate(false);
        p.y = IdfReadCoordinate(true);
        // TrReadFloat leaves its token current, so the next line has to step past it before the
        // side is read.
        p.rotation = minutesOf(TrReadFloat());
        TrNextToken(TrIdfDelimiters);
        if (IdfReadSide() == 2)
            p.flags |= boarddb::CompStateMirrored;
        const std::string status = IdfReadString();
        if (beginsNoCase(status, "FIXED"))
            p.flags |= boarddb::CompStateFixed;
        else if (beginsNoCase(status, "UNPLACED"))
            p.flags |= boarddb::CompStateUnplaced;
        if (p.refdes.empty()) {
            TrWarning("A placement without a reference designator is skipped\n");
            continue;
        }
        // With parts ignored the records are still parsed in full, so damaged lines are still
        // reported and the end keyword is still found.
        if (!idfImportOptions().ignoreAllParts)
            plan.actions.emplace_back(std::move(p));
    }
}

// Collects the section's board holes into a single action. With holes excluded, the lines are
// passed over unread up to the end keyword and no action is added.
void IdfReadDrilledHoles(IdfImportPlan& plan) {
    if (idfImportOptions().excludeHoles) {
        for (;;) {
            if (IdfNextLine() < 0) {
                TrError("Expecting: '%s'\n", ".END_DRILLED_HOLES");
                return;
            }
            if (IdfAtSectionLine()) {
                IdfExpectEnd(".END_DRILLED_HOLES");
                return;
            }
        }
    }
    IdfPendingHoles section;
    for (;;) {
        if (IdfNextLine() < 0) {
            TrError("Expecting: '%s'\n", ".END_DRILLED_HOLES");
            return;
        }
        if (IdfAtSectionLine())
            break;
        IdfPendingHole hole;
        hole.diameter = IdfReadLength();
        hole.x = IdfReadCoordinate(false);
        hole.y = IdfReadCoordinate(true);
        const std::string plating = IdfReadString();
        // Anything that does not begin with "NPT", an empty field included, counts as plated and
        // is stored as 0.
        hole.plating = beginsNoCase(plating, "NPT") ? kThruNonPlated : int16_t(0);
        const std::string association = IdfReadString();
        // Holes that belong to something other than the board are dropped before the diameter
        // check, so they raise no warning.
        if (!beginsNoCase(association, "BOARD"))
            continue;
        if (hole.diameter <= 0) {
            TrWarning("A hole without a diameter is skipped\n");
            continue;
        }
        section.holes.push_back(hole);
    }
    IdfExpectEnd(".END_DRILLED_HOLES");
    // The action is added even when no hole was kept, so the plan still shows that the file had a
    // hole section.
    plan.actions.emplace_back(std::move(section));
}

// Applies one placement. A known reference designator has its side, position, state and outline
// height updated; an unknown one becomes a new component. Without a library outline for the
// geometry and part number, the component is placed with no outline or text.
void IdfPlaceComponent(const IdfPendingPlacement& p, const IdfOutlineTable& outlines,
                       IdfLibraryFootprints& libraryFootprints) {
    if (p.refdes.find("_extra_") != std::string::npos)
        return;
    const auto def = outlines.find(std::make_pair(p.geometry, p.partNumber));
    const bool bottom = (p.flags & boarddb::CompStateMirrored) != 0;
    uint8_t rec[CompRec::size];
    if (const int32_t comp = CompFind(p.refdes.c_str())) {
        CompGet(comp, rec);
        if (((getField(rec, CompRec::state) & boarddb::CompStateMirrored) != 0) != bottom) {
            MirrorComp(comp, 0);
            // MirrorComp works on the stored component, so the local copy is read again; otherwise
            // the CompPut below would write the state from before the mirroring back.
            CompGet(comp, rec);
        }
        // On the bottom side the angle is compared and stored with its sense reversed: 5400
        // minutes becomes 16200.
        const int16_t rotation = bottom ? normalisedRotation(-int32_t(p.rotation)) : p.rotation;
        // State bits are added and none is cleared here, so a component that was already fixed
        // stays fixed.
        setField(rec, CompRec::state, uint16_t(getField(rec, CompRec::state) | p.flags));
        // The moved flag is raised on a real difference, so importing an unchanged placement again
        // asks for no connection repair.
        if (getField(rec, CompRec::x) != p.x || getField(rec, CompRec::y) != p.y ||
            getField(rec, CompRec::rotation) != rotation) {
            setField(rec, CompRec::x, p.x);
            setField(rec, CompRec::y, p.y);
            setField(rec, CompRec::rotation, rotation);
            idfMovedFlag() = true;
        }
        CompPut(comp, rec);
        if (def != outlines.end())
            updatePlacementOutline(comp, def->second);
        return;
    }
    // The cache is asked before the design, so the name lookup runs once per geometry. That one
    // lookup comes before this run creates its own footprints of the same name.
    auto [known, added] = libraryFootprints.try_emplace(p.geometry, 0);
    if (added)
        known->second = libraryFootprint(p.geometry);
    const int32_t library = known->second;
    std::vector<uint8_t> fp(size_t(SymRec::sizeFor(0)));
    setField(fp.data(), SymRec::name, int32_t(NameCreate(p.geometry.c_str())));
    // Each new component gets its own footprint under the geometry's name, linked to the shared
    // library one. libraryFootprint follows this link when it finds such a copy by name.
    setField(fp.data(), SymRec::original, int16_t(library));
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());

    std::memset(rec, 0, sizeof rec);
    setField(rec, CompRec::name, int32_t(NameCreate(p.refdes.c_str())));
    setField(rec, CompRec::footprint, int16_t(footprint));
    setField(rec, CompRec::x, p.x);
    setField(rec, CompRec::y, p.y);
    setField(rec, CompRec::partName, int32_t(NameCreate(p.partNumber.c_str())));
    // The mirrored bit is held back and the part is first stored unmirrored. MirrorComp comes
    // last, when the outline and text already belong to the component.
    setField(rec, CompRec::state, uint16_t(p.flags & ~boarddb::CompStateMirrored));
    setField(rec, CompRec::rotation, p.rotation);
    const int32_t comp = CompCreate();
    CompPut(comp, rec);
    if (def != outlines.end()) {
        createOutlineObstacles(comp, def->second, bottom, true);
        createRefText(comp, p.refdes, def->second, bottom);
    }
    if (bottom)
        MirrorComp(comp, 0);
}

void IdfDeleteMountingHoles() {
    DbRec h{};
    DbGet(&h);
    uint8_t rec[CompRec::size];
    // The count is read once, and going down keeps the ids still to visit below the one just
    // deleted. The prefix has no underscore and ignores case, so a component named "mthole5" goes
    // too.
    for (int32_t id = h.compCount; id >= 1; --id) {
        CompGet(id, rec);
        if (beginsNoCase(nameOf(getField(rec, CompRec::name)), "MTHOLE"))
            CompDelete(id);
    }
}

// The first layer in table order with the reference flag wins; the name is tried when no layer
// carries the flag.
int32_t IdfDrillLayer() {
    DbRec h{};
    DbGet(&h);
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[boarddb::LevRec::size];
        LevGet(l, r);
        if (getField(r, boarddb::LevRec::flags) & boarddb::LevFlagReference)
            return l;
    }
    return LevFind("DRL");
}

// Finds a padstack for the hole or makes one. A match needs the same plating and a round pad of
// the right size on each layer that holeLayer accepts.
int32_t IdfHolePadstack(int16_t plating, int32_t diameter) {
    // Pads are stored by half their size. The division drops the odd unit, so diameters 6 and 7
    // both give 3 and can share a padstack.
    const int32_t half = diameter / 2;
    DbRec h{};
    DbGet(&h);
    // The hole's pads stand on every layer but the last; the drill layer, wherever the table
    // puts it, always gets the hole.
    const int32_t drill = IdfDrillLayer();
    // With four layers and the drill layer second, layers 1 to 3 count; with the drill layer
    // fourth, all four do.
    auto holeLayer = [&](int32_t layer) { return layer < h.layerCount || layer == drill; };
    std::vector<uint8_t> r(ThruRec::size);
    // The search starts behind the via padstacks, so a via of the same size is not taken for a
    // mounting hole.
    for (int32_t id = h.viaPadstackCount + 1; id <= h.padstackCount; ++id) {
        ThruGet(id, r.data());
        if (plating == kThruNonPlated && !(getField(r.data(), ThruRec::flags) & kThruNonPlated))
            continue;
        if (plating != kThruNonPlated && (getField(r.data(), ThruRec::flags) & kThruNonPlated))
            continue;
        bool match = true;
        for (int32_t layer = 1; layer <= h.layerCount && match; ++layer) {
            if (!holeLayer(layer))
                continue;
            const uint8_t* pad = element(r.data(), ThruRec::pads, layer);
            match = getField(pad, ThruPad::shape) == boarddb::ThruShapeRound && getField(pad, ThruPad::extent(0)) == half;
        }
        if (match)
            return id;
    }
    const int32_t id = ThruCreate();
    ThruGet(id, r.data());
    std::string name = "MountingHole_" + TrFixed(diameter * h.displayFactor, h.displayStd);
    // A padstack of the same name can exist without matching, for instance with the other plating,
    // so _1, _2 and so on are tried until a name is free.
    for (int n = 1; ThruFind(name.c_str()) != 0; ++n)
        name = "MountingHole_" + TrFixed(diameter * h.displayFactor, h.displayStd) + "_" + std::to_string(n);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name.c_str())));
    // Layers count from 1, so the loop below never reaches pad entry 0; it is cleared here.
    std::memset(element(r.data(), ThruRec::pads, 0), 0, ThruPad::size);
    for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
        if (!holeLayer(layer))
            continue;
        uint8_t* pad = element(r.data(), ThruRec::pads, layer);
        boarddb::setBox(pad, ThruPad::extents, {half, half, half, half});
        setField(pad, ThruPad::shape, boarddb::ThruShapeRound);
    }
    setField(r.data(), ThruRec::flags, int16_t(getField(r.data(), ThruRec::flags) | plating));
    ThruPut(id, r.data());
    return id;
}

// Makes a new footprint with one pad, named "1", for each hole. The padstack below it can be
// shared between holes of equal size and plating.
int32_t IdfHoleFootprint(int16_t plating, int32_t diameter, const std::string& name) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(1)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), SymRec::padCount, int16_t(1));
    uint8_t* pad = element(r.data(), SymRec::pads, 0);
    setField(pad, SymPad::pinName, int32_t(NameCreate("1")));
    setField(pad, SymPad::padstack, int16_t(IdfHolePadstack(plating, diameter)));
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// The component and its footprint share one name. The counter is not set back when old holes are
// deleted: after MTHOLE_1 to MTHOLE_3 the next is MTHOLE_4 as long as the program runs.
void IdfCreateMountingHole(int32_t x, int32_t y, int32_t diameter, int16_t plating) {
    const std::string name = "MTHOLE_" + std::to_string(++g_mountingHoleCounter);
    const int32_t footprint = IdfHoleFootprint(plating, diameter, name);
    uint8_t rec[CompRec::size] = {};
    setField(rec, CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(rec, CompRec::footprint, int16_t(footprint));
    setField(rec, CompRec::x, x);
    setField(rec, CompRec::y, y);
    CompPut(CompCreate(), rec);
}

} // namespace pcb
