/*
 * Turns a pad array into a footprint and a component that uses it, both stored in the active
 * database. createFootprintFromArray makes its checks before it creates the first record, so a
 * refused array adds nothing to the design. After that, Writer supplies the padstacks and outline
 * obstacles, while the function itself fills the footprint and component records and has
 * addFootprintTexts add the labels. Records are created first to obtain an id, filled in a byte
 * buffer and then put back under that id.
 */
#include "pcb/footprints/footprint_creation.h"

#include "pcb/footprints/array_outlines.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace pcb::fp {

using namespace boarddb;

namespace {

// Used for designs with DbFlagMetric set; others keep the sizes that DbDefault fills in. The width
// is that of the stroke, not of a character.
constexpr int32_t metricTextHeight = 2000000;
constexpr int32_t metricTextWidth = 250000;

DbRec header() {
    DbRec h{};
    DbGet(&h);
    return h;
}

// Tells whether turning the padstack would change nothing: on each layer the pad is round or
// absent. The second loop bound keeps the index inside the record when the design has more layers
// than slots.
bool roundPadstack(int32_t id, int32_t layers) {
    std::vector<uint8_t> r(ThruRec::size);
    ThruGet(id, r.data());
    for (int32_t l = 1; l <= layers && l < ThruRec::layerSlots; ++l) {
        const uint8_t shape = getField(element(r.data(), ThruRec::pads, l), ThruPad::shape);
        if (shape != ThruShapeNone && shape != ThruShapeRound)
            return false;
    }
    return true;
}

// Holds what the records of one footprint share. Outlines and line width are worked out once, in
// the constructor, so the layout must have passed outlineFits before a Writer is made.
class Writer {
public:
    Writer(const PadArrayLiveState& live, const PadArrayLayout& layout, const DbRec& h)
        : h_(h), outlines_(arrayOutlines(live, layout, {h.inchesPerBase, h.displayUnit})),
          lineWidth_(outlineLineWidth({h.inchesPerBase, h.displayUnit})), placeHeight_(live.placeHeight) {}

    // Returns the id of a padstack that has the given rotation, and creates one only if no equal
    // one exists. Pads with the same angle can thus share one padstack instead of each adding its
    // own.
    int32_t padstackFor(int32_t padstack, bool round, int16_t rotation) {
        std::vector<uint8_t> r(ThruRec::size);
        ThruGet(padstack, r.data());
        if (!round) {
            for (int32_t l = 1; l <= h_.layerCount && l < ThruRec::layerSlots; ++l) {
                uint8_t* pad = element(r.data(), ThruRec::pads, l);
                // The angle replaces the pad's stored rotation and is not added to it. Layers
                // without a pad are left alone.
                if (getField(pad, ThruPad::shape) != ThruShapeNone)
                    setField(pad, ThruPad::rotation, rotation);
            }
        }
        if (const int32_t same = ThruFindSame(r.data()))
            return same;
        // A round padstack is used as it is at any angle. For others the comparison tells whether
        // the rotation left the record equal to the one it came from.
        if (round || ThruCompare(padstack, r.data()))
            return padstack; // a protected padstack is never matched by the search
        setField(
            r.data(), ThruRec::name,
            NameCreate(rotatedPadstackName(NameStr(getField(r.data(), ThruRec::name)), rotation).c_str()));
        // The copy must not carry the identity of the padstack it was made from.
        setField(r.data(), ThruRec::uid, 0);
        const int32_t id = ThruCreate();
        ThruPut(id, r.data());
        return id;
    }

    // Stores one outline as an obstacle owned by the footprint. The caller chooses layer, kind and
    // fill style; the corners are taken over in their order with their flags.
    void obstacle(int32_t footprint, int32_t layer, uint8_t kind, uint8_t flags, int32_t width,
                  const ArrayOutline& outline) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        const int32_t id = ObsCreate();
        // The defaults go in first, and the fields set below overwrite them.
        DbDefault(13, r.data(), id);
        // The name is a number made from the id: obstacle 5 is called "30006".
        setField(r.data(), ObsRec::name, NameCreate(std::to_string(id + 30001).c_str()));
        setField(r.data(), ObsRec::width, width);
        setField(r.data(), ObsRec::layer, static_cast<uint8_t>(layer));
        setField(r.data(), ObsRec::obsKind, kind);
        setField(r.data(), ObsRec::fillStyle, flags);
        if (outline.circle)
            setField(r.data(), ObsRec::flags, ObsFlagCircle);
        setField(r.data(), ObsRec::owner, static_cast<int16_t>(footprint));
        const auto& corners = outline.corners;
        setField(r.data(), ObsRec::cornerCount, static_cast<int16_t>(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) {
            uint8_t* c = element(r.data(), ObsRec::corners, static_cast<int32_t>(i));
            setField(c, ObsCorner::x, static_cast<int32_t>(corners[i].x));
            setField(c, ObsCorner::y, static_cast<int32_t>(corners[i].y));
            setField(c, ObsCorner::flags, corners[i].flags);
        }
        ObsPut(id, r.data());
    }

