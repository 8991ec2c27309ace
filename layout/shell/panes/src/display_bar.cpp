// The display bar: grids of layers and colour assignments, colour schemes, the overview and the
// zoom slider over the main frame's active view.
#include "pcb/panes/display_bar.h"
#include "pcb/panes/pane_messages.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/engine_state.h"
#include "pcb/program_ini.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <map>

namespace pcb::panes {

using namespace boarddb;
namespace db = displaybar;

namespace {

// The low three bytes of a rule's value are its colour: 0x12345678 gives 0x00345678. What lies
// above them must be carried over when only the colour changes.
constexpr uint32_t rgbMask = 0x00FFFFFF;
constexpr int16_t layerUnused = 0x20, layerRouting = 0x01, layerPlane = 0x02;

// Hands out a copy of the rule, so changing the bytes has no effect until they are put back with
// AltPut.
std::vector<uint8_t> rule(int id) {
    std::vector<uint8_t> r(size_t{ColorRec::size});
    AltGet(DbKind::Color, id, r.data());
    return r;
}

// One set bit among the hidden bits is enough to hide a rule, while setHidden sets or clears all
// of them together, so a rule it has shown never reads as hidden.
bool hidden(const std::vector<uint8_t>& r) {
    return (getField(r.data(), ColorRec::value) & ColorRec::hiddenBits) != 0;
}

void setHidden(std::vector<uint8_t>& r, bool hide) {
    const uint32_t v = getField(r.data(), ColorRec::value);
    setField(r.data(), ColorRec::value, hide ? v | ColorRec::hiddenBits : v & ~ColorRec::hiddenBits);
}

// Layer 0 has no lookup of its own and gets a fixed name. A layer whose name cannot be found gives
// an empty string, since a std::string must not be built from null.
std::string layerName(int layer) {
    if (layer == 0)
        return "Global Layer";
    uint8_t lev[LevRec::size] = {};
    LevGet(layer, lev);
    const char* s = NameStr(NameId(getField(lev, LevRec::name)));
    return s ? s : "";
}

// The rule that gives a layer its colour (class "Default" on that layer); 0 when none.
int layerRule(int layer) {
    const DbRec h = designHeader();
    // Rule ids start at 1, which leaves 0 free for "none". If two rules named the same layer, the
    // lower id would win. Each call scans the rules from the start.
    for (int id = 1; id <= h.colourCount; ++id) {
        const std::vector<uint8_t> r = rule(id);
        if (getField(r.data(), ColorRec::objectClass) == ColorClassLayerDefault &&
            getField(r.data(), ColorRec::layer) == layer)
            return id;
    }
    return 0;
}

// The first box replaces the target instead of widening it. Widening a box of zeros by one from
// 100 to 200 would give 0 to 200 and pull the origin into the world.
void unite(OverviewBox& into, const DbBox& b, bool first) {
    if (first) {
        into = {b.left, b.bottom, b.right, b.top};
        return;
    }
    into.left = std::min(into.left, b.left), into.bottom = std::min(into.bottom, b.bottom);
    into.right = std::max(into.right, b.right), into.top = std::max(into.top, b.top);
}

// Refuses only a box turned inside out. One without width or height passes, since a straight line
// can have such extents.
bool sane(const DbBox& b) {
    return b.left <= b.right && b.bottom <= b.top;
}

} // namespace

std::string displayBarCommandText(int command) {
    static const std::map<int, std::string> texts = {
        {db::AddColor, "Add Object Color"},
        {db::DeleteColor, "Delete Object Color"},
        {db::LoadScheme, "Load Color Scheme"},
        {db::SaveScheme, "Save Color Scheme"},
        {db::ListOptions, "Display List Options"},
        {db::ShowAll, "Show All"},
        {db::ShowNone, "Show None"},
        {db::ConcealUnused, "Conceal unused layers"},
        {db::ConcealNonPcb, "Conceal all except PCB layers"},
        {db::ZoomIn, "Zoom In"},
        {db::ZoomOut, "Zoom Out"}};
    const auto it = texts.find(command);
    // A command without an entry gives an empty string and not an error.
    return it == texts.end() ? std::string() : it->second;
}

// ---- Add Object Color ----

void AddColourRuleDialog::fill() {
    kinds.clear();
    layers.clear();
    // The objects in the dialog's own order; the background, the layers' default and "Avoid"
    // are not offered.
    static const uint16_t offered[] = {55125, 51625, 51633, 51688, 51620, 55180, 55124, 51650, 55152,
                                       55122, 51682, 51643, 51623, 51615, 55156, 55126, 51698, 51693,
                                       51655, 51660, 55150, 51670, 51675, 55154, 51684, 55132, 51686,
                                       51665, 51680, 51690, 51640, 55114, 51630};
    // The outer loop runs over the offered keys, so the list follows their order and not that of
    // colourRuleNames. A key without a matching name adds nothing.
    for (const uint16_t key : offered)
        for (const ColourRuleName& n : colourRuleNames())
            if (n.catalogueId == key)
                kinds.push_back({n.text, n.kind, n.subKind, n.globalOnly == 0});
    // The dialog's layer is an index into this list and not a layer number: index 0 is "Any
    // Layer", index 1 is layer 0 and index 3 is layer 2.
    layers.push_back({"Any Layer", ColorRec::everyLayer});
    if (designOpen()) {
        const DbRec h = designHeader();
        // Stops below everyLayer, so that no real layer is listed under the number that stands for
        // all of them.
        for (int l = 0; l <= std::min<int>(h.layerCount, ColorRec::everyLayer - 1); ++l)
            layers.push_back({layerName(l), l});
    }
    // An earlier choice of objects is kept if it is still in range, whereas the layer goes back to
    // "Any Layer".
    kind = std::clamp(kind, 0, int(kinds.size()) - 1);
    layer = 0;
}

// Gives the first reason against the dialog's choices, or an empty string when there is none. The
// index checks come first, so exists compares a record built from valid choices.
std::string AddColourRuleDialog::refusal() const {
    if (kind < 0 || size_t(kind) >= kinds.size())
        return "Choose the objects to color.";
    if (kinds[size_t(kind)].perLayer && (layer < 0 || size_t(layer) >= layers.size()))
        return "Choose a layer.";
    // The colour has to fit the low 24 bits: 0x00FFFFFF passes and 0x01000000 is refused. A larger
    // value would spill into the other bits of the rule when addRule stores it.
    if ((colour & ~rgbMask) != 0)
        return "The color is not a color.";
    if (exists())
        return "The specified color assignment already exists.";
    return "";
}

bool AddColourRuleDialog::exists() const {
    const std::vector<uint8_t> r = record();
    // Looks for a rule with the same key first. For objects that have a layer this settles the
    // matter, and the scan below is only for those that have none.
    if (DbColorFind(r.data()) > 0)
        return true;
    if (kind < 0 || size_t(kind) >= kinds.size() || kinds[size_t(kind)].perLayer)
        return false;
    // Objects drawn without a layer have one assignment whatever layer it names (the default
    // ones name layer 0): a second would hide the first, or be hidden by it.
    const DbRec h = designHeader();
    std::vector<uint8_t> other(size_t(ColorRec::size), 0);
    for (int id = 1; id <= h.colourCount; ++id) {
        DbColorGet(id, other.data());
        if (getField(other.data(), ColorRec::objectClass) == getField(r.data(), ColorRec::objectClass) &&
            getField(other.data(), ColorRec::subKind) == getField(r.data(), ColorRec::subKind))
            return true;
    }
    return false;
}

// Builds the key of the rule: class, sub-kind and layer. The value stays 0, and addRule fills in
// the colour. An invalid choice of objects gives a record of zeros.
std::vector<uint8_t> AddColourRuleDialog::record() const {
    std::vector<uint8_t> r(size_t(ColorRec::size), 0);
    if (kind < 0 || size_t(kind) >= kinds.size())
        return r;
    const Choice& k = kinds[size_t(kind)];
    // Objects drawn without a layer have their assignment on every layer.
    const bool chosen = k.perLayer && layer >= 0 && size_t(layer) < layers.size();
    setField(r.data(), ColorRec::objectClass, uint8_t(k.objectClass));
    setField(r.data(), ColorRec::subKind, uint8_t(k.subKind));
    setField(r.data(), ColorRec::layer, uint8_t(chosen ? layers[size_t(layer)].layer : ColorRec::everyLayer));
    return r;
}

// ---- the bar ----

CDisplayBar::CDisplayBar(CMainFrame& frame, DisplayBarHost& host) : frame_(frame), host_(host) {
    // "Conceal unused layers" is on when the program starts.
    frame_.concealUnused = true;
    // These callbacks, the pane handler and the two command hooks capture this, so the frame can
    // reach the bar from here on until the destructor takes them back.
    frame_.displayBar = {[this](bool notify) { refresh(notify); },
                         [this](bool discard, bool onlyIfStale) { refreshOverview(discard, onlyIfStale); },
                         [this](double zoom) { showZoom(zoom); }};
    frame_.setPane(Pane::DisplayBar, [this](int message, int wParam, long lParam) { onMessage(message, wParam, lParam); });
    // runCommand returns nothing, so the comma operator supplies the 1 that the hook has to
    // return.
    frame_.setCommandHook(db::ShowAll, [this] { return runCommand(db::ShowAll), 1; });
    frame_.setCommandHook(db::ShowNone, [this] { return runCommand(db::ShowNone), 1; });
}

// Withdraws each callback the constructor gave the frame, since a later call would reach a
// destroyed bar. The frame therefore has to outlive the bar.
CDisplayBar::~CDisplayBar() {
    frame_.displayBar = {};
    frame_.setPane(Pane::DisplayBar, nullptr);
    frame_.setCommandHook(db::ShowAll, nullptr);
    frame_.setCommandHook(db::ShowNone, nullptr);
}

void CDisplayBar::onMessage(int message, int wParam, long lParam) {
    if (message == WM_COMMAND_MESSAGE && wParam == cmd::Refresh)
        refreshOverview(true, false);
    else if (message == updateLayerListMessage() && lParam != db::Sender)
        refresh(false);
}

// Reloads both grids and drops the cached overview. Without an active view nothing is touched, so
// the grids keep their former rows. The host is told last, when the new rows are in place.
void CDisplayBar::refresh(bool notifyPanes) {
    CPCBEditorScalableView* view = frame_.getActiveView();
    if (!view)
        return;
    EngineCommand bracket(*view);
    if (notifyPanes)
        UBroadcastToPanes(updateLayerListMessage(), 0, db::Sender);
    reloadColours();
    reloadLayers();
    pictureValid_ = false;
    ++refreshes;
    ++overviewInvalidations;
    host_.gridsReloaded();
    host_.overviewInvalidated();
}

void CDisplayBar::reloadColours() {
    // The rule ids are noted before the rows are rebuilt. The selection is kept as row numbers,
    // which still fit only if the same ids come back in the same order.
    std::vector<int> before;
    for (const ColourGridRow& row : colours_)
        before.push_back(row.rule);
    colours_.clear();
    if (designOpen()) {
        const DbRec h = designHeader();
        for (int id = 1; id <= h.colourCount; ++id) {
            const std::vector<uint8_t> r = rule(id);
            // The layers' own default rules are shown in the layer grid, so they are left out
            // here.
            if (getField(r.data(), ColorRec::objectClass) == ColorClassLayerDefault)
                continue;
            // Rule ids count from 1 and ColorRuleDescribe from 0: rule 1 is asked for as 0.
            colours_.push_back(
                {id, ColorRuleDescribe(id - 1).text, !hidden(r), getField(r.data(), ColorRec::value) & rgbMask});
        }
    }
    // The selection stays on rows that stand as they stood (a colour or Show changed); rows that
    // came or went take it away.
    std::vector<int> now;
    for (const ColourGridRow& row : colours_)
        now.push_back(row.rule);
    if (now != before)
        selectedColours_.clear();
}

void CDisplayBar::reloadLayers() {
    // The selection is remembered as a layer number, because the filters shift the rows. Layer 5
    // may stand at row 5 and move to row 3 once two layers before it are concealed. With nothing
    // selected this is 0, so the row of layer 0 becomes the selected one.
    const int before = selectedLayer();
    layers_.clear();
    selectedLayer_ = -1;
    if (!designOpen())
        return;
    const DbRec h = designHeader();
    for (int l = 0; l <= h.layerCount; ++l) {
        uint8_t lev[LevRec::size] = {};
        LevGet(l, lev);
        const int16_t flags = getField(lev, LevRec::flags);
        // Layer 0 passes both filters whatever its flags say, so with a design open the grid has
        // at least that row.
        if (l > 0 && frame_.concealUnused && (flags & layerUnused))
            continue;
        // A layer needs just one of the two flags, routing or plane, to stay listed.
        if (l > 0 && frame_.concealNonPcb && !(flags & (layerRouting | layerPlane)))
            continue;
        // A layer's Show is its colour rule's; the view's visible word of the layer follows it here,
        // so that a rule written by anyone (a colour scheme loaded, an undo) shows as written.
        LayerGridRow row{l, layerName(l), true, 0};
        const LayerViewHook hook = layerViewHook();
        if (const int id = layerRule(l)) {
            const std::vector<uint8_t> r = rule(id);
            row.shown = !hidden(r);
            row.colour = getField(r.data(), ColorRec::value) & rgbMask;
            // Reloading the grid also writes to the view: the layer's visibility is set to what
            // its rule says. Only a layer without a rule goes the other way and takes its tick
            // from the view.
            if (hook.setVisible)
                hook.setVisible(l, row.shown);
        } else if (hook.visible) {
            row.shown = hook.visible(l);
        }
        if (l == before)
            selectedLayer_ = int(layers_.size());
        layers_.push_back(std::move(row));
    }
}

// The answer 0 means either layer 0 or no selection. A caller that has to tell them apart also
// looks at selectedLayer_, as syncCurrentLayer does.
int CDisplayBar::selectedLayer() const {
    return selectedLayer_ >= 0 && size_t(selectedLayer_) < layers_.size() ? layers_[size_t(selectedLayer_)].layer : 0;
}

// ---- overview ----

void CDisplayBar::refreshOverview(bool discard, bool onlyIfStale) {
    if (discard) {
        // A tool is active while its call-back holds a gesture (or a batch holds the window); a
        // tool merely chosen, as placement mode's component tool is, keeps nothing from the
        // picture.
        if (designOpen() && AltGetDepth() == 0 && !engine().toolCallback) {
            pictureValid_ = false;
            overviewStale_ = true;
        }
    }
    if (onlyIfStale && !overviewStale_)
        return;
    overviewStale_ = false;
    ++overviewInvalidations;
    host_.overviewInvalidated();
}

// Returns the bar's own picture by reference, so its contents change with the next call. Only the
// view's frame is worked out each time; the world box comes from the cache while pictureValid_
// holds.
const OverviewPicture& CDisplayBar::overview() {
    CPCBEditorScalableView* view = frame_.getActiveView();
    if (!view || !designOpen()) {
        picture_ = {};
        pictureValid_ = false;
        return picture_;
    }
    EngineCommand bracket(*view);
    // The view's frame follows its zoom and scrolling at every look; the boxes are kept until
    // the board changes.
    picture_.view.reset();
    // A canvas without a positive area leaves the frame unset, so the picture then has none
    // instead of an empty box.
    if (const EngineCanvas* c = currentCanvas(); c && c->viewRight > c->viewLeft && c->viewTop > c->viewBottom)
        picture_.view = OverviewBox{c->viewLeft, c->viewBottom, c->viewRight, c->viewTop};
    if (pictureValid_)
        return picture_;
    // The frame just worked out is set aside, since clearing the picture would lose it.
    const std::optional<OverviewBox> shown = picture_.view;
    picture_ = {};
    picture_.view = shown;
    pictureValid_ = true;
    const DbRec h = designHeader();
    std::vector<uint8_t> obs(size_t{ObsRec::bufferSize});
    bool first = true;
    for (int id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, obs.data());
        const uint8_t kind = getField(obs.data(), ObsRec::obsKind);
        const DbBox b = getBox(obs.data(), ObsRec::extents);
        // Only board outlines and height keep-ins shape the world. Inverted boxes are passed over,
        // as they would spoil the union.
        if ((kind != ObsKindBoardOutline && kind != ObsKindHeightKeepin) || !sane(b))
            continue;
        unite(picture_.world, b, first);
        first = false;
    }
    // Without outlines or keep-ins the parts give the world, without parts the design's extents.
    if (first) {
        // first is still true only if no outline or keep-in was used, and it goes on to serve the
        // parts in the same way: the first good box replaces, later ones widen.
        uint8_t comp[CompRec::size] = {};
        for (int id = 1; id <= h.compCount; ++id) {
            AltGet(DbKind::Comp, id, comp);
            const DbBox b = getBox(comp, CompRec::extents);
            if (!sane(b))
                continue;
            unite(picture_.world, b, first);
            first = false;
        }
    }
    // An inverted pair of extents is not used. In that case first stays true and the picture is
    // marked empty.
    if (first && h.minX <= h.maxX && h.minY <= h.maxY) {
        picture_.world = {h.minX, h.minY, h.maxX, h.maxY};
        first = false;
    }
    picture_.empty = first;
    return picture_;
}

