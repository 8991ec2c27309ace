#pragma once
// What the document layer keeps with a design beyond the data model's members: its simulation
// set-up and signal-integrity settings (kept as read), its cross-reference file, its view files
// and its node in the navigation tree. The model's schematic holds it through its
// documentData slot; designData() makes it on first use.

#include "capture/design_sections.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/xref_file.h"

#include "platform/locks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class schematicTreeNode;

// Where a target attribute's value came from (bits of its flag word).
namespace targetorigin {
inline constexpr uint32_t fromPackaging = 0x02;      // made by packaging
inline constexpr uint32_t fromBackAnnotation = 0x20; // made by back annotation
} // namespace targetorigin

// A change of designator and gate held back by back annotation for a later pass: the instance
// key and its new designator and gate (an empty text keeps the entry's own).
struct swapRecord {
    std::string key;
    std::string refdes;
    std::string gate;
};

// The design's file as the design last read or wrote it. Another program that replaced or
// rewrote the file since is noticed before the design reads a page text at its old offset or
// saves over the file.
struct diskSnapshot {
    bool known = false;
    bool absent = false; // known: no file stood at the path (a new design's)
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t checksum = 0; // FNV-1a over the whole file
};

struct designDocumentData : schematicDocumentData {
    ~designDocumentData() override; // deletes the view files

    analysisSection analysis;
    std::unique_ptr<siSection> si;   // root designs only
    std::unique_ptr<xrfFile> xref;   // root designs only
    std::string viewFilePath;        // the simulation view file (".scv"), deleted with the design
    std::string viewXrefPath;        // its cross-reference file (".xrv")
    schematicTreeNode* treeNode = nullptr; // not owned: the navigation tree's
    diskSnapshot disk;                     // the file as last read or written
    std::unique_ptr<platform::FileLock> editLock; // held while the design is open for editing

    // Back annotation (root designs only).
    std::vector<swapRecord> swapRecords;                     // committed by commitSwapRecords
    std::vector<std::unique_ptr<targetAttr>> newSwapTargets; // pin swaps not yet in the targets
    bool batchReplacedSwaps = false; // the waiting batch released committed swaps it replaces
};

// The design's document data, made on first use (a root also gets its cross-reference object
// and signal-integrity settings).
designDocumentData& designData(schematic& sch);
const designDocumentData* designDataIf(const schematic& sch);

// The libraries of an FPGA family (the program's FPGA settings): 0 with the names appended, or an
// error code. Without a hook no family has libraries and setFamily changes nothing.
void setFamilyLibrariesHook(std::function<int(const char*, std::vector<std::string>&)> hook);

// The two comment lines a new stimulus library starts with: the file's path and the time it was
// written, and the program's version.
std::string stimulusLibraryHeading(const std::string& path);

} // namespace capture
