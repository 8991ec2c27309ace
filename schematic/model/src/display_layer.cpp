/*
 * Keeps one table of schematic display layers, with their names, show and print switches and
 * display attributes, and carries them between built-in defaults, a profile file and memory. The
 * table is built on first use; load resets each entry to its defaults and lays the file's text
 * over the stored ones. setLayer marks an entry as changed, and save writes the marked entries
 * that belong in the file. Entries keep their addresses once built, because the address of a
 * layer's attributes is also how the layer is looked up. The predicates at the end answer by index
 * which settings a layer has.
 */
#include "capture/display_layer.h"

#include <capture/cfg_keys.h>
#include <capture/profile_access.h>
#include <capture/profile_list.h>
#include <platform/ini_file.h>

#include <ctime>
#include <vector>

namespace capture {

namespace {

int32_t now32() {
    return static_cast<int32_t>(std::time(nullptr));
}

bool inList(int32_t index, std::initializer_list<int32_t> list) {
    for (int32_t v : list)
        if (v == index)
            return true;
    return false;
}

struct layerRow {
    const char* key;
    const char* name;
};

// A row's position is the index of its layer, so the order must match the LAYER_ constants used in
// initDefaults and the bare numbers in the predicates below. The key names the layer's entry in
// the profile file. A missing row would leave a null key, from which setNames cannot build a
// string.
constexpr layerRow layerRows[layerCount] = {
    {"OFFSET", ""},
    {"PINNO", "Pin Numbers"},
    {"PINNAME", "Pin Names"},
    {"WIRELABEL", "Labels"},
    {"JUNCTION", "Junctions"},
    {"TEXT1", "Text"},
    {"TEXT2", "Notes"},
    {"TEXT3", "User Text #1"},
    {"TEXT4", "User Text #2"},
    {"REFDES", "Refdes"},
    {"SYMBOLS", "Parts"},
    {"SYMNAMES", "Part Names"},
    {"PORT", "Ports"},
    {"ATTRIBUTES", "Properties Text"},
    {"PORTLABEL", "Port Labels"},
    {"TITLEBLOCK", "Title Block"},
    {"HIDDENPINS", "Hidden Pins"},
    {"SELECTION", "Selection"},
    {"RUBBERBAND", "Rubberband"},
    {"BACKGROUND", "Background"},
    {"GRID", "Grid"},
    {"BUS", "Buses"},
    {"WIRE", "Wires"},
    {"PIN", "Pins"},
    {"PAGEBOUNDARY", "Sheet Border"},
    {"FOREGROUND", "Foreground"},
    {"SYMTEXT", "Part Text"},
    {"VALUEDEF", ""},
    {"MARKER", "Markers and Viewpoints"},
    {"UNCONNPINS", "Unconnected Pins"},
    {"ZELVO", "Zelvo"},
    {"STIMULUS", "Stimulus"},
    {"SIM_CURRENTS", "Simulation Currents"},
    {"SIM_VOLTAGES", "Simulation Voltages"},
    {"ANN_GRAPHICS", "Annotation Graphics"},
    {"OBSOLETE_SIM_VOLT", "Obsolete Sim. Voltages"},
    {"OBSOLETE_SIM_CURRENT", "Obsolete Sim. Currents"},
};

// Common look of the four simulation layers. The two obsolete ones also get a frame width, set in
// initDefaults after this call.
void simLook(displayInfo& d, colorref fillColor, colorref frameColor) {
    d.LineColor = 0xffffff;
    d.Fill = 1;
    d.FillColor = fillColor;
    d.Frame = 1;
    d.FrameColor = frameColor;
    d.FrameRounded = 1;
}

// Splits at sep with empty pieces skipped.
std::vector<std::string_view> splitSkip(std::string_view text, char sep) {
    // The pieces are views into text and live no longer than the caller's buffer. For "a;;b" the
    // second separator is found right at start, so it adds nothing and the result is "a" and "b".
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos)
            at = text.size();
        if (at > start)
            out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

} // namespace

layerSettings layerSettings::fromConfiguration() {
    layerSettings s;
    s.mediumLineSize = cfg::MEDIUMLINESIZE;
    s.baseFontName = cfg::BASEFONTNAME.c_str();
    s.textHeight = cfg::TEXTHEIGHT;
    return s;
}

displayLayer::displayLayer() : changedAt(now32()) {}

void displayLayer::setNames(std::string_view newKey, std::string_view newName) {
    key = std::string(newKey);
    name = std::string(newName);
    changedAt = now32();
}

void displayLayer::setDisplayInfo(const displayInfo& newInfo) {
    changedAt = now32();
    info = newInfo;
}

// The shared table's printing switch picks the flag for all layers: with display 1 and print 0
// this is true until printing is set.
bool displayLayer::isShown() const {
    return layerTable::instance().printing ? print != 0 : display != 0;
}

// changedAt is not compared, so layers that differ just in their time of change are equal.
bool displayLayer::equals(const displayLayer& other) const {
    return info.equals(other.info) && display == other.display && name == other.name && key == other.key &&
           overbars == other.overbars && print == other.print;
}

// Switches that are off are left out, which fromText reads back as off. A layer that is shown but
// neither printed nor allowed overbars starts with "DISPLAY:ON;DISPLAY_INFO:".
std::string displayLayer::toText() const {
    std::string out;
    if (display)
        out += "DISPLAY:ON;";
    if (print)
        out += "PRINT:ON;";
    if (overbars)
        out += "OVERBARSALLOWED:ON;";
    out += "DISPLAY_INFO:";
    out += info.toText();
    return out;
}

void displayLayer::fromText(std::string_view textValue) {
    // A missing switch means off, so the old values must be cleared first. info is not reset:
    // without a DISPLAY_INFO piece it keeps its values, which during load are the layer's
    // defaults.
    display = print = overbars = 0;
    for (std::string_view piece : splitSkip(textValue, ';')) {
        const auto parts = splitSkip(piece, ':');
        if (parts.empty())
            continue;
        const std::string_view k = parts[0];
        const bool on = parts.size() > 1 && parts[1] == "ON";
        if (k == "DISPLAY")
            display = on;
        else if (k == "PRINT")
            print = on;
        else if (k == "OVERBARSALLOWED")
            overbars = on;
        else if (k == "DISPLAY_INFO" && piece.size() > 12)
            info.fromText(piece.substr(12));
    }
}

layerTable& layerTable::instance() {
    static layerTable table;
    return table;
}

// Builds the entries once and leaves them alone afterwards, so references from getLayer and
// pointers to a layer's info keep their target.
void layerTable::ensure() {
    if (layers_)
        return;
    layers_ = std::make_unique<std::array<entry, layerCount>>();
    std::array<displayLayer, layerCount> defaults;
    initDefaults(defaults, layerSettings::fromConfiguration());
    for (int32_t i = 0; i < layerCount; ++i)
        (*layers_)[static_cast<size_t>(i)].layer = defaults[static_cast<size_t>(i)];
}

// An index out of range gives layer 0, whereas setLayer ignores it. Writing through the returned
// reference sets no mark, so save passes the change over unless setLayer is called as well.
displayLayer& layerTable::getLayer(int32_t index) {
    ensure();
    if (!isValidLayer(index))
        index = 0;
    return (*layers_)[static_cast<size_t>(index)].layer;
}

void layerTable::setLayer(int32_t index, const displayLayer& layer) {
    if (!isValidLayer(index))
        return;
    ensure();
    entry& e = (*layers_)[static_cast<size_t>(index)];
    // A caller may edit the entry through getLayer and hand the same object back; nothing needs
    // copying then, but the mark is still set.
    if (&e.layer != &layer)
        e.layer = layer;
    e.marks |= 1;
}

// Does not build the table: before first use the answer is simply false.
bool layerTable::isChanged(int32_t index) const {
    return layers_ && isValidLayer(index) && ((*layers_)[static_cast<size_t>(index)].marks & 1);
}

void layerTable::load(const std::string& file, const layerSettings& settings) {
    // One reading of the file serves every layer.
    if (file.empty())
        load(file, platform::IniFile(), settings);
    else
        load(file, loadProfileFile(file.c_str()), settings);
}

void layerTable::load(const std::string& file, const platform::IniFile& ini, const layerSettings& settings) {
    // The entries are filled in place: items may already hold the addresses of their
    // display attributes.
    ensure();
    std::array<displayLayer, layerCount> defaults;
    initDefaults(defaults, settings);
    file_ = file;
    for (int32_t i = 0; i < layerCount; ++i) {
        entry& e = (*layers_)[static_cast<size_t>(i)];
        // Defaults go in first because the stored text may cover just part of a layer, and a
        // missing or empty entry must leave plain defaults. Unsaved changes are dropped here
        // together with their mark.
        e.layer = defaults[static_cast<size_t>(i)];
        e.marks = 0;
        if (file.empty() || !isStoredLayer(i))
            continue;
        char value[1024];
        if (readProfileListFrom(ini, layerSectionName, e.layer.key.c_str(), "", value, sizeof value) &&
            value[0])
            e.layer.fromText(value);
    }
}

// One failed write makes the result false, but the remaining layers are still tried. With no table
// built there is nothing to write, which counts as success.
bool layerTable::save() {
    if (!layers_)
        return true;
    const std::string target = file_.empty() ? std::string(currentProfilePath()) : file_;
    bool ok = true;
    for (int32_t i = 0; i < layerCount; ++i) {
        entry& e = (*layers_)[static_cast<size_t>(i)];
        if (!(e.marks & 1) || !isStoredLayer(i))
            continue;
        // A layer whose write failed keeps its mark, so the next save tries it again.
        if (writeProfileString(layerSectionName, e.layer.key.c_str(), e.layer.toText().c_str(),
                               target.c_str()))
            e.marks &= ~1u;
        else
            ok = false;
    }
    // The entries stay: items still point at their display attributes. After a failure the
    // table keeps its file, so a retry goes where the layers came from.
    if (ok)
        file_.clear();
    return ok;
}

void layerTable::initDefaults(std::array<displayLayer, layerCount>& entries, const layerSettings& settings) {
    for (int32_t i = 0; i < layerCount; ++i) {
        displayLayer& l = entries[static_cast<size_t>(i)];
        l = displayLayer();
        l.setNames(layerRows[i].key, layerRows[i].name);
        displayInfo& d = l.info;
        switch (i) {
        case LAYER_OFFSET:
            l.display = l.print = l.overbars = 0;
            break;
        case LAYER_PINNAME:
        case LAYER_SYMBOLS:
        case LAYER_WIRE:
            d.LineColor = 0x8000;
            break;
        case LAYER_JUNCTION:
        case LAYER_PIN:
        case LAYER_FOREGROUND:
            d.LineColor = 0xff0000;
            break;
        case LAYER_TEXT2:
            d.Frame = 1;
            d.FrameColor = 0x8000;
            break;
        case LAYER_HIDDENPINS:
            l.display = l.print = 0;
            break;
        case LAYER_SELECTION:
            d.LineColor = 255;
            break;
        case LAYER_RUBBERBAND:
            d.LineColor = 0;
            d.LineStyle = 0;
            break;
        case LAYER_BACKGROUND:
            d.LineColor = 0xffffff;
            l.print = 0;
            break;
        case LAYER_GRID:
            d.LineColor = 0x808080;
            l.print = 0;
            break;
        case LAYER_BUS:
            d.LineColor = 0xff0000;
            d.LineWidth = settings.mediumLineSize;
            break;
        case LAYER_SIM_CURRENTS:
            l.display = l.print = 0;
            simLook(d, 0xff0000, 0xff0000);
            break;
        case LAYER_SIM_VOLTAGES:
            simLook(d, 0x8000, 0x8000);
            break;
        case LAYER_OBSOLETE_SIM_VOLT:
            simLook(d, 0x8000, 0xc0c0c0);
            d.FrameWidth = settings.mediumLineSize;
            break;
        case LAYER_OBSOLETE_SIM_CURRENT:
            simLook(d, 0xff0000, 0xc0c0c0);
            d.FrameWidth = settings.mediumLineSize;
            break;
        default:
            break;
        }
    }
    // The base font needs both a name and a positive height; if either is missing, the layers keep
    // the font values they already have.
    if (!settings.baseFontName.empty() && settings.textHeight > 0)
        for (displayLayer& l : entries) {
            l.info.FontName = settings.baseFontName;
            l.info.FontHeight = settings.textHeight;
        }
    // This has to follow the loop above: with a textHeight of 12 the loop gives 12 to this layer
    // too, and 30 must win.
    entries[LAYER_PAGEBOUNDARY].info.FontHeight = 30;
}

// Compares addresses, not contents, so a copy of a layer's attributes gives -1, as null does.
int32_t layerTable::indexOf(const displayInfo* info) {
    if (!info)
        return -1;
    ensure();
    for (int32_t i = 0; i < layerCount; ++i)
        if (&(*layers_)[static_cast<size_t>(i)].layer.info == info)
            return i;
    return -1;
}

// A layer without a display name answers with its key, such as VALUEDEF; info from outside the
// table gives an empty string.
std::string layerTable::layerNameOf(const displayInfo* info) {
    const int32_t i = indexOf(info);
    if (i < 0)
        return {};
    const displayLayer& l = getLayer(i);
    return l.name.empty() ? l.key : l.name;
}

displayLayer& layerTable::layerOf(const displayInfo* info) {
    const int32_t i = indexOf(info);
    return getLayer(i < 0 ? 0 : i);
}

bool isValidLayer(int32_t index) {
    return index >= 0 && index < layerCount;
}

// By row these are OFFSET, PORTLABEL, RUBBERBAND, FOREGROUND, VALUEDEF and UNCONNPINS. load does
// not read them and save does not write them, so each load puts them back to defaults.
bool isStoredLayer(int32_t index) {
    return isValidLayer(index) && !inList(index, {0, 14, 18, 25, 27, 29});
}

bool hasFixedDisplay(int32_t index) {
    return inList(index, {17, 19, 20, 25, 35, 36});
}

bool hasFixedPrint(int32_t index) {
    return hasFixedDisplay(index);
}

// The list names the layers without font settings. Indices below 4 or above 34 return true before
// it is consulted, even invalid ones, so range checks belong to the caller.
bool hasFontSettings(int32_t index) {
    if (index < 4 || index > 34)
        return true;
    return !inList(index, {4, 10, 12, 17, 19, 20, 21, 22, 23, 25, 28, 31, 34});
}

// Adds SYMBOLS, PORT, STIMULUS and ANN_GRAPHICS to the layers with font settings, so a change to
// the list in hasFontSettings changes this answer too.
bool hasLineColor(int32_t index) {
    return hasFontSettings(index) || inList(index, {10, 12, 31, 34});
}

// Here the list names the layers that do have the settings. Layer 0 and indices outside the table
// return true without it.
bool hasLineSettings(int32_t index) {
    if (index < 1 || index > 36)
        return true;
    return inList(index, {10, 12, 14, 15, 16, 18, 21, 22, 23, 24, 27, 28, 29, 30, 31, 34});
}

bool isBackgroundLayer(int32_t index) {
    return index == LAYER_BACKGROUND;
}

} // namespace capture
