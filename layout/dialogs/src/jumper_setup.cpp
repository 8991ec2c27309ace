/*
 * Sets up jumpers: the designator prefix, the allowed directions, and a length and footprint for
 * each jumper type. JumperSetupRun finds a jumper layer and makes sure that the working set holds
 * one, then runs the dialog. OnInitDialog reads the first held layer, while OnOK writes the same
 * settings to all held layers, directions as layer flags and types as attributes. The prefix lives
 * outside the working set.
 */
#include "pcb/dialogs/jumper_setup.h"

#include "field_text.h"
#include "pcb/dialogs/print_plot.h"

#include "pcb/board_edit/jumpers.h"
#include "pcb/commands.h"
#include "pcb/program_ini.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include <cctype>
#include <vector>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// Indexed from 0, while the attributes number the types from 1, hence the n + 1 wherever one is
// read or written.
constexpr int lengthControls[JumperTypes] = {JpLength1, JpLength2, JpLength3, JpLength4, JpLength5};
constexpr int footprintControls[JumperTypes] = {JpFootprint1, JpFootprint2, JpFootprint3, JpFootprint4, JpFootprint5};
constexpr uint16_t VerticalOnly = 0x100, HorizontalOnly = 0x200;
// Indexed by the selected item of JpDirections, so its order must match the items set in
// OnInitDialog. Neither bit set means that both directions are allowed.
constexpr uint16_t directionOfItem[] = {0, HorizontalOnly, VerticalOnly};
constexpr size_t MaxPrefixLength = 255;

// The working set's layer entries, first one first.
std::vector<int16_t> heldLayers() {
    std::vector<int16_t> out;
    for (int32_t p = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; p <= n; ++p) {
        AltView v{};
        // An entry counts when the call answers with the very position asked for; deleted ones are
        // left out.
        if (GetAltView(p, &v) == p && v.kind == DbKind::Lev && !(v.flags & kAltViewDelete))
            out.push_back(v.id);
    }
    return out;
}

std::vector<uint8_t> layerRecord(int layer) {
    std::vector<uint8_t> r(size_t{LevRec::size});
    AltGet(DbKind::Lev, layer, r.data());
    return r;
}

bool jumperLayer(int layer) {
    return (getField(layerRecord(layer).data(), LevRec::flags) & LevFlagJumper) != 0;
}

// A jumper type of a layer as the working set sees it: found, and the record.
bool jumperAttr(int layer, int n, uint8_t* a) {
    // The working set is asked first, so a pending change hides the stored attribute; the stored
    // one is read when nothing is held.
    return AltGetAttr(AttrKeyJumperLength, DbKind::Lev, layer, n, a) != 0 ||
           AttrGet(AttrKeyJumperLength, DbKind::Lev, layer, n, a) != 0;
}

} // namespace

int jumperLengthControl(int n) {
    return lengthControls[n];
}
int jumperFootprintControl(int n) {
    return footprintControls[n];
}

void CSetUpJumpersDlg::OnInitDialog() {
    controls.setText(JpPrefix, jumperPrefix().empty() ? "W" : jumperPrefix());
    DialogControl& directions = controls[JpDirections];
    directions.items = {"Horizontal and Vertical", "Horizontal only", "Vertical only"};
    const std::vector<int16_t> layers = heldLayers();
    const int layer = layers.empty() ? 0 : layers[0];
    const uint16_t flags = layer ? uint16_t(getField(layerRecord(layer).data(), LevRec::flags)) : 0;
    // Should both bits be set, horizontal wins.
    directions.selected = (flags & HorizontalOnly) ? 1 : (flags & VerticalOnly) ? 2 : 0;
    for (int n = 0; n < JumperTypes; ++n) {
        uint8_t a[AttrRec::size] = {};
        const bool found = layer && jumperAttr(layer, n + 1, a);
        lengths_[n] = found ? getField(a, AttrRec::number) : 0;
        const int32_t name = found ? getField(a, AttrRec::text) : 0;
        controls.setText(lengthControls[n], lengthText(lengths_[n]));
        // Read back from the control, so OnOK compares against exactly what it shows.
        shownLengths_[lengthControls[n]] = controls.text(lengthControls[n]);
        controls.setText(footprintControls[n], name ? NameStr(NameId(name)) : "-");
    }
}

