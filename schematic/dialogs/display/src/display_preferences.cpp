/*
 * Runs a dialog that edits the display settings of schematic layers on working copies, which reach
 * the shared layer table only through apply(). Opening the dialog copies the table and fills the
 * layer list; each new choice there rebuilds selected_, the layer indices that the refresh methods
 * read and the edit handlers write. Most edits change the copies of the chosen layers and then
 * rebuild the controls from them, so the copies decide what is shown. Size typing is the
 * exception: it rewrites just the size edits, with updating_ guarding against re-entry and
 * clampDepth_ deciding whether the range is enforced.
 */
#include "capture/dialogs/display_preferences.h"

#include "capture/dialogs/choosers.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/font_sizes.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

// Links the message text to its uses: onInitDialog registers the text under this number, and
// sizeTyped and browseFont report it. The limits named in the text are the 1 and 2275 hundredths
// of an inch tested there.
constexpr int kFontSizeRange = 13096;

const resString displayStrings[] = {
    {kFontSizeRange, "Font size in inch must be between 0.01 and 22.75."},
    {kWhiteOutlineWarning,
     "Objects with white outline color will not \nshow when printed on monochrome printers"},
};

const char* const restoreQuestion = "You are about to change the settings for all layers to the\n"
                                    "originally installed values. Do you want to continue?";

using K = controlKind;

// Ties a control to one page of the tab control. The page numbers follow the order in which
// onInitDialog adds the tabs: 0 General, 1 Graphics, 2 Text.
controlDef onPage(controlDef c, int page) {
    return c.onPage(dispid::tabs, page);
}

controlDef colorList(int id, int x, int y, int page) {
    return onPage(templateControl(id, K::dropList, "", x, y, 100, 13).drawn(entryLook::color), page);
}

