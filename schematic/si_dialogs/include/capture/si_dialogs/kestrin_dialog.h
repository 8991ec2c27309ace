#pragma once
// The signal-integrity extraction dialog ("Kestrin") and its set-up dialogs: native or external
// operation, the extractor set-up, the extraction run, the choice of the extracted signals to
// simulate, and the simulations with and without the parasitics. The dialogs work on a `siJob`;
// what needs the program around them (the Simulate and Analysis Setup commands, file choosers,
// the status prompt, starting the extractor, the message viewer) goes through `siHost`.

#include "capture/dialogs/dialog.h"
#include "capture/si_dialogs/si_job.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class siSettings;

namespace kesid {
inline constexpr int netlistLabel = 601, boardLabel = 602;
inline constexpr int extract = 501, simulateWith = 502, simulateWithout = 503, setup = 504,
                     analysisSetup = 505;
inline constexpr int selectSignals = 506, selectionMode = 507;
inline constexpr int autoWith = 201, autoWithout = 202, setupDone = 203, analysisReady = 204, combined = 205;
inline constexpr int native = 206, external = 207;
} // namespace kesid

class siHost {
public:
    virtual ~siHost() = default;
    // The Simulate command on the design with a tool entry ("KESTRIN" with the parasitics,
    // "ZUDUZI" without): its code.
    virtual int simulate(schematic& root, const char* toolEntry) = 0;
    // The Analysis Setup command (the hub over the design's set-ups); answers whether the
    // design is ready to simulate afterwards (designAnalysisReady).
    virtual bool analysisSetup(schematic& root);
    // A file to open (empty: cancelled).
    virtual std::string chooseFile(const std::string& title, const std::string& filter,
                                   const std::string& current) = 0;
    virtual void setPrompt(const std::string&) {}
    // Starts the extractor without waiting: false when it could not be started.
    virtual bool startProgram(const std::vector<std::string>& argv);
    // Brings the design's messages to the front.
    virtual void showMessages(schematic&) {}
    // The signals of the design a native extraction takes (the netlist core's collection).
    virtual std::vector<siSignal> collectSignals(schematic& root);
    // The external-mode netlist (".pnt" with the line network, ".net" without) from the board's
    // part list, the extraction file and the design's libraries: 0, or a code that asks whether
    // to go on.
    virtual int buildExternalNetlist(const siJob& job, bool withParasitics);
    // The layout format's name (LAYOUTFORMAT).
    virtual std::string layoutFormat();
    // The INI file the extractor's settings come from (empty: the program's configuration).
    std::string profileFile;
};

// The signal view: the extracted signals as rows, each selectable, singly or with the nets
// coupled to it.
class mgrViewSigs : public dlgMgr {
public:
    struct row {
        std::string text;
        bool selected = false;
    };
    mgrViewSigs(std::vector<row> rows, std::string caption, std::string label, int selectionMode,
                std::string resultFile);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;
    const std::vector<row>& rows() const { return rows_; }
    int selectionMode() const { return mode_; }

private:
    void refill();
    std::vector<row> rows_;
    std::string caption_, label_;
    int mode_;
    std::string resultFile_;
    std::vector<int> shown_; // the list's selection as the view last showed it
};

class mgrKestrin : public dlgMgr {
public:
    // The settings are the design's: the simulated signals and the minimum line length change
    // in them at once (and in the design), whatever ends the dialog.
    mgrKestrin(siJob& job, siHost& host, siSettings& settings);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // The names to store as the design's extract list after OK: only in external operation.
    std::vector<std::string> takeExtractNames() const;
    // Writes the input file and starts the extractor: 1 started, 0 stopped before (told).
    int extract(const std::vector<std::string>& names);
    // Writes the parameter file: 1 written, 0 not (told).
    int writeParameterFile(const std::string& path);
    // The extractor set-up (button 504).
    void runSetup();

    const std::vector<std::string>& names() const { return names_; }

private:
    void showNetlistLabel(bool none);
    void syncSimulateSignals();
    void simulateWith();
    void simulateWithout();
    void signalView();
    bool resultsReady() const;

    siJob& job_;
    siHost& host_;
    std::vector<std::string> names_;
    int autoWithWas_, autoWithoutWas_, combinedWas_;
    siSettings& settings_;
};

class mgrKesSetup : public dlgMgr {
public:
    mgrKesSetup(siJob& job, siHost& host) : job_(job), host_(host) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    bool keepFile(int id, std::string& field, int missingMessage, bool writable);
    // Extract signals: the layout file's signals or device pins to extract (external), or the
    // design's signals a native extraction takes.
    void chooseSignals();
    siJob& job_;
    siHost& host_;
};

class mgrKesXTalk : public dlgMgr {
public:
    mgrKesXTalk(siCrosstalk& block, int external) : block_(block), external_(external) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    siCrosstalk& block_;
    int external_;
};

class mgrSigSelMode : public dlgMgr {
public:
    explicit mgrSigSelMode(int byDevicePin) : value_(byDevicePin ? 1 : 0) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int value() const { return value_; }

private:
    int value_;
};

// The extraction command on a design: the job from the design's settings, the dialog, and after
// OK (or a started extraction) the job stored back in the design. 1 when the design changed.
int runSignalIntegrity(siHost& host, schematic& design);

} // namespace capture
