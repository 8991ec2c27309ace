#pragma once
// The pin dialogs of the part editor: Pin Type (mgrPinType), the choice of one of the twelve
// pin shapes, and Pin List (mgrPlist), every named pin of a symbol in one table whose OK
// writes the rows back to the pin copies and whose Cancel puts the nets of hidden pins back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class CPinsGrid;
class attrList;
class pindef;
class symdef;

class mgrPinType {
public:
    // The shapes of the buttons 101-112, in button order.
    static constexpr char shapes[] = "nbckoipzrtsu";
    explicit mgrPinType(char current);
    void click(int button);
    char shape() const { return shapes[checked - 101]; }
    int checked = 101;
};

class mgrPlist {
public:
    struct row {
        pindef* pin = nullptr;
        std::string number; // "Pin"
        int show = 0;       // "Show"
        std::string name;   // "Pin Name"
        char shape = 'n';   // "Type"
        char orientation = 'h'; // the name's "Orientation"
        char hJust = 'c';       // "H Justification"
        char vJust = 'n';       // "V Justification"
        int size = 100;         // "% Size"
        bool hidden = false;
        std::string net;    // "Net"
        char erc = 'x';     // "ERC Type"
        bool wasHidden = false;
    };
    // The pins are copies the caller owns; the symbol keeps the nets of hidden pins.
    mgrPlist(std::vector<std::unique_ptr<pindef>>& pins, symdef& symbol, const std::string& preselect);
    // The rows in the shared pins grid: one grid row per row (its data the row's index), Type,
    // Orientation, the justifications and ERC Type by their grid captions, Hidden as Yes or No
    // with the Net cell open only when hidden.
    void fillGrid(CPinsGrid& grid) const;
    // The grid's cells back into the rows (before OK); a caption no row of its table has reads
    // as that table's first letter, a size that is no number from 1 to 100 as 100.
    void takeGrid(const CPinsGrid& grid);
    // OK: every row applied in order; false (the dialog stays) at the first refused row.
    bool ok();
    void cancel();
    // Properties of the pin at grid row `at`: copies of its properties, the row's "Pin" text
    // (when not empty, or when the pin has no number yet) and ERC letter put in, go to `edit`
    // with the symbol; when it answers true the pin takes them and the row shows its number and
    // ERC letter again. False when nothing changed (no such row, a derived symbol, Cancel).
    bool properties(CPinsGrid& grid, int at, const std::function<bool(const symdef&, attrList&)>& edit);

    std::vector<row> rows;
    int selected = 0;
    bool readOnly = false;

private:
    std::vector<std::unique_ptr<pindef>>& pins_;
    symdef& symbol_;
    std::vector<std::pair<std::string, std::string>> nets_; // the pins' nets at the start
};

} // namespace capture
