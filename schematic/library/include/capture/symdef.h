#pragma once
// A symbol definition: the drawing of one schematic part as a symbol library holds it. Its
// name and aliases live in its index entry; besides them it has an optional base symbol it is
// derived from (AKO), a type letter with the file-format version that last wrote it, a
// description, a box (0, 0)-(width, height) with an origin, attributes, named views, pins and
// graphics.
//
// Record in a symbol library (lines; '#' and empty lines skipped except where noted):
//   *symbol <name>[,<alias>...] [b] [ako <base>]   header ('b': hidden, a base part)
//   d <description>
//   @type <letter> [<major>.<minor>]               the version is stamped on write after edits
//   @attributes                                     then "a ..." lines
//   @views                                          then "a ..." lines (only when there are views)
//   @pins                                           then "p ..." lines with their "a ..." lines
//   @graphics <w> <h> <ox> <oy> [<layer>]           then one line per graphic (r v a c i s z)
// A derived symbol's record ends after its views: pins, box and graphics come from its base.
// The record ends at the next line starting with '*' or at the end of the file. The line
// right after the description is read raw, so a blank line there is an unknown section.

#include "capture/attr_list.h"
#include "capture/gprim.h"
#include "capture/libdef.h"
#include "capture/pindef.h"
#include "capture/text.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class pkgdef;
class symlib;
class zfile;
class drawenv;

// The current file-format version written after an edit.
constexpr int16_t symbolVersionMajor = 16;
constexpr int16_t symbolVersionMinor = 60;

// The display layer of a type letter (10 SYMBOLS for letters without one of their own); -1
// for a letter that is not a symbol type.
int32_t symbolTypeLayer(char letter);

// The dialogs a symbol runs (view choice, view editor, pin ERC editor). Until the dialog
// subsystem installs them every dialog answers Cancel.
struct symdefDialogs {
    // Chooses one of the views; answers the index or -1 for Cancel.
    int (*selectView)(const attrList& views) = nullptr;
    // Edits the working list of views in place, or with `readOnly` only shows them (Show
    // Views: nothing to apply, browse or delete); 1 for OK.
    int (*editViews)(attrList& views, const char* owner, bool readOnly) = nullptr;
    // Edits the pins' electrical types (read-only: shows them); 1 when OK changed a pin's type,
    // else 0.
    int (*editPinErc)(pindefArray& pins, int readOnly, const char* owner) = nullptr;
};
symdefDialogs& installedSymdefDialogs();

class symdef : public libdef {
public:
    // A new, unread definition; without an entry a free one is made for the name.
    symdef(const char* name, genericLib* library = nullptr, indexlib* entry = nullptr);
    ~symdef() override;

    // ---- record (read, write, derivation) ----
    int store(const char* path, genericLib* library, zfile* file) override;
    int writeBody(zfile& file, const char* names) override { return writeDefinition(file, names); }
    // Reads the record from the file (null: the library file at the entry's offset). With
    // line, the first line is already in it and it receives the line that ended the record.
    // 0; 3225 or 3261 (read, base unresolved); 3227; 3228 (reported); an alias error.
    int readDefinition(genericLib* library, zfile* file, std::string* line);
    int writeDefinition(zfile& file, const char* names);
    // Reads only the header and description of a stored record: 0, 3227 or 3228.
    static int peekDescription(indexlib& entry, std::string& out);
    int resolveBase(const char* baseName, genericLib* library, symdef* baseDefinition);
    void dropBase(bool clearIndexName);
    int assignFrom(const symdef& source, genericLib* library);
    void assignFlattened(const symdef& source);
    void setType(char letter);
    // The letter when it is a symbol type ('x' reads as 'g'); else the error is set to 3230.
    static char checkTypeLetter(char letter, int& error);
    symdef* base() const { return static_cast<symdef*>(base_); }
    // Derived: it has a base, or its index entry names one (a base that could not be found).
    bool isDerived() const;
    // Same name, type, box, origin and pins (names, places, directions): a part bound to one
    // can keep its pin instances when it is bound to the other.
    bool equals(const symdef& other) const;

