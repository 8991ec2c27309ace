// The layers pane.
#include "pcb/panes/layers_pane.h"

#include "pcb/panes/library_rows.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/scalable_view.h"

#include "pcb/board_edit/layer_commands.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/program_ini.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Shows one spreadsheet row per layer record, with row 0 for the global layer, and writes edited
// cells back to those records. Rows are built from the stored records by fill and buildRow. An
// edit goes through writeBack, which gathers its record changes on a pushed level and then
// installs or drops them together. The grid selection and the view's current layer follow each
// other, and the shared guard flags keep one update from setting off another. Commands other than
// the jumper conversion hand the selected layers to the engine through loadSelectedLayers.
std::vector<SheetColumn> layerColumns() {
    return {{683, "Layer Name", 160},
            {684, "Nickname", 160},
            {685, "Layer Type", 160},
            {686, "Mirrored Layer", 160},
            {1049, "Library Name", 160}};
}

// The header's count is clamped before it is used as a loop bound or record number. A result of 0
// means that only the global layer is there.
int highestLayer() {
    return std::clamp<int>(designHeader().layerCount, 0, LevRec::maxLayers);
}

std::vector<uint8_t> readLayer(int layer) {
    std::vector<uint8_t> l(size_t{LevRec::size});
    AltGet(DbKind::Lev, layer, l.data());
    return l;
}

// Every one of the nine routing strategies enables or disables routing on the layer; the
// strategy the design had selected stays selected.
void setRoutingInStrategies(int layer, bool on) {
    const DbRec saved = designHeader();
    for (uint8_t pass = 0; pass < 9; ++pass) {
        // SfGet and SfPut take no strategy number: they work on the one the stored header selects,
        // so the header must be put before each read. It is read afresh so that only the index
        // differs.
        DbRec h = designHeader();
        h.strategyIndex = pass;
        DbPut(&h);
        uint8_t sf[SfRec::size] = {};
        SfGet(sf);
        *element(sf, SfRec::layerEnabled, layer) = on ? 1 : 0;
        SfPut(sf);
    }
    DbRec h = designHeader();
    // Only the index is restored, on a fresh header, so other header fields are not overwritten
    // with the older copy.
    h.strategyIndex = saved.strategyIndex;
    DbPut(&h);
}

// The nets that use the layer as their plane.
std::vector<std::pair<int16_t, std::string>> planeAssignments(int layer) {
    std::vector<std::pair<int16_t, std::string>> out;
    std::vector<uint8_t> a(AttrRec::size);
    AttrSearch(AttrKeyNetLayer12, DbKind::Net, 0, layer);
    // Each hit is checked again for key, kind and layer. A record whose text and number are both
    // zero counts as no assignment, which is the state removePlaneAssignment leaves behind.
    while (AttrNext(a.data()))
        if (getField(a.data(), AttrRec::key) == AttrKeyNetLayer12 &&
            getField(a.data(), AttrRec::majorKind) == DbKind::Net &&
            getField(a.data(), AttrRec::minorId) == layer &&
            (getField(a.data(), AttrRec::text) || getField(a.data(), AttrRec::number))) {
            const int16_t net = getField(a.data(), AttrRec::majorId);
            std::vector<uint8_t> n(size_t{NetRec::size});
            NetGet(net, n.data());
            out.emplace_back(net, nameText(getField(n.data(), NetRec::name)));
        }
    return out;
}

// The attribute record stays in place with both values zeroed. A net without the attribute for
// this layer is left alone.
void removePlaneAssignment(int16_t net, int layer) {
    std::vector<uint8_t> a(AttrRec::size);
    if (!AttrGet(AttrKeyNetLayer12, DbKind::Net, net, layer, a.data()))
        return;
    setField(a.data(), AttrRec::text, 0);
    setField(a.data(), AttrRec::number, 0);
    AttrPut(a.data());
}

} // namespace

CLayersPane::CLayersPane() : SpreadsheetPane(layerColumns()) {}

int CLayersPane::recordKind() const {
    return DbKind::Lev;
}

int CLayersPane::recordCount(const DbRec& h) const {
    // The extra one is the global layer: a count of 4 gives 5 records, with ids 0 to 4, the same
    // range that fill walks.
    return std::clamp<int>(h.layerCount, 0, LevRec::maxLayers) + 1;
}

void CLayersPane::fill() {
    rows_.clear();
    // Selected entries are row indices, which mean nothing once the rows are rebuilt, so they go
    // together with the rows.
    selected_.clear();
    notified_.clear();
    if (designOpen() && !editorMode_)
        for (int l = 0; l <= highestLayer(); ++l) {
            SheetRow r;
            r.id = int16_t(l);
            buildRow(r.id, r);
            rows_.push_back(std::move(r));
        }
    // After sorting, a row's index need not equal its layer number, so code that needs the layer
    // takes it from the row's id.
    sortRows();
    changed();
}

