#pragma once
// The external-mode netlist: the routed board's part list (".dmp" beside the output) joined with
// the extraction file. Every board part becomes the library part its layout part type maps to
// (through "<format>.pmp"), every extracted device pin is tied to the node the line network
// uses, unconnected pins are fixed up, parts without a library part are driven through the
// alternate device models of the ".apm" file, and the line network follows (".pnt" form).
//
// The netlist and its alias file are built in memory and written through the atomic writer only
// when the run succeeds: a run stopped by an unsupported format, a missing template or a
// template error leaves the old files as they were.

#include "capture/netlist/flat_design.h"
#include "capture/signal_integrity/si_messages.h"
#include "capture/signal_integrity/tln_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture {
class pkgdef;
}

namespace capture::si {

// A part of the schematic libraries as the builder needs it: its attributes (the "template"
// among them) and its pins with their kind letters (n, r, u, or e for none).
struct siLibraryPin {
    std::string name;
    char kind = 'e';
};
struct siLibraryPart {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<siLibraryPin> pins;
    std::string gateType; // the gate type its package maps pins through
};

// Where the builder finds library parts and their packages.
class siPartLibrary {
public:
    virtual ~siPartLibrary() = default;
    virtual const siLibraryPart* findPart(const std::string& name) const = 0;
    virtual const pkgdef* findPackage(const std::string& name) const = 0;
};

// A row of the logic family table of the alternate device models.
struct logicFamily {
    const char* name;
    const char* inputModel;
    const char* outputModel;
    const char* power;
    const char* ground;
};
const std::vector<logicFamily>& logicFamilies();

struct siNetlistRequest {
    std::filesystem::path basePath;   // the routed layout file: ".psm" and ".apm" lie beside it
    std::filesystem::path tlnPath;    // the extraction file; ".xnt" is read from its folder
    std::filesystem::path outputPath; // ".pnt" (with the line network) or ".net"
    std::string format = "pads";      // the layout format: pads, pcad, tango, ...
    std::string minLength = "250mils";
    bool withoutLines = false;        // the ".net" form
    std::string family;               // the logic family at the start (LS when empty)
    std::string largeResistor = "{1/GMIN}";
    const siPartLibrary* library = nullptr;
};

class siNetlister {
public:
    // `error` becomes 1 for an unknown family name, else 0.
    siNetlister(siNetlistRequest request, int& error);
    ~siNetlister();

    // 0; 1 for an unsupported layout format; -1 for a part without "template"; a template's
    // error; 2454/2456/2452 from the alternate device models (the first one met); 2533 when a
    // file cannot be written.
    int run();
    const std::string& netlist() const { return netlist_; }
    const std::string& aliases() const { return aliases_; }
    siMessages messages;

private:
    struct partType;
    struct partRecord;
    siNetlistRequest request_;
    tlnFile model_;
    size_t family_ = 0;
    int formatKind_ = 0;
    flatDesign flat_;
    std::vector<std::unique_ptr<partType>> types_;
    std::vector<std::unique_ptr<partRecord>> parts_;
    std::vector<tlnDevice> unmodeled_;
    std::vector<const flatNet*> floating_;
    std::string netlist_, aliases_;

    int readPartList();
    void connectDevices();
    void fixUnconnectedPins();
    int writeParts();
    int writeAlternateModels();
    partRecord* recordOf(const std::string& refdes);
    // The node a device pin is tied to: its netlist node, else its node of the network.
    std::string deviceNodeName(const tlnDevice& device) const;
    flatNet* netNamed(const std::string& name);
    std::string newNodeName();
};

} // namespace capture::si
