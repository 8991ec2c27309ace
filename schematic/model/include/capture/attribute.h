#pragma once
// A named property of an item, symbol or pin: a text whose string is the name, plus a value,
// a predefined kind, a flag word and the layers on which the value and the name are drawn.
// One attribute is one "a" line of a schematic or library file.

#include "capture/text.h"
#include "capture/zfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace capture {

enum attributeFlag : uint32_t {
    afEditable = 0x001,
    afPredefined = 0x002,
    afNotWritten = 0x008,
    afFromSymbol = 0x010,
    afChanged = 0x020,
    afAnnotated = 0x040,
    afDeletable = 0x080,
    afTurnsWithOwner = 0x100,
    afKeepAnchor = 0x200,
    afBorrowed = 0x400, // also the value-copied mark of pin attributes
};

// Either mark makes an attribute inherited: it belongs to a symbol definition (fromSymbol) or
// stands in for one of its attributes (notWritten), and the lists of items and pins that hold
// it only share it.
inline constexpr uint32_t afInherited = afNotWritten | afFromSymbol;

enum attributeKind : int32_t {
    akBIASVALUE = 0,
    akCOLOR,
    akCOMPONENT,
    akERC,
    akFAMILY,
    akFLOAT,
    akGATE,
    akGATETYPE,
    akIMPL,
    akLABEL,
    akMARKERTYPE,
    akMODEL,
    akNODE,
    akPAGECOUNT,
    akPAGENO,
    akPAGESIZE,
    akPAGETITLE,
    akPART,
    akPIN,
    akPKGREF,
    akPKGTYPE,
    akPLMODEL,
    akPROBEVAR,
    akREFDES,
    akSIMULATIONONLY,
    akSOURCE,
    akSTIMTYPE,
    akSTIMULUS,
    akSWAP,
    akTAG,
    akTEMPLATE,
};
constexpr int32_t predefinedKindCount = 31;

// Result of a malformed attribute line.
constexpr int32_t errAttributeFormat = 1201;
// The longest attribute name, markers or style field that the line reader takes.
constexpr size_t kLongestAttributeField = 99;

struct predefinedKind {
    int32_t id;
    int32_t defaultLayer;
    bool shown;
    bool deletable;
    const char* name;
    uint32_t rowFlags;
};

// Canonical name of a kind id, or null.
const char* attributeKindName(int32_t kind);

class attribute : public text {
public:
    attribute(const char* name, const char* value);
    attribute(int32_t kind, const char* value, int32_t valueLayer);
    explicit attribute(const attribute* other);
    attribute(const char* line, int32_t& err);
    ~attribute() override;

    static const predefinedKind* lookupKind(std::string_view name);

    attribute* cloneAttribute() const override;
    gprim* clone() const override { return cloneAttribute(); }

    // Ownership. One rule decides who frees an attribute: the item, pin or list that holds it
    // owns it unless it is inherited (it belongs to its symbol definition) or a target
    // attribute (it belongs to the page's and the schematic's target lists). A list adds its
    // side of the rule, where the attribute stands (attrList::owns).
    bool isInherited() const { return (flags & afInherited) != 0; }
    bool ownedByHolder() const { return !isTargetAttr() && !isInherited(); }
    // A copy for a holder to own: everything copied, the inherited marks cleared.
    std::unique_ptr<attribute> ownCopy() const;
    int copyFrom(const attribute* source, bool withText);
    int copyDisplay(const attribute* source);

    int bindPredefined(int32_t* kindOut, int32_t* defaultLayerOut);
    int getKind(int32_t* kindOut) const;
    bool isKind(int32_t kind) const { return (flags & afPredefined) && kindId == kind; }
    bool hasName(const char* otherName) const;
    bool matchesPattern(const attribute& pattern) const;
    bool sameValue(const attribute& other) const { return value_ == other.value_; }
    bool sameValueText(std::string_view v) const { return value_ == v; }
    bool sameKindOrName(const attribute& other) const;
    void getStyle(int32_t* valueLayerOut, int32_t* nameLayerOut, char* orientationOut, char* hJustOut,
                  char* vJustOut, int32_t* sizeOut) const;
    void setStyle(int32_t newValueLayer, int32_t nameLayer, char newOrientation, char newHJust, char newVJust,
                  int32_t newSize);
    void setLayers(int32_t newValueLayer, int32_t nameLayer);
    void hide();
    void addFlags(uint32_t word);
    bool isShown() const;
    bool showsSimResult() const { return savedValueLayer == 32 || savedValueLayer == 33; }
    // The displayed text: "name=" when the name layer shows the name, the value when the
    // value layer shows it; cut to size - 1 characters. Null when nothing is shown.
    const char* displayString(char* buffer, int32_t bufSize) const;
    std::string displayText() const;
    int32_t setValue(const char* newValue);
    int32_t updateExtent();
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    bool isTargetAttr() const override { return false; }
    const char* name() const { return getText(); }
    const std::string& value() const { return value_; }

    // The "a" line without its newline; written lines end with "\n".
    std::string lineText() const;
    // 0 when a line reads back as the attribute it was written from; errAttributeFormat when
    // the readers would refuse or change it: a name longer than 99 characters
    // or holds "=", a name or value that holds a line break, a line longer than the readers
    // take. Writers refuse such an attribute, and entry can ask first.
    int32_t checkFileLine(std::string_view line) const;
    // checkFileLine for a writer: a refused line is also handed to the refusedLines in force,
    // so that whoever writes the page can report it.
    int32_t checkLineToWrite(std::string_view line) const;
    int write(zfile& file) const override;
    int parseAttributeLine(const char* line) override;

    int moveTo(const zpoint& p) override;
    // Drag outline of the placed text: the offset is the owner position, the pivot the symbol
    // origin.
    int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) override;
    int drawInverted2(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) override;
    int rotate90(const zpoint& pivot, int unused = 0) override;
    int32_t distanceToCenter(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                             bool mirrored) override;
    int32_t distanceToEdge(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                           bool mirrored) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;

    // Placement on an owner: owner position, symbol origin (null: the origin is absolute),
    // rotation and mirror flag.
    void placedBox(zbox& out, const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored);
    void placedAnchor(zpoint& out, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                      bool mirrored);
    void drawDisplayString(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                           const zbox* clip, bool drawFlag);
    void drawTurned(const zpoint& translation, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                    const zbox* clip, bool drawFlag);
    void invalidatePlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                          const zbox* clip);
    void drawInvertedPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored);
    bool hitPlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                   bool mirrored, hitRecord* hit);
    int32_t distanceToCenterPlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin,
                                   int32_t rot, bool mirrored);
    int32_t distanceToEdgePlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin,
                                 int32_t rot, bool mirrored);
    void moveOnOwner(int32_t dx, int32_t dy, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                     bool mirrored);
    int relocateForOldLayout(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored);

    uint32_t flags = afEditable;
    int32_t kindId = -1;
    int32_t mask = 0;
    int32_t valueLayer = 13;
    int32_t savedValueLayer = 13;

protected:
    void applyKindDefaults(const predefinedKind& row);
    void bindToLayer(int32_t nameLayer);
    // Swaps in the displayed text and, for a name layer of 0 or 27, the value layer for the
    // time of a layout or drawing call.
    class displayScope;

    std::string value_;
};

} // namespace capture