// Draws the overview's world into an image by pointing the database header's view window at it for
// a while. Each path after the header is changed has to reach the DbPut that restores it, so the
// early return comes before.
OverviewImage CDisplayBar::miniature(int width, int height) {
    OverviewImage out;
    const OverviewPicture& p = overview();
    CPCBEditorScalableView* active = frame_.getActiveView();
    const OverviewBox& w = p.world;
    // A world without width or height cannot be scaled to the image, so the result stays empty.
    if (p.empty || !active || width < 1 || height < 1 || w.right <= w.left || w.top <= w.bottom)
        return out;
    EngineCommand bracket(*active);
    // The engine draws the world into an image of its own, through a window and a drawing state
    // of the overview; the header's view window is the design view's again afterwards.
    DbRec saved;
    DbGet(&saved);
    DbRec h = saved;
    // The window is stored as centre x, centre y, height and width. The sum is formed in 64 bits
    // because it may not fit in 32: 2,000,000,000 and 2,100,000,000 add up to 4,100,000,000, while
    // their half, 2,050,000,000, fits again.
    h.batchWindow[0] = int32_t((int64_t(w.left) + w.right) / 2);
    h.batchWindow[1] = int32_t((int64_t(w.bottom) + w.top) / 2);
    h.batchWindow[2] = w.top - w.bottom;
    h.batchWindow[3] = w.right - w.left;
    DbPut(&h);
    // Artwork mode draws the board as it stands; route mode would also take the router's map to
    // the miniature's world.
    EngineWindow window;
    window.mode = dispatchState().footprintEditActive ? ModePlace : ModeArtwork;
    window.gridX = h.placeGrid[0];
    window.gridY = h.placeGrid[1];
    // The miniature draws nothing of the design view's gestures.
    window.operationActive = 0;
    window.layer = 1;
    {
        // The inner block ends the image view before the header is restored, so the temporary view
        // is gone when the design view's window comes back.
        ImageView view(width, height, window);
        view.open();
        // The board's own passes: obstacles, pads, pours, the connections of a small design, and
        // the working set over them; no grid, datum or tool.
        EngineCanvas& c = view.view().canvas;
        UWindowDC(1);
        ViewTablesCheck();
        if (c.hdc) {
            c.hdc->fillSolid({0, 0, width, height}, paletteRgb(c.background.colour));
            // Later passes draw over earlier ones, so this order decides what covers what. The
            // background fill has to come before all of them.
            PaintObsPass(0);
            PaintCompPass();
            PaintObsPass(1);
            // A board with 49 connections shows them in the miniature, one with 50 does not.
            if (h.connCount < 50)
                PaintConnPass();
            DrawAlt(ModeNormal);
        }
        UWindowDC(0);
        out.width = width;
        out.height = height;
        out.pixels.resize(size_t(width) * size_t(height));
        // Pixels are stored row by row: in an image 100 wide, x 5 and y 2 go to index 205. They
        // are read inside the block, while the view that owns the image still exists.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.pixels[size_t(y) * size_t(width) + size_t(x)] = view.image().pixel(x, y);
    }
    DbPut(&saved);
    // The zoom read-out followed the miniature's window while it was drawn.
    showZoom(active->zoomFactor());
    return out;
}