// Controls of different pages share coordinates, for example the Color label of Graphics and the
// Name label of Text, both at y 34. They do not collide because showPage makes one page visible at
// a time.
const dialogTemplate preferencesTemplate = [] {
    dialogTemplate t;
    t.name = "106";
    t.title = "Display Preferences";
    t.width = 307;
    t.height = 218;
    using namespace dispid;
    const int x0 = 122, x1 = 170;
    t.controls = {
        templateControl(-1, K::label, "Display Layers", 7, 7, 100, 8),
        [] {
            controlDef c = templateControl(layers, K::listBox, "", 7, 18, 105, 192);
            c.sorted = true;
            c.multiple = true;
            return c;
        }(),
        templateControl(tabs, K::tabs, "", x0, 7, 178, 14),
        // General
        onPage(templateControl(shown, K::check, "Display", x0, 32, 80, 10).withThreeStates(), 0),
        onPage(templateControl(printed, K::check, "Print", x0, 48, 80, 10).withThreeStates(), 0),
        onPage(templateControl(-1, K::label, "Color:", x0, 66, 40, 8), 0),
        colorList(generalColor, x1, 64, 0),
        // Graphics
        onPage(templateControl(-1, K::label, "Color:", x0, 34, 40, 8), 1),
        colorList(lineColor, x1, 32, 1),
        onPage(templateControl(-1, K::label, "Width:", x0, 52, 40, 8), 1),
        onPage(templateControl(lineWidth, K::dropList, "", x1, 50, 100, 13).drawn(entryLook::width), 1),
        onPage(templateControl(-1, K::label, "Style:", x0, 70, 40, 8), 1),
        onPage(templateControl(lineStyle, K::dropList, "", x1, 68, 100, 13).drawn(entryLook::lineStyle), 1),
        onPage(templateControl(-1, K::label, "Fill:", x0, 88, 40, 8), 1),
        colorList(lineFill, x1, 86, 1),
        // Text
        onPage(templateControl(-1, K::label, "Name:", x0, 34, 40, 8), 2),
        onPage(templateControl(fontName, K::edit, "", x1, 32, 80, 12), 2),
        onPage(templateControl(browse, K::button, "Browse", x1 + 84, 31, 40, 14), 2),
        onPage(templateControl(-1, K::label, "Size:", x0, 52, 40, 8), 2),
        onPage(templateControl(sizeInches, K::edit, "", x1, 50, 40, 12).reportingChanges(), 2),
        onPage(templateControl(-1, K::label, "in", x1 + 42, 52, 10, 8), 2),
        onPage(templateControl(sizeMillimetres, K::edit, "", x1 + 56, 50, 40, 12).reportingChanges(), 2),
        onPage(templateControl(-1, K::label, "mm", x1 + 98, 52, 14, 8), 2),
        onPage(templateControl(-1, K::label, "Color:", x0, 70, 40, 8), 2),
        colorList(textColor, x1, 68, 2),
        onPage(templateControl(-1, K::groupLabel, "Frame", x0, 88, 40, 8), 2),
        onPage(templateControl(-1, K::separator, "", x0 + 30, 92, 148, 1), 2),
        onPage(templateControl(-1, K::label, "Color:", x0, 102, 40, 8), 2),
        colorList(frameColor, x1, 100, 2),
        onPage(templateControl(-1, K::label, "Width:", x0, 120, 40, 8), 2),
        onPage(templateControl(frameWidth, K::dropList, "", x1, 118, 100, 13).drawn(entryLook::width), 2),
        onPage(templateControl(-1, K::label, "Style:", x0, 138, 40, 8), 2),
        onPage(templateControl(frameStyle, K::dropList, "", x1, 136, 100, 13).drawn(entryLook::lineStyle), 2),
        onPage(templateControl(-1, K::label, "Fill:", x0, 156, 40, 8), 2),
        colorList(frameFill, x1, 154, 2),
        onPage(templateControl(rounded, K::check, "Rounded Corners", x0, 172, 90, 10).withThreeStates(), 2),
        // The dialog's buttons
        templateControl(dlgid::ok, K::defaultButton, "OK", 122, 197, 40, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 166, 197, 40, 14),
        templateControl(apply, K::button, "&Apply", 210, 197, 40, 14),
        templateControl(dlgid::help, K::button, "&Help", 254, 197, 46, 14),
        templateControl(restoreAll, K::button, "Restore All Defaults", 7, 197, 105, 14),
    };
    // The labels of the pages get ids of their own, so that each page shows and hides its own.
    int next = 5001;
    // Numbers follow the order of the list above: the Color label of General gets 5001 and that of
    // Graphics 5002. Unique ids matter because showPage looks each control up by its id.
    for (controlDef& c : t.controls)
        if (c.id == -1 && c.page >= 0)
            c.id = next++;
    return t;
}();

bool isWhite(colorref c) {
    // The mask drops the top byte, so 0x02ffffff counts as white just as 0x00ffffff does.
    return (c & 0xffffff) == 0xffffff;
}

bool inList(int32_t i, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

} // namespace

bool hasFillSettings(int32_t index) {
    // Validity is tested first, so an index out of range answers false instead of passing for
    // merely being absent from the list.
    return isValidLayer(index) && !inList(index, {4, 17, 19, 20, 21, 22, 23, 25, 28});
}

// Decides whether a layer triggers the warning in apply(). It must be printed and have a white
// line or frame that is switched on; a white colour that is switched off does not count. A text
// layer with its fill on is exempt, and so is a background layer.
bool layerPrintsWhite(int32_t index, const displayLayer& layer) {
    const displayInfo& v = layer.info;
    const bool whiteOutline = (v.LineOn && isWhite(v.LineColor)) || (v.Frame && isWhite(v.FrameColor));
    return layer.print && whiteOutline && !(v.Fill && hasFontSettings(index)) && !isBackgroundLayer(index);
}

const dialogTemplate& mgrDefaultDisplayProperties::getTemplate() const {
    return preferencesTemplate;
}

