#pragma once
// The drop-down lists that pick a display attribute by its look: colours as swatches, line
// widths as bars, pen styles as lines, arrow heads as small drawings. Each is a helper over a
// `dropList` control of a dialog (its entries live in the dialog's control store, so the same
// code runs headless and as a window, where the host draws the entries by the control's look).
// Colours are 0x00BBGGRR values.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace capture {

// String-table numbers of the two text entries of the colour lists.
inline constexpr int noneTextId = 23955;        // "None"
inline constexpr int customColorTextId = 23956; // "Custom Color..."
const char* noneText();
const char* customColorText();

// The colour-combo family: entries {value, name, flags}, flags 1 the picture, 2 the name. The
// template's look says what the picture is: a colour swatch (`CColorCombo`), a bar of the
// entry's width (`CWidthCombo`) or a line in its pen style (`CLineStyleCombo`).
class CColorCombo {
public:
    CColorCombo(dialog& dlg, int id) : dlg_(dlg), id_(id) {}
    virtual ~CColorCombo() = default;

    int id() const { return id_; }
    int count() const { return dlg_.listCount(id_); }
    // Appends an entry: its index.
    int addEntry(int32_t value, const std::string& name, int flags);
    // Inserts before `index` (negative: appends); -1 past the last entry.
    int insertEntry(int index, int32_t value, const std::string& name, int flags);
    // Deletes one: the number left, or -1 when there is no such entry.
    int deleteEntry(int index);
    void clearEntries();
    // The selected entry's value (and name): its index, or -1 with nothing selected.
    int getSelection(int32_t& value, std::string* name = nullptr) const;
    void select(int index) { dlg_.listSelect(id_, index); }
    int selection() const { return dlg_.listSelection(id_); }
    const listEntry* entry(int index) const { return dlg_.listEntryAt(id_, index); }
    // The first entry with exactly the value; -1 when none.
    int indexOfValue(int32_t value) const;
    int findValue(int32_t value) const { return indexOfValue(value); }
    // The entry with the value, else the one nearest to it (smallest squared difference of the
    // values as unsigned numbers, the first on ties); -1 when empty.
    int indexOfNearestValue(int32_t value) const;

    // The sixteen standard colours, swatches without names.
    void fillStandardColors();
    // Empties the list, then Black, Red, Green, Blue and White with swatch and name, the first
    // selected; a list of other colours replaces it.
    virtual void fillDefaultColors();
    void fill() { fillDefaultColors(); }
    // Pen styles 0 solid, 1 dash, 2 dot; the five configured line widths.
    void fillLineStyles();
    void fillLineWidths();

protected:
    dialog& dlg_;
    int id_;
};

class CWidthCombo : public CColorCombo {
public:
    using CColorCombo::CColorCombo;
};

class CLineStyleCombo : public CColorCombo {
public:
    using CColorCombo::CColorCombo;
};

// The waveform trace colours (the Marker Color dialog, the simulation toolbar): "None" (white,
// name only) and the configured trace colours as swatches; a confirmed choice colours the
// selected markers of the active schematic through `applyToMarkers`.
class CUlvicColorCombo : public CColorCombo {
public:
    using CColorCombo::CColorCombo;
    // "None", then trace_1 .. trace_N of "ULVIC DISPLAY COLORS" (N = NUMTRACECOLORS; a key not
    // set gives its default colour, a text that is no colour gives black). Rows past the twelve
    // keys have no colour of their own and are left out. The first entry is selected.
    void fillDefaultColors() override;
    // The user confirmed the selection: the selected entry's name and value go to the markers
    // ("None" takes their own colour away). False with nothing selected or no schematic open.
    bool onSelEndOk();

    // What colours the selected markers of the active schematic (the program installs it while
    // a schematic view is active); nothing is done without one.
    using markerColorer = std::function<void(const std::string& name, uint32_t value)>;
    static void setMarkerColorer(markerColorer colorer);
};

// The colour list of the graphic and text property dialogs: colour swatches and the text
// entries "None" and "Custom Color...", behind which the colour chooser runs.
class COwnColorCbo {
public:
    COwnColorCbo(dialog& dlg, int id) : dlg_(dlg), id_(id) {}

    int id() const { return id_; }
    // "None", the sixteen standard colours, "Custom Color...".
    void fillStandard();
    void addText(const std::string& text);
    int addColor(uint32_t color);
    int insertColor(int position, uint32_t color);
    void addColorIfMissing(uint32_t color);
    // The first colour entry with exactly the colour, or -1.
    int indexOfColor(uint32_t color) const;
    // Removes the "None" entry (any case); answers 1.
    int removeNone();
    // State 0: no selection (1). State 2: the colour, appended when missing (1). Otherwise
    // "None": 1, or 0 without change when the list has no "None".
    int select(int state, uint32_t color);
    // The user picked an entry: "Custom Color..." runs the colour chooser (from black); a
    // chosen colour is inserted at the top and selected, Cancel selects the first entry.
    void onSelectionChange();

private:
    bool isText(int index) const;
    dialog& dlg_;
    int id_;
};

// The arrow-head lists of Graphics Properties. Styles (where the heads go): 1 start, 2 end,
// 3 both, 4 none. Types (how a head is drawn): 1 filled, 2 hollow with the shaft, 3 open,
// 4 hollow without the shaft.
class CArrowHeadStyleCbo {
public:
    CArrowHeadStyleCbo(dialog& dlg, int id) : dlg_(dlg), id_(id) {}
    // 4, 1, 2, 3, the first selected.
    void fill();
    void selectStyle(int32_t style);
    // The selected style, -1 with nothing selected.
    int32_t getSelection() const;

private:
    dialog& dlg_;
    int id_;
};

class CArrowHeadTypeCbo {
public:
    CArrowHeadTypeCbo(dialog& dlg, int id) : dlg_(dlg), id_(id) {}
    void fill();
    void selectType(int32_t type);
    // The selected type, 0 with nothing selected.
    int32_t getSelection() const;

private:
    dialog& dlg_;
    int id_;
};

// A size entry's sample head: its length and its breadth as parts of the entry's height.
struct arrowSample {
    double extent = 1.0;
    double breadth = 1.0;
};

// Nine {width, length} pairs from the configuration's small, medium and large arrow sizes
// (width varying slowest), read once when the first size list is made.
class CArrowHeadSizeCbo {
public:
    CArrowHeadSizeCbo(dialog& dlg, int id);
    // One entry per pair, its sample {width / large length, length / large width}; the first
    // selected.
    void fill();
    // Appends an entry drawn with the sample: its index.
    int addSample(const arrowSample& sample);
    // The first pair equal to (width, length); the first entry when none is.
    void selectSize(int32_t width, int32_t length);
    // The selected pair; callers check that something is selected first.
    std::pair<int32_t, int32_t> getSelection() const;
    bool hasSelection() const { return dlg_.listSelection(id_) >= 0; }

private:
    dialog& dlg_;
    int id_;
};

// The arrow-size table the size lists share.
const std::pair<int32_t, int32_t> (&arrowSizeTable())[9];

} // namespace capture