    // ---- pins ----
    int getPinCount() const { return static_cast<int>(pins.size()); }
    pindef* pinDefAt(int i) const;
    pindef* appendPinDef(std::unique_ptr<pindef> pin);
    const char* pinAt(int i, int* implicitOut = nullptr, const char** netOut = nullptr) const;
    int pinIndexByName(const char* name, int* indexOut) const;
    int pinIndex(const char* name, int* indexOut) const { return pinIndexByName(name, indexOut); }
    int pinNameByNumber(const char* number, std::string& out) const;
    pindef* findPin(const char* name) const;
    int hasPinNamed(const char* name) const;
    int hasPinNumber(const char* number) const;
    int hasOtherPinNamed(const pindef* pin) const;
    int hasOtherPinNumber(const pindef* pin) const;
    char pinKindLetter(int i) const;
    char pinErcLetter(int i) const;
    static int pinSideIndex(const pindef* pin);
    int pinLocation(int i, zpoint* out, int32_t x, int32_t y, int mirrored, int32_t rotation) const;
    int pinAttributes(int i, attrList& list) const;
    int samePins(const symdef& other) const { return &pins == &other.pins ? 1 : 0; }
    attribute* findPinAttribute(const char* pinName) const;
    int highestPinNumber(std::string& name, std::string* number) const;
    void setPinAttribute(const char* pinName, const char* net, bool remove);
    void setPins(pindefArray newPins, genericLib* library);
    // Takes the pin out of the array and hands it over; null when it is not there.
    std::unique_ptr<pindef> removePin(const pindef* pin);
    // Takes every pin out of the array and hands them over.
    pindefArray clearPins();
    // The pins' electrical types in the Edit Pin ERC dialog: 1 when OK changed one (the symbol
    // is then marked modified); 0 after Cancel, with nothing changed, or read-only.
    int editPinErc(bool readOnly, const char* owner);
    void sortPins(int order);
    int arrangePins(bool square, bool separateImplicit);
    // The pin check before a store; the finding's name (or number) in nameOut.
    int checkPins(int32_t grid, std::string* nameOut) const;
    int makePackage(std::unique_ptr<pkgdef>& out, const char* name, bool keepGoing, bool implicitAsShared,
                    const char* gateDefault, const char* pinoutName) const;

    // ---- attributes and views ----
    attribute* findAttributeLike(const attribute* a) const;
    attribute* attributeOfKind(int32_t kind) const;
    int getTemplate(int32_t maskWord, std::string& out, size_t size) const;
    void replaceAttribute(attribute* a);
    void deleteAttribute(const attribute* a);
    void copyAttributesTo(attrList& attributesOut, attrList* viewsOut) const;
    void mergeAttributesInto(attrList* list) const;
    int isTypeDIN() const { return typeLetter == 'd' || typeLetter == 'i' || typeLetter == 'n'; }
    void addTypeAttributes();
    // Attributes made for the symbol (flag 0x10); the symbol owns them.
    attribute* addAttribute(attribute* a);
    const char* viewValue(const char* name) const;
    const char* defaultView() const { return viewValue("DEFAULT"); }
    int setViewValue(const char* name, const char* value);
    int setDefaultView(const char* value) { return setViewValue("DEFAULT", value); }
    void setView(const char* name, const char* value) { setViewValue(name, value); }
    int hasNamedViews() const;
    int chooseView(std::string& valueOut, std::string* nameOut) const;
    int editViews(bool readOnly, const char* owner);
    int collectViewFiles(std::vector<std::string>& out) const;
    int rebaseViewPaths(const std::string& oldPath, const std::string& newPath);

