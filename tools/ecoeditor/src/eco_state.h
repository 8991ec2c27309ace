#pragma once
// The state of one EcoEditor job: its switches, files, report, file B and the index maps
// between B's objects and board A's.

#include "ecoeditor/eco_job.h"

#include "eco_report.h"
#include "file_b_store.h"
#include "footprint_map.h"
#include "free_via_table.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ecoeditor {

// B number -> A id and A id -> B number for one kind of object; 0 means unpaired.
struct IndexMap {
    std::vector<int32_t> bToA; // index: B number
    std::vector<int32_t> aToB; // index: A id

    void reset(size_t bCount, size_t aCount) {
        bToA.assign(bCount + 1, 0);
        aToB.assign(aCount + 1, 0);
    }
    int32_t a(int32_t b) const { return b > 0 && size_t(b) < bToA.size() ? bToA[size_t(b)] : 0; }
    int32_t b(int32_t a) const { return a > 0 && size_t(a) < aToB.size() ? aToB[size_t(a)] : 0; }
    void pair(int32_t b, int32_t a) {
        if (size_t(b) >= bToA.size())
            bToA.resize(size_t(b) + 1, 0);
        if (size_t(a) >= aToB.size())
            aToB.resize(size_t(a) + 1, 0);
        bToA[size_t(b)] = a;
        aToB[size_t(a)] = b;
    }
    // A's object `a` was deleted and the ids above it moved down by one.
    void removeA(int32_t a) {
        if (a > 0 && size_t(a) < aToB.size())
            aToB.erase(aToB.begin() + a);
        for (int32_t& id : bToA)
            if (id > a)
                --id;
    }
};

struct EcoMaps {
    IndexMap layers, padstacks, footprints, packages, components, nets;
};

// The colour index (0..15) of each net group key of NET_COLORS, in the order GROUP_0 ..
// GROUP_10, GROUP_11TO19 .. GROUP_90TO99, GROUP_100.
struct NetColorGroups {
    std::array<int32_t, 21> index{4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5};
    bool read = false;
};

// What the merge has done so far that later steps follow.
struct EcoMergeTrail {
    std::vector<int32_t> addedComponents; // B numbers of the components added to A
    std::vector<int32_t> addedFootprints; // B numbers of the footprints added to A
    int32_t aCompCountBefore = 0;         // A's components before the merge added any
    bool obstacleLimit = false;           // no more obstacles are created in this run
    bool textLimit = false;               // no more texts are created in this run
    bool markedForDeletion = false;       // some obstacle or text waits for the deletion step
    bool shareFootprintCopies = false;    // own copies would not fit the footprint table
    bool footprintLimit = false;          // the footprint table is full: no more are created
    // (library footprint, bottom side) -> the copy the components of that footprint share
    std::map<std::pair<int32_t, bool>, int32_t> sharedCopies;
    NetColorGroups netColors;
};

struct EcoJobState {
    EcoSwitches sw;
    std::string fileA, fileB, reportPath, errorPath, outputPath, footprintListPath;
    EcoReport report;
    FileBStore b;
    EcoMaps maps;
    std::string footprintListText;  // switch f: the unresolved footprints
    int32_t aNetCountBefore = 0;    // A's nets before the merge added any
    FootprintMap footprintMap;      // with a footprint-map file
    LibraryIndex libraries;         // the footprint libraries (built as the files are prepared)
    int32_t userDivisor = 0;        // from the INI section SCHGLOBAL
    std::vector<std::string> boxes; // boxes the steps ask the job to show
    FreeViaTable freeVias;          // free vias turned into via corners for the merge
    EcoMergeTrail trail;
};

} // namespace ecoeditor
