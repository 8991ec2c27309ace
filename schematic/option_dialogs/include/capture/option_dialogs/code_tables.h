#pragma once
// The coded properties of pins and texts that many dialogs show in combo boxes: pin shape, text
// orientation, horizontal and vertical justification, pin electrical type (ERC), floating-pin
// treatment (FLOAT) and the display layer of a text. `mgrUtils` fills a combo from a code letter
// and reads the choice back; dialogs that show such codes derive from it.

#include <span>
#include <string>
#include <vector>

namespace capture {

class dialog;

struct codeRow {
    const char* caption;     // the short caption, shown in combo boxes
    char letter;             // the code stored in the file
    const char* gridCaption; // the caption of grid cells
};

enum class codeTable { pinShape, orientation, hJust, vJust, erc, floatPin };
inline constexpr int codeTableCount = 6;

std::span<const codeRow> codeRows(codeTable table);
// The short caption of a letter; an empty text when no row has it.
std::string shortCaption(codeTable table, char letter);
// The index of a letter's row, or -1.
int rowOfLetter(codeTable table, char letter);
// The grid caption of a letter's row (the first row's for a letter no row has).
std::string gridCaption(codeTable table, char letter);

// The 16 display layers a text may be put on, with whether each is always offered (the others
// only while the text stands on them).
int textLayerPairCount();
int textLayerOfPair(int index);
bool textLayerAlwaysOffered(int index);
// The name a layer is shown by: its user-interface name, or its key when that is empty.
std::string textLayerCaption(int layer);

class mgrUtils {
public:
    // One combo's rows and its current row (-1 before it is filled).
    struct column {
        std::vector<std::string> rows;
        std::vector<char> letters;
        int current = -1;
    };

    // Fills the column of `table` and, with a dialog, its combo; the row of `code` is current
    // (the first row when no row has it). A pin-shape code 'l' leaves the column empty.
    void fillCombo(codeTable table, dialog* dlg, char code, int comboId);
    // Notes the combo's selection as the column's current row (a selection change).
    void noteSelection(codeTable table, const dialog& dlg, int comboId);
    // The letter of the current row; `fallback` when the column is empty.
    char currentLetter(codeTable table, char fallback) const;
    const column& columnOf(codeTable table) const { return columns_[static_cast<int>(table)]; }

    // A selection change of one of the three text-style combos (orientation, horizontal and
    // vertical justification, in that order of ids): noted; false for any other id.
    bool noteStyleSelection(const dialog& dlg, int id, int orientId, int hjustId, int vjustId);

    // The layer combo: the always-offered layers and the current one, in table order, the
    // current one selected (the first row when it is none of them).
    void fillLayerCombo(dialog* dlg, int currentLayer, int comboId);
    // The layer of the chosen row; 0 when none matches.
    int chosenLayer(const dialog& dlg, int comboId) const;

    // The letter whose grid caption is the text; the first row's letter when none is.
    static char letterOfGridCaption(codeTable table, const std::string& text);

private:
    column columns_[codeTableCount];
    std::vector<int> layerRows_;
};

} // namespace capture
