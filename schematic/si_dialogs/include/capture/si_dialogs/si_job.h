#pragma once
// The working record of a signal-integrity extraction: what the extraction dialog, its set-up
// dialogs and the extraction run share. The command fills it from the design's settings and
// copies it back after OK (or Extract); the set-up dialogs edit a copy that OK takes.

#include <string>
#include <vector>

namespace capture {

class schematic;
class siSettings;

struct siCrosstalk {
    int maxConductors = 0;
    std::string maxRadius;
    std::string minParallelLength;
    int crosstalkMode = 2; // 0 marked coupled nets ("victim"), 1 marked nets ("list"), 2 all nets ("all")
    bool operator==(const siCrosstalk&) const = default;
};

// A signal collected from the design for a native extraction: its name and hierarchy path.
struct siSignal {
    std::string name;
    std::string path;
};

struct siJob {
    siCrosstalk crosstalk;
    std::string minLineLength;
    std::string boardFile;      // the routed layout file
    std::string boardStackFile; // the board stack description
    std::vector<siSignal> signalList;
    schematic* design = nullptr; // the root design, not owned
    int external = 0;            // 1: a routed layout file is extracted; 0 native
    int byDevicePin = 0;         // external selection by device pin (1) or signal name (0)
    std::vector<std::string> selectedSignals;
    std::vector<std::string> selectedPins;
    std::string layoutNetlist;
    std::string resultFile; // the extractor's ".tln"
    std::string errorFile;  // the extractor's ".err"
    int autoWith = 0, autoWithout = 0;
    int setupDone = 0;
    int analysisReady = 0;
    int combinedResults = 0;
    int selectCoupled = 0;

    // What the set-up dialogs edit: the crosstalk block, the lengths and files, the modes and
    // both name lists.
    void assignSetup(const siJob& other);
};

// The mode texts of the settings and back.
int crosstalkModeOf(const std::string& text);
const char* crosstalkModeText(int mode);

// Fills a job from the design's settings: the board file only when it is a non-empty file
// (else setup is not done), the layout netlist when it can be read, the result and error files
// beside the board file (external) or the design (native).
siJob jobFromSettings(schematic& root, const siSettings& settings, const std::string& layoutNetlistExt,
                      bool analysisReady);
// The job's values back into the settings, each only when it differs; the extract list is
// replaced by `extractNames` in external operation and cleared in native. Sets the change mark.
void storeJob(const siJob& job, const std::vector<std::string>& extractNames, siSettings& settings);

// The design's settings as its file keeps them ("@kestrin" section), and back.
siSettings readSiSettings(schematic& root);
void writeSiSettings(schematic& root, siSettings& settings);

// The root's file with another extension, as a path of this system (empty without a file).
std::string companionPath(const schematic& root, const char* extension);
// A path with another extension (folder and base name kept); empty for an empty path.
std::string withExtension(const std::string& path, const char* extension);
// A regular file of at least one byte.
bool isFilledFile(const std::string& path);
// ... that the user may also write.
bool isWritableFilledFile(const std::string& path);

} // namespace capture
