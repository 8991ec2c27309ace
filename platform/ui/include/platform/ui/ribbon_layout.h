#pragma once
// The geometry of two ribbon extensions, without a toolkit so that it is tested alone:
// - a category's logo at its right end, drawn only where the panels at their best size leave
//   room for it and 20 pixels more, so that no panel ever covers it;
// - a list button (a gallery whose entries are texts): the size of one entry, as icons with a
//   caption below or as a list with the icon left of the text, and the places of its icon and
//   text within an entry's rectangle.

#include <optional>

namespace platform::ui {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// Where the logo goes in a category of `category` whose panels need `panelsWidth`; nothing when
// the logo is not loaded (an empty size) or the category is too narrow.
std::optional<Rect> categoryLogoRect(const Rect& category, int panelsWidth, Size logo);

struct ListButtonMetrics {
    Size icon;          // the toolkit's icon size
    int widestText = 0; // measured item texts
    int tallestText = 0;
    int marginX = 2, marginY = 2;
    bool listMode = false;
};
// The size of one entry of the list button's pop-up.
Size listButtonEntrySize(const ListButtonMetrics& m);

// The places of an entry's icon and text in its rectangle. `compact`: the toolkit's state that
// suppresses the inset of the rectangle.
struct ListButtonEntryPlaces {
    Rect icon;
    Rect text;
};
ListButtonEntryPlaces listButtonEntryPlaces(const ListButtonMetrics& m, Rect entry, bool compact);

} // namespace platform::ui
