#pragma once
// The application's side of the companion requests: what a request may ask of the open
// schematics (open a schematic, go to a point, find and select parts by attribute, locate a
// device through the hierarchy, mirror the layout program's selection, read the optimizer
// file) and the cross-probe of parts to the layout program. The selection a request makes is
// recorded here, per schematic, and handed to the program's windows when it has some
// (`companionWindows`); the headless run prints it.

#include "capture/companion/dispatcher.h"
#include "capture/hier_path.h"
#include "capture/shell/simulator_line.h"
#include "graphics/geometry.h"

#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class schitem;

// "There is no physical representation of the node or device in the Schematic(s)..."
inline constexpr int kNoPhysicalNode = 2704;
// "Schematic not loaded. OPT_PARAM symbol will be updated when schematic is loaded."
inline constexpr int kSchematicNotLoaded = 2636;
// "Undefined layout format chosen: "
inline constexpr int kUndefinedLayoutFormat = 2623;
// "Successful back annotation."
inline constexpr int kSuccessfulBackAnnotation = 29453;

// An item a request found: the open schematic and page it stands on.
struct companionHit {
    CVschedDoc* document = nullptr;
    int pageNumber = 0;
    schitem* item = nullptr;
};

// What requests ask of the program's windows (the main frame).
class companionWindows {
public:
    virtual ~companionWindows() = default;
    // The main window to the foreground, restored when minimised.
    virtual void bringForward() {}
    // How a window shows the hits it selected: zoomed to them (`selectionZoomBox`: the
    // locate requests), or only brought into sight (`schView::showArea`: a Find, which leaves
    // a view that shows them as it is).
    enum class view { zoomBox, inSight };
    // The hits shown selected: every page's window (a new one when no window shows that page)
    // has its selection cleared and takes that page's hits, then shows them as `how` says; the
    // first window used is made current. False when a window was in the middle of a gesture
    // and took nothing.
    virtual bool showSelected(const std::vector<companionHit>& hits, view how) = 0;
    // The selection of every window of the document cleared.
    virtual void clearSelections(CVschedDoc& document) = 0;
    // The windows of the document drawn again (their items changed).
    virtual void redraw(CVschedDoc& document) = 0;
    // Point `at` of a page shown in a window (a new one when none shows the page), centred and
    // made current.
    virtual void showPoint(CVschedDoc& document, int pageNumber, const zpoint& at) = 0;
    // The schematic's back-annotation log shown (after a successful backward ECO run).
    virtual void showBackAnnotationLog(CVschedDoc& /*document*/) {}
    // A prompt on the status line.
    virtual void prompt(const std::string& /*text*/) {}
    // The window of an instance a request opened stands below the root's window in the
    // hierarchy, as a Push from there would put it.
    virtual void standBelow(CVschedDoc& /*instance*/, CVschedDoc& /*root*/, const std::string& /*instanceText*/,
                            const hierPath& /*path*/) {}
};

// The area a window zooms to for a selection's bounding box: each side grown by a tenth of the
// box's larger side (at least 2 units), the low corner clipped at 0; an axis narrower than 400
// units is widened to 400 from 0 when its low edge lies below 200, else from 200 below it.
zbox selectionZoomBox(const zbox& selection);

class schedCompanion : public companion::companionTarget {
public:
    explicit schedCompanion(CVschedApp& app, companionWindows* windows = nullptr);

    // The simulator line: the Simulate command's flow and the requests and replies of the
    // simulator, the waveform viewer and the PLD synthesis program; its prompts go to the
    // windows, its failures to message boxes.
    simulatorLine& simulation() { return line_; }
    int openDataFileInViewer(const std::string& path) override { return line_.openDataFileInViewer(path); }
    int okToAddTraces(const std::string& path) override { return line_.okToAddTraces(path); }
    int checkNetlistForRequest(const std::string& path, const std::string& tool) override {
        return line_.checkNetlistForRequest(path, tool);
    }
    int onPldDatabaseChecked(const std::string& path, int failed) override {
        return line_.onPldDatabaseChecked(path, failed);
    }
    int onPldSyntaxChecked(const std::string& path, int failed) override {
        return line_.onPldSyntaxChecked(path, failed);
    }
    int onSimulationEnded(const std::string& circuit, int failed) override {
        return line_.onSimulationEnded(circuit, failed);
    }
    // The PLD synthesis program's "Abort": a pending check ends without the simulator.
    void abortProgress() override { line_.cancelPldCheck(); }

    // The parts of the open schematic `path` and of the schematics below its hierarchical parts
    // whose attribute `name` has `value` (ignoring case), each with its schematic and page.
    std::vector<companionHit> partsWith(const std::string& path, const std::string& name,
                                        const std::string& value);
    // The parts of every open schematic and the schematics below them whose cross-probe text is
    // "COMPONENT <reference>".
    std::vector<companionHit> partsOfReference(const std::string& reference);
    // The wire or bus at the pin "<package reference>.<pin>" on the pages of every open
    // schematic: how the board names a net of its own (a "PIN" name of a Select request).
    std::vector<companionHit> copperAtPin(const std::string& pin);

