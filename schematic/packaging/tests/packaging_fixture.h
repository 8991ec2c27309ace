#pragma once
// Flat parts as the flattener hands them to packaging (kind 0), package definitions of one and of
// several gates, and a recorder of the target attributes that packaging writes back.

#include "capture/message_log.h"
#include "capture/packaging/package_parts.h"
#include "capture/pkgdef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace capture::packtest {

// A package of one gate type "NAND" with the gates A-D, pin-out type DIP14, shared pin VCC.
std::unique_ptr<pkgdef> makeQuadPackage(const char* name = "7400");
// A package of one gate.
std::unique_ptr<pkgdef> makeSinglePackage(const char* name = "RES");
// A package of two gate types: "NAND" with A and B, "INV" with C.
std::unique_ptr<pkgdef> makeMixedPackage(const char* name = "MIX");

struct partSpec {
    std::string refdes;         // the displayed designator (messages)
    std::string pkgref;         // the designator packaging starts from ("" none)
    std::string gate;           // a given gate
    std::string symref = "U?";  // the symbol's template
    const pkgdef* package = nullptr;
    int page = 1;
    std::string component = "7400";
    std::string gateType;       // default: the package's only gate type
    std::string sharedNet;      // the net on the shared pin VCC ("" none)
};

// A list of packaged flat parts, item ids counting up from 1.
class partListBuilder {
public:
    flatPart& add(const partSpec& spec);
    flatPartList list;
};

// Every target attribute written back, by "<target>|<name>".
class targetRecorder : public packagingTargets {
public:
    int setByKind(const std::string& target, int kind, const std::string& value) override;
    int setByName(const std::string& target, const std::string& name, const std::string& value) override;
    std::map<std::string, std::string> values;
};

// The codes of the log's records in order.
std::vector<int> loggedCodes(const messageLog& log);

} // namespace capture::packtest
