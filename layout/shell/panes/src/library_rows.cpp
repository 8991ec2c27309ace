// Rows of packages, layers and padstacks.
#include "pcb/panes/library_rows.h"

#include "pcb/panes/cell_items.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/file_names.h"
#include "boarddb/ini.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <algorithm>

namespace pcb::panes {

using namespace boarddb;

// The position is the shape number less one. The last name stands for every number outside 1 to 7,
// so a new shape must go in before it and the limits in both conversions must follow.
const std::vector<std::string>& padShapeNames() {
    static const std::vector<std::string> names = {"Round", "Square",         "Oblong",  "Rectangle",
                                                   "Oval",  "Thermal Relief", "Annular", "Undefined"};
    return names;
}

// Shape 1 gives "Round" and 7 gives "Annular"; 0, 8 or a negative number gives "Undefined" through
// back() and never indexes outside the table.
std::string PadShapeName(int shape) {
    return shape >= 1 && shape <= 7 ? padShapeNames()[size_t(shape - 1)] : padShapeNames().back();
}

// The match is exact, including case. "Undefined" and unknown text both give 0, which PadShapeName
// shows as "Undefined" again.
int PadShapeFromName(const std::string& text) {
    for (int s = 1; s <= 7; ++s)
        if (padShapeNames()[size_t(s - 1)] == text)
            return s;
    return 0;
}

// The position of a name is the number of the flag bit it describes, so the order here is part of
// how LayerTypeName reads a record.
const std::vector<std::string>& layerTypeNames() {
    static const std::vector<std::string> names = {"Routing", "Plane", "Doc", "Jumper", "Drill", "Unused"};
    return names;
}

// Flags 0x06 have bits 1 and 2 set and give "Plane", the lower bit. When none of the six bits is
// set the result is "Routing", the same as for bit 0.
std::string LayerTypeName(int16_t flags) {
    // Tested in this order, so a plane that is also a document layer is a plane.
    for (size_t bit = 0; bit < layerTypeNames().size(); ++bit)
        if (flags & (1 << bit))
            return layerTypeNames()[bit];
    return layerTypeNames().front();
}

namespace {

// The names of the padstacks of the active database above its reserved ones.
std::vector<std::string> ownPadstacks() {
    // Reads whichever database is active, which is how readLibraryPadstacks uses the same function
    // for a library it has just loaded. With viaPadstackCount 3 and padstackCount 5, records 4 and
    // 5 are read; the max keeps the first record number at 1 or above.
    DbRec h;
    DbGet(&h);
    std::vector<std::string> out;
    uint8_t t[ThruRec::size] = {};
    for (int p = std::max<int>(1, h.viaPadstackCount + 1); p <= h.padstackCount; ++p) {
        ThruGet(p, t);
        out.push_back(nameText(getField(t, ThruRec::name)));
    }
    return out;
}

// Loads each listed library in turn as the active database, collects its padstack names and
// returns to the design. The design's handle is taken first because everything after it depends on
// getting back there.
void readLibraryPadstacks(PadstackCache& cache) {
    const uint8_t design = GetActiveDatabase();
    std::vector<IniEntry> section(size_t(IniSectionMax) + 1);
    ComIniGetProfileSection("PADSTACK_LIB", section.data());
    std::vector<std::string> entries;
    // The count of the whole section is held in its first element, and the entries themselves also
    // start at that element.
    for (int i = 0; i < section[0].count; ++i) {
        const IniEntry& e = section[size_t(i)];
        // An entry written without a value is taken by its key, so both forms of line can name a
        // library.
        const char* entry = e.value && *e.value ? e.value : e.key;
        if (entry && *entry)
            entries.emplace_back(entry);
    }
    // The entries were copied into strings above, since their pointers belong to the section
    // released here.
    ComIniFreeProfileSection(section.data());
    for (const std::string& entry : entries) {
        char found[FilePathMax + 1] = {};
        // A library that cannot be found is passed over, whereas one that fails to load ends the
        // scan; names gathered before that stay in the cache.
        if (!SwFindFile(entry.c_str(), found))
            continue;
        if (DbLoadFpNames(found) != 1)
            break;
        for (const std::string& name : ownPadstacks())
            cache.emplace_back(name, entry);
        // The library must still be active when it is deleted. Switching back to the design
        // follows at once, so the next file search and load start from the design.
        DeleteActiveDatabase();
        SetActiveDatabase(design);
    }
    SetActiveDatabase(design);
}

} // namespace

// The design's own padstacks are read again on each call, but the libraries only while the cache
// is empty. A caller that wants them read anew has to pass an empty cache. Without an open design
// the list is empty and the cache is left as it is.
std::vector<std::string> padstackList(PadstackCache& cache) {
    std::vector<std::string> out;
    if (!designOpen())
        return out;
    for (const std::string& name : ownPadstacks())
        out.push_back(name + " [Local]");
    if (cache.empty())
        readLibraryPadstacks(cache);
    for (const auto& [name, entry] : cache)
        out.push_back(name + " [" + entry + "]");
    return out;
}

// The row may be reused, so its old pins are dropped before new ones are added. The pin count is
// clamped to what the record can hold, which keeps a bad count from reading past the pin array.
void FillPackageRows(PackageRow& row, const uint8_t* p) {
    row.name = {nameText(getField(p, PackRec::name)), false};
    row.sameFlag = {(getField(p, PackRec::flags) & PackFlagWithinComponent) != 0, false};
    row.pins.clear();
    const int n = std::clamp<int>(getField(p, PackRec::pinCount), 0, PackRec::maxPins);
    for (int i = 0; i < n; ++i) {
        const uint8_t* pin = element(p, PackRec::pins, i);
        const uint8_t kind = getField(pin, PackPin::pinKind);
        // The lowest set bit decides: a kind of 0x03 is shown as "Source", not "Load".
        const char* type = (kind & 0x01)   ? "Source"
                           : (kind & 0x02) ? "Load"
                           : (kind & 0x04) ? "Terminator"
                                           : "None";
        row.pins.push_back({{i + 1, false},
                            {nameText(getField(pin, PackPin::gateName)), false},
                            {getField(pin, PackPin::gateGroup), false},
                            {nameText(getField(pin, PackPin::pinName)), false},
                            {getField(pin, PackPin::pinGroup), false},
                            {type, false}});
    }
}

// The global flag replaces only the three names. Type and mirror are read from the record in both
// cases, so lev must point to a valid record even for the global layer.
void FillLayerRow(bool global, const uint8_t* lev, LayerRow& row) {
    if (global) {
        row.name = {"Global Layer", false};
        row.nickname = {"GLB", false};
        row.library = {"", false};
    } else {
        row.name = {nameText(getField(lev, LevRec::name)), false};
        row.nickname = {nameText(getField(lev, LevRec::nickname)), false};
        row.library = {nameText(getField(lev, LevRec::libraryName)), false};
    }
    row.type = {LayerTypeName(getField(lev, LevRec::flags)), false};
    // Zero means no mirror layer and is shown as empty text, without asking for a layer name.
    const uint8_t mirror = getField(lev, LevRec::mirror);
    row.mirror = {mirror == 0 ? std::string() : layerNameOrGlobal(mirror), false};
}

// The number of layer rows comes from the active database, not from the padstack record, so the
// database the record belongs to should be active.
void FillPadstackRows(PadstackRow& row, const uint8_t* ps) {
    row.name = {nameText(getField(ps, ThruRec::name)), false};
    const int16_t flags = getField(ps, ThruRec::flags);
    // The row's flag order differs from the bit order: flags[0] shows 0x02 and flags[1] shows
    // 0x01.
    const int16_t bits[4] = {0x02, 0x01, 0x04, 0x08};
    for (int i = 0; i < 4; ++i)
        row.flags[i] = {(flags & bits[i]) != 0, false};
    row.layers.clear();
    DbRec h;
    DbGet(&h);
    // Layers count from 1 and pad slot 0 is skipped, so the highest usable layer is layerSlots -
    // 1.
    const int layers = std::clamp<int>(h.layerCount, 0, ThruRec::layerSlots - 1);
    for (int l = 1; l <= layers; ++l) {
        const uint8_t* pad = element(ps, ThruRec::pads, l);
        // Widened to 64 bits so that sums and differences are formed before they are narrowed.
        // Extents of -30 and 50 on one axis give a sum of 20 and a half size of 40.
        const int64_t e0 = getField(pad, ThruPad::extent(0)), e1 = getField(pad, ThruPad::extent(1)),
                      e2 = getField(pad, ThruPad::extent(2)), e3 = getField(pad, ThruPad::extent(3));
        row.layers.push_back({{layerNameOrGlobal(l), false},
                              {PadShapeName(getField(pad, ThruPad::shape)), false},
                              {getField(pad, ThruPad::rotation), false},
                              {int32_t(e0 + e2), false},
                              {int32_t(e1 + e3), false},
                              {int32_t((e2 - e0) / 2), false},
                              {int32_t((e3 - e1) / 2), false},
                              {(getField(pad, ThruPad::flags) & ThruPadOff) != 0, false}});
    }
}

} // namespace pcb::panes