int mgrDefaultDisplayProperties::onInitDialog() {
    // The static initializer runs once per process, so opening the dialog again does not register
    // the strings a second time.
    static const bool registered = [] {
        addResStrings(displayStrings);
        return true;
    }();
    (void)registered;
    helpTopic = 53787;
    // Every layer is copied, including those that are not listed, because apply() checks all
    // copies for white outlines.
    for (int32_t i = 0; i < layerCount; ++i)
        copies_[static_cast<size_t>(i)] = layerAt(i);
    listReset(dispid::layers);
    listed_.clear();
    for (int32_t i = 0; i < layerCount; ++i)
        if (isStoredLayer(i)) {
            // A layer without a name is listed under its key. The list box is sorted, so a row
            // number says nothing about the layer index; listed_ keeps the text and index together
            // for selectionChanged.
            const displayLayer& l = copies_[static_cast<size_t>(i)];
            const std::string name = l.name.empty() ? l.key : l.name;
            listed_.emplace_back(name, i);
            listAdd(dispid::layers, name);
        }
    for (const char* tab : {"General", "Graphics", "Text"})
        listAdd(dispid::tabs, tab);
    listSelect(dispid::tabs, 0);
    // The font name can be changed only through the Browse button; no later refresh enables this
    // edit.
    enableItem(dispid::fontName, false);
    // The tabs must exist and the copies be filled by now, since this refreshes the controls of
    // all three pages, hidden ones included. showPage then settles which of them are visible.
    selectionChanged();
    showPage(0);
    return 0;
}

// Shows the controls of one page and hides those of the others. Controls on no page, such as the
// layer list and the dialog's buttons, are skipped and keep their visibility.
void mgrDefaultDisplayProperties::showPage(int page) {
    page_ = page;
    for (auto& [id, state] : controls().all())
        if (state.tabs == dispid::tabs && state.page >= 0) {
            controlState& s = controls().at(id);
            s.visible = s.page == page;
            controls().touch(id);
        }
}

// Answers false when nothing is chosen, which is what disables the Graphics and Text controls for
// an empty selection.
bool mgrDefaultDisplayProperties::anyChosen(bool (*rule)(int32_t)) const {
    return std::any_of(selected_.begin(), selected_.end(), rule);
}

// Rebuilds selected_ by looking up the text of each chosen row in listed_, then refreshes
// everything. The layer indices stay valid for copies_ whatever order the sorted list has.
void mgrDefaultDisplayProperties::selectionChanged() {
    selected_.clear();
    for (int index : listSelectedItems(dispid::layers)) {
        const std::string text = listText(dispid::layers, index);
        for (const auto& [name, layer] : listed_)
            if (name == text) {
                selected_.push_back(layer);
                break;
            }
    }
    refreshAll();
}

void mgrDefaultDisplayProperties::refreshAll() {
    refreshGeneral();
    refreshGraphics();
    refreshText();
}

// Shows the common colour of the chosen layers for one pair of on/off flag and colour. All off
// selects None, all on with one colour selects that colour, and anything mixed leaves no
// selection. With no layers chosen, zero off out of zero counts as all off, so None is shown.
void mgrDefaultDisplayProperties::refreshColor(int id, pair which) {
    COwnColorCbo list(*this, id);
    listReset(id);
    list.fillStandard();
    int off = 0, runs = 0;
    // A start value that no colour has makes the first layer open a run. Colours A, A give one run
    // and A, B, A give three, so runs equals 1 exactly when all colours agree.
    int64_t previous = -1;
    for (int32_t i : selected_) {
        const displayInfo& v = copies_[static_cast<size_t>(i)].info;
        const int32_t on = which == pair::line ? v.LineOn : which == pair::fill ? v.Fill : v.Frame;
        const colorref color = which == pair::line   ? v.LineColor
                               : which == pair::fill ? v.FillColor
                                                     : v.FrameColor;
        if (!on)
            ++off;
        if (static_cast<int64_t>(color) != previous) {
            ++runs;
            previous = color;
        }
    }
    if (off == static_cast<int>(selected_.size()))
        listSelect(id, 0); // "None"
    else if (off == 0 && runs == 1)
        list.select(2, static_cast<uint32_t>(previous));
    else
        listSelect(id, -1);
}

