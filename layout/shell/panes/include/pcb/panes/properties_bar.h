#pragma once
// The properties bar: the properties of what the engine holds selected (its working set) as a
// list of items, one per field, and edits typed into an item written to every selected object
// in one edit level, all or nothing. It shows parts (free vias and test points as their own
// lists), shapes, texts, error markers and dimensions; a field on which the selected objects disagree shows no
// value. Shapes enable their items by shape type. Each item carries its label's string number, which the edit
// dispatches on.

#include "pcb/panes/cell_items.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::panes {

struct PropertyItem {
    std::string label;
    SheetCell cell;     // the value, its kind and enabled state; cell.field is the item's number
    bool mixed = false; // the selected objects disagree: no value shown
};

// The kinds of selection, named by the engine's selection tools.
namespace propkind {
inline constexpr int None = 0, Dimension = 30248, Parts = 34346, Pins = 34348, Texts = 34386, Shapes = 34398,
                     Errors = 34426;
}

// The items of a dimension (its lines and arrows, shapes flagged 0x2000, and its value, a text
// flagged 0x20): its name and value to read, and the layer, the lines' width and the value's
// height, each written to every object of the selected dimensions.
namespace dimfield {
inline constexpr int Name = 2540, Value = 2544, Layer = 2546, LineWidth = 2548, TextHeight = 2550;
}

class CPropertiesBar {
public:
    // The working set's kind: the first entry of a component, shape, text or marker decides.
    static int DetectSelectionKind(int16_t* freeViaKind);
    // Re-reads the working set and rebuilds the items (kept while the same kind stays shown).
    void RefreshProperties();
    // 30050 and 30056: refresh, unless an edit is being applied.
    void onCommand(int command);
    // Makes the working set fit for editing before the designer edits in the bar (a click that
    // gives the bar the focus; `force` after a shape edit): an engine operation in progress ends
    // with what its levels hold installed, and the same objects are put back into the working
    // set with their entry flags. Without force nothing happens while no operation runs.
    void ReseatWorkingSet(bool force);
    // A designer typed into the item (a flag gives "0" or "1"): true when the design changed.
    bool applyEdit(size_t item, const std::string& text);

    const std::vector<PropertyItem>& items() const { return items_; }
    int shownKind() const { return shownKind_; }
    int16_t freeViaKind() const { return freeViaKind_; }
    // What an item shows: nothing when mixed.
    static std::string shownText(const PropertyItem& item);
    // Told after the items changed, so that a window shows them.
    std::function<void()> onChanged;

private:
    void showParts();
    void showTexts();
    void showShapes();
    void showPins();
    // Enables the shape items that a shape of the type has, disables the others.
    void enableShapeItems(int type);
    void showErrors();
    void showDimensions();
    // Adds an item or updates the one with the same number.
    void put(const std::string& label, SheetCell cell, bool mixed);
    void changed();
    std::vector<PropertyItem> items_;
    int shownKind_ = propkind::Parts;
    int16_t freeViaKind_ = 0;
    bool busy_ = false;
};

} // namespace pcb::panes