// ---- zoom ----

void CDisplayBar::showZoom(double zoom) {
    if (sliderBusy_)
        return;
    sliderPos_ = ZoomToSliderPos(true, zoom);
    host_.sliderMoved(sliderPos_);
}

// Only the two thumb codes are acted on. The position is clamped, so the highest one used is
// ZoomSliderPositions - 1.
void CDisplayBar::sliderScrolled(int code, int position) {
    if ((code != db::ThumbPosition && code != db::ThumbTrack) || sliderBusy_)
        return;
    // The flag has to surround the zoom, because showZoom can be called back from within it.
    sliderBusy_ = true;
    sliderPos_ = std::clamp(position, 0, ZoomSliderPositions - 1);
    if (CPCBEditorScalableView* view = frame_.getActiveView())
        view->zoomToFactor(SliderPosToZoom(sliderPos_, true));
    sliderBusy_ = false;
}

void CDisplayBar::zoomViewTo(int32_t centreX, int32_t centreY, int32_t width, int32_t height) {
    if (CPCBEditorScalableView* view = frame_.getActiveView())
        view->zoomToArea(centreX, centreY, width, height);
}

void CDisplayBar::zoomStep(bool in) {
    if (CPCBEditorScalableView* view = frame_.getActiveView())
        in ? view->zoomIn() : view->zoomOut();
}