// Shows the width shared by all chosen layers, or no selection when they differ or none is chosen.
// A stored width that the list does not offer is shown as the nearest entry; the copy keeps its
// own value.
void mgrDefaultDisplayProperties::refreshWidth(int id, bool frame) {
    listReset(id);
    CWidthCombo widths(*this, id);
    widths.fillLineWidths();
    listSelect(id, -1);
    if (selected_.empty())
        return;
    const auto width = [&](int32_t i) {
        const displayInfo& v = copies_[static_cast<size_t>(i)].info;
        return frame ? v.FrameWidth : v.LineWidth;
    };
    const int32_t first = width(selected_.front());
    if (std::all_of(selected_.begin(), selected_.end(), [&](int32_t i) { return width(i) == first; }))
        listSelect(id, widths.indexOfNearestValue(first));
}

// Shows the shared line style, but only a width entry of value 0 leaves the choice open. The width
// list with widthId must therefore be refreshed first, and the caller must enable this list
// beforehand, because the method can only disable it.
void mgrDefaultDisplayProperties::refreshStyle(int id, int widthId, bool frame) {
    listReset(id);
    CLineStyleCombo styles(*this, id);
    styles.fillLineStyles();
    listSelect(id, -1);
    if (selected_.empty())
        return;
    const auto style = [&](int32_t i) {
        const displayInfo& v = copies_[static_cast<size_t>(i)].info;
        return frame ? v.FrameStyle : v.LineStyle;
    };
    const int32_t first = style(selected_.front());
    if (!std::all_of(selected_.begin(), selected_.end(), [&](int32_t i) { return style(i) == first; }))
        return;
    const listEntry* width = listEntryAt(widthId, listSelection(widthId));
    if (width && width->value == 0) {
        listSelect(id, styles.indexOfValue(first));
    } else {
        // For a width such as 3 the list shows style 0 and is disabled. The style stored in the
        // copies is not touched, so it appears again once the width returns to 0.
        listSelect(id, styles.indexOfValue(0));
        enableItem(id, false);
    }
}

// Sums a flag over the chosen layers into a three-state check: 0 when none has it or nothing is
// chosen, 1 when all have it, 2 when they differ. Two layers with one of them on give 2.
void mgrDefaultDisplayProperties::refreshCheck(int id,
                                               const std::function<int32_t(const displayLayer&)>& value,
                                               bool enabled) {
    enableItem(id, enabled);
    int on = 0;
    for (int32_t i : selected_)
        if (value(copies_[static_cast<size_t>(i)]))
            ++on;
    checkButton(id, selected_.empty() || on == 0 ? 0 : on == static_cast<int>(selected_.size()) ? 1 : 2);
}

void mgrDefaultDisplayProperties::refreshGeneral() {
    // The shown state as the layer shows it now (the print flag while printing).
    const int32_t printing = layerTable::instance().printing;
    // The test for an empty selection is needed because all_of answers true for an empty range,
    // which would disable both checks when nothing is chosen. A mix of fixed and free layers keeps
    // them enabled.
    const bool allFixed =
        !selected_.empty() && std::all_of(selected_.begin(), selected_.end(), hasFixedDisplay);
    refreshCheck(
        dispid::shown, [printing](const displayLayer& l) { return printing ? l.print : l.display; },
        !allFixed);
    refreshCheck(
        dispid::printed, [](const displayLayer& l) { return l.print; }, !allFixed);
    refreshColor(dispid::generalColor, pair::line);
}

void mgrDefaultDisplayProperties::refreshGraphics() {
    const bool lines = anyChosen(hasLineSettings);
    // Fill on this page also needs line settings: a text layer with fill settings gets its fill
    // list on the Text page instead.
    const bool fill = lines && anyChosen(hasFillSettings);
    const struct {
        int id;
        bool enabled;
    } controlsOfPage[] = {{dispid::lineFill, fill},
                          {dispid::lineWidth, lines},
                          {dispid::lineStyle, lines},
                          {dispid::lineColor, lines}};
    // Enabling comes before the refreshes, since refreshStyle may disable the style list again for
    // a wide line. In the other order that would be undone.
    for (const auto& c : controlsOfPage)
        enableItem(c.id, c.enabled);
    if (fill)
        refreshColor(dispid::lineFill, pair::fill);
    if (lines) {
        refreshWidth(dispid::lineWidth, false);
        refreshStyle(dispid::lineStyle, dispid::lineWidth, false);
        refreshColor(dispid::lineColor, pair::line);
    }
    // Lists that do not apply are emptied, so they do not go on showing values of the previous
    // selection.
    for (const auto& c : controlsOfPage)
        if (!c.enabled)
            listReset(c.id);
}

