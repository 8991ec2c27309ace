#pragma once
// The EcoEditor job: merges a binary netlist (file B) into a board (file A) and saves the
// merged board under a new name, writing every change to a report (.LIS) and every error to an
// error file (.ERR). Board A's file is never rewritten: a failed or discarded ECO leaves it as
// it was, byte for byte, and writes no output board.

#include <cstdint>
#include <string>

namespace ecoeditor {

struct EcoSwitches {
    bool batch = false;              // b: no accept/discard dialog
    bool overrideCoords = false;     // c: matched components take B's placement
    bool dbViaConversion = false;    // d
    bool footprintList = false;      // f: only list the unresolved footprints
    bool noMergeConnViews = false;   // g
    bool cutAllCorners = false;      // j
    bool noDeletions = false;        // n: keep A's objects that B lacks
    bool segmentReconnect = false;   // s
    bool attributeMode = false;      // r: carry nets and attributes only (implies v)
    bool matchUid = false;           // u: pair by unique id first
    bool overrideAttributes = false; // v
    bool textObstacleMode = false;   // x: add B's obstacles and texts only
};

// The five names of the command line, as given (empty when not given).
struct EcoJobFiles {
    std::string boardA;       // ".qel" appended when it has no extension
    std::string report;       // "&FILE" stands for A's path; the extension becomes ".LIS"
    std::string netlistB;     // ".mnl" appended; "&PATH" stands for A's folder
    std::string output;       // the merged board; with switch f the list of unresolved footprints
    std::string footprintMap; // optional
};

struct EcoJobResult {
    // 1 when the merged board was saved (or, with switch f, the footprints were listed).
    int32_t result = 0;
    int32_t errors = 0;
    std::string reportPath, errorPath, outputPath;
    std::string message; // the box shown at the end, when there was one
    bool discarded = false; // the user discarded the ECO in the report dialog
};

// Runs the whole job on the given names. BoardDb must be bound (the tool shell does it).
EcoJobResult runEcoJob(const EcoJobFiles& files, EcoSwitches switches);

// The shell's job: the names and switches from the command line; 1 when the ECO was saved.
int32_t DovaVurJob();

} // namespace ecoeditor
