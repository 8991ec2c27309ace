#pragma once
// Flattened connectors: every port on a page (a global connector, a hierarchical interface port or
// an off-page connector) seen through one hierarchy path. A global connector joins every net of
// its name in the design, an off-page connector the nets of its name within one instance of a
// schematic, and an interface port a net inside a block with the net outside that the block's pin
// of the same name touches.

#include "capture/netlist/flat_part.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class sourceItem;
class sourceSchematic;

class flatConnector {
public:
    // Builds the connector of a port; error receives 0 or a code (2401, 2402, 2413).
    static std::unique_ptr<flatConnector> build(const sourceItem& port, int pageNumber, const std::string& pathText,
                                                netList& nets, int& error, bool atRoot);

    const sourceItem* item = nullptr; // cleared when its page goes
    int x = 0, y = 0, page = 0;
    char kind = 0;       // 'g' global, 'h' interface port, 'o' off-page
    bool atRoot = false; // lies in the root schematic
    std::vector<flatAttr> attributes; // the port's attributes but LABEL and EXTERNAL
    std::optional<std::string> external;
    std::string name;
    pinGroup group; // one group named after the connector, one member per bus member
    int serial = 0;

    // Joins one member's net into the current net; 0, 2402 or 2401.
    int joinMember(bool top, int memberIndex, const pinNetTable* table, netRef& current);
    // For an interface port: releases every member's net that this member alone references.
    void dropPrivateNets();
    // The automatic stimulus line of an interface port with a stimulus; 1 with the text, else 0.
    int autoStimulusText(std::string& out) const;

private:
    void reportHere(int id, const std::string& text) const;
};

using flatConnectorList = std::vector<std::unique_ptr<flatConnector>>;

// The connector serial number of a run (reset by the driver) and the automatic-stimulus counter
// of the process (never reset).
int& connectorSerial();
int& stimulusCounter();

// 1 when the text, after leading white space, begins with ".lib", ".inc" or ".stmlib".
int isIncludeLine(const std::string& text);
// Puts the file name of an include line in double quotes; 1 when the line has one, 0 when there
// is nothing to quote.
int quoteIncludeFileName(std::string& line);

} // namespace capture
