#include "pcb/footprints/pad_array_sheet.h"

#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"

#include <vector>

namespace pcb::fp {

using namespace boarddb;

const char* const noPadstackWarning =
    "... There are no padstacks available ...\n\nPlease add a padstack to the padstack\nspreadsheet or add a "
    "padstack library\n\n... A temporary pad will be used for display ...";

namespace {

constexpr char wizardSection[] = "FOOTPRINT_WIZARD";

bool usableShape(uint8_t shape) {
    return shape != 0 && (shape < 5 || shape > 8);
}

ArrayPadDef padOf(const uint8_t* record, int32_t bottomLayer) {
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
    def.drill[0] = def.drill[1] = 0;
    def.colour = useTop ? 0x00FF00 : 0xFF0000;
    return def;
}

} // namespace

std::vector<PadstackChoice> designPadstacks() {
    std::vector<PadstackChoice> out;
    DbRec h{};
    DbGet(&h);
    const int32_t bottom = std::max<int32_t>(1, std::min<int32_t>(h.layerCount, ThruRec::layerSlots - 1));
    std::vector<uint8_t> r(ThruRec::size);
    for (int32_t id = 1; id <= h.padstackCount; ++id) {
        ThruGet(id, r.data());
        const uint8_t top = getField(element(r.data(), ThruRec::pads, 1), ThruPad::shape);
        const uint8_t bot = getField(element(r.data(), ThruRec::pads, bottom), ThruPad::shape);
        if (!usableShape(top) && !(top == 0 && usableShape(bot)))
            continue;
        out.push_back({NameStr(getField(r.data(), ThruRec::name)), padOf(r.data(), bottom)});
    }
    return out;
}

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
    startWizardAlphabet();
    for (ArrayStyle style : sheetOrder())
        pages_.push_back(std::make_unique<PadArrayPage>(style, units_, processAlphabet(), notice_));
    shown_.assign(pages_.size(), false);
    int index = UGetProfileInt(wizardSection, "ACTIVE_PAGE", 0);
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
    const PadArrayLiveState before = p.live();
    const PadArrayLayout pads = p.layout();
    p.show(true);
    p.setPadstacks(before.defaultPadstack, pads.defaultPad, before.pin1Padstack, pads.pin1Pad);
}

void PadArraySheet::choosePadstacks(int index, const std::string& defaultName, const std::string& pin1Name) {
    const PadstackChoice def = lookupPadstack(defaultName), pin1 = lookupPadstack(pin1Name);
    page(index).setPadstacks(def.name, def.pad, pin1.name, pin1.pad);
}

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
    p.rebuild();
    CreationResult r = createFootprintFromArray(p.live(), p.layout(), name_);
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
