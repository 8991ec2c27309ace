#pragma once
// The board the wizard creates: the chosen technology's template shaped to the user's choices
// (outline, tooling holes, origin, units, trace width and spacing), saved as the board file,
// the netlist applied through footprint assignment and EcoEditor, and the board opened in
// NimbPCB. The outside steps go through BoardCreationServices, so that a test or a batch run
// can see and answer them.

#include <filesystem>
#include <string>
#include <vector>

namespace boardwizard {

class CPCBDesignData;

// Result codes: 0, or the number of the library's text that says what failed.
enum BoardResult : int {
    BoardCreated = 0,
    DatabaseSavingError = 1097,
    OpenInEditorFailed = 1098,
    OpenWithNetlistError = 1099,
    ImportDxfError = 1148,
    FootprintConflictFailed = 1149,
    TemplateMissing = 1152,
    WorkspaceExceeded = 1153,
};
// The text of a result code (empty for 0).
const char* boardResultText(int code);

class BoardCreationServices {
public:
    virtual ~BoardCreationServices() = default;
    // Imports the DXF drawing into a new active design (DxfXchg); nonzero on success.
    virtual int importDxf(const std::string& board, const std::string& dxf);
    // Resolves the netlist's footprints before EcoEditor applies it; 0 on failure.
    virtual int assignFootprints(const std::string& netlist);
    // Runs EcoEditor with the arguments and waits for it; false when it could not start or
    // did not merge the netlist (a status other than 0).
    virtual bool runEcoEditor(const std::vector<std::string>& arguments);
    // Starts NimbPCB on the board without waiting; false when it could not start.
    virtual bool openInLayoutEditor(const std::string& board);
    // Where EcoEditor and NimbPCB are; empty: beside the running program, else on the PATH.
    std::filesystem::path programFolder;

protected:
    std::string program(const char* name) const;
};

// The services of the suite.
BoardCreationServices& boardServices();

// Creates the board; boardPath receives the path of the board file.
int CreateBoard(CPCBDesignData& data, std::string& boardPath, BoardCreationServices& services);

// The steps, on the technology's database (active), for the tests.
struct BoardOutline {
    int32_t id = 0;
    int32_t centreX = 0, centreY = 0;
};
BoardOutline FindBoardOutline();
// The tool nearest the diameter (the lower on a tie).
int nearestTool(const CPCBDesignData& data, int32_t diameter);

} // namespace boardwizard