// Fills the Text page from the chosen layers. The font name is blank unless all of them share one,
// and unlike on the Graphics page, the lists are filled even when they are disabled.
void mgrDefaultDisplayProperties::refreshText() {
    const bool text = anyChosen(hasFontSettings);
    enableItem(dispid::browse, text);
    std::string face;
    if (text && !selected_.empty()) {
        face = copies_[static_cast<size_t>(selected_.front())].info.FontName;
        for (int32_t i : selected_)
            if (copies_[static_cast<size_t>(i)].info.FontName != face)
                face.clear();
    }
    setItemText(dispid::fontName, face);
    for (int id : {dispid::frameColor, dispid::frameWidth, dispid::frameStyle, dispid::textColor})
        enableItem(id, text);
    enableItem(dispid::frameFill, text && anyChosen(hasFillSettings));
    refreshColor(dispid::frameColor, pair::frame);
    refreshColor(dispid::frameFill, pair::fill);
    refreshWidth(dispid::frameWidth, true);
    // The style list has to be enabled right before refreshStyle, which may disable it according
    // to the frame width just refreshed.
    enableItem(dispid::frameStyle, text);
    refreshStyle(dispid::frameStyle, dispid::frameWidth, true);
    refreshCheck(
        dispid::rounded, [](const displayLayer& l) { return l.info.FrameRounded; }, text);
    refreshColor(dispid::textColor, pair::line);
    refreshSize();
}

void mgrDefaultDisplayProperties::refreshSize() {
    if (updating_)
        return;
    const bool text = anyChosen(hasFontSettings);
    enableItem(dispid::sizeInches, text);
    enableItem(dispid::sizeMillimetres, text);
    // Heights are in hundredths of an inch, and 0 stands for nothing to show. Once two layers
    // differ, h stays 0 and both edits are left blank.
    int32_t h = 0;
    if (text) {
        h = copies_[static_cast<size_t>(selected_.front())].info.FontHeight;
        for (int32_t i : selected_)
            if (copies_[static_cast<size_t>(i)].info.FontHeight != h)
                h = 0;
    }
    // The size edits report their changes. With updating_ set, sizeTyped ignores such a report
    // instead of writing the displayed, rounded text back into the layers.
    updating_ = true;
    setItemText(dispid::sizeInches, h != 0 ? inchesText(h) : std::string());
    setItemText(dispid::sizeMillimetres, h != 0 ? millimetresText(h) : std::string());
    updating_ = false;
}

// Applies one change to the copy of each chosen layer. The callback edits a separate displayInfo,
// which is then handed back through setDisplayInfo; the layer table is not involved.
void mgrDefaultDisplayProperties::writeToChosen(
    const std::function<void(displayLayer&, displayInfo&)>& change) {
    for (int32_t i : selected_) {
        displayLayer& l = copies_[static_cast<size_t>(i)];
        displayInfo v = l.info;
        change(l, v);
        l.setDisplayInfo(v);
    }
}

void mgrDefaultDisplayProperties::colorChanged(int id, pair which) {
    const listEntry* e = listEntryAt(id, listSelection(id));
    if (!e)
        return;
    bool on = true;
    uint32_t color = static_cast<uint32_t>(e->value);
    // Entries with this flag carry a colour in their value. The others are told apart by their
    // text: the custom entry opens the colour chooser, and what remains is None.
    if (!(e->flags & 1)) {
        if (!strcasecmp(e->name.c_str(), customColorText())) {
            color = 0;
            // Giving up the chooser writes nothing, but the list already stands on the custom
            // entry, so the refresh puts it back to the stored colour.
            if (!chooseColor(color)) {
                refreshAll();
                return;
            }
        } else {
            on = false; // "None"
        }
    }
    writeToChosen([&](displayLayer&, displayInfo& v) {
        int32_t& onOff = which == pair::line ? v.LineOn : which == pair::fill ? v.Fill : v.Frame;
        colorref& c = which == pair::line ? v.LineColor : which == pair::fill ? v.FillColor : v.FrameColor;
        onOff = on ? 1 : 0;
        // Choosing None clears only the flag and keeps the stored colour. Choosing any colour
        // switches the line, fill or frame on as well.
        if (on)
            c = color;
    });
    refreshAll();
}

