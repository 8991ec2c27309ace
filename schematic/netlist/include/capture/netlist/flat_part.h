#pragma once
// Flat parts: one placed part (or view point) of the flattened design, seen through one hierarchy
// path: its attributes as name/value pairs, its pins with the nets they sit on, its page,
// position and hierarchy location, and flags that tell the netlisters what kind of part it is.

#include "capture/netlist/flat_net.h"
#include "capture/netlist/flat_records.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class nameMapFile;
class pkgdef;
class sourceItem;
class flatPartList;

namespace partflag {
inline constexpr int netlisted = 0x1;         // a netlisted part
inline constexpr int packaged = 0x2;          // a packaged part (not a hierarchical block)
inline constexpr int pld = 0x4;               // programmable-logic part
inline constexpr int typeDin = 0x8;           // symbol type d, i or n
inline constexpr int fpga = 0x10;             // IMPL names an FPGA library
inline constexpr int viewFromImpl = 0x20;     // the view came from the IMPL attribute
inline constexpr int expandedNoLibver = 0x40; // block expanded without LIBVER in a non-FPGA schematic
} // namespace partflag

// What every flat part of one run shares: the run's kind and the root's settings that templates
// and node names depend on.
struct flatRunSettings {
    int kind = 3;                    // netlister kind of the run
    bool hierarchicalRoot = false;   // the root schematic's NetlistFormat is "Hierarchical"
    bool localizeHiddenPins = false; // subcircuit setting LocalizeHiddenPin
    bool sortPins = false;           // subcircuit setting SortPin
    // The value of a schematic parameter (upper-case name, without '@' or '&') of the named
    // schematic in the root's parameter table; empty when there is none.
    std::function<std::optional<std::string>(const std::string& schematic, const std::string& name)>
        parameter;
    // The root's subcircuit parameter table, copied at the start of the run: for each schematic
    // (its key, `subcircuitParameterKey`), the parameters its SUBPARAM parts define, in order
    // (upper-case name, value). Consulted when `parameter` is not set.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> subcircuitParameters;
    // The packaging settings, read at the start of the run: the package classes in the order
    // packaging prefers them, and the class of each package type (upper case). A part without
    // a package type of its own takes the first of its package's types in the best class.
    std::vector<std::string> packageClassOrder;
    std::map<std::string, std::string> packageClassOf;

    // The value of a schematic parameter by `parameter`, else from the table.
    std::optional<std::string> parameterOf(const std::string& schematic, const std::string& name) const;
};

// The key of a schematic in the subcircuit parameter table: its name with every character that is
// not a letter or digit made '_', upper-cased.
std::string subcircuitParameterKey(const std::string& schematicName);

// One signal of a pin.
struct memberPin {
    std::string name;            // the signal's name, symbols spelled out, without brackets
    std::string pinNumber = "*"; // the item's pin display text
    std::unique_ptr<netRef> ref; // the net the member sits on
    int visited = 0;
};

// One symbol pin.
struct pinGroup {
    int x = 0, y = 0;
    char kind = 'n';                      // pin kind letter: 'n', 'r', 'u', ...
    char erc = 'x';                       // ERC letter: b c e h i o p x
    std::optional<std::string> groupName; // the pin name when it stands for 2 or more signals
    std::vector<memberPin> members;
    std::vector<flatAttr> attributes;

    std::string name() const;
    // For a group of one member and index 0 the group name when set, else member i's name.
    const std::string* memberName(int i) const;
};

// Takes a group's member pins off their nets (see flatPart::detachNets).
void detachGroupNets(pinGroup& group);

class flatPart {
public:
    flatPart() = default;
    // Deep copy of attributes, extra attributes, path and texts; pins are not copied.
    flatPart(const flatPart& other);
    flatPart& operator=(const flatPart&) = delete;

    int flags = partflag::packaged;
    std::string schematicName; // base name of the schematic file that holds the part
    std::string indexText;
    int kind = 3;
    const sourceItem* item = nullptr; // valid while its page is loaded
    const flatPart* parent = nullptr; // the block that holds this part's schematic
    int x = 0, y = 0;
    int page = 0;
    int itemId = 0;
    std::vector<flatAttr> attrs;
    std::vector<pinGroup> groups;
    std::vector<flatAttr> extraAttrs;
    std::string implementation;          // the child schematic of a block; else the root schematic's name
    std::string path;                    // hierarchy path text of the schematic that holds the part
    std::optional<std::string> location; // instance location text, absent at the root
    const flatRunSettings* run = nullptr;

    // Attribute access. `attribute` answers the value of the first attribute of that name when it
    // holds more than white space.
    std::optional<std::string> attribute(const std::string& name) const;
    int setAttribute(const std::string& name, const std::string& value);
    bool hasAttribute(const std::string& name) const;
    bool hasValue(const std::string& name) const { return attribute(name).has_value(); }
    std::string refdes() const { return attribute("REFDES").value_or(""); }
    bool hasLibver() const { return hasAttribute("LIBVER"); }
    bool isFpgaPart(const char* implementationName = nullptr) const;
    // 1 when the part has no attribute named "ipin(" + name + ")".
    bool lacksIpin(const std::string& pinName) const;