    void placeOutline(int32_t footprint) {
        // The obstacle's width field carries the place height here, not a line width.
        if (outlines_.place)
            obstacle(footprint, LevFind("TOP"), ObsKindComponentOutline, 0, placeHeight_, *outlines_.place);
    }

    void silkscreenOutline(int32_t footprint) {
        if (!outlines_.silkscreen)
            return;
        // The same outline is drawn on both layers as two separate obstacles.
        for (const char* layer : {"ASYTOP", "SSTOP"})
            obstacle(footprint, LevFind(layer), ObsKindDetail, 4, lineWidth_, *outlines_.silkscreen);
        // The pin 1 mark is reached only when there is a silkscreen outline; without one the
        // method has already returned.
        if (outlines_.pin1Mark)
            for (const char* layer : {"ASYTOP", "SSTOP"})
                obstacle(footprint, LevFind(layer), ObsKindFreeTrace, 0, lineWidth_, *outlines_.pin1Mark);
    }

private:
    const DbRec h_;
    const ArrayOutlines outlines_;
    const int32_t lineWidth_, placeHeight_;
};

// Every outline corner must stay a coordinate of the database: pads and spacings within a
// quarter of the coordinate range leave room for the outlines around them.
bool outlineFits(const PadArrayLiveState& live, const PadArrayLayout& layout) {
    // A quarter is 536870911, so a pad at that limit plus a spacing at that limit reaches
    // 1073741822, half of the range.
    constexpr int64_t quarter = INT32_MAX / 4;
    // Widening to 64 bits first matters for INT32_MIN, whose absolute value doesn't fit in 32
    // bits.
    if (std::abs(int64_t(live.silkSpacing)) > quarter || std::abs(int64_t(live.placeSpacing)) > quarter)
        return false;
    for (const PadLocation& p : layout.pads)
        if (std::llabs(p.x) > quarter || std::llabs(p.y) > quarter)
            return false;
    return true;
}

} // namespace

BaseUnits baseUnitsOfActiveDesign() {
    const DbRec h = header();
    return {h.inchesPerBase, h.displayUnit};
}

// The rotation is in minutes of arc, 21600 to the full turn. 27000 is reduced to 5400 and gives
// "NAME(90.00)"; exactly 21600 stays and gives "(360.00)". Negative angles are not reduced.
std::string rotatedPadstackName(const std::string& padstack, int32_t rotation) {
    while (rotation > 21600)
        rotation -= 21600;
    char degrees[32];
    std::snprintf(degrees, sizeof degrees, "%.2f", rotation / 60.0);
    return padstack + "(" + degrees + ")";
}

// Stacks the labels at x = 0, one and a half text heights apart. With the metric height of 2000000
// the step is 3000000, which puts "&Comp" at y = 9000000.
void addFootprintTexts(int32_t layer, int32_t footprint, bool all) {
    const bool metric = (header().flags & DbFlagMetric) != 0;
    struct Row {
        uint8_t kind;
        const char* text;
        int multiple; // of 3h/2
    };
    std::vector<Row> rows;
    if (all)
        rows = {{TextTypeFootprint, "&FP", 0}, {TextTypePackage, "&Pack", 1}, {7, "&Value", 2}};
    // "&Comp" keeps its multiple of 3 even when it is the sole row, so it lies at the same height
    // on both layers.
    rows.push_back({TextTypeRefDes, "&Comp", 3});
    int32_t step = -1;
    for (const Row& row : rows) {
        std::vector<uint8_t> r(TextRec::size);
        const int32_t id = TextCreate();
        DbDefault(14, r.data(), id);
        if (metric) {
            setField(r.data(), TextRec::height, metricTextHeight);
            setField(r.data(), TextRec::strokeWidth, metricTextWidth);
        }
        // The step comes from the first row's height, which must be final by now, and then holds
        // for the later rows.
        if (step < 0)
            step = getField(r.data(), TextRec::height) * 3 / 2;
        setField(r.data(), TextRec::x, 0);
        setField(r.data(), TextRec::y, step * row.multiple);
        setField(r.data(), TextRec::owner, static_cast<int16_t>(footprint));
        setField(r.data(), TextRec::layer, static_cast<uint8_t>(layer));
        setField(r.data(), TextRec::textType, row.kind);
        uint8_t* text = r.data() + TextRec::text.offset;
        // Clearing the whole field removes default text and leaves zeros behind the shorter label.
        std::fill(text, text + TextRec::text.size, 0);
        std::copy_n(row.text, std::char_traits<char>::length(row.text), text);
        TextPut(id, r.data());
    }
}

