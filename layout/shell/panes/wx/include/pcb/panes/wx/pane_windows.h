/*
 * Holds ten panes together with the windows that show them: nine spreadsheet windows and one
 * properties window. The panes belong to this object through `unique_ptr`, while the windows are
 * plain pointers that it does not delete through these members. The types are only forward
 * declared, so including this header does not pull in the pane headers.
 */
#pragma once
// The panes this folder fills, put into the main window's docking places and registered with
// the frame as receivers of its broadcasts; unregistered when destroyed.

#include <functional>
#include <memory>

class wxPanel;

namespace pcb {
class CMainFrame;
}

namespace pcb::panes {
class CComponentsPane;
class CErrorsPane;
class CFootprintsPane;
class CLayersPane;
class CNetsPane;
class CObstaclesPane;
class CPackagesPane;
class CPadstacksPane;
class CTextPane;
class CPropertiesBar;
} // namespace pcb::panes

namespace pcb::panes::wxui {

class SpreadsheetWindow;
class PropertiesBarWindow;

class PaneWindows {
public:
    // `place` gives the docking panel of a pane id (pane_places.h).
    PaneWindows(CMainFrame& frame, const std::function<wxPanel*(int paneId)>& place);
    // Has to be defined where the pane classes are complete, because the `unique_ptr` members
    // delete them there.
    ~PaneWindows();
    // With the copy operations declared as deleted, the compiler generates no move operations
    // either. The object stays where it was built, and so do the references handed out below.
    PaneWindows(const PaneWindows&) = delete;
    PaneWindows& operator=(const PaneWindows&) = delete;

    // These getters dereference without a check and hand out no ownership. A reference is good
    // only as long as this object lives.
    CComponentsPane& components() { return *components_; }
    CErrorsPane& errors() { return *errors_; }
    CTextPane& texts() { return *texts_; }
    CFootprintsPane& footprints() { return *footprints_; }
    CLayersPane& layers() { return *layers_; }
    CNetsPane& nets() { return *nets_; }
    CObstaclesPane& obstacles() { return *obstacles_; }
    CPackagesPane& packages() { return *packages_; }
    CPadstacksPane& padstacks() { return *padstacks_; }
    CPropertiesBar& properties() { return *properties_; }
    // The window getters may return null: the pointers start that way and no check is made here.
    PropertiesBarWindow* propertiesWindow() const { return propertiesWindow_; }
    SpreadsheetWindow* componentsWindow() const { return componentsWindow_; }
    SpreadsheetWindow* errorsWindow() const { return errorsWindow_; }
    SpreadsheetWindow* textsWindow() const { return textsWindow_; }
    SpreadsheetWindow* footprintsWindow() const { return footprintsWindow_; }
    SpreadsheetWindow* layersWindow() const { return layersWindow_; }
    SpreadsheetWindow* netsWindow() const { return netsWindow_; }
    SpreadsheetWindow* obstaclesWindow() const { return obstaclesWindow_; }
    SpreadsheetWindow* packagesWindow() const { return packagesWindow_; }
    SpreadsheetWindow* padstacksWindow() const { return padstacksWindow_; }

private:
    // Kept by reference, so the frame must outlive this object, which still has to unregister its
    // panes from it.
    CMainFrame& frame_;
    // Members are destroyed in reverse order, so the properties bar goes first and the components
    // pane last.
    std::unique_ptr<CComponentsPane> components_;
    std::unique_ptr<CErrorsPane> errors_;
    std::unique_ptr<CTextPane> texts_;
    std::unique_ptr<CFootprintsPane> footprints_;
    std::unique_ptr<CLayersPane> layers_;
    std::unique_ptr<CNetsPane> nets_;
    std::unique_ptr<CObstaclesPane> obstacles_;
    std::unique_ptr<CPackagesPane> packages_;
    std::unique_ptr<CPadstacksPane> padstacks_;
    std::unique_ptr<CPropertiesBar> properties_;
    PropertiesBarWindow* propertiesWindow_ = nullptr;
    SpreadsheetWindow* componentsWindow_ = nullptr;
    SpreadsheetWindow* errorsWindow_ = nullptr;
    SpreadsheetWindow* textsWindow_ = nullptr;
    SpreadsheetWindow* footprintsWindow_ = nullptr;
    SpreadsheetWindow* layersWindow_ = nullptr;
    SpreadsheetWindow* netsWindow_ = nullptr;
    SpreadsheetWindow* obstaclesWindow_ = nullptr;
    SpreadsheetWindow* packagesWindow_ = nullptr;
    SpreadsheetWindow* padstacksWindow_ = nullptr;
};

} // namespace pcb::panes::wxui