bool CSetUpJumpersDlg::OnOK() {
    const std::string prefix = trimmed(controls.text(JpPrefix));
    if (prefix.size() > MaxPrefixLength) {
        host().information("The jumper designator prefix may have at most 255 characters.");
        return false;
    }
    const int item = controls.at(JpDirections).selected;
    // Every length is read before anything is written.
    int32_t lengths[JumperTypes] = {};
    int32_t footprints[JumperTypes] = {};
    // A length that can't be read stops here, before the prefix or any layer has changed. An empty
    // length means 0, and an empty footprint or one starting with "-" means none.
    for (int n = 0; n < JumperTypes; ++n) {
        const int id = lengthControls[n];
        const std::string text = trimmed(controls.text(id));
        if (text.empty()) {
            lengths[n] = 0;
        } else if (shownLengths_[id] == controls.text(id)) {
            // Converting the displayed text back could round the value, so an untouched field
            // reuses the stored number.
            lengths[n] = lengths_[n]; // left as shown: the exact length
        } else if (const std::optional<int32_t> v = lengthOf(text)) {
            lengths[n] = *v;
        } else {
            host().information(dialogText(57297));
            return false;
        }
        const std::string name = upperCased(trimmed(controls.text(footprintControls[n])));
        footprints[n] = name.empty() || name[0] == '-' ? 0 : int32_t(NameCreate(name.c_str()));
    }
    // An empty field keeps the previous prefix; "W" steps in when there was none.
    if (!prefix.empty())
        jumperPrefix() = prefix;
    if (jumperPrefix().empty())
        jumperPrefix() = "W";
    AltPush();
    // Runs on across layers instead of restarting: with five types, the second layer's first
    // attribute gets id 6. Restarting would reuse the ids of the first layer's entries.
    int16_t attrId = 1;
    for (const int16_t layer : heldLayers()) {
        std::vector<uint8_t> lev = layerRecord(layer);
        // With no valid selection the layer's direction flags stay untouched.
        if (item >= 0 && item < 3) {
            const uint16_t flags = uint16_t(getField(lev.data(), LevRec::flags));
            // Clears both direction bits before setting the chosen one and keeps the rest: flags
            // 0x101 with "Horizontal only" become 0x201.
            setField(lev.data(), LevRec::flags,
                     int16_t((flags & ~(VerticalOnly | HorizontalOnly)) | directionOfItem[item]));
            AltPut(DbKind::Lev, layer, 0, lev.data());
        }
        for (int n = 0; n < JumperTypes; ++n) {
            uint8_t a[AttrRec::size] = {};
            setField(a, AttrRec::key, AttrKeyJumperLength);
            setField(a, AttrRec::majorKind, uint8_t(DbKind::Lev));
            setField(a, AttrRec::minorKind, uint8_t(22));
            setField(a, AttrRec::majorId, layer);
            setField(a, AttrRec::minorId, int16_t(n + 1));
            setField(a, AttrRec::text, footprints[n]);
            setField(a, AttrRec::number, lengths[n]);
            AltPut(DbKind::Attr, attrId++, 0, a);
        }
    }
    AltPop(1);
    return true;
}

// Returns 1 when accepted, 0 when cancelled or when there is nothing to work on, and -1 when the
// design has no jumper layer.
int JumperSetupRun(LayoutDialogHost& host) {
    if (!designOpen())
        return 0;
    DbRec h{};
    DbGet(&h);
    int layer = 0;
    for (int l = 1; l <= h.layerCount && !layer; ++l)
        if (jumperLayer(l))
            layer = l;
    if (!layer) {
        host.information("Please designate a jumper layer, then continue setup.");
        return -1;
    }
    // With an empty working set, a level is opened here and given the first jumper layer. Just
    // that level is closed below; one opened by the caller remains the caller's to keep or drop.
    const bool opened = AltGetDepth() == 0;
    if (opened) {
        AltPush();
        std::vector<uint8_t> lev = layerRecord(layer);
        AltPut(DbKind::Lev, layer, 0, lev.data());
    }
    const std::vector<int16_t> held = heldLayers();
    // A working set opened by the caller may hold other things, so its first layer must be a
    // jumper layer too.
    if (held.empty() || !jumperLayer(held[0])) {
        host.information(dialogText(57247));
        if (opened)
            AltPop(0);
        return 0;
    }
    CSetUpJumpersDlg dialog(host);
    const int answer = host.runModal(dialog);
    UNotifyPanes(cmd::Refresh);
    if (opened)
        AltPop(answer == ResultOk ? 1 : 0);
    return answer == ResultOk ? 1 : 0;
}

} // namespace pcb::dialogs