    // ---- geometry, hit tests, drawing ----
    // The placed box, ordered; 3219 (reported) for a rotation not a multiple of 900, then
    // computed as for 0.
    int placedBounds(int32_t x, int32_t y, int32_t rotation, int mirrored, zbox* out) const;
    void placedBox(int32_t x, int32_t y, int mirrored, int32_t rotation, zbox* box) const {
        placedBounds(x, y, rotation, mirrored, box);
    }
    // The graphics, with texts also the shown properties and the pins; 1 when empty, else 0.
    int extent(zbox& box, bool withTexts) const;
    // What a placed part draws of the symbol (graphics and pins, not the symbol's properties),
    // placed at the position.
    bool placedExtent(const zpoint& position, int32_t rotation, int mirrored, zbox& out) const;
    gprim* bodyRectangle(bool search) const;
    gprim* addGraphic(std::unique_ptr<gprim> g);
    std::unique_ptr<gprim> removeGraphic(const gprim* g);
    void clearGraphics();
    int copyGraphicsFrom(const symdef& source, std::vector<gprim*>* selected);
    attribute* textAt(const zpoint& p, pindef** pinOut, hitRecord* best) const;
    gprim* graphicAt(const zpoint& p, int32_t tolerance, pindef** pinOut, hitRecord* best) const;
    pindef* nearestPin(const zpoint& p, int32_t tolerance, bool connectionPointOnly, int32_t* distanceOut,
                       hitRecord* best) const;
    int32_t distanceTo(const zpoint& p, const zpoint& position, int32_t rotation, int mirrored) const;
    // Draws the symbol placed with its origin at the point; pinValues gives one text per pin
    // (or null) shown in place of the PIN attributes.
    void draw(const zpoint& position, int32_t rotation, int mirrored,
              const std::vector<const char*>* pinValues, const displayInfo* displayOverride) const;
    // The same without pin values, skipped when the placed box misses the clip box.
    void drawClipped(const zpoint& position, int32_t rotation, int mirrored, const displayInfo* info,
                     const zbox* clip) const;
    void drawOnTypeLayer(const zpoint& position, int32_t rotation, int mirrored, bool highlighted,
                         int32_t layerIndex) const;
    void drawAttributes(const zpoint& offset, int32_t rotation, int mirrored, const zbox* clip,
                        bool flag) const;
    void erase(const zpoint& position, int32_t rotation, int mirrored) const;
    void drawInverted(const zpoint& position, int32_t rotation, int mirrored) const;
    void drawInverted2(const zpoint& position, int32_t rotation, int mirrored) const;
    void drawInEditor(const zpoint& point, const zbox* clip) const;
    void eraseInEditor(const zpoint& point) const;
    void drawOriginAndBox(const zpoint& point) const;
    void eraseOriginAndBox(const zpoint& point) const;
    bool layerFills() const;

    // ---- report sheet ----
    // Appends the sheet's texts; answers the symbol's layer before the call.
    int32_t buildReport(bool withSymbol, bool withPartData, bool withProperties, bool withPins,
                        int32_t* widthOut, int32_t* heightOut);
    void clearReportTexts(int32_t restoreLayer);
    const std::vector<std::unique_ptr<text>>& reportTexts() const { return reportTexts_; }

    // ---- fields ----
    int32_t layer = 10;
    char typeLetter = 'p';
    std::string description;
    zpoint origin{};
    int32_t width = 40;
    int32_t height = 20;
    attrList attrs;
    attrList views;
    pindefArray pins;
    std::vector<std::unique_ptr<gprim>> graphics;
    int16_t versionMajor = 0;
    int16_t versionMinor = 0;

private:
    char* readPins(zfile& file, char* line, int32_t size, int32_t& err);
    char* readGraphics(zfile& file, char* line, int32_t size, int32_t& err);
    char* readTypeLine(zfile& file, char* line, int32_t size, int32_t& err);
    void markImplicitPins();
    void deleteAttributes();
    text* makeReportText(const std::string& s, int32_t x, int32_t y, int32_t size, int32_t* measure);

    std::vector<std::unique_ptr<text>> reportTexts_;
};

} // namespace capture
