#pragma once
// One pin of a symbol definition: its connection point, the direction into the body, its type
// (shape), its name text and its attributes (PIN the pin number, ERC the rule-check type,
// FLOAT the floating-pin rule, and any others).
//
// Pin line of a symbol record:
//   p <text layer> <text x> <text y> <orient><hjust><vjust> <size> <name> <type> <x> <y> <orient>
// followed by the pin's attribute lines ("a ..."). Orientation letters point from the
// connection point into the body: h +x, u -x, d +y, v -y.

#include "capture/attr_list.h"
#include "capture/hit_record.h"
#include "capture/text.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <memory>

namespace capture {

class zfile;

// Pin lengths in symbol units.
constexpr int32_t pinNormalLength = 10;
constexpr int32_t pinLongLength = 30;
constexpr int32_t pinDecorationSize = 6;

// True for the thirteen pin type letters (b c i k l n o p r s t u z).
bool isPinTypeLetter(char c);
// 0 for 'z' and 'l', 30 for 'r' to 'u', else 10.
int32_t pinLengthOf(char shape);

class pindef {
public:
    // A pin with a name text on layer PINNAME at the name offset; with a number, a PIN
    // attribute placed at the number offset.
    explicit pindef(const char* name = "", char shape = 'n', const char* pinNumber = nullptr);
    virtual ~pindef();
    pindef(const pindef&) = delete;
    pindef& operator=(const pindef&) = delete;

    virtual std::unique_ptr<pindef> clone() const;
    void copyFrom(const pindef& other);

    // Reads the pin line in `line` and the attribute lines after it; answers the first line
    // that is not the pin's (null at the end of the file), with err 0, 3235 or 3236.
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err);
    // The pin line and its attribute lines: 0 or the first file error.
    virtual int writeLine(zfile& file) const;
    // The pin line alone, without its line end.
    std::string lineText() const;

    const char* getName() const { return nameText.getText(); }
    void setName(const char* name) { nameText.setString(name); }
    const char* getPinNumber() const;
    void setPinNumber(const char* number);
    char getErcType() const;
    void setErcType(char letter);
    char getFloatMode() const;
    void setFloat(char letter);
    char getShape() const { return shape; }
    // Changes the type; with moveTexts, the name text and PIN attribute move by the change of
    // their offsets when the length class (zero, normal, long) changes.
    void setPinType(char letter, bool moveTexts);
    int32_t length() const { return pinLengthOf(shape); }
    int32_t pinDirectionAngle() const { return orientationAngle(orientation); }

    void moveBy(const zpoint& offset);
    void moveTo(const zpoint& p);
    // The connection point for a symbol placed with its origin at `placement`.
    void connectionPoint(zpoint& out, const zpoint& symbolOrigin, const zpoint& placement, int32_t rotation,
                         bool mirrored) const;
    // Connection point (position + offset) and body end, turned about offset + centre.
    void ends(const zpoint& offset, const zpoint& centre, int32_t rotation, bool mirrored, zpoint& bodyEnd,
              zpoint& connection) const;
    // Hit within the tolerance of the connection point (onPointOnly) or of the pin segment.
    bool hitTest(const zpoint& p, int32_t tolerance, bool onPointOnly, int32_t* distanceOut, hitRecord* hit) const;
    bool insideBox(const zbox& box) const;
    // Copies of the attributes other than PIN, ERC and FLOAT appended to the list; 1.
    int attributesExceptPinErcFloat(attrList& out) const;
    int collectAttributes(attrList& out) const { return attributesExceptPinErcFloat(out); }
    // The box of the pin segment grown by the pin line width, with its shown texts; empty
    // (false) for a hidden pin while HIDDENPINS is not shown.
    bool boundingBox(zbox& out, bool withTexts = true) const;
    // Distance from the connection point to the name text's anchor; -1 when the name is not
    // shown.
    int32_t nameDistance() const;
    // Draws the pin in its symbol's frame: offset, rotation centre, rotation and mirror; the
    // PIN attribute shows pinValue in place of its own value when given.
    void draw(const zpoint& offset, const zpoint& centre, int32_t rotation, bool mirrored, int32_t layerIndex,
              const char* pinValue, bool pinOnly) const;

    // ---- editing in the part editor (pindef_edit.cpp) ----
    // Turns the pin by 90 degrees about the centre: its name text and attributes follow and are
    // re-styled for the new direction. A turn that would put the pin, or the point one unit
    // into the body, below the lower bound in x or y is undone: 1. Else 0.
    int rotate90(const zpoint& centre, const zpoint& lowerBound);
    // Mirrors the pin about the centre, the same way (1 when the bound refuses it, else 0).
    int mirror(const zpoint& centre, const zpoint& lowerBound);
    // The turn of dialogs and wizards: no bound, and the texts placed at fixed places by the
    // body end.
    void rotate90Simple(const zpoint& centre);
    // The name text when it has a layer and the point hits it, else null; the hit is recorded
    // for ranking against other candidates.
    text* nameTextAt(const zpoint& p, int32_t tolerance, hitRecord* hit = nullptr);
    // The name text when it has a layer and (with a box) lies in the box, else null.
    text* nameTextInBox(const zbox* box);
    // Every attribute text measures its extent again.
    void updateAttributeExtents();

    // Shape, direction, place and name style in one call, for pins made or copied whole.
    void setPinStyle(char shapeLetter, char orientationLetter, const zpoint& place, int32_t textLayer,
                     const zpoint& textOrigin, char textOrientation, char hJust, char vJust, int32_t textSize);

    // Offsets of the name text and the PIN attribute from the connection point for a length
    // class, turned by the pin's direction.
    static zpoint nameOffset(int32_t length, char orientation);
    static zpoint numberOffset(int32_t length, char orientation);

    attrList attrs;
    char orientation = 'h';
    int hidden = 0;
    int further1 = 0;
    int further2 = 0;
    char shape = 'n';
    zpoint pos{};
    text nameText;
    int placementMode = 0; // 0 beside the pin end, 1 centred, 2 free
    bool implicit = false; // the symbol names this pin's net with "ipin(<name>)"

private:
    void setLetterAttribute(int32_t kind, char letter);
    // Whether the pin at its place and direction keeps within the lower bound.
    bool withinBound(const zpoint& lowerBound) const;
};

// The pins of a symbol, in order.
using pindefArray = std::vector<std::unique_ptr<pindef>>;

} // namespace capture
