#pragma once
// The subcircuit parameter map: for each hierarchical block, the parameters that its special
// parameter parts (parts whose "part" attribute, else whose name, is SUBPARAM) define, kept for
// the simulation netlist writers, which read the table through the netlist source and build
// their PARAMS texts from it (flatPart::subcircuitParameterList, the ".SUBCKT" line). Block keys are the
// block name made an identifier (every character that is not a letter or digit becomes '_') and upper-cased;
// parameter names are upper-cased.

#include <map>
#include <string>
#include <vector>

namespace capture {

// The least of a flattened part of the netlist writers that the map reads: the part's name
// and its attributes with their set marks.
struct paramAttribute {
    std::string name;
    std::string value;
    int setMark = 0; // non-zero when the value was set on the part
};
struct paramPart {
    std::string name;
    std::vector<paramAttribute> attributes;
    // The attribute of that name (ignoring case), or null.
    const paramAttribute* find(const char* attributeName) const;
};

class subcktParamMap {
public:
    using paramMap = std::map<std::string, std::string>;

    static std::string blockKey(const char* blockName);

    void clear() { blocks_.clear(); }
    // Replaces the block's entry by the parameters its SUBPARAM parts set (none: no entry).
    void buildFromParts(const char* blockName, const std::vector<const paramPart*>& parts);
    const paramMap* lookup(const char* blockName) const;
    // Every block's parameters by block key.
    const std::map<std::string, paramMap>& blocks() const { return blocks_; }

private:
    std::map<std::string, paramMap> blocks_;
};

} // namespace capture
