#pragma once
// Forward ECOs: the changes between the layout netlist a board was last updated from and a
// fresh one of the edited schematic, written as ECO records; and the board's side, which
// carries a forward ECO file into that netlist text so that EcoEditor merges exactly the
// changes into the board.
#include "capture/eco/eco_file.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace capture {

// What a layout netlist says about parts and nets, names upper case.
struct ecoNetlist {
    struct part {
        std::string compType;
        std::string footprint;
        bool operator==(const part&) const = default;
    };
    std::map<std::string, part> parts;                 // reference -> type and footprint
    std::map<std::string, std::set<std::string>> nets; // net -> "REF.PIN"
    bool operator==(const ecoNetlist&) const = default;
};

// The layout netlist text (".asc"): its components and nets, in the order they stand, with the
// rest of the text kept as it was. Two forms are read: the sectioned one (a *COMP section of
// component lines, *NET blocks with their pins below) that ECOs are carried into, and the one
// the schematic's layout netlister writes (each component a "*COMP REF "TYPE" Footprint=..."
// line, each net's pins on its own *NET line), which is read for comparison only.
class ecoNetlistText {
public:
    // 0, or 29534 with the reason in error() (a line or section the view does not understand).
    int parse(const std::string& text);
    // The text is in the one-line form (read only: apply refuses it).
    bool oneLineForm() const { return !oneLineText_.empty(); }
    const std::string& error() const { return error_; }
    ecoNetlist netlist() const;
    // Applies the set's ECOs in its order; all or nothing: 0, or 29534 with error() naming the
    // ECO that cannot be carried out (the text is then unchanged).
    int apply(const frsimECO& set);
    std::string text() const;

private:
    struct compLine {
        std::string ref, compType, package, footprintNumber, rest;
    };
    struct netBlock {
        std::string name, settings;
        std::vector<std::string> pins;
    };
    int applyOne(const ecoObj& e);
    compLine* findComp(const std::string& ref);
    netBlock* findNet(const std::string& name);
    bool takeNetName(const std::string& name);
    std::string footprintName(const std::string& number) const;
    std::string footprintNumber(const std::string& name) const;
    int fail(const std::string& why);
    int parseOneLine(const std::string& text);

    std::vector<std::string> head_;                 // up to *COMP
    std::map<std::string, std::string> footprints_; // symbol number -> footprint name
    std::set<std::string> packages_;                // package names the netlist defines
    std::vector<compLine> comps_;
    std::vector<std::string> attrs_; // *ATTR lines after the components
    std::vector<netBlock> nets_;
    std::vector<std::string> tail_; // from *END
    std::string error_;
    std::string oneLineText_; // the whole text in the one-line form
};

// EcoEditor keeps a paired component's footprint and part unless its records are taken over
// from the netlist (switch v): the switches a forward ECO's merge needs ("" or "-v").
std::string ecoEditorSwitches(const frsimECO& set);

// Fills the writer with the changes from before to after: deleted, added and changed
// components, renamed and added nets, pins added to and removed from nets. Returns the number
// of changes written.
int writeForwardChanges(const ecoNetlist& before, const ecoNetlist& after, frsimECOWriter& writer);

} // namespace capture
