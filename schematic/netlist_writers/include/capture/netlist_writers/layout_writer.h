#pragma once
// The layout netlist framework: every layout netlist (the one AsciiXchg reads and those of the
// outside layout tools) is a header, a parts section, a nets section and a trailer. The common
// writer `pcbPsectionNsectionNetlist::writeNetlist` walks the flat parts, checks their package
// references and pin numbers and groups the gates of a package under one reference in a sorted
// part tree; it walks the live nets, converts and checks their names and files them in a sorted
// net tree; then it calls the format's section operations in a fixed order. A format overrides
// the checks, the name legalisation and the sections.
//
// The whole file is built in memory and written through the atomic writer at the end: a run that
// ends with errors (2402) or is cancelled (2431) writes nothing and leaves the old file as it
// was; a file that cannot be written is reported (2533) and leaves the old file too.

#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist_writers/name_map_table.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace capture {

class flatDesign;
class netlistProgress;
class translatorDef;
class pkgdef;
class pinOutType;
template <class T> class textKeyMap;

// One footprint of the layout program's libraries with its pad names in pad order.
struct footprintPads {
    std::string name;
    std::vector<std::string> pads;
};

// What a writer needs of the world around the run; every field has a usable default.
struct layoutWriterSettings {
    // The footprints of the layout libraries (any order); empty when the libraries are unknown.
    std::vector<footprintPads> footprints;
    // The unit code of the manufacturing preset (nimbconfig::PresetUnits); none: no preset.
    std::optional<int> presetUnits;
    // The library lines the flattening collected for the Wendaro writer.
    std::vector<std::string> libraryLines;
    // The time of the last back annotation from Wendaro (revision 'b' "WENDARO"), if any.
    std::optional<int64_t> lastBackAnnotation;
    // The local time written into headers that carry one (SciCards, EDIF); none: the clock.
    std::optional<std::time_t> now;
    // The folder SciCards names in its parts line; empty: the process's current folder.
    std::string currentDirectory;
    // The output file; empty: the design file with the format's extension (a design never saved
    // has none, and its run reports 2533).
    std::filesystem::path outputPath;
    netlistProgress* progress = nullptr; // none: never cancels
    // A file that belongs with the netlist (the cross-reference file of a layout run): the two
    // replace their old files together or not at all. Its text is asked for once the netlist is
    // built; when it cannot be written the run answers `failureCode` (reported with the reason).
    struct companionFile {
        std::filesystem::path path;
        std::function<std::string()> text;
        int failureCode = 0;
    };
    std::optional<companionFile> companion;
};

// One package of the part tree: the package reference and the gates that share it.
struct layoutPartEntry {
    std::string key;                      // the package reference after the checks
    std::optional<std::string> component; // the component text of the first part that gave one
    std::vector<std::string> gates;       // GATE values, each once, newest first
    std::vector<flatPart*> parts;         // what partKey kept, in list order (not owned)
};

// One output net: the net and its converted name.
struct layoutNetEntry {
    flatNet* net = nullptr;
    std::string name;
};

// The order of both trees: natural order (digit runs as numbers, case ignored), then plain
// case-blind order, then byte order, so that two different texts never share a place.
struct layoutNameOrder {
    bool operator()(const std::string& a, const std::string& b) const;
};

using layoutPartTree = std::map<std::string, layoutPartEntry, layoutNameOrder>;
using layoutNetTree = std::map<std::string, layoutNetEntry, layoutNameOrder>;

class pcbPsectionNsectionNetlist {
public:
    // Loads the three name maps (component, part, net) from the design's folder, else from the
    // library path: MAPFILE, MAPFILE2 and MAPFILE1 of the translator, or the format name in lower
    // case with ".xmp", ".xpk" and ".xnt".
    pcbPsectionNsectionNetlist(const translatorDef& def, const std::string& designPath,
                               layoutWriterSettings settings = {});
    virtual ~pcbPsectionNsectionNetlist();
    pcbPsectionNsectionNetlist(const pcbPsectionNsectionNetlist&) = delete;
    pcbPsectionNsectionNetlist& operator=(const pcbPsectionNsectionNetlist&) = delete;

    // The whole run over a flattened, named design: 0, 2453 (warnings), 2402 (errors reported),
    // 2431 (cancelled), 2533 (not written) or the code of a failed component expansion.
    virtual int writeNetlist(flatDesign& design, int64_t timeStamp);