void CLayersPane::buildRow(int16_t id, SheetRow& row) {
    const std::vector<uint8_t> l = readLayer(id);
    LayerRow lr;
    FillLayerRow(id == 0, l.data(), lr);
    auto& c = row.cells;
    c.assign(Count, SheetCell{});
    c[Name] = textCell(683, 4, lr.name.value);
    c[Nickname] = textCell(684, 4, lr.nickname.value);
    c[Type] = textCell(685, 4, lr.type.value, CellList::LayerTypes);
    c[Mirror] = textCell(686, 4, lr.mirror.value, CellList::Layers);
    c[Library] = textCell(1049, 4, lr.library.value);
    // The global layer's name and nickname are the program's.
    c[Name].allowEdit = c[Nickname].allowEdit = c[Library].allowEdit = id != 0;
}

// A refresh that arrives while this pane is writing an edit or setting the current layer is
// ignored, because refilling would clear the selection those steps still use.
void CLayersPane::onCommand(int command) {
    if (command != cmd::Refresh || guards.edit || guards.selection)
        return;
    followFootprintEditor();
    ++mirrors;
    // While this flag is set, onGridSelectionChanged returns at once, so the refill cannot change
    // the view's current layer.
    guards.refresh = true;
    fill();
    guards.refresh = false;
}

// writeBack broadcasts the layer list message with the edit guard still set, so its own message
// does not rebuild the rows under it.
void CLayersPane::layerListChanged() {
    if (guards.edit)
        return;
    guards.refresh = true;
    fill();
    guards.refresh = false;
}

void CLayersPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command || selected_.empty())
        return;
    ++pushes;
    // Keeps followCurrentLayer and the refresh command from acting on the change of layer made
    // here.
    guards.selection = true;
    // The set is ordered, so with several rows selected the topmost one decides: rows 2 and 5 make
    // row 2's layer current.
    const int layer = rows_[*selected_.begin()].id;
    if (CPCBEditorScalableView* view = activeView(); view && layer >= 0 && layer <= highestLayer()) {
        EngineCommand bracket(*view);
        SetCurrentLayer(layer);
    }
    UInvalidateViews();
    guards.selection = false;
}

// The opposite direction to onGridSelectionChanged: the engine window's current layer selects the
// row. Without a current window the layer stays -1 and the selection becomes empty.
void CLayersPane::followCurrentLayer(bool editing) {
    if (guards.selection || guards.edit || guards.refresh || editing || !designOpen())
        return;
    CPCBEditorScalableView* view = activeView();
    if (!view)
        return;
    int layer = -1;
    {
        EngineCommand bracket(*view);
        if (engine().currentWindow)
            layer = engine().currentWindow->layer;
    }
    const int r = layer >= 0 && size_t(layer) < rows_.size() && rows_[size_t(layer)].id == layer ? layer : -1;
    const std::set<size_t> now = r < 0 ? std::set<size_t>{} : std::set<size_t>{size_t(r)};
    if (now == selected_)
        return;
    // Stops the selection change from being sent back to the engine as a new current layer.
    guards.refresh = true;
    setSelection(now);
    guards.refresh = false;
}