// ---- commands ----

CommandState CDisplayBar::commandState(int command) const {
    const bool other = tab_ == Tab::Other;
    switch (command) {
    case db::AddColor:
    case db::DeleteColor:
    case db::LoadScheme:
    case db::SaveScheme:
    case db::ListOptions:
        return {other, false};
    case db::ShowAll:
    case db::ShowNone:
    case db::ZoomIn:
    case db::ZoomOut:
        return {true, false};
    case db::ConcealUnused:
        return {!other, frame_.concealUnused};
    case db::ConcealNonPcb:
        return {!other, frame_.concealNonPcb};
    default:
        return {false, false};
    }
}

void CDisplayBar::runCommand(int command) {
    // The command hooks call this directly, so the state is tested here as well and not left to
    // the buttons.
    if (!commandState(command).enabled)
        return;
    switch (command) {
    case db::AddColor: addRule(); break;
    case db::DeleteColor: deleteSelectedRules(); break;
    case db::LoadScheme: loadScheme(false); break;
    case db::SaveScheme: loadScheme(true); break;
    case db::ShowAll: showAll(true); break;
    case db::ShowNone: showAll(false); break;
    // The frame keeps the two filters: its status-bar layer list reads them too.
    case db::ConcealUnused:
    case db::ConcealNonPcb: frame_.runCommand(command); break;
    case db::ZoomIn: zoomStep(true); break;
    case db::ZoomOut: zoomStep(false); break;
    default: break;
    }
}

