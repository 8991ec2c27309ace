#pragma once
// What the flattening reads of a design: its schematics, their pages, the items on a page with
// their attributes and pins, and the junctions that connect them. The schematic documents answer
// it for a design read from its files; a test or a benchmark answers it from a design built in
// memory. Nothing here is changed by the flattening except the junctions' netlist marks.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class pkgdef;

struct sourceAttr {
    std::string name;
    std::string value;
    bool shown = false;  // the value is displayed
    bool hidden = false; // written without its value (display marker ' ' or '!')
    int flags = 0;       // the attribute's flag bits (0x10, 0x20 tell packaging what to keep)
    bool target = false; // a target attribute
};

struct sourcePin {
    std::string name;         // may be a bus name ("D[0-7]") or start with '*'
    std::string number = "*"; // the pin number text shown on the part
    char kind = 'n';          // pin kind letter
    char erc = 'x';           // ERC letter
    int x = 0, y = 0;         // connection point on the page
    std::vector<sourceAttr> attributes;
};

enum class sourceRole { part, viewPoint, port, wire, bus, other };

class sourceItem;

// One end of a junction: an item, its pin (-1 for a wire or bus) and the member within a bus or a
// multi-signal pin (-1 for the whole).
struct sourceEnd {
    const sourceItem* item = nullptr;
    int pin = -1;
    int member = -1;
};

class sourceJunction {
public:
    virtual ~sourceJunction() = default;
    // 0 when the junction does not connect `from`, -1 when it is corrupt, 1 with the other end.
    virtual int findConnection(const sourceEnd& from, sourceEnd& other) const = 0;
    // The netlister's visited mark, cleared for every junction of a page before it is traced.
    mutable bool visited = false;
};

class sourceItem {
public:
    virtual ~sourceItem() = default;
    virtual int id() const = 0;
    virtual sourceRole role() const = 0;
    // The type letter of the item's symbol ('c' no-connect; 'g', 'h', 'o' for ports; ...).
    virtual char symbolType() const = 0;
    virtual int x() const = 0;
    virtual int y() const = 0;
    virtual const std::vector<sourceAttr>& attributes() const = 0;
    virtual const std::vector<sourcePin>& pins() const = 0;
    // The largest number of signals among the wires and buses attached at a pin, at least 1.
    virtual int signalsAtPin(int) const { return 1; }
    // The value of the named view of the item's symbol, empty when none.
    virtual std::string view(const std::string& viewName) const = 0;
    // Appends the live junctions attached to the item's pins (a wire or bus: its own).
    virtual void junctions(std::vector<const sourceJunction*>& out) const = 0;

    // The package definition bound to a part, and the REFDES value of its symbol definition.
    virtual const pkgdef* package() const { return nullptr; }
    virtual std::string symbolRefdes() const { return {}; }

    // A marker's numeric type (its MARKERTYPE attribute; 0 when absent) and its probe text for a
    // hierarchy path.
    virtual int markerType() const { return 0; }
    virtual std::string probeText(const std::string& pathText) const { return pathText; }

    // The first attribute of that name (ignoring case), or null.
    const sourceAttr* findAttribute(const std::string& name) const;
};

class sourcePage {
public:
    virtual ~sourcePage() = default;
    virtual bool invalid() const { return false; }       // missing symbols
    virtual bool simulationOnly() const { return false; } // the SIMULATIONONLY page attribute
    virtual int checkElectricalRules() { return 0; }      // 0, 2911, 2912 or another code
    virtual bool hasViewPoints() const { return !viewPoints().empty(); }
    virtual const std::vector<const sourceItem*>& parts() const = 0;
    virtual const std::vector<const sourceItem*>& viewPoints() const = 0;
    virtual const std::vector<const sourceItem*>& ports() const = 0;
    virtual const std::vector<const sourceItem*>& markers() const {
        static const std::vector<const sourceItem*> none;
        return none;
    }
    virtual void allJunctions(std::vector<const sourceJunction*>& out) const = 0;
};

class sourceSchematic {
public:
    virtual ~sourceSchematic() = default;
    virtual std::string path() const = 0;     // full path, empty when never saved
    virtual std::string fileName() const = 0; // shown in prompts
    virtual int pageCount() const = 0;
    // The page when it is in memory, else null.
    virtual sourcePage* pageInMemory(int n) = 0;
    // Loads a page: 0, 2809 (loaded with warnings) or an error code.
    virtual int loadPage(int n, sourcePage** out) = 0;
    virtual void unloadPage(int n) = 0;
    // Bit 0 unconnected pins, bit 1 connect via label, bit 2 connect via local labels.
    virtual int setupFlags() const = 0;
    virtual bool isRoot() const = 0;
    virtual sourceSchematic& root() = 0;
    virtual std::string instanceLocation() const = 0; // empty for a root
    virtual std::string instancePathText() const = 0; // "2;17:" steps, empty for a root
    virtual std::string hierarchyPathText() const = 0; // every level followed by '.', empty at the top
    virtual bool isFpgaImplementation() const { return false; }
    // The root's NetlistFormat is "Hierarchical".
    virtual bool hierarchicalFormat() const { return false; }
    // The schematic file a view value of a block names, empty when none.
    virtual std::string childSchematicPath(const std::string& viewValue) const = 0;
    // Whether a path names an existing regular file.
    virtual bool fileExists(const std::string& path) const = 0;
    // Opens a child schematic as an instance under this design: the instance key is the quoted
    // file name and the instance path, the level is the hierarchy level it adds. 0, 1027 (opened
    // without its libraries) or an error; the child stays valid until released.
    virtual int openChild(const std::string& file, const std::string& instancePath, const std::string& level,
                          sourceSchematic** out) = 0;
    virtual void releaseChild(sourceSchematic* child) = 0;
    // A root's subcircuit parameter table: for each schematic key (`subcircuitParameterKey`), the
    // parameters its SUBPARAM parts define (upper-case name, value). Copied into the run.
    using parameterTable = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
    virtual parameterTable subcircuitParameters() const { return {}; }
};

} // namespace capture