// Returns true only if at least one record changed and nothing was refused. The typed text is
// trimmed on the right and upper-cased first, so "Top " is handled as "TOP".
bool CLayersPane::writeBack(size_t edited, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count || selected_.empty())
        return false;
    guards.edit = true;
    ResetEngineForPane(1, -1);
    CPCBEditorScalableView* view = activeView();
    // This bracket is opened by hand and closed after the loop, so the code between must not
    // return early. Failures set refused and break instead.
    if (view)
        view->beginEngineCommand();
    // Layer changes collect on this level until AltPop keeps or drops them, so a refusal at the
    // third selected layer also undoes the first two.
    AltPush();
    const std::string text = upperCased(trimmedRight(typed.text));
    bool changedAny = false, refused = false;
    // Plane removals and routing changes are only noted during the loop and carried out once the
    // edit is installed.
    std::vector<std::pair<int16_t, int>> planesToRemove;
    struct Routing {
        int layer;
        bool on;
    };
    std::vector<Routing> routing;
    for (const size_t r : selected_) {
        // A type applies to every selected layer; the other columns to the edited row's.
        if (column != Type && r != edited)
            continue;
        const int layer = rows_[r].id;
        if (!rows_[r].cells[size_t(column)].allowEdit)
            continue;
        std::vector<uint8_t> l = readLayer(layer);
        bool changed = false;
        switch (column) {
        case Name: {
            // Finding the edited layer itself is no clash, so a layer can be given its own name
            // again.
            const int32_t other = LevFind(text.c_str());
            if (!objectNameAcceptable(text, "A layer name")) {
                refused = true;
            } else if (other > 0 && other != layer) {
                errorBox("A layer named " + text + " already exists.");
                refused = true;
            } else if (text != upperCased(nameText(getField(l.data(), LevRec::name)))) {
                // The old name reference is saved before the field is overwritten, because
                // LogRename needs it.
                const int32_t old = getField(l.data(), LevRec::name);
                setField(l.data(), LevRec::name, int32_t(NameCreate(text.c_str())));
                LogRename(DbKind::Lev, layer, getField(l.data(), LevRec::uid), old, 21, 0);
                changed = true;
            }
            break;
        }
        case Nickname: {
            // GLB is reserved, and typing it skips the search. Otherwise the loop stops at the
            // first other layer with the same nickname, compared without regard to case.
            bool taken = text == "GLB";
            for (int o = 1; o <= highestLayer() && !taken; ++o)
                taken = o != layer &&
                        upperCased(nameText(getField(readLayer(o).data(), LevRec::nickname))) == text;
            if (!objectNameAcceptable(text, "A nickname")) {
                refused = true;
            } else if (taken) {
                errorBox("Another layer has the nickname " + text + ".");
                // The stored nickname is compared as it stands, so retyping a stored "Top" writes
                // "TOP". The layer name above is compared upper-cased, and there the same retyping
                // changes nothing.
                refused = true;
            } else if (text != nameText(getField(l.data(), LevRec::nickname))) {
                setField(l.data(), LevRec::nickname, int32_t(NameCreate(text.c_str())));
                changed = true;
            }
            break;
        }
        case Type: {
            int16_t word = 0;
            // A type's position in the name list gives its flag bit: the third name, at index 2,
            // gives 1 << 2 = 4. Zero is left when no name matches.
            for (size_t i = 0; i < layerTypeNames().size(); ++i)
                if (upperCased(layerTypeNames()[i]) == text)
                    word = int16_t(1 << i);
            if (!word) {
                errorBox("The layer type is one of Routing, Plane, Doc, Jumper, Drill or Unused.");
                refused = true;
                break;
            }
            const int16_t old = getField(l.data(), LevRec::flags);
            if (word == old)
                break;
            bool keep = true;
            // Nets are asked about only when the new type is not a plane, since only then would
            // they lose their plane layer.
            if (!(word & LevFlagPlane))
                for (const auto& [net, name] : planeAssignments(layer)) {
                    if (askYes("This layer is being used as a plane layer by net " + name +
                               ". If you continue, this connection will be removed."))
                        planesToRemove.emplace_back(net, layer);
                    else
                        keep = false;
                }
            // Declining leaves this layer's type as it is but is no refusal, so the other selected
            // layers are still processed.
            if (!keep)
                break;
            // A layer without a type bit is a routing layer too (it shows "Routing").
            const auto routes = [](int16_t w) { return (w & LevFlagRouting) || !(w & 0x3F); };
            // Strategies need updating only when the ability to route changes. Going from flags 0
            // to Routing writes the record but queues nothing, as both count as routing.
            if (routes(word) != routes(old))
                routing.push_back({layer, routes(word)});
            setField(l.data(), LevRec::flags, word);
            changed = true;
            break;
        }
        case Mirror: {
            const int32_t found = LevFind(text.c_str());
            // A result of 0 is rejected too, so the global layer cannot be chosen as a mirror.
            if (found <= 0 || found > highestLayer()) {
                errorBox("There is no layer named " + text + ".");
                refused = true;
                break;
            }
            // A layer can be the mirror of one layer at most: if layer 2 already mirrors to 5,
            // setting layer 3 to 5 is refused. The refused test ends the loop after one message.
            for (int o = 0; o <= highestLayer() && !refused; ++o)
                if (o != layer && getField(readLayer(o).data(), LevRec::mirror) == found) {
                    errorBox("Mirrored layer already assigned.");
                    refused = true;
                }
            if (!refused && getField(l.data(), LevRec::mirror) != found) {
                setField(l.data(), LevRec::mirror, uint8_t(found));
                changed = true;
            }
            break;
        }
        case Library:
            if (!objectNameAcceptable(text, "A library name")) {
                refused = true;
            } else if (text != nameText(getField(l.data(), LevRec::libraryName))) {
                setField(l.data(), LevRec::libraryName, int32_t(NameCreate(text.c_str())));
                changed = true;
            }
            break;
        default:
            break;
        }
        // Leaves the loop over the selected rows, not just the switch.
        if (refused)
            break;
        if (changed) {
            AltPut(DbKind::Lev, layer, 0, l.data());
            changedAny = true;
        }
    }
    const bool install = changedAny && !refused;
    AltPop(install ? 1 : 0);
    if (install) {
        // The level is installed at once: the layers' changes are the design's now.
        noteEditsPending();
        commitPendingEdits();
        // These writes come after the level is popped and committed, so a refused edit reaches
        // neither the strategies nor the net attributes.
        for (const Routing& r : routing)
            setRoutingInStrategies(r.layer, r.on);
        for (const auto& [net, layer] : planesToRemove)
            removePlaneAssignment(net, layer);
    }
    if (view)
        view->endEngineCommand();
    refreshSelectedRows();
    if (install) {
        UBroadcastToPanes(updateLayerListMessage(), 0, 0);
        // This handler does not test the edit guard, so it can run here and make the first
        // selected row's layer current again.
        onGridSelectionChanged();
        UInvalidateViews();
    }
    changed();
    guards.edit = false;
    return install;
}

