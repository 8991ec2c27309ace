#pragma once
// Forward annotation: the dialog in which the designer names the board, presses Start and
// watches the design packaged, the layout netlist written and AsciiXchg turn it into the binary
// netlist; after Continue the caller runs the footprint assignment, EcoEditor and NimbPCB (or,
// for a new board, the board wizard) through the dialog's operations. What needs the program
// around it (saving, packaging, choosing files, the footprint library, the board wizard) goes
// through `forwardAnnotateHost`, so the whole flow runs headless in tests.

#include "capture/dialogs/dialog.h"
#include "capture/sheet_dialogs/msg_html_logger.h"
#include "capture/sheet_dialogs/msg_html_view.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class schematic;
class translatorDef;

namespace fwdid {
inline constexpr int templateId = 735;
inline constexpr int designGroup = 1517, designLabel = 1518, fileName = 1519, browse = 1520;
inline constexpr int progressGroup = 1521, progressLabel = 1522, start = 1523;
inline constexpr int packageLabel = 1524, packageCount = 1525, netlistLabel = 1526, netlistCount = 1527;
inline constexpr int messagesCaption = 1533, messagesFrame = 1535;
inline constexpr int packageImage = 1538, netlistImage = 1539, openLog = 1561;
} // namespace fwdid

// Message numbers of forward annotation.
namespace fwdmsg {
inline constexpr int programNotFound = 728;
inline constexpr int cannotExport = 729;
inline constexpr int fileLocked = 730;
inline constexpr int readOnly = 731;
inline constexpr int notResponding = 732;
inline constexpr int interrupted = 733;
inline constexpr int boardNotUpdated = 734;
inline constexpr int ercWarning = 2453;
inline constexpr int aborted = 2431;
} // namespace fwdmsg

// The outcome of a tool run: 0 when it could not be started or was terminated, else non-zero.
struct toolRun {
    int result = 0;
    bool terminated = false;
};

class forwardAnnotateHost {
public:
    virtual ~forwardAnnotateHost() = default;
    // Makes sure the design is saved before netlisting: 0 to go on, else the refusal or error.
    virtual int saveBeforeNetlist() = 0;
    // Saves the design schematic again after the netlist was written.
    virtual int saveSchematic() = 0;
    // The layout netlist format ("TORVY" of the tool table), or null.
    virtual const translatorDef* layoutFormat() = 0;
    // Packages the design with the package settings as they stand, without a dialog.
    virtual int packageDesign(schematic& design);
    // The log the design's messages are reported to while the steps run (null: none).
    virtual shell::messageLog* messageLogOf(schematic&) { return nullptr; }
    // Browse: the board file chosen (a save chooser, "*.qel"), empty when cancelled.
    virtual std::string chooseBoardFile(const std::string& current) = 0;
    // Open Log File: the desktop's program for the file; nothing waited for.
    virtual bool openDocument(const std::string& path);
    // The footprint-assignment library's entry on the binary netlist.
    virtual int assignFootprints(const std::string& binaryNetlist);
    // Start New PCB after Continue: the board wizard on the binary netlist.
    virtual void launchBoardWizard(const std::string& binaryNetlist);
    // Starts NimbPCB on the board without waiting; false when it could not be started.
    virtual bool startLayoutProgram(const std::string& program, const std::string& board);
    // The extra options for EcoEditor (the registry text "EcoEditor"), empty when none.
    virtual std::string ecoEditorOptions();
    // The folder of the suite's programs (empty: the folder of this program).
    std::string programFolder;
    // How long a tool runs before the user is asked whether to end it.
    std::chrono::milliseconds waitPeriod{300000};
    // The time written into the netlist (0: the clock).
    int64_t netlistTime = 0;
    // The manufacturing preset whose units the netlist takes (none: the configured one).
    std::optional<std::string> presetService;
};

class CForwardAnnotateDlg : public dialog {
public:
    // The dialog of both commands: update mode (false) or new-board mode (true). `design` is the
    // shown schematic (may be null); the design schematic is its parent when it has one.
    CForwardAnnotateDlg(forwardAnnotateHost& host, schematic* design, bool newBoard);

    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    std::string boardPath() const { return board_; }
    std::string binaryNetlistPath() const { return binaryNetlist_; }
    std::string layoutNetlistPath() const { return layoutNetlist_; }
    std::string logPath() const { return forwardLog_; }
    bool newBoardMode() const { return newBoard_; }

    // After Continue.
    bool runFootprintAssignment(const std::string& binaryNetlist);
    bool runEcoEditor(const std::string& board);
    bool openInLayoutProgram(const std::string& board);

    void onBrowse();
    void onStart();
    void onOpenLogFile();

    // The file with another extension: folder and base name kept.
    static std::string replaceExtension(const std::string& path, const std::string& extension);
    // The suite's program: in the programs' folder (the host's, else this program's own), else
    // on the PATH, else its path in that folder (which the not-found message names).
    std::string programPath(const std::string& name) const;
    // Runs a program with its arguments and waits, asking after each period whether to end it.
    toolRun runAndWait(const std::vector<std::string>& argv);

    CMsgHtmlView& messages() { return view_; }
    const CStateImgStatic& packageImage() const { return packageImage_; }
    const CStateImgStatic& netlistImage() const { return netlistImage_; }

private:
    bool runPipeline();
    bool showPackageResult(int errors, bool interrupted);
    bool showNetlistResult(int errors, bool interrupted);
    bool showConversionResult(int errors, bool interrupted);
    void setImage(CStateImgStatic& image, int id, int state);
    void showCount(int labelId, int countId, int errors);
    void enableOpenLog();

    forwardAnnotateHost& host_;
    schematic* shown_;
    schematic* design_;
    bool newBoard_;
    std::string board_, layoutNetlist_, binaryNetlist_, ecoReport_, conversionLog_, forwardLog_;
    CMsgHtmlView view_;
    CStateImgStatic packageImage_, netlistImage_;
    size_t logMark_ = 0;
    bool running_ = false;
};

// The services after Continue as the suite provides them: the footprint-assignment library's
// stand-in (1 when the binary netlist can be handed on), the board wizard on the binary netlist,
// and the registry text "EcoEditor" of the program's key.
int footprintAssignment(const std::string& binaryNetlist);
int startBoardWizard(const std::string& programFolder, const std::string& binaryNetlist);
std::string ecoEditorRegistryText();

// The whole command as NimbCapture runs it: the dialog, and after Continue the footprint
// assignment, EcoEditor and NimbPCB (update) or the board wizard (new board). 1 after Continue.
int runForwardAnnotation(forwardAnnotateHost& host, schematic* shown, bool newBoard);

} // namespace capture