    std::optional<std::string> netNameOfPin(const std::string& name, int index) const;
    // Writes the member count of the first group with a member of that name that has a net;
    // 0, else 2404.
    int groupSizeOfPin(const std::string& name, std::string& out) const;
    std::string locationText() const;
    std::vector<std::pair<std::string, char>> pinList() const;

    // ---- attribute templates ----
    // Expands a template for the part; answers 0 or the last error met (2407, 2408, 2409, 2462).
    // The output is cut to size - 1 characters (a longer one is reported, 2408).
    int expandTemplate(const std::string& templ, std::string& out, size_t size, const nameMapFile* map,
                       int* quoteState) const;
    // The expanded value of one referenced name, or none; error receives 0 or a code.
    std::optional<std::string> templateValue(const std::string& name, size_t size, const nameMapFile* map,
                                             int* error, int* quoteState) const;
    bool parameterValue(std::string& result, const std::string& name, const std::string& defaultValue) const;
    // The parameter list of a block's device call: "PARAMS:" and " NAME=value" for each parameter
    // of the block's child schematic that this part gives a value that is not blank; empty when
    // there is none (the caller passes it to expandDefaultTemplate).
    std::string subcircuitParameterList() const;

    // ---- pin references ----
    struct pinLists {
        std::vector<std::string> pinNames;
        std::vector<std::string> nodeNames;
    };
    // Turns the pin references of an expanded template into node names: the netlist line(s) of
    // the part, and its pin map when the first word carries the '!' of a '^'. The net and part
    // lists serve the V() and I() references of expressions in braces (either may be null).
    int expandPinList(const std::string& expanded, std::string& line, std::string& pinMap,
                      std::string* elementName, std::string* hierName, pinLists* lists,
                      const netList* nets = nullptr, const flatPartList* parts = nullptr) const;
    // Rewrites the V(...) and I(...) references of an expression; 0, or -1 on a syntax error.
    int translateExpression(const std::string& expression, std::string& out, const netList* nets,
                            const flatPartList* parts) const;
    int pinNodeText(const std::string& pinName, const netRef* ref, std::string& line, std::string* pinMap,
                    pinLists* lists, bool recordAlways) const;
    // The device call of a hierarchical block: "X^@REFDES" and its pins in sorted order.
    int expandDefaultTemplate(std::string& result, const std::string& extra, std::string* elementName,
                              std::string* hierName, pinLists* lists,
                              const std::string& parameterList = {}) const;
    bool pinNamedNet(const flatNet& net, std::string& nameOut) const;
    // The pin map line of a programmable-logic or FPGA device: "_UPL   <path><refdes>(pin=node ...)";
    // 0 or 2528.
    int deviceBlockLine(std::string& line, bool keepNames, std::string* elementName, std::string* hierName,
                        pinLists* lists) const;

    // ---- packaging (kind 0) ----
    // Fills the attribute slots of a packaged part from its item: COMPONENT, PKGREF, GATE, PKGTYPE,
    // GATETYPE, SYMREF, REFDES, then the "ipin(" attributes. Mode 0 keeps usable stored values, 1
    // only those marked 0x20, 2 none. Answers 0 or the first error.
    int buildPackagingAttributes(const sourceItem& source, int mode);
    // One "shared(<pin>)" extra attribute per shared pin of the part's pin-out type.
    int addSharedPins();
    const pkgdef* packageDef = nullptr;

    // Takes the member pins off their nets, for a part that is dropped from the design: a net
    // left without members is marked merged, so that no net points at a freed member.
    void detachNets();

    // Reports at the part's place with its location.
    void reportAt(int id, const std::string& text, bool warning = false) const;

private:
    bool hierarchicalFormat() const { return run && run->hierarchicalRoot; }
    int runKind() const { return run ? run->kind : kind; }
};

// '$G_' in front unless the text is "0", starts with "$G_" or is one of the tie names; true when
// the text changed.
bool globalNodeName(std::string& text);

// The length of the attribute name at the start of the text, copied out; -1 when the text does
// not start with a letter, -2 when the name is longer than 99 characters.
int scanAttributeName(const char* text, std::string& name);
bool isNetNameChar(char c);

// The flat parts of a run in flattening order: pages in order; on a page its parts, then its
// view points; each hierarchical block followed by all parts of its child schematic.
class flatPartList {
public:
    std::vector<std::unique_ptr<flatPart>> parts;

    flatPart* findByRefdes(const std::string& path, const std::string& refdes) const;
    void deleteAll() { parts.clear(); }
    size_t size() const { return parts.size(); }
};

} // namespace capture
