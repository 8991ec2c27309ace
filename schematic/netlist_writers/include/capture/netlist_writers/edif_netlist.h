#pragma once
// The EDIF 2 0 0 layout netlist: a library "partDefs" with one cell per distinct component (its
// ports are the package pins) and a cell "top" holding the part instances and the nets, then the
// design statement. Names EDIF does not accept (cell names, pin numbers, net names) become
// "EDIF_<n>" (with a message), the same name for the same text throughout a run; the counter
// of those names belongs to the process and is never reset, so two runs of one program never
// hand out the same name. Nesting is indented by the `edifindent` setting.

#include "capture/netlist_writers/layout_writer.h"

#include <map>
#include <vector>

namespace capture {

class edifNetlist : public pcbPsectionNsectionNetlist {
public:
    edifNetlist(const translatorDef& def, const std::string& designPath, layoutWriterSettings settings = {});

    // The generated-name counter of the process (the next name is "EDIF_<counter>").
    static int& generatedNameCounter();
    // The indentation unit of an `edifindent` value.
    static std::string indentUnit(const std::string& setting);
    // The property name of an attribute; none for "ipin..." names. changed tells that it differs.
    static std::optional<std::string> propertyName(const std::string& name, bool& changed);

protected:
    std::string legalName(const std::string& text, bool& changed) override;
    int writeHeader(std::string& out, const flatConnectorList& connectors) override;
    int beginParts(std::string& out) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int beginNets(std::string& out) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
    int endNets(std::string& out) override;
    void notePart(const std::string& component, flatPart& part) override;
    bool keepsParts() const override { return true; }

private:
    struct cellItem {
        std::string name;
        const flatPart* part = nullptr;
    };
    void line(std::string& out, const std::string& text) const;
    void open(std::string& out, const std::string& text);
    void close(std::string& out);
    void writeCellPorts(std::string& out, const cellItem& cell);

    std::vector<cellItem> cells_; // ascending, ignoring case; one per component text
    // The name given to each text EDIF does not accept: one text keeps one name through the
    // run, so the pins of every instance name the ports of their cell.
    std::map<std::string, std::string> generated_;
    std::string unit_;
    int depth_ = 0;
    bool messaged_ = false;
};

} // namespace capture
