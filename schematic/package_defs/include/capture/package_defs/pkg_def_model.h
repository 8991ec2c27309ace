#pragma once
// The package definition as the package definition dialog edits it: the footprints assigned to
// a package and their pads, one package pin per pad with its number and name, the gates and
// their gate types, which pin belongs to which gate, the shared pins, and each gate type's
// swap groups and symbol pins. It is built from a library package definition (pkgdef) and
// written back to one (load, save); the library keeps gate types, pin rows per package type
// and shared rows instead.
//
// Names compare byte by byte, case-sensitively; a set of names is ordered the same way.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace capture {

class genericLib;
class pkgdef;

using pkgNameSet = std::set<std::string>;

// The names of a set in set order, joined by ",".
std::string joinNames(const pkgNameSet& names);
// The non-empty comma-separated pieces of text (blanks stay part of the names).
pkgNameSet splitNames(const std::string& text);
// True when the comma-separated pieces of text, as a set, equal names.
bool sameNames(const pkgNameSet& names, const std::string& text);

class CPkgDefFootprint;
class CPkgDefGateType;
class CPkgDefPackage;

// Reports a warning with the names joined by ",".
void reportNames(int code, const std::vector<std::string>& names);

// The pads of a footprint by name.
class CFootprintPinExtractor {
public:
    virtual ~CFootprintPinExtractor() = default;
    // Clears padNames and fills it with the footprint's pad names in pad order; false when the
    // footprint is not known.
    virtual bool extractPads(const std::string& footprintName, std::vector<std::string>& padNames) = 0;
};

class CPkgDefGate {
public:
    int index = 0;
    std::string name;  // "A" ... by position
    std::string label; // name ":" type name
    CPkgDefGateType* type = nullptr;

    void updateLabel();
};

class CPkgDefGateType {
public:
    pkgNameSet pinNames;
    std::vector<std::string> symbolPinNames;
    std::vector<std::string> symbolPinNumbers;
    std::string name;
    std::vector<CPkgDefGate*> gates; // not owned
    std::vector<pkgNameSet> swapGroups;

    void setName(const std::string& newName);
    void setSymbolPins(const std::vector<std::string>& names, const std::vector<std::string>& numbers);
    std::string symbolPinNameFor(const std::string& number) const;
    void addSwapGroup(const std::string& text);
    bool inSwapGroup(const std::string& pinName) const;
};

class CPkgDefPin {
public:
    int index = 0; // 1-based pad position; 0 while not placed
    std::string number;
    std::string name;
    CPkgDefGate* gate = nullptr;
    CPkgDefFootprint* footprint = nullptr;
    bool shared = false;
};

class CPkgDefGatePins {
public:
    CPkgDefFootprint* footprint = nullptr;
    CPkgDefGate* gate = nullptr;
    std::vector<CPkgDefPin*> pins; // not owned
};

// One row that save writes: a pin name and one pin slot per gate of its gate type.
struct pkgDefPinRow {
    std::string name;
    std::vector<CPkgDefPin*> slots;
};

class CPkgDefFootprint {
public:
    explicit CPkgDefFootprint(CPkgDefPackage* owner) : package(owner) {}

    std::string footprintText;
    pkgNameSet footprintNames;
    CPkgDefPackage* package = nullptr;
    std::vector<std::unique_ptr<CPkgDefPin>> pins;
    std::vector<CPkgDefPin*> sharedPins; // not owned
    std::vector<std::unique_ptr<CPkgDefGatePins>> gatePins;
    std::vector<std::string> padNames;
    std::vector<int> padPins;

    void setFootprints(const std::string& text, bool sortText);
    bool addFootprintName(const std::string& name);
    bool removeFootprintName(const std::string& name);
    std::string rebuildFootprintText();
    bool sameFootprints(const std::string& text) const { return sameNames(footprintNames, text); }
    CPkgDefGatePins* findGatePins(const std::string& gateLabel) const;
    // The group of the gate, appended when it has none.
    CPkgDefGatePins& gatePinsOf(CPkgDefGate& gate);
    void removeGatePins(const CPkgDefGatePins* group);
    bool isPinNameFreeInGate(const std::string& pinName, const std::string& gateLabel, bool shared, bool quiet) const;
    void loadPads(CFootprintPinExtractor* extractor);
    void syncPads();
    int reservePad(const std::string& number);
    int findPad(const std::string& name) const;
    void autoAssignGate(CPkgDefGate& gate);
    // Gate type name -> rows, for save.
    void buildPinRows(std::map<std::string, std::vector<pkgDefPinRow>>& rows) const;
    CPkgDefPin& appendNewPin();
};

class CPkgDefPackage {
public:
    enum : int { unchanged = 0, created = 1, changed = 3 };
    static constexpr int gateLimit = 26;

    CPkgDefPackage();
    ~CPkgDefPackage();
    CPkgDefPackage(const CPkgDefPackage&) = delete;
    CPkgDefPackage& operator=(const CPkgDefPackage&) = delete;

    std::string name;
    std::string akoBase;
    bool readOnly = false;
    int pinCount = 0;
    pkgNameSet pinNames;
    std::vector<std::unique_ptr<CPkgDefGate>> gates;
    std::vector<std::unique_ptr<CPkgDefFootprint>> footprints;
    std::vector<std::unique_ptr<CPkgDefGateType>> gateTypes;
    pkgdef* definition = nullptr; // not owned
    int editState = unchanged;

    void clear();
    bool addGate(const std::string& typeName);
    void removeGate(CPkgDefGate* gate);
    void removeAllGates();
    bool exchangeGateTypes(CPkgDefGate* gateA, CPkgDefGate* gateB);
    bool assignPinToGate(CPkgDefPin* pin, const std::string& gateLabel, bool nameFromSymbol);
    CPkgDefGateType* findGateType(const std::string& typeName) const;
    CPkgDefGate* findGateByLabel(const std::string& label) const;
    int setGateTypeSymbolPins(const std::string& typeName, const std::vector<std::string>& names,
                              const std::vector<std::string>& numbers);
    void rebuildPinNames();
    bool isFootprintAssigned(const std::string& footprintName) const;
    void setPinCount(int n);
    void removeFootprint(CPkgDefFootprint*& footprint);
    void autoAssignGate(const std::string& gateName);
    CPkgDefFootprint* firstFootprint() const { return footprints.empty() ? nullptr : footprints.front().get(); }

    // Builds the model from a library definition (null: an empty model).
    void load(pkgdef* from, std::string packageName, std::string baseName,
              CFootprintPinExtractor* extractor);
    // Writes the model into its definition; problems go to the Messages pane as warnings.
    // A new package (editState 1) enters library and the model then refers to it.
    bool save(genericLib* library);

private:
    std::unique_ptr<pkgdef> ownedDefinition_; // a new package saved without a library
    void renumberGatesFrom(size_t first);
    void placePins(CPkgDefFootprint& footprint);
    void nameLoadedGates(std::vector<CPkgDefGate*>& all);
};

} // namespace capture
