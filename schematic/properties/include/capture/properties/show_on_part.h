#pragma once
// The "Show On Part" panel of a properties pane: how the current property is drawn (show mode,
// orientation, display layer, justification, font scale) and its two flags (changeable in the
// schematic, keeping its orientation relative to the part). The schematic's pane and the part
// editor's pane share it; each says which attributes the current property stands for and how
// a change is written to them.

#include "capture/properties/property_edits.h"
#include "capture/properties/property_records.h"

#include <string>
#include <vector>

namespace capture {

class attribute;

// One entry of a drop-down list: its string id (or layer) and text.
struct panelEntry {
    int id;
    const char* text;
};
// The entries of Show, Orientation, H and V Justification, in list order.
const std::vector<panelEntry>& showEntries();
const std::vector<panelEntry>& orientationEntries();
const std::vector<panelEntry>& hJustEntries();
const std::vector<panelEntry>& vJustEntries();

// What the "Show On Part" panel shows; -1 selects no entry.
struct showOnPartPanel {
    bool filled = false;
    int showMode = -1;
    int orientation = -1;
    int type = -1;
    int hJust = -1;
    int vJust = -1;
    std::string fontScale;
    bool changeable = false;
    bool keepOrientation = false;
    std::vector<layerChoice> types;

    bool operator==(const showOnPartPanel&) const = default;
};

class showOnPartLogic {
public:
    virtual ~showOnPartLogic() = default;

    const showOnPartPanel& panel() const { return panel_; }
    // The panel's controls, each written at once to the current property.
    void chooseShowMode(int id);
    void chooseOrientation(int id);
    void chooseType(int layer);
    void chooseHJust(int id);
    void chooseVJust(int id);
    // The font scale as typed: a decimal number above 0 (blanks around it allowed), else
    // nothing changes.
    void typeFontScale(const std::string& text);
    virtual void setChangeable(bool on);
    void setKeepOrientation(bool on);

    // The lists and the font scale; the two flags.
    virtual bool panelEnabled() const = 0;
    virtual bool flagsEnabled() const = 0;

protected:
    // One display field of the current property (the other fields -1), then the panel filled
    // again.
    virtual void panelChange(int propertyChange::*field, int value) = 0;
    // The panel from the current property's attribute; the defaults without one.
    void fillPanelFrom(const attribute* a);

    showOnPartPanel panel_;

private:
    bool fontScaleGuard_ = true;
};

} // namespace capture
