#include "capture/option_dialogs/code_tables.h"

#include "capture/dialogs/dialog.h"
#include "capture/display_layer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace capture {

namespace {

constexpr codeRow pinShapes[] = {
    {"normal", 'n', "Normal"},
    {"bubble", 'b', "Bubble"},
    {"clock", 'c', "Clock"},
    {"inv clock", 'k', "Bubble Clock"},
    {"ANSI in", 'i', "ANSI In"},
    {"ANSI out", 'o', "ANSI Out"},
    {"ANSI inv clock", 'p', "ANSI Inverted Clock"},
    {"zero length", 'z', "Zero Length"},
    {"normal (long)", 'r', "Normal Long"},
    {"bubble (long)", 't', "Bubble Long"},
    {"clock  (long)", 's', "Clock Long"},
    {"inv clock (long)", 'u', "Bubble Clock Long"},
};
constexpr codeRow orientations[] = {
    {"horizontal", 'h', "Horizontal"},
    {"vertical", 'v', "Vertical"},
    {"upsidedown", 'u', "Upside Down"},
    {"down", 'd', "Down"},
};
constexpr codeRow hJusts[] = {{"left", 'l', "Left"}, {"center", 'c', "Center"}, {"right", 'r', "Right"}};
constexpr codeRow vJusts[] = {{"bottom", 'b', "Bottom"}, {"normal", 'n', "Center"}, {"top", 't', "Top"}};
constexpr codeRow ercTypes[] = {
    {"don't care", 'x', "Undefined"},      {"input", 'i', "Input"}, {"output", 'o', "Output"},
    {"bidir", 'b', "Bi-directional"},      {"highZ", 'h', "HighZ"}, {"open collector", 'c', "Open Collector"},
    {"open emitter", 'e', "Open Emitter"}, {"power", 'p', "Power"},
};
constexpr codeRow floatTypes[] = {
    {"Error", 'e', "Error"}, {"RtoGND", 'r', "RtoGND"}, {"UniqueNet", 'n', "UniqueNet"}};

struct layerPair {
    int layer;
    bool always;
};
constexpr layerPair textLayers[] = {
    {1, true}, {2, true},  {16, false}, {15, false}, {24, false}, {4, false}, {12, false}, {28, false},
    {9, true}, {11, true}, {3, true},   {13, true},  {5, true},   {6, true},  {7, true},   {8, true},
};

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const codeRow> codeRows(codeTable table) {
    switch (table) {
    case codeTable::pinShape:
        return pinShapes;
    case codeTable::orientation:
        return orientations;
    case codeTable::hJust:
        return hJusts;
    case codeTable::vJust:
        return vJusts;
    case codeTable::erc:
        return ercTypes;
    case codeTable::floatPin:
        return floatTypes;
    }
    return {};
}

int rowOfLetter(codeTable table, char letter) {
    const auto rows = codeRows(table);
    for (size_t i = 0; i < rows.size(); ++i)
        if (letter != 0 && rows[i].letter == letter)
            return static_cast<int>(i);
    return -1;
}

std::string shortCaption(codeTable table, char letter) {
    const int row = rowOfLetter(table, letter);
    return row < 0 ? std::string() : std::string(codeRows(table)[static_cast<size_t>(row)].caption);
}

std::string gridCaption(codeTable table, char letter) {
    const auto rows = codeRows(table);
    const int row = rowOfLetter(table, letter);
    return rows.empty() ? std::string()
                        : std::string(rows[static_cast<size_t>(row < 0 ? 0 : row)].gridCaption);
}

int textLayerPairCount() {
    return static_cast<int>(std::size(textLayers));
}

int textLayerOfPair(int index) {
    return index >= 0 && index < textLayerPairCount() ? textLayers[index].layer : 0;
}

bool textLayerAlwaysOffered(int index) {
    return index >= 0 && index < textLayerPairCount() && textLayers[index].always;
}

std::string textLayerCaption(int layer) {
    const displayLayer& l = layerTable::instance().getLayer(layer);
    return l.name.empty() ? l.key : l.name;
}

void mgrUtils::fillCombo(codeTable table, dialog* dlg, char code, int comboId) {
    column& col = columns_[static_cast<int>(table)];
    col = column{};
    col.current = 0;
    if (table == codeTable::pinShape && code == 'l')
        return;
    const auto rows = codeRows(table);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (code != 0 && rows[i].letter == code)
            col.current = static_cast<int>(i);
        col.rows.emplace_back(rows[i].caption);
        col.letters.push_back(rows[i].letter);
    }
    if (!dlg)
        return;
    dlg->listReset(comboId);
    for (const std::string& r : col.rows)
        dlg->listAdd(comboId, r);
    dlg->listSelect(comboId, col.current);
}

void mgrUtils::noteSelection(codeTable table, const dialog& dlg, int comboId) {
    column& col = columns_[static_cast<int>(table)];
    const int sel = dlg.listSelection(comboId);
    if (sel >= 0 && sel < static_cast<int>(col.rows.size()))
        col.current = sel;
}

bool mgrUtils::noteStyleSelection(const dialog& dlg, int id, int orientId, int hjustId, int vjustId) {
    const codeTable table = id == orientId  ? codeTable::orientation
                            : id == hjustId ? codeTable::hJust
                            : id == vjustId ? codeTable::vJust
                                            : codeTable::floatPin;
    if (table == codeTable::floatPin)
        return false;
    noteSelection(table, dlg, id);
    return true;
}

char mgrUtils::currentLetter(codeTable table, char fallback) const {
    const column& col = columns_[static_cast<int>(table)];
    if (col.current < 0 || col.current >= static_cast<int>(col.letters.size()))
        return fallback;
    return col.letters[static_cast<size_t>(col.current)];
}

void mgrUtils::fillLayerCombo(dialog* dlg, int currentLayer, int comboId) {
    layerRows_.clear();
    int selected = 0;
    for (int i = 0; i < textLayerPairCount(); ++i) {
        if (!textLayers[i].always && textLayers[i].layer != currentLayer)
            continue;
        if (textLayers[i].layer == currentLayer)
            selected = static_cast<int>(layerRows_.size());
        layerRows_.push_back(textLayers[i].layer);
    }
    if (!dlg)
        return;
    dlg->listReset(comboId);
    for (int layer : layerRows_)
        dlg->listAdd(comboId, textLayerCaption(layer));
    dlg->listSelect(comboId, selected);
}

int mgrUtils::chosenLayer(const dialog& dlg, int comboId) const {
    int row = dlg.listSelection(comboId);
    if (row < 0 || row >= dlg.listCount(comboId))
        row = 0;
    const std::string text = dlg.listText(comboId, row);
    for (int i = 0; i < textLayerPairCount(); ++i)
        if (equalNoCase(textLayerCaption(textLayers[i].layer), text))
            return textLayers[i].layer;
    return 0;
}

char mgrUtils::letterOfGridCaption(codeTable table, const std::string& text) {
    const auto rows = codeRows(table);
    for (const codeRow& r : rows)
        if (text == r.gridCaption)
            return r.letter;
    return rows.empty() ? 0 : rows[0].letter;
}

} // namespace capture
