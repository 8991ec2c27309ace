#pragma once
// One pin of a symbol definition: its place in the symbol, its shape and direction, its name
// text and its attributes (ERC, FLOAT, PIN and the user's own).

#include "capture/attr_list.h"
#include "capture/geometry.h"
#include "capture/text.h"

#include <cstdint>
#include <memory>

namespace capture {

class zfile;

class pindef {
public:
    pindef(const char* name, char shapeLetter, const char* line = nullptr);
    ~pindef();
    pindef(const pindef&) = delete;
    pindef& operator=(const pindef&) = delete;

    std::unique_ptr<pindef> clone() const;
    void copyFrom(const pindef& other);

    const char* getName() const { return nameText.getText(); }

    // Connection point of the pin for a part placed at `position`: the pin's place plus the
    // position, turned with the part about (symbol origin + position).
    void connectionPoint(const zpoint& symbolOrigin, const zpoint& position, bool mirrored, int32_t rotation,
                         zpoint& out) const;
    // Connection point and the inner end, one pin length towards the body.
    int pinEnds(const zpoint& position, const zpoint& symbolOrigin, int32_t rotation, bool mirrored,
                zpoint& inner, zpoint& connection) const;
    // Copies of the pin's attributes other than PIN, ERC and FLOAT; 1.
    int collectAttributes(attrList& out) const;

    // The record's "p" line (without its line feed): the name text's style, the shape, the
    // place and the orientation; the pin's attribute lines follow it.
    std::string lineText() const;
    int writeLine(zfile& file) const;
    // Reads a "p" line and the "a" lines after it; the next line, or null with err set.
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err);

    void setErcType(char letter);
    char getErcType() const;
    void setFloat(char letter);
    const char* getPinNumber() const;
    void moveBy(const zpoint& offset);
    // Stores the orientation letter (d, h, u, v; any other becomes h), shape and sizes.
    void setPinStyle(char shapeLetter, char orientationLetter, int32_t pinLength, int32_t shapeSize);
    // The same for a pin made or copied whole: its shape and orientation, its place, and the style
    // of its name text, whose orientation letter follows the same rule (the string stays).
    void setPinStyle(char shapeLetter, char orientationLetter, const zpoint& place, int32_t textLayer,
                     const zpoint& textOrigin, char textOrientation, char hJust, char vJust,
                     int32_t textSize);

private:
    // Sets (creating when missing) a one-letter attribute of that kind.
    void setLetterAttribute(int kind, char letter);

public:
    zpoint pos{};
    char shape = 'l';
    char orientation = 'h'; // d +y, h +x, u -x, v -y from the connection point to the body
    int32_t length = 0;
    int32_t shapeSize = 0;
    bool implicit = false;
    text nameText;
    attrList attrs;
};

} // namespace capture