    // The selection a request made: "<schematic path>: <reference>" per item, in order.
    const std::vector<std::string>& selection() const { return selection_; }
    // The last message a request gave (showError).
    const std::string& lastMessage() const { return lastMessage_; }
    // The last point a GoTo showed: "<schematic path> page <n> at <x>,<y>".
    const std::string& lastPointShown() const { return pointShown_; }

    void bringMainWindowForward() override;
    int openDocument(const std::string& path) override;
    // "LibraryChange" / "LibraryDelete": each library of those paths that the program holds (the
    // configured lists, the open designs' own) is read again from its file, or taken out when
    // its file is gone, and the open designs' loaded pages are bound to the new definitions and
    // drawn again. 0, or the first read error.
    int reloadLibraries(const std::vector<std::string>& paths) override;
    // "CloseFile": the open files of every symbol and package library are closed.
    int closeLibraryFiles() override;
    // "LibraryListChanged": the configured libraries are read again when their list changed,
    // and the open designs' loaded pages are bound to them.
    int reloadPartLibraries() override;
    // GoTo: the schematic (or, with an instance schematic, that one) opened when it is not,
    // then the point of the page shown. Answers 0.
    int goToLocation(const std::string& path, int x, int y, int page, const std::string& instanceSchematic,
                     const std::string& instancePath, const std::string& hierarchyPath) override;
    int findByAttribute(const std::string& path, const std::string& condition,
                        const std::string& instanceSchematic, const std::string&,
                        const std::string&) override;
    // Locate: the device path's levels ("X1.R5", '/' as well) descend through the hierarchical
    // parts of their REFDES into their child schematics (each opened as Push opens it); the
    // last level's device is selected, or with ":<pin>" the wires at that pin. 0, 1 when the
    // schematic cannot be opened, 2704 when a level or the pin is not there.
    int locateDevice(const std::string& path, const std::string& devicePath) override;
    // Find Xilinx Net: `name` is a '/'-separated path whose levels but the last are the REFDES
    // of hierarchical parts, descended into as Locate does; the last is a net: "$N_<item>-<pin>"
    // names the net generated at that pin of that item, any other text a net that carries it
    // as its signal (HASSIGNAL). Every item of the net is shown selected and the windows
    // redrawn. 1 when everything was found, else 0; without a design (no FPGA sub-design) 2670
    // is shown and 0 answered.
    int locateXilinxItem(CVschedDoc* design, const std::string& name);
    int clearSelectionsIn(const std::string& path) override;
    // The "BackAnnotate" request: the change file applied to the open schematic through the
    // format's translator, as the Back Annotate command does (saved first when it holds
    // changes); 2636 when the schematic is not open. The layout program's backward ECO file
    // ("WENDARO", its format described in the tool table, else 2623 shown and 0): see
    // applyBackwardEcoFile. Ends a pending layout back-annotation request
    // (layout_back_annotation.h).
    int backAnnotateFromFile(const std::string& path, const std::string& format,
                             const std::string& changeFile) override;
    // The optimizer's request: the first optimizer part of the open schematic takes the values
    // of the schematic's ".opt" file; 2636 (shown) when the schematic is not open.
    // The layout program's backward ECO file on the open schematic: read from the last run on
    // (the board-link record 'b'); a read error prompts 29194 and answers it; a file of group
    // headers only moves the record on (0); changes newer than the record are applied, after
    // asking 29161 (the schematic changed since its layout netlist) or 29163 (the board worked
    // on an older layout netlist) whether to preview them with that note (Cancel: 0). 29453
    // when applied (the back-annotation log shown), else the run's code.
    int applyBackwardEcoFile(CVschedDoc& document, const std::string& changeFile);
    int updateOptimizerParameters(const std::string& path) override;
    int selectByNames(const std::string& design, const std::vector<std::string>& names, int& found) override;
    void showError(int code, const std::string& extra) override;
    // The last prompt a request gave (also handed to the windows).
    const std::string& lastPrompt() const { return prompt_; }

private:
    void prompt(int message);
    // Records the hits as the selection and shows them in the windows.
    void select(const std::vector<companionHit>& hits,
                companionWindows::view how = companionWindows::view::zoomBox);
    CVschedDoc* openForRequest(const std::string& path);
    // The design a GoTo or Find names: the root's file, or with an instance's file the child
    // (with its instance text and hierarchy path: that instance below the root, as Push opens
    // it; without them the child's file on its own). Null when it cannot be opened.
    CVschedDoc* openRequested(const std::string& path, const std::string& instanceSchematic,
                              const std::string& instancePath, const std::string& hierarchy);

    CVschedApp& app_;
    companionWindows* windows_;
    std::vector<std::string> selection_;
    std::string lastMessage_;
    std::string pointShown_;
    std::string prompt_;
    simulatorLine line_;
};

// Names the parts of `references` (package references, "R1") to the layout program; answers
// how many were named and leaves in `error` why the layout program did not take them.
int crossProbeReferences(schedCompanion& target, const std::string& designPath,
                         const std::vector<std::string>& references, std::string& error);

} // namespace capture
