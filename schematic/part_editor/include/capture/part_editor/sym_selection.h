#pragma once
// What is selected in the symbol being edited: graphics (the symbol's, or a pin's name text),
// pins, and texts (the symbol's attributes, or a pin's). Each graphic and text keeps the pin it
// belongs to, null for the symbol's own. A selected pin carries its texts with it, so they are
// never selected beside it. One more selection lives for the whole run: the part clipboard.
//
// The selection holds pointers into the edited symbol; whoever replaces or rebuilds the symbol
// clears the selection first.

#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture {

class attribute;
class gprim;
class pindef;
class symdef;

// The context menus of the part editor.
namespace symmenu {
inline constexpr int pins = 705;
inline constexpr int nothing = 706;
inline constexpr int shapes = 707;
inline constexpr int texts = 708;
inline constexpr int attributes = 709;
inline constexpr int pictures = 710;
inline constexpr int pinTexts = 711;
inline constexpr int mixedWithPinTexts = 712;
inline constexpr int mixed = 713;
} // namespace symmenu

class symSelection {
public:
    struct ownedGraphic {
        gprim* item;
        pindef* pin;
    };
    struct ownedText {
        attribute* item;
        pindef* pin;
    };

    int count() const { return static_cast<int>(graphics.size() + pins.size() + texts.size()); }
    bool empty() const { return count() == 0; }
    bool containsGraphic(const gprim* g) const;
    bool containsPin(const pindef* p) const;
    bool containsText(const attribute* a) const;
    bool isPinTextSelected(const pindef* pin) const;

    void addGraphic(gprim* g, pindef* pin = nullptr);
    void addText(attribute* a, pindef* pin = nullptr);
    void addPin(pindef* p);
    // Each answers whether the item was selected.
    bool removeGraphic(const gprim* g);
    bool removeText(const attribute* a);
    bool removePin(const pindef* p);
    void clear();

    // Hit by the point (symbol coordinates) within the tolerance: a selected item, or the box.
    bool contains(const zpoint& p, int32_t tolerance) const;
    // The shape letter of the first selected pin, else of a pin owning a selected text; else
    // the fallback.
    char commonPinShape(char fallback) const;
    // 1 when the graphics are all unfilled shapes, 2 when all texts, 0 otherwise.
    int fillState() const;
    bool hasRotatable() const;
    bool hasMirrorable() const;
    int contextMenuId() const;
    // The graphic whose grab handles show: the one item selected, a graphic of the symbol's
    // own; null otherwise.
    gprim* handleGraphic() const;
    // The point align hands on: the smallest x ('h') or y ('v') of the selected items'
    // reference points (texts, then graphics, then pins), its other coordinate zeroed; null
    // without items.
    bool alignTarget(char direction, bool derivedSymbol, zpoint& out) const;

    // Edits of the selected items, in symbol coordinates; lowerBound keeps them inside the
    // drawing. Answers the number of items changed; `refused` (when given) counts the items a
    // turn or a mirror left where they were because they would leave the drawing.
    int moveBy(const zpoint& offset, const zpoint& lowerBound);
    int rotate(const zpoint* pivot, const zpoint& lowerBound, bool derivedSymbol, int* refused = nullptr);
    int mirror(const zpoint* pivot, const zpoint& lowerBound, bool derivedSymbol, int* refused = nullptr);
    // Moves each selected item so that its reference point's x ('h') or y ('v') is the target's.
    int align(char direction, const zpoint& target);
    // Every selected pin, and every pin owning a selected text, takes the shape.
    int applyPinShape(char shape);
    // Deletes the selected items from the symbol (graphics and pins only of a non-derived
    // symbol; pin texts stay with their pins; inherited attributes stay); the selection is
    // empty afterwards. Answers the number deleted.
    int deleteFromSymbol(symdef& symbol, bool derivedSymbol);

    std::vector<ownedGraphic> graphics;
    std::vector<pindef*> pins;
    std::vector<ownedText> texts;
    bool boxValid = false;
    zbox box{};
    zpoint referencePoint{};
    zpoint moveOffset{};

private:
    void dropPinTexts();
};

// The part clipboard: copies of items, kept for the whole run.
class symClipboard {
public:
    symClipboard();
    ~symClipboard();
    bool empty() const { return graphics_.empty() && pins_.empty() && attributes_.empty(); }
    void clear();
    // Copies the selected items of the symbol (graphics and pins only of a non-derived symbol;
    // pin texts go with their pins).
    void copyFrom(const symSelection& selection, bool derivedSymbol);
    // Adds copies of the held items to the symbol, moved by the offset, and selects them.
    int pasteInto(symdef& symbol, symSelection& selection, const zpoint& offset, bool derivedSymbol) const;
    static symClipboard& part();

private:
    std::vector<std::unique_ptr<gprim>> graphics_;
    std::vector<std::unique_ptr<pindef>> pins_;
    std::vector<std::unique_ptr<attribute>> attributes_;
};

} // namespace capture
