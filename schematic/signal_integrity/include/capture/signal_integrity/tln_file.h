#pragma once
// The extraction file (".tln") of the signal-integrity extractor: per net its line segments,
// vias and device pins, then the couplings between segments of different nets.
//
//   *NET1                                      a net section
//   * a comment (a '*' line holding a blank)
//   TLINE a b len=0.01 r=1 l=2e-7 g=0 c=1e-10   a segment (per-metre values)
//   T1 a pa b pb len=0.01 r=1 l=2e-7 g=0 c=1e-10  a named segment with pin references
//   VIA a c=0.5                                a via (above 1e-10 taken as picofarads)
//   DEVICE a dpin=U1.3                         a device pin on node a
//   K1 T1 T2 lm=1e-8 cm=1e-12                  a coupling of two named segments
//
// The file is read whole; a line that is cut short, holds a number that cannot be read or is out
// of range, or is no element line is reported with the file and its line number and left out.
// After reading, the line network is reduced and written as simulator elements: coupled lines,
// uncoupled lines, via capacitors and dummy resistors.

#include "capture/signal_integrity/si_messages.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace capture::si {

// Node references compared as the file means them: ignoring case.
struct noCaseHash {
    size_t operator()(const std::string& text) const;
};
struct noCaseEqual {
    bool operator()(const std::string& a, const std::string& b) const;
};
template <class T> using noCaseMap = std::unordered_map<std::string, T, noCaseHash, noCaseEqual>;

struct tlnEnd {
    std::string node; // net "^" node
    std::string pin;  // net "^" pin, or "0"
};

struct tlnSegment {
    std::string name; // empty for TLINE lines
    tlnEnd ends[2];
    double length = 0, resistance = 0, inductance = 0, conductance = 0, capacitance = 0; // totals
    std::string element, middle; // set when written
    int net = 0;
    bool isLong = false, coupled = false, written = false, consumed = false, visited = false;
};

struct tlnVia {
    std::string node;
    int net = 0;
    double capacitance = 0; // farads
};

struct tlnDevice {
    std::string node;        // net "^" node
    std::string pin;         // reference designator "." pin number
    std::string netlistNode; // set by the netlist builders
};

struct tlnCoupling {
    std::string name;
    size_t first = 0, second = 0; // segments
    double mutualInductance = 0, mutualCapacitance = 0; // totals over the first segment's length
    bool visited = false, removed = false;
};

struct tlnNode {
    std::string node, pin, name;
    int uses = 0;
};

struct tlnNet {
    std::string name;
    int index = 0;
};

class tlnFile {
public:
    // Reads the file; the name map "kestrin.pmp" is read from `mapFolder` (the design's folder),
    // not from wherever the process stands. `error()` is -1 when the file cannot be read.
    tlnFile(const std::filesystem::path& path, const std::string& minLength, const std::filesystem::path& mapFolder);

    int error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    // The name map: the last line naming `name` (ignoring case) gives its replacement.
    std::string mapName(const std::string& name) const;

    // The next net section's name, or none (the position stays when the next line is no header).
    std::optional<std::string> nextNetSection();
    // Reads the element lines of the section just found under `netName`.
    void readNetSection(const std::string& netName);
    // Passes over the section's element lines.
    void skipNetSection();
    // Reads coupling lines; 1 when more may follow, 0 at the end of the file.
    int readCouplings();
    // The section's device pins join the devices list.
    void finishSection();
    // Reads every section under its own name (mapped by `rename` when given) and every coupling.
    void readAll(const std::function<std::string(const std::string&)>& rename = {});

    // The reduction and the writers of the line network, in the order the builders call them:
    // mergeCouplings(false), chainSegments(), mergeCouplings(true), nameDeviceNodes(), then the
    // three writers.
    void mergeCouplings(bool sumDuplicates);
    void chainSegments();
    void nameDeviceNodes();
    tlnNode& nodeName(const std::string& ref);
    void writeLines(std::string& out);
    void writeVias(std::string& out);
    void writeDummyResistors(std::string& out);

    std::vector<tlnSegment> segments;
    std::vector<tlnVia> vias;
    std::vector<tlnDevice> devices, sectionDevices;
    std::vector<tlnCoupling> couplings;
    std::vector<tlnNode> deviceNodes, nodes;
    std::vector<tlnNet> nets;
    std::vector<std::vector<size_t>> couplingGroups;
    std::string currentNet, minLength;
    long nodeCount = 0, elementCount = 0, viaCount = 0;

    // What reading and writing found wrong, each with the file and line where it applies.
    siMessages messages;

private:
    std::filesystem::path path_;
    int error_ = 0;
    std::vector<std::string> lines_;
    size_t next_ = 0; // the next line to read
    std::vector<std::pair<std::string, std::string>> nameMap_;
    double minLengthValue_ = 0;
    // The first node of `nodes` and of `deviceNodes` by its reference, the first net by its name
    // and the first named segment by its name, for the entries indexed so far (the lists only
    // grow; one that shrank is indexed anew).
    noCaseMap<size_t> nodeIndex_, deviceNodeIndex_, netIndex_, segmentIndex_;
    size_t nodesIndexed_ = 0, deviceNodesIndexed_ = 0, netsIndexed_ = 0, segmentsIndexed_ = 0;

    void report(size_t line, const std::string& text);
    bool reachesMinimum(double length) const;
    std::string nextNodeName();
    std::string nextElementName();
    int netIndex(const std::string& name);
};

// The running index of nets across files: a net keeps a unique index for the process.
int nextNetIndex();

} // namespace capture::si