// On refusal the result carries a message for the user; on success it carries the ids of the
// footprint and the component.
CreationResult createFootprintFromArray(const PadArrayLiveState& live, const PadArrayLayout& layout,
                                        const std::string& name) {
    CreationResult result;
    const auto refuse = [&](std::string message) {
        result.message = std::move(message);
        return result;
    };
    if (name.empty())
        return refuse("A footprint name must be entered.");
    if (name.size() > maxFootprintNameChars)
        return refuse("Footprint name is limited to 100 characters.");
    const auto& pads = layout.pads;
    if (pads.empty())
        return refuse("The array has no pads: set the numbers of pins before Finish.");
    // The limit of 3200 also lets the pad count fit the 16-bit field it is cast to below.
    if (pads.size() > static_cast<size_t>(maxArrayPads))
        return refuse("The number of pads exceeds Layouts limit of 3200 per symbol");
    // Each map keeps the index of the first pad with a name or position, so the message can give
    // both pads, counted from 1. Names are compared exactly: "a1" and "A1" may stand side by side.
    std::map<std::string, size_t> names;
    std::map<std::pair<int32_t, int32_t>, size_t> spots;
    for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].name.empty() || pads[i].name.size() > maxFootprintNameChars)
            return refuse("Pad " + std::to_string(i + 1) + " has no usable name.");
        const auto [n, newName] = names.emplace(pads[i].name, i);
        if (!newName)
            return refuse("Pads " + std::to_string(n->second + 1) + " and " + std::to_string(i + 1) +
                          " are both named '" + pads[i].name + "'. Pad names must differ.");
        const auto [s, newSpot] = spots.emplace(std::make_pair(pads[i].x, pads[i].y), i);
        if (!newSpot)
            return refuse("Pads " + std::to_string(s->second + 1) + " and " + std::to_string(i + 1) +
                          " lie on the same spot. The spacing between pins must not be zero.");
    }
    if (!outlineFits(live, layout))
        return refuse("The array lies too far from the origin.");
    // Both padstacks must exist, even for an array with a single pad, which uses just the pin 1
    // padstack.
    const int32_t defaultId = ThruFind(live.defaultPadstack.c_str());
    const int32_t pin1Id = ThruFind(live.pin1Padstack.c_str());
    if (defaultId <= 0 || pin1Id <= 0)
        return refuse(
            "The footprint needs a padstack: add a padstack to the design or to a padstack library, "
            "then choose it with Browse.");
    if (SymFind(name.c_str()) > 0)
        return refuse("A footprint named '" + name + "' exists already.");
    // The text layers are looked up here because the texts are written last, when the footprint
    // already exists.
    const int32_t ast = LevFind("AST"), sst = LevFind("SST");
    if (ast <= 0 || sst <= 0)
        return refuse(std::string("The design has no layer ") + (ast <= 0 ? "AST" : "SST") +
                      " for the footprint's texts.");

    const DbRec h = header();
    Writer writer(live, layout, h);
    // Roundness depends on the padstack and not on the pad, so it is worked out once, ahead of the
    // loop.
    const bool pin1Round = roundPadstack(pin1Id, h.layerCount);
    const bool defaultRound = roundPadstack(defaultId, h.layerCount);
    std::vector<uint8_t> sym(SymRec::bufferSize);
    const int32_t footprint = SymCreate();
    // For a footprint the last argument is the number of pads, not the record's id as in the other
    // calls.
    DbDefault(8, sym.data(), static_cast<int32_t>(pads.size()));
    setField(sym.data(), SymRec::name, NameCreate(name.c_str()));
    setField(sym.data(), SymRec::padCount, static_cast<int16_t>(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* pad = element(sym.data(), SymRec::pads, static_cast<int32_t>(i));
        setField(pad, SymPad::pinName, NameCreate(pads[i].name.c_str()));
        setField(pad, SymPad::x, pads[i].x);
        setField(pad, SymPad::y, pads[i].y);
        // The first pad in the layout counts as pin 1, whatever its name.
        const int32_t ps = i == 0 ? writer.padstackFor(pin1Id, pin1Round, pads[i].angle)
                                  : writer.padstackFor(defaultId, defaultRound, pads[i].angle);
        setField(pad, SymPad::padstack, static_cast<int16_t>(ps));
    }
    setField(sym.data(), SymRec::originX, layout.centreX);
    setField(sym.data(), SymRec::originY, layout.centreY);
    if (live.createPlaceOutline)
        writer.placeOutline(footprint);
    if (live.createSilkscreen)
        writer.silkscreenOutline(footprint);
    // SymCreate has already given the id, so the outlines above could name their owner before this
    // record was stored.
    SymPut(footprint, sym.data());

    std::vector<uint8_t> comp(CompRec::size);
    const int32_t component = CompCreate();
    DbDefault(10, comp.data(), component);
    setField(comp.data(), CompRec::name, NameCreate(name.c_str()));
    // The component is placed at the design's datum point.
    setField(comp.data(), CompRec::x, h.datumX);
    setField(comp.data(), CompRec::y, h.datumY);
    setField(comp.data(), CompRec::footprint, static_cast<int16_t>(footprint));
    CompPut(component, comp.data());

    // The first layer gets all four labels, the second just "&Comp".
    addFootprintTexts(ast, footprint, true);
    addFootprintTexts(sst, footprint, false);
    result.ok = true;
    result.footprint = footprint;
    result.component = component;
    return result;
}

} // namespace pcb::fp
