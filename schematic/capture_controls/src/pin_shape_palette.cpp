#include "capture/capture_controls/pin_shape_palette.h"

#include "capture/string_table.h"

#include <cstring>

namespace capture {

namespace {

const resString paletteStrings[] = {
    {491, "Normal"},      {492, "Bubble"},        {493, "Clock"},       {494, "Bubble Clock"},
    {495, "ANSI Out"},    {496, "ANSI In"},       {497, "ANSI Inverted Clock"}, {498, "Zero Length"},
    {499, "Normal Long"}, {500, "Bubble Long"},   {501, "Clock Long"},  {502, "Bubble Clock Long"},
    {503, "Default"},
};

// The palette's own texts by their numbers (kept out of the program-wide table, whose numbers
// in this range belong to others).
std::string loadText(int id) {
    for (const resString& s : paletteStrings)
        if (s.id == id)
            return s.text;
    return "";
}

} // namespace

const std::vector<pinShapeEntry>& pinShapeEntries() {
    static const std::vector<pinShapeEntry> e = {
        {"Normal", 'n'},      {"Bubble", 'b'},      {"Clock", 'c'},      {"Bubble Clock", 'k'},
        {"ANSI Out", 'o'},    {"ANSI In", 'i'},     {"ANSI Inverted Clock", 'p'}, {"Zero Length", 'z'},
        {"Normal Long", 'r'}, {"Bubble Long", 't'}, {"Clock Long", 's'}, {"Bubble Clock Long", 'u'},
    };
    return e;
}

CAddPinListButton::CAddPinListButton() {
    const auto& entries = pinShapeEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        addEntry(pinpalette::firstLabelId + static_cast<int>(i), entries[i].code);
    addGroup(pinpalette::groupTitleId, pinpalette::pictureStrip);
    oneIconPerRow = true;
    resizeBothWays = true;
    // One icon per picture of the strip.
    for (int i = 0; i < groups_.back().pictures; ++i)
        elements.push_back({true, i, 0, 0});
    bindIcons(pinpalette::command);
}

void CAddPinListButton::addEntry(int labelId, char code) {
    pending_.push_back(loadText(labelId));
    codes_.push_back(code);
}

void CAddPinListButton::addGroup(int titleId, int pictureResource) {
    group g;
    g.title = loadText(titleId);
    g.pictures = pictureResource == pinpalette::pictureStrip ? static_cast<int>(pinShapeEntries().size()) : 0;
    g.labels = pending_;
    groups_.push_back(std::move(g));
    pending_.clear();
}

void CAddPinListButton::bindIcons(int commandId) {
    for (element& e : elements) {
        if (!e.isIcon)
            continue;
        e.command = commandId;
        if (e.index >= 0 && e.index < static_cast<int>(codes_.size()))
            e.data = codes_[e.index];
    }
}

int CAddPinListButton::shapeOfLastSelection() const {
    for (const element& e : elements)
        if (e.isIcon && e.index == lastChosen_)
            return e.data;
    return 0;
}

char addPinShape(const CAddPinListButton* palette, char current) {
    if (!palette)
        return current;
    const int shape = palette->shapeOfLastSelection();
    if (shape > 0 && shape < 128 && std::strchr("nbckoipzrtsu", static_cast<char>(shape)))
        return static_cast<char>(shape);
    return current;
}

} // namespace capture