// Runs edit inside its own level and installs the level only if edit reports a change; otherwise
// the level is dropped and false returned. On success the grids are reloaded before the return, so
// row numbers and references into layers_ or colours_ taken earlier may no longer fit. Callers
// collect rule ids or layer numbers first.
template <class Edit> bool CDisplayBar::editRules(Edit&& edit) {
    if (!designOpen() || !frame_.getActiveView())
        return false;
    // Whatever the selection's levels hold stays; the change is a level of its own, installed.
    CPCBEditorScalableView* view = ResetEngineForPane(1, 0);
    if (!view)
        return false;
    {
        EngineCommand bracket(*view);
        AltPush();
        const bool changed = edit();
        AltPop(changed ? 1 : 0);
        if (!changed)
            return false;
        // The change is noted as pending and committed at once, unlike the components pane's
        // edits, which wait for the next selection. The bracket is closed before coloursChanged
        // opens others.
        noteEditsPending();
        commitPendingEdits();
    }
    coloursChanged();
    return true;
}

void CDisplayBar::coloursChanged() {
    // Colour tables are loaded view by view, each under its own bracket. A missing view, or one
    // whose context is not ready, is passed over.
    for (CPCBEditorScalableView* v : {static_cast<CPCBEditorScalableView*>(frame_.getDesignView()),
                                      static_cast<CPCBEditorScalableView*>(frame_.getFootprintView())})
        if (v && v->contextReady()) {
            EngineCommand bracket(*v);
            ColorTablesLoad();
        }
    refresh(false);
    UInvalidateViews();
}