    // The component text of a part: the component map's value replaces the name, then the
    // result is expanded as a template of the part (with the part map). The expansion's status.
    virtual int componentName(const std::string& name, const flatPart& part, std::string& out);
    // The output name of a net: "$D_NC" becomes "zzzzzzzz", the net map's value replaces the
    // name, and a name with '.' has every '.' turned into the PCBHierPathSep character. 0.
    virtual int netName(const std::string& name, std::string& out);
    // The part map's value of the name, else the name. 0.
    virtual int partName(const std::string& name, std::string& out);

    const std::filesystem::path& outputPath() const { return output_; }
    const std::string& formatName() const { return format_; }
    // The text of the last run (what was, or would have been, written).
    const std::string& text() const { return out_; }

protected:
    // ---- the format's slots ----
    virtual int checkRefdes(const std::string&) { return 0; }
    // A legal spelling of the text; changed tells that it differs.
    virtual std::string legalName(const std::string& text, bool& changed) {
        changed = false;
        return text;
    }
    virtual int checkNetName(const std::string&) { return 0; }
    virtual int writeHeader(std::string&, const flatConnectorList&) { return 0; }
    virtual int writeHeaderInfo(std::string&, int64_t) { return 0; }
    virtual int beginParts(std::string&) { return 0; }
    virtual int writeParts(std::string&, layoutPartTree&) { return 0; }
    virtual int beginNets(std::string&) { return 0; }
    virtual int writeNets(std::string&, layoutNetTree&, netList&) { return 0; }
    virtual int endNets(std::string&) { return 0; }
    virtual int writeTrailer(std::string&) { return 0; }
    virtual void notePart(const std::string&, flatPart&) {}
    // Whether the part tree entry lists its parts (the default keeps none).
    virtual bool keepsParts() const { return false; }

    // ---- the common line writers ----
    // The footprint of a package: the first PKGTYPE among its parts; without one 2490 is
    // logged, the component text stands in, and missing is set.
    std::string entryFootprint(const layoutPartEntry& entry, bool& missing) const;
    // The nets of the tree with two or more pins: the header with the converted name, the net's
    // attributes with the tail pattern, the pins with the pin pattern (packed into lines of 79
    // characters when it does not end with a line feed), the tail once for a net without an
    // attribute list. A net of one pin is left out and reported (2498) unless it is a no-connect.
    void writeNetLines(std::string& out, const layoutNetTree& nets, const char* header, const char* pin,
                       const char* tail) const;
    // The first non-empty value of an attribute among a package's parts.
    static std::optional<std::string> entryAttribute(const layoutPartEntry& entry, const char* name);
    // The base name of the design file, without folder or extension.
    std::string designBaseName() const;
    // The local time of the run's headers.
    std::tm localNow() const;

    layoutWriterSettings settings_;
    nameMapTable componentMap_, partMap_, netMap_;
    std::string designPath_;
    std::string format_;

private:
    int collectParts(flatDesign& design, layoutPartTree& parts, int& status);
    void collectNets(flatDesign& design, layoutNetTree& nets, int& status);
    // The net of each package pin met so far, by lower-case package reference and pin number.
    using packagePinNets = textKeyMap<const flatNet*>;
    // Writes the netlist and the companion file, both or neither; the run's status.
    int writeWithCompanion(int status);
    static int companionFailed(const layoutWriterSettings::companionFile& companion, const std::string& error);
    int checkPins(flatPart& part, const std::string& pkgref, bool problem, packagePinNets& pinNets);

    std::filesystem::path output_;
    std::string out_;
    std::string keyBuffer_; // the key of the checks being looked up
};

// The writer of a layout format by its name (compared ignoring case): "wendaro", "pads",
// "torvy", "pcad", "protel", "tango", "cadstar", "edif", "scicards"; null for any other name
// (such a format writes nothing).
std::unique_ptr<pcbPsectionNsectionNetlist> makeLayoutWriter(const translatorDef& def, const std::string& designPath,
                                                             layoutWriterSettings settings = {});

// The companion file of a design with another extension (".asc"); empty for a design without a
// file name.
std::filesystem::path companionFile(const std::string& designPath, const std::string& extension);

// Status of a run: a writer's nonzero result replaces a clean or warning status.
void replaceCleanStatus(int& status, int result);

} // namespace capture