// Takes the text of one size edit, stores it as the height of the chosen layers and rewrites the
// other edit in its own unit. Without clamp the value is stored even outside 1 to 2275, so that
// half-typed numbers are not replaced under the user's hands.
void mgrDefaultDisplayProperties::sizeTyped(int id, bool clamp) {
    if (updating_)
        return;
    double v = 0;
    // sscanf answers 1 for a number, 0 for text that is none, and EOF for an empty or blank edit.
    // The last two part ways below: bad text changes nothing, while a blank edit counts as 0.
    int read = std::sscanf(getItemText(id).c_str(), "%lf", &v);
    const int other = id == dispid::sizeInches ? dispid::sizeMillimetres : dispid::sizeInches;
    const auto rewrite = [this](int edit, int32_t h) {
        updating_ = true;
        setItemText(edit, edit == dispid::sizeInches ? inchesText(h) : millimetresText(h));
        updating_ = false;
    };
    // A NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    if (read == 1 && !std::isfinite(v))
        read = 0; // "nan" and "inf" are no sizes
    if (read != 1 && read != EOF) {
        // No number: nothing changes, the other edit is written again.
        if (!selected_.empty())
            rewrite(other, copies_[static_cast<size_t>(selected_.front())].info.FontHeight);
        return;
    }
    if (read == EOF)
        v = 0;
    // One height unit is 0.01 inch or 0.254 mm, so 2.54 typed in millimetres gives 10, shown as
    // 0.10 inch. The wide clamp below keeps the conversion to int32_t within range for huge input.
    const double unit = id == dispid::sizeInches ? 0.01 : 0.254;
    int32_t h = static_cast<int32_t>(std::clamp(v / unit, -1e9, 1e9));
    bool clamped = false;
    if (clamp && (h < 1 || h > 2275)) {
        errorReporter::showError(kFontSizeRange);
        h = h > 0 ? 2275 : 1;
        clamped = true;
    }
    writeToChosen([h](displayLayer&, displayInfo& info) { info.FontHeight = h; });
    // The edit being typed in is rewritten only when its value was forced into range; otherwise
    // its text stays as the user left it.
    if (clamped)
        rewrite(id, h);
    rewrite(other, h);
}

void mgrDefaultDisplayProperties::browseFont() {
    fontChoice choice;
    choice.face = getItemText(dispid::fontName).substr(0, 31);
    double v = 0;
    // The chooser works in tenths of a point, 720 to the inch: 0.10 inch gives 72, or 7.2 points.
    // If the edit is blank or out of these bounds, the choice keeps its default size.
    if (std::sscanf(getItemText(dispid::sizeInches).c_str(), "%lf", &v) == 1 && v > 0 && v < 1000)
        choice.tenthsOfPoint = static_cast<int32_t>(v * 720 + 0.5);
    if (!chooseFont(choice))
        return;
    ++clampDepth_;
    // The factor is 100/720, which turns tenths of a point back into hundredths of an inch: 72
    // gives 10.
    int32_t h = static_cast<int32_t>(choice.tenthsOfPoint * 0.138889 + 0.5);
    if (h < 1 || h > 2275) {
        errorReporter::showError(kFontSizeRange);
        h = h > 0 ? 2275 : 1;
    }
    writeToChosen([&](displayLayer&, displayInfo& info) {
        info.FontName = choice.face;
        info.FontHeight = h;
    });
    refreshAll();
    --clampDepth_;
}

