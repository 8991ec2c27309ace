#pragma once
// A symbol definition of a symbol library: its name, type letter, origin and size, its pins in
// order, its attributes (shared by every item placed from it) and its views.

#include "capture/attr_list.h"
#include "capture/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class genericLib;
class gprim;
class pindef;
class zfile;
struct displayInfo;

constexpr int32_t errUnknownRotation = 3219;
constexpr int32_t errInvalidPinName = 3257;
// A symbol record that cannot be read.
constexpr int32_t errSymbolRecordBad = 3228;

class symdef {
public:
    symdef(const char* symbolName, char type);
    ~symdef();
    symdef(const symdef&) = delete;
    symdef& operator=(const symdef&) = delete;

    const char* getName() const { return name.c_str(); }
    int isTypeDIN() const { return typeLetter == 'd' || typeLetter == 'i' || typeLetter == 'n'; }
    // Two definitions are equal when they have the same name, type, geometry and pins.
    bool equals(const symdef& other) const;

    // ---- the library record (symdef_record.cpp) ----
    //   *symbol <names>
    //   d <description>
    //   @type <letter>
    //   @attributes            then "a" lines
    //   @views                 then "a" lines, one per view (only when there are views)
    //   @pins                  then "p" lines, each with its "a" lines
    //   @graphics <w> <h> <ox> <oy> <layer>    then one line per graphic
    // The record ends at the next line that starts with '*'.
    int writeDefinition(zfile& file, const char* names) const;
    // Reads the record; with line, its first line is already in it, and it receives the line
    // that ended the record (empty at the end of the file). 0 or errSymbolRecordBad.
    int readDefinition(genericLib* fromLibrary, zfile* file, std::string* line);
    // Copies of the other's attributes, views, type, box, graphics and pins; the name stays.
    int assignFrom(const symdef& source, genericLib* fromLibrary);
    // Takes the pin (or graphic) out and hands it over; null when it is not there.
    std::unique_ptr<pindef> removePin(const pindef* pin);
    std::unique_ptr<gprim> removeGraphic(const gprim* graphic);

    // ---- attributes (every one carries fromSymbol) ----
    attribute* addAttribute(attribute* a);
    attribute* findAttributeLike(const attribute* a) const;
    // Puts every symbol attribute that the list lacks (by kind or name) at its front, shared.
    void mergeAttributesInto(attrList* list) const;

    // ---- geometry ----
    // Box of the symbol body placed at (x, y), turned with the part about origin + (x, y).
    int placedBounds(int32_t x, int32_t y, int32_t rotation, int mirrored, zbox* out) const;

    // ---- graphics, placed at a position: translated by it and turned about origin + position ----
    gprim* addGraphic(std::unique_ptr<gprim> graphic);
    void draw(const zpoint& position, int32_t rotation, int mirrored, const displayInfo* info,
              const zbox* clip) const;
    void erase(const zpoint& position, int32_t rotation, int mirrored) const;
    // The graphics outlined in the inverting mode: the drag image (drawn twice, it is gone).
    void drawInverted(const zpoint& position, int32_t rotation, int mirrored) const;
    // The smallest distance from the point to the placed graphics; -1 without graphics.
    int32_t distanceTo(const zpoint& p, const zpoint& position, int32_t rotation, int mirrored) const;
    // The union of the placed graphics' boxes; false without graphics.
    bool placedExtent(const zpoint& position, int32_t rotation, int mirrored, zbox& out) const;
    // True when the symbol's display layer fills shapes (the symbol is then drawn first).
    bool layerFills() const;

    // ---- pins ----
    int getPinCount() const { return static_cast<int>(pins.size()); }
    pindef* pinDefAt(int i) const;
    pindef* appendPinDef(std::unique_ptr<pindef> pin);
    // Name of pin i (null beyond the last); the implicit flag and the value of "ipin(<name>)".
    const char* pinAt(int i, int* implicitOut, const char** implicitValueOut) const;
    int pinIndex(const char* pinName, int* indexOut) const;
    pindef* findPin(const char* pinName) const;
    // 0 with the page point of pin i for a placement at (x, y); 2 when i is out of range.
    int pinLocation(int i, zpoint* out, int32_t x, int32_t y, int mirrored, int32_t rotation) const;

    // ---- views ----
    const char* viewValue(const char* viewName) const;
    const char* defaultView() const { return viewValue("DEFAULT"); }
    void setView(const char* viewName, const char* value);
    void setDefaultView(const char* value) { setView("DEFAULT", value); }
    // The view to descend into: the only one, or the one the view chooser picks among several;
    // 3240 without views (or with a single '*' view), -1 when the choice is cancelled.
    int chooseView(std::string& valueOut, std::string* nameOut) const;
    // The dialog that picks one of several views: the index, or -1 for Cancel. None installed:
    // Cancel.
    static int (*viewChooser)(const std::vector<std::pair<std::string, std::string>>& views);

    std::string name;
    std::string description;
    char typeLetter = 's';
    zpoint origin{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t layer = 10; // display layer of the symbol's graphics (SYMBOLS)
    std::vector<std::unique_ptr<gprim>> graphics;
    std::vector<std::unique_ptr<pindef>> pins;
    attrList attrs;
    std::vector<std::pair<std::string, std::string>> views;
    genericLib* library = nullptr; // the library that holds the definition, or null
};

} // namespace capture