std::vector<PaneCommand> CLayersPane::commands() const {
    return {{ui::PaneAddLayer, "Add Layer"},
            {ui::PaneUnrouteLayer, "Unroute", true},
            {ui::PaneUnrouteUnlockedLayer, "Unroute unlocked trace", true},
            {ui::PaneConvertJumpersToParts, "Convert Jumpers to Parts", true}};
}

bool CLayersPane::commandEnabled(int id) {
    if (!designOpen() || editorMode_)
        return false;
    // Converting jumpers works without a selection; the other commands need at least one selected
    // row.
    return id == ui::PaneConvertJumpersToParts || !selected_.empty();
}

// Hands the selection to the engine by putting each selected layer's record, unchanged, on a fresh
// level. On true that level is still open for the command that follows; on false it has been
// popped.
bool CLayersPane::loadSelectedLayers() {
    // Levels still open are dropped without being installed, so the new level holds nothing but
    // the selected layers.
    while (AltGetDepth() > 0)
        AltPop(0);
    AltPush();
    std::vector<uint8_t> l(size_t{LevRec::size});
    for (const size_t r : selected_) {
        const int layer = rows_[r].id;
        if (layer < 1 || layer > highestLayer())
            continue; // the global layer is no layer of its own
        AltGet(DbKind::Lev, layer, l.data());
        AltPut(DbKind::Lev, layer, 0, l.data());
    }
    // Nothing was loaded, for example because only the global layer's row is selected.
    if (AltGetMax() == 0) {
        AltPop(0);
        return false;
    }
    AltSetFlag(0x04);
    return true;
}

void CLayersPane::addLayer() {
    // With 29 layers one more can be added; with 30 the request stops here, before the engine is
    // touched.
    if (highestLayer() >= 30) {
        errorBox("Maximum layer count of 30 exceeded. New layer cannot be added.");
        return;
    }
    CPCBEditorScalableView* view = activeView();
    bool copied = false;
    if (view) {
        EngineCommand bracket(*view);
        if (loadSelectedLayers()) {
            copied = layerAdd() == 1;
            // A refusal leaves the loaded layers held: nothing of them stays selected.
            while (AltGetDepth() > 0)
                AltPop(0);
        }
    }
    if (copied)
        UInvalidateViews();
    // The layer lists (this pane's too) are filled again.
    UBroadcastToPanes(updateLayerListMessage(), 0, 0);
    // The new layer's row is selected and its layer becomes the view's current one, so that the
    // row stays selected as the pane follows the current layer.
    guards.command = false;
    // The broadcast has refilled the rows, and the added layer is the one with the highest number.
    // Its row is searched for by id because sorting may have put it anywhere.
    if (copied)
        for (size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].id == highestLayer())
                setSelection({r});
}

void CLayersPane::runCommand(int id) {
    if (!commandEnabled(id))
        return;
    // Keeps selection changes during the command from setting the current layer. addLayer clears
    // the flag itself before it selects the new row.
    guards.command = true;
    if (id == ui::PaneAddLayer) {
        addLayer();
    } else if (CPCBEditorScalableView* view = activeView()) {
        bool issued = false;
        {
            EngineCommand bracket(*view);
            if (id == ui::PaneConvertJumpersToParts) {
                // The conversion loads no layers and only makes sure that a level is open; one
                // that is already open is used as it is.
                if (AltGetDepth() == 0)
                    AltPush();
                layerCommand(layercmd::InsertJumpers);
                issued = true;
            } else if (loadSelectedLayers()) {
                layerCommand(id == ui::PaneUnrouteLayer ? layercmd::Unroute : layercmd::UnrouteUnlocked);
                issued = true;
            }
        }
        // The views are redrawn after the engine bracket has closed, and only if a command was
        // really issued.
        if (issued)
            UInvalidateViews();
    }
    guards.command = false;
}

} // namespace pcb::panes
