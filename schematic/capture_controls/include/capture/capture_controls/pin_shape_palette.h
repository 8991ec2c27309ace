#pragma once
// The part editor's Add Pin button with its drop-down palette of the twelve pin shapes: each
// palette icon carries the command id and its entry's shape code; the Add Pin command takes the
// shape of the icon chosen last.

#include "capture/commands.h"

#include <string>
#include <vector>

namespace capture {

namespace pinpalette {
inline constexpr int command = symcmd::pin; // "Add a pin\nAdd Pin"
inline constexpr int firstLabelId = 491; // 491-502: the entries' labels
inline constexpr int groupTitleId = 503; // "Default"
inline constexpr int pictureStrip = 504; // twelve pictures of 48 by 24 pixels
inline constexpr int pictureWidth = 48;
inline constexpr char defaultShape = 'n'; // what Add Pin uses before any choice
} // namespace pinpalette

struct pinShapeEntry {
    const char* label;
    char code;
};
// The twelve entries in palette order.
const std::vector<pinShapeEntry>& pinShapeEntries();

class CAddPinListButton {
public:
    // A palette element: icons carry an index, a command and a data value; other elements
    // (separators, group titles) are passed over.
    struct element {
        bool isIcon = true;
        int index = -1;
        int command = 0;
        int data = 0;
    };
    struct group {
        std::string title;
        int pictures = 0;
        std::vector<std::string> labels;
    };

    // Builds the twelve entries, their group and one icon per picture, bound to the command.
    CAddPinListButton();

    void addEntry(int labelId, char code);
    void addGroup(int titleId, int pictureResource);
    void bindIcons(int commandId);
    // The platform remembers the index last chosen in a palette by command id; -1 before any.
    void choose(int index) { lastChosen_ = index; }
    int lastChosen() const { return lastChosen_; }
    // The data of the first icon whose index is the one chosen last; 0 before any choice.
    int shapeOfLastSelection() const;

    const std::vector<std::string>& pendingLabels() const { return pending_; }
    const std::vector<char>& shapeCodes() const { return codes_; }
    const std::vector<group>& groups() const { return groups_; }
    std::vector<element> elements;
    bool oneIconPerRow = false;
    bool resizeBothWays = false;

private:
    std::vector<std::string> pending_;
    std::vector<char> codes_;
    std::vector<group> groups_;
    int lastChosen_ = -1;
};

// The shape Add Pin gives new pins: the palette's last choice when it is one of the twelve
// codes, else the shape the editor had (a palette answering 0 before any choice keeps it).
char addPinShape(const CAddPinListButton* palette, char current);

} // namespace capture