// On the Other tab this changes the listed rules, on the other tabs the listed layers. Layers
// concealed by a filter have no row and so keep their state.
void CDisplayBar::showAll(bool show) {
    if (tab_ == Tab::Other) {
        editRules([&] {
            bool changed = false;
            for (const ColourGridRow& row : colours_) {
                std::vector<uint8_t> r = rule(row.rule);
                // Skips a rule that already stands as asked. For Show All the test reads hidden ==
                // false, so visible rules are left alone, and if all are visible no level is
                // installed.
                if (hidden(r) == !show)
                    continue;
                setHidden(r, !show);
                AltPut(DbKind::Color, row.rule, 0, r.data());
                changed = true;
            }
            return changed;
        });
        return;
    }
    for (LayerGridRow& row : layers_)
        row.shown = show;
    std::vector<int> listed;
    for (const LayerGridRow& row : layers_)
        listed.push_back(row.layer);
    CPCBEditorScalableView* view = frame_.getDesignView();
    if (view && view->contextReady()) {
        EngineCommand bracket(*view);
        if (const LayerViewHook hook = layerViewHook(); hook.setVisible)
            for (const int l : listed)
                hook.setVisible(l, show);
    }
    // The list is built in full before writing, because writeLayerRules reloads layers_.
    std::vector<LayerRuleWrite> writes;
    for (const LayerGridRow& row : layers_)
        writes.push_back({row.layer, show, row.colour});
    writeLayerRules(writes);
    // Nothing to store (all as asked already): the views still show the layers as asked.
    refresh(false);
    UInvalidateViews();
}

// A click on a row of the selection reaches the whole selection; a click elsewhere reaches that
// row alone. With rows 2, 3 and 5 chosen, a click on 3 gives all three and a click on 4 gives only
// 4.
std::vector<int> CDisplayBar::rowsReached(int row) const {
    const std::vector<int> chosen = selectedLayerRows();
    if (std::find(chosen.begin(), chosen.end(), row) != chosen.end())
        return chosen;
    return {row};
}

// Writes colour and visibility for the given layers as one edit, making a rule for a layer that
// has none. Returns true only if something was stored.
bool CDisplayBar::writeLayerRules(const std::vector<LayerRuleWrite>& writes) {
    return editRules([&] {
        bool changed = false;
        int made = 0;
        for (const LayerRuleWrite& w : writes) {
            int id = layerRule(w.layer);
            std::vector<uint8_t> r(size_t(ColorRec::size), 0);
            if (id) {
                r = rule(id);
            } else {
                // A layer without a colour of its own gets one (each new one under a number of
                // its own until the level is installed).
                setField(r.data(), ColorRec::objectClass, ColorClassLayerDefault);
                setField(r.data(), ColorRec::layer, uint8_t(w.layer));
                // New rules are numbered on from the header's count. With 12 rules and two layers
                // without one, the ids are 13 and 14; without made both would be 13 and the second
                // would replace the first.
                id = designHeader().colourCount + 1 + made++;
            }
            const uint32_t before = getField(r.data(), ColorRec::value);
            // Replaces the colour and keeps the upper bits; setHidden then adjusts the hidden
            // ones.
            setField(r.data(), ColorRec::value, (before & ~rgbMask) | (w.colour & rgbMask));
            setHidden(r, !w.shown);
            const bool isNew = id > designHeader().colourCount;
            // An existing rule whose value comes out the same is skipped. A new one is written
            // even if its value is 0, since the rule itself is the change.
            if (!isNew && getField(r.data(), ColorRec::value) == before)
                continue;
            AltPut(DbKind::Color, id, 0, r.data());
            if (isNew)
                AltSetFlag(kAltViewNew);
            changed = true;
        }
        return changed;
    });
}

void CDisplayBar::setLayerShown(int row, bool shown) {
    if (row < 0 || size_t(row) >= layers_.size())
        return;
    showLayerRows(rowsReached(row), shown);
}

void CDisplayBar::showLayerRows(const std::vector<int>& rows, bool shown) {
    // The rows' layers and colours first: each rule written reloads the rows.
    std::vector<std::pair<int, uint32_t>> reached;
    for (const int r : rows)
        if (r >= 0 && size_t(r) < layers_.size())
            reached.push_back({layers_[size_t(r)].layer, layers_[size_t(r)].colour});
    // The view's visibility is set through the hook before the rules are written, so that the rows
    // and rules follow what the view shows.
    if (CPCBEditorScalableView* view = frame_.getActiveView()) {
        EngineCommand bracket(*view);
        if (const LayerViewHook hook = layerViewHook(); hook.setVisible)
            for (const auto& [layer, colour] : reached)
                hook.setVisible(layer, shown);
    }
    // The ticks are set here too, because editRules does not reload the grid when the rules
    // already say what was asked. Rows are matched by layer number, not by position.
    for (LayerGridRow& r : layers_)
        for (const auto& [layer, colour] : reached)
            if (r.layer == layer)
                r.shown = shown;
    std::vector<LayerRuleWrite> writes;
    for (const auto& [layer, colour] : reached)
        writes.push_back({layer, shown, colour});
    writeLayerRules(writes);
    UInvalidateViews();
}

void CDisplayBar::pickLayerColour(int row) {
    if (row < 0 || size_t(row) >= layers_.size())
        return;
    // No value means the user chose no colour, and then nothing is changed.
    const std::optional<uint32_t> chosen = host_.chooseColour(layers_[size_t(row)].colour);
    if (!chosen)
        return;
    // One colour goes to all reached layers, but each keeps its own visibility, so it is collected
    // along with the layer.
    std::vector<std::pair<int, bool>> reached;
    for (const int r : rowsReached(row))
        if (r >= 0 && size_t(r) < layers_.size())
            reached.push_back({layers_[size_t(r)].layer, layers_[size_t(r)].shown});
    std::vector<LayerRuleWrite> writes;
    for (const auto& [layer, shown] : reached)
        writes.push_back({layer, shown, *chosen});
    writeLayerRules(writes);
}