void mgrDefaultDisplayProperties::apply() {
    layerTable& table = layerTable::instance();
    // Only copies that differ from the table are written, so layers the user did not change are
    // not marked as changed.
    for (int32_t i = 0; i < layerCount; ++i)
        if (isStoredLayer(i) && !copies_[static_cast<size_t>(i)].equals(table.getLayer(i)))
            table.setLayer(i, copies_[static_cast<size_t>(i)]);
    // The check covers all layers, not just those written above, so each Apply warns again while a
    // white outline remains. The loop stops at the first one, giving a single box.
    for (int32_t i = 0; i < layerCount; ++i)
        if (layerPrintsWhite(i, copies_[static_cast<size_t>(i)])) {
            showInfo(boxProgramName(), resText(kWhiteOutlineWarning));
            break;
        }
    if (refreshWindow)
        refreshWindow();
}

void mgrDefaultDisplayProperties::restoreAllDefaults() {
    if (askYesNo("Restore All Defaults", restoreQuestion) != 701)
        return;
    // Defaults go into the working copies only; the table still waits for apply(), so Cancel also
    // discards a restore.
    layerTable::initDefaults(copies_, layerSettings::fromConfiguration());
    refreshAll();
}

int mgrDefaultDisplayProperties::onButton(int id) {
    if (id == dlgid::ok)
        apply();
    return 1;
}

int mgrDefaultDisplayProperties::onCommand(int id, int code) {
    using namespace dispid;
    switch (id) {
    case layers:
        selectionChanged();
        return 1;
    case tabs:
        // With no tab selected the list answers a negative index, which is raised to 0 so that
        // General is shown.
        if (code == notifycode::tabChanged || code == notifycode::selectionChange)
            showPage(std::max(listSelection(tabs), 0));
        return 1;
    case dispid::apply:
        apply();
        return 1;
    case restoreAll:
        restoreAllDefaults();
        return 1;
    case browse:
        browseFont();
        return 1;
    case generalColor:
    case lineColor:
    case textColor:
        colorChanged(id, pair::line);
        return 1;
    case lineFill:
    case frameFill:
        colorChanged(id, pair::fill);
        return 1;
    case frameColor:
        colorChanged(id, pair::frame);
        return 1;
    case lineWidth:
    case frameWidth:
    case lineStyle:
    case frameStyle:
        // Without a selected entry nothing is written, but the refresh still runs. It is also what
        // locks or frees the style list after a width change.
        if (const listEntry* e = listEntryAt(id, listSelection(id))) {
            const int32_t value = e->value;
            writeToChosen([id, value](displayLayer&, displayInfo& v) {
                (id == lineWidth    ? v.LineWidth
                 : id == frameWidth ? v.FrameWidth
                 : id == lineStyle  ? v.LineStyle
                                    : v.FrameStyle) = value;
            });
        }
        refreshAll();
        return 1;
    case rounded: {
        const int state = isButtonChecked(id) & 1;
        writeToChosen([state](displayLayer&, displayInfo& v) { v.FrameRounded = state; });
        refreshAll();
        return 1;
    }
    case shown:
    case printed: {
        // The indeterminate state writes off; layers with fixed flags keep theirs.
        const int state = isButtonChecked(id) & 1;
        // Written directly instead of through writeToChosen, because the check for fixed flags
        // needs the layer index. The refresh then shows the third state if some layers kept a
        // different flag.
        for (int32_t i : selected_)
            if (!hasFixedDisplay(i))
                (id == shown ? copies_[static_cast<size_t>(i)].display
                             : copies_[static_cast<size_t>(i)].print) = state;
        refreshAll();
        return 1;
    }
    case sizeInches:
    case sizeMillimetres:
        // While typing, the range is not enforced: 0.5 begins with 0, which would at once turn
        // into 0.01. Leaving the edit enforces it, and the raised depth makes a further loss of
        // focus during that call do nothing.
        if (code == notifycode::change)
            sizeTyped(id, clampDepth_ != 0);
        else if (code == notifycode::killFocus && clampDepth_ == 0) {
            clampDepth_ = 1;
            sizeTyped(id, true);
            clampDepth_ = 0;
        }
        return 1;
    default:
        return dlgMgr::onCommand(id, code);
    }
}

} // namespace capture
