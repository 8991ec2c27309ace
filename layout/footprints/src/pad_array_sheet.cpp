/*
 * Runs the footprint wizard's sheet: it turns the active design's padstacks into drawable pads,
 * hands them to one page per array style, and creates a footprint from the active page. The rule
 * colours are looked up first because a pad choice carries its colour with it. Pages exist from
 * construction, but a page gets its padstacks on its first activation, which shown_ records. After
 * that, turning to the page just rebuilds it. Settings reach the profile only when finish
 * succeeds.
 */
#include "pcb/footprints/pad_array_sheet.h"

#include "pcb/drill_layer.h"
#include "pcb/program_ini.h"

#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"

#include <optional>
#include <vector>

namespace pcb::fp {

using namespace boarddb;

const char* const noPadstackWarning =
    "... There are no padstacks available ...\n\nPlease add a padstack to the padstack\nspreadsheet or add a "
    "padstack library\n\n... A temporary pad will be used for display ...";

namespace {

constexpr char wizardSection[] = "FOOTPRINT_WIZARD";
// The padstack's pad definitions the wizard reads: layer 1 (top), else layer 2 (bottom).
constexpr int32_t bottomPadLayer = 2;

// Accepts shapes 1 to 4 and 9 upwards. Shape 0 means the layer has no pad, which is also how padOf
// reads it.
bool usableShape(uint8_t shape) {
    return shape != 0 && (shape < 5 || shape > 8);
}

// The bottom pad is read only when the top shape is 0, and the colour follows the same choice.
// Extents 0 and 2 are the two x sides, 1 and 3 the two y sides.
ArrayPadDef padOf(const uint8_t* record, int32_t bottomLayer, const PreviewColours& colours) {
    ArrayPadDef def;
    const uint8_t* top = element(record, ThruRec::pads, 1);
    const bool useTop = getField(top, ThruPad::shape) != 0;
    const uint8_t* pad = useTop ? top : element(record, ThruRec::pads, bottomLayer);
    def.shape = getField(pad, ThruPad::shape);
    def.xExtent[0] = getField(pad, ThruPad::extent(0));
    def.xExtent[1] = getField(pad, ThruPad::extent(2));
    def.yExtent[0] = getField(pad, ThruPad::extent(1));
    def.yExtent[1] = getField(pad, ThruPad::extent(3));
    def.rotation = getField(pad, ThruPad::rotation);
    const PadstackHole hole = PadstackDrill(record);
    def.drill[0] = hole.left;
    def.drill[1] = hole.right;
    def.colour = useTop ? colours.topPad : colours.bottomPad;
    return def;
}

} // namespace

namespace {

// The colour of the rule (code, kind, layer) as 0xRRGGBB; none when no rule matches.
std::optional<uint32_t> ruleColour(uint8_t code, uint8_t kind, int32_t layer) {
    // Must come before the cast to uint8_t below, which would wrap a large number onto another
    // layer, for example 256 onto 0.
    if (layer < 0 || layer > ColorRec::everyLayer)
        return std::nullopt;
    uint8_t r[ColorRec::size] = {};
    setField(r, ColorRec::objectClass, code);
    setField(r, ColorRec::subKind, kind);
    setField(r, ColorRec::layer, static_cast<uint8_t>(layer));
    const int32_t id = DbColorFind(r);
    if (id <= 0)
        return std::nullopt;
    DbColorGet(id, r);
    const uint32_t v = getField(r, ColorRec::value); // red in the low byte
    // Swaps red and blue and leaves green in place: a stored 0x332211 comes back as 0x112233.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// Tries the layer's rule of class 3 first, then class 1. An unknown layer or two misses give the
// fallback.
uint32_t layerColour(const char* layer, uint32_t fallback) {
    const int32_t l = LevFind(layer);
    if (l <= 0)
        return fallback;
    if (const auto c = ruleColour(3, 0, l))
        return *c;
    return ruleColour(1, 0, l).value_or(fallback);
}

} // namespace

// Each member's own default is passed as its fallback, so a colour without a rule keeps that
// default.
PreviewColours loadPreviewColours() {
    PreviewColours c;
    c.topPad = layerColour("TOP", c.topPad);
    c.names = ruleColour(6, 4, ColorRec::everyLayer).value_or(c.names);
    c.drill = layerColour("DRILL", c.drill);
    c.marker = ruleColour(10, 0, ColorRec::everyLayer).value_or(c.marker);
    c.bottomPad = layerColour("BOT", c.bottomPad);
    return c;
}

// Reads whichever database is active, and PadstackChooser::fill relies on this to list library
// files. Ids run from 1 to padstackCount inclusive.
std::vector<PadstackChoice> designPadstacks() {
    const PreviewColours colours = loadPreviewColours();
    std::vector<PadstackChoice> out;
    DbRec h{};
    DbGet(&h);
    const int32_t bottom = bottomPadLayer;
    std::vector<uint8_t> r(ThruRec::size);
    for (int32_t id = 1; id <= h.padstackCount; ++id) {
        ThruGet(id, r.data());
        const uint8_t top = getField(element(r.data(), ThruRec::pads, 1), ThruPad::shape);
        const uint8_t bot = getField(element(r.data(), ThruRec::pads, bottom), ThruPad::shape);
        // The bottom shape counts only when the top is 0: top 0 with bottom 3 is kept, top 6 with
        // bottom 3 is skipped.
        if (!usableShape(top) && !(top == 0 && usableShape(bot)))
            continue;
        out.push_back({NameStr(getField(r.data(), ThruRec::name)), padOf(r.data(), bottom, colours)});
    }
    return out;
}

// Matches the exact name, else falls back to the first padstack, else to an unnamed default pad.
// The found flag says that the design has at least one usable padstack, not that the name matched.
PadstackChoice lookupPadstack(const std::string& name, bool* found) {
    const std::vector<PadstackChoice> all = designPadstacks();
    if (found)
        *found = !all.empty();
    for (const PadstackChoice& p : all)
        if (p.name == name)
            return p;
    if (!all.empty())
        return all.front();
    return {"", ArrayPadDef{}};
}

PadArraySheet::PadArraySheet(std::string footprintName, NoticeSink notice)
    : name_(std::move(footprintName)), notice_(std::move(notice)), units_(baseUnitsOfActiveDesign()) {
    // Comes before the loop because the pages are handed processAlphabet() as they are built.
    startWizardAlphabet();
    for (ArrayStyle style : sheetOrder())
        pages_.push_back(std::make_unique<PadArrayPage>(style, units_, processAlphabet(), notice_));
    // Runs parallel to pages_ and must be sized before activate indexes it.
    shown_.assign(pages_.size(), false);
    int index = UGetProfileInt(wizardSection, "ACTIVE_PAGE", 0);
    // activate ignores an index out of range, so a stale stored page would otherwise leave the
    // sheet with no page set up.
    if (index < 0 || index >= pageCount())
        index = 0;
    activate(index);
}

std::string PadArraySheet::caption() const {
    const int code = units_.displayUnit;
    const std::string unit = code >= 1 && code <= 5 ? displayUnits(code).name : "-> Unknown Unit <-";
    return "FootPrint Wizard: " + name_ + " - [Units: " + unit + "]";
}

void PadArraySheet::activate(int index) {
    if (index < 0 || index >= pageCount())
        return;
    active_ = index;
    PadArrayPage& p = page(index);
    if (!shown_[static_cast<size_t>(index)]) {
        shown_[static_cast<size_t>(index)] = true;
        const PadArrayParams stored = loadParams(p.style());
        bool any = false;
        const PadstackChoice def = lookupPadstack(stored.defaultPadName, &any);
        const PadstackChoice pin1 = lookupPadstack(stored.pin1PadName);
        if (!any && notice_)
            notice_(noPadstackWarning, "...Warning");
        p.setPadstacks(def.name, def.pad, pin1.name, pin1.pad);
        p.show(false);
        p.setPadstacks(def.name, def.pad, pin1.name, pin1.pad);
    } else {
        p.rebuild();
    }
}

void PadArraySheet::reset() {
    PadArrayPage& p = active();
    // Both copies are taken before show(true), so the padstacks in use can be put back once the
    // page has been reset.
    const PadArrayLiveState before = p.live();
    const PadArrayLayout pads = p.layout();
    p.show(true);
    p.setPadstacks(before.defaultPadstack, pads.defaultPad, before.pin1Padstack, pads.pin1Pad);
}

void PadArraySheet::choosePadstacks(int index, const std::string& defaultName, const std::string& pin1Name) {
    const PadstackChoice def = lookupPadstack(defaultName), pin1 = lookupPadstack(pin1Name);
    page(index).setPadstacks(def.name, def.pad, pin1.name, pin1.pad);
}

// The alphabet is checked before it is stored, so a rejected one changes nothing. Pages visited
// earlier catch up when activate rebuilds them.
bool PadArraySheet::setAlphabet(const ArrayAlphabet& alphabet) {
    if (const std::string problem = checkAlphabet(alphabet); !problem.empty()) {
        if (notice_)
            notice_(problem, "");
        return false;
    }
    processAlphabet() = alphabet;
    active().rebuild();
    return true;
}

CreationResult PadArraySheet::finish() {
    PadArrayPage& p = active();
    // Brings the layout up to date with the page's values before both are handed on.
    p.rebuild();
    CreationResult r = createFootprintFromArray(p.live(), p.layout(), name_);
    // Returning here keeps a failed creation from changing the stored parameters or the remembered
    // page.
    if (!r.ok) {
        if (notice_)
            notice_(r.message, "FootPrint Wizard");
        return r;
    }
    saveParams(p.style(), p.record());
    UWriteProfileString(wizardSection, "ACTIVE_PAGE", std::to_string(active_));
    markWizardCompleted();
    return r;
}

} // namespace pcb::fp