// Follows the same rule as rowsReached, but for the colour grid, and returns rule ids. Ids can be
// used inside an edit without looking at the rows again. Rows out of range are dropped.
std::vector<int> CDisplayBar::colourRulesReached(int row) const {
    std::vector<int> rows = {row};
    if (std::find(selectedColours_.begin(), selectedColours_.end(), row) != selectedColours_.end())
        rows = selectedColours_;
    std::vector<int> ids;
    for (const int r : rows)
        if (r >= 0 && size_t(r) < colours_.size())
            ids.push_back(colours_[size_t(r)].rule);
    return ids;
}

void CDisplayBar::setColourShown(int row, bool shown) {
    if (row < 0 || size_t(row) >= colours_.size())
        return;
    // The reload after the edit may change the selection, so a copy is taken before it.
    const std::vector<int> chosen = selectedColours_;
    const std::vector<int> ids = colourRulesReached(row);
    editRules([&] {
        bool changed = false;
        for (const int id : ids) {
            std::vector<uint8_t> r = rule(id);
            if (hidden(r) == !shown)
                continue;
            setHidden(r, !shown);
            AltPut(DbKind::Color, id, 0, r.data());
            changed = true;
        }
        return changed;
    });
    // The rows stand where they stood: the selection stays.
    selectedColours_ = chosen;
}

void CDisplayBar::colourNameClicked(int row) {
    if (row < 0 || size_t(row) >= colours_.size())
        return;
    // The row is selected before the rule is shown. setColourShown acts on the whole selection if
    // the row is part of it, so in the other order rows chosen earlier would be shown as well.
    selectedColours_ = {row};
    if (!colours_[size_t(row)].shown)
        setColourShown(row, true);
}

void CDisplayBar::pickRuleColour(int row) {
    if (row < 0 || size_t(row) >= colours_.size())
        return;
    const std::optional<uint32_t> chosen = host_.chooseColour(colours_[size_t(row)].colour);
    if (!chosen)
        return;
    const std::vector<int> kept = selectedColours_;
    const std::vector<int> ids = colourRulesReached(row);
    editRules([&] {
        for (const int id : ids) {
            std::vector<uint8_t> r = rule(id);
            const uint32_t v = getField(r.data(), ColorRec::value);
            // Only the colour bits are replaced, so a hidden rule stays hidden under its new
            // colour.
            setField(r.data(), ColorRec::value, (v & ~rgbMask) | (*chosen & rgbMask));
            AltPut(DbKind::Color, id, 0, r.data());
        }
        // Reports a change even if the colour picked is the old one, so each confirmed choice is
        // installed.
        return true;
    });
    selectedColours_ = kept;
}

void CDisplayBar::addRule() {
    if (!designOpen())
        return;
    AddColourRuleDialog dialog;
    // The lists have to be filled before the host shows the dialog, because the answers are
    // indexes into them.
    dialog.fill();
    if (!host_.runAddColourRule(dialog))
        return;
    // The answers are tested after the dialog has closed. A refusal shows its reason and ends the
    // command; the dialog is not opened again.
    if (const std::string refused = dialog.refusal(); !refused.empty()) {
        errorBox(refused);
        return;
    }
    editRules([&] {
        std::vector<uint8_t> r = dialog.record();
        // record leaves the value at 0, and refusal has already limited the colour to 24 bits, so
        // it can be stored as the whole value.
        setField(r.data(), ColorRec::value, dialog.colour);
        AltPut(DbKind::Color, designHeader().colourCount + 1, 0, r.data());
        AltSetFlag(kAltViewNew);
        return true;
    });
}

void CDisplayBar::deleteSelectedRules() {
    std::vector<int> ids;
    bool defaultChosen = false;
    for (const int row : selectedColours_) {
        if (row < 0 || size_t(row) >= colours_.size())
            continue;
        const int id = colours_[size_t(row)].rule;
        const int objectClass = getField(rule(id).data(), ColorRec::objectClass);
        // The background and the layers' default rules are refused one by one: if the selection
        // also holds other rules, the message appears and those others can still be deleted.
        if (objectClass == ColorClassBackground || objectClass == ColorClassLayerDefault)
            defaultChosen = true;
        else
            ids.push_back(id);
    }
    if (defaultChosen)
        errorBox("Default color assignments cannot be deleted");
    if (ids.empty()) {
        if (!defaultChosen)
            errorBox("There are no selected color assignments to delete.");
        return;
    }
    if (!askOk("OK to delete the selected color assignment(s)?"))
        return;
    // The last assignment takes a deleted one's id: deleting from the highest id down keeps
    // every other id in place until its turn.
    std::sort(ids.rbegin(), ids.rend());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    editRules([&] {
        for (const int id : ids) {
            const std::vector<uint8_t> r = rule(id);
            AltPut(DbKind::Color, id, 0, r.data());
        }
        AltSetFlag(kAltViewDelete);
        return true;
    });
}

void CDisplayBar::loadScheme(bool save) {
    CPCBEditorScalableView* view = frame_.getActiveView();
    if (!view || !designOpen())
        return;
    int done = 0;
    {
        EngineCommand bracket(*view);
        // A result of 0 means nothing was loaded, and the tables and grids stay as they are.
        // Saving changes no colours, so it never causes a reload.
        done = save ? ColorSchemeSave() : ColorSchemeLoad();
    }
    if (!save && done)
        coloursChanged();
}

// ---- the current layer ----

void CDisplayBar::selectLayerRow(int row) {
    if (row < 0 || size_t(row) >= layers_.size())
        return;
    selectLayerRows({row}, row);
}

// chosenLayers_ holds layer numbers, and rows are worked out on each call. A chosen layer that a
// filter conceals is left out for now and counts again when its row returns.
std::vector<int> CDisplayBar::selectedLayerRows() const {
    std::vector<int> rows;
    for (size_t r = 0; r < layers_.size(); ++r)
        if (std::find(chosenLayers_.begin(), chosenLayers_.end(), layers_[r].layer) != chosenLayers_.end())
            rows.push_back(int(r));
    return rows;
}

// Makes the layer at row current and chooses it together with rows. The busy flag turns away
// nested calls and syncCurrentLayer, which could otherwise answer the change of layer with another
// selection. It is cleared by hand, so there must be no return in between.
void CDisplayBar::selectLayerRows(const std::vector<int>& rows, int row, bool showCurrent) {
    if (row < 0 || size_t(row) >= layers_.size() || layerGridBusy_)
        return;
    layerGridBusy_ = true;
    std::vector<int> chosen;
    for (const int r : rows)
        if (r >= 0 && size_t(r) < layers_.size())
            chosen.push_back(layers_[size_t(r)].layer);
    // The current layer always belongs to the chosen ones, so it is added if rows does not hold
    // it.
    const int layer = layers_[size_t(row)].layer;
    if (std::find(chosen.begin(), chosen.end(), layer) == chosen.end())
        chosen.push_back(layer);
    // A hidden layer is shown first: the view's paint makes a layer it does not show give way to
    // the first one it shows, so a layer made current while hidden would not stay current.
    if (showCurrent && !layers_[size_t(row)].shown)
        showLayerRows({row}, true);
    chosenLayers_ = chosen;
    // Showing the layer may have reloaded the rows, so the layer's position is searched again by
    // its number instead of using row.
    for (size_t r = 0; r < layers_.size(); ++r)
        if (layers_[r].layer == layer)
            selectedLayer_ = int(r);
    if (CPCBEditorScalableView* view = frame_.getActiveView()) {
        EngineCommand bracket(*view);
        SetCurrentLayer(layer);
    }
    layerGridBusy_ = false;
    UInvalidateViews();
}

// Brings the grid in line when the engine's current layer was changed elsewhere. It keeps still
// while the grid is making a selection itself, during an edit in the grid and on tabs other than
// Layers.
void CDisplayBar::syncCurrentLayer(bool editing) {
    if (layerGridBusy_ || editing || tab_ != Tab::Layers)
        return;
    CPCBEditorScalableView* view = frame_.getActiveView();
    if (!view || !designOpen())
        return;
    // Stays -1 when there is no current window, and the test below then ends the call.
    int current = -1;
    bool anyShown = false;
    {
        EngineCommand bracket(*view);
        if (engine().currentWindow)
            current = engine().currentWindow->layer;
        const LayerViewHook hook = layerViewHook();
        const int n = designHeader().layerCount;
        // Without a visibility hook each layer counts as visible. The loop ends at the first
        // visible one.
        for (int l = 0; l <= n && !anyShown; ++l)
            anyShown = !hook.visible || hook.visible(l);
    }
    // selectedLayer also answers 0 for no selection, so the row number is tested too. With layer 0
    // current and nothing selected, the call goes on and selects its row.
    if (current < 0 || (current == selectedLayer() && selectedLayer_ >= 0) || !anyShown)
        return;
    // A current layer that a filter conceals has no row, and then the selection is left as it is.
    for (size_t r = 0; r < layers_.size(); ++r)
        if (layers_[r].layer == current) {
            selectLayerRow(int(r));
            return;
        }
}

// ---- the headless host ----

bool ScriptedDisplayBarHost::runAddColourRule(AddColourRuleDialog& dialog) {
    shownAdd.push_back(dialog);
    if (addAnswers.empty())
        return false;
    const std::optional<AddAnswer> answer = addAnswers.front();
    addAnswers.erase(addAnswers.begin());
    if (!answer)
        return false;
    dialog.kind = answer->kind;
    dialog.layer = answer->layer;
    dialog.colour = answer->colour;
    return true;
}

// Takes the next prepared colour and ignores the one offered. Both an exhausted list and an empty
// entry come back as no choice.
std::optional<uint32_t> ScriptedDisplayBarHost::chooseColour(uint32_t) {
    if (colourAnswers.empty())
        return std::nullopt;
    const std::optional<uint32_t> answer = colourAnswers.front();
    colourAnswers.erase(colourAnswers.begin());
    return answer;
}

} // namespace pcb::panes
