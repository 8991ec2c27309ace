#pragma once
// CPartsPane: the Parts pane's window over partsPaneModel. The library toolbar above the
// library list, the part toolbar (Place Part at its right end) above the part list, the
// preview at the lower left with the footprint list beside it, the description under them,
// the progress bar and Cancel at the bottom. The search's messages come back through CallAfter
// on the window's thread; a double-click on a part or a click on the preview places it.

#include "capture/panes/parts_pane.h"
#include "capture/panes/wx/preview_window.h"

#include <wx/panel.h>

#include <functional>
#include <map>
#include <memory>

class wxButton;
class wxDataViewCtrl;
class wxGauge;
class wxListBox;
class wxStaticText;

namespace capture {

class CMainFrame;
class partListModel;

class CPartsPane : public wxPanel, public partsPaneHost, public CPartPreviewClickHandler {
public:
    CPartsPane(wxWindow* parent, CMainFrame& frame);
    ~CPartsPane() override;

    partsPaneModel& model() { return *model_; }
    // Runs a toolbar command the way a click does; false when it is not available.
    bool runCommand(int command);
    wxListBox& libraryList() { return *libraries_; }
    wxDataViewCtrl& partList() { return *parts_; }
    wxListBox& footprintList() { return *footprints_; }
    CPreviewWnd& preview() { return *preview_; }
    wxButton* commandButton(int command) const;
    // The model again on the widgets.
    void fromLogic();

    // ---- partsPaneHost ----
    partSearchPoster searchPoster() override;
    activeViewKind activeView() override;
    std::string chooseLibraryFile(const std::string& title) override;
    bool placePart(const std::string& libraryFile, const std::string& name) override;
    void reloadOpenSchematics() override { rereadSchematics({}); }
    void rereadSchematics(const std::string& libraryPath) override;
    void changed() override;
    symEditor* partEditor() override;
    bool libraryOptions() override;
    std::vector<std::string> recentPartNames() override;
    // ---- CPartPreviewClickHandler ----
    int onPreviewClick() override;

private:
    // The frame's refresh: a changed set of libraries, or another view served (a schematic
    // window, the part editor, none), lists anew; the tools follow the view they serve.
    void follow();
    // What the pane follows of the program: the open libraries, the view it serves and, for a
    // part editor, the library that editor has open.
    std::string librariesSignature();

    CMainFrame* frame_;
    std::unique_ptr<partsPaneModel> model_;
    wxListBox* libraries_ = nullptr;
    wxDataViewCtrl* parts_ = nullptr;
    partListModel* partModel_ = nullptr;
    wxListBox* footprints_ = nullptr;
    CPreviewWnd* preview_ = nullptr;
    uint64_t shownPreview_ = ~uint64_t{0}; // the model's preview stamp the preview draws
    wxStaticText* description_ = nullptr;
    wxGauge* progress_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::map<int, wxButton*> buttons_;
    std::string seen_;
    bool syncing_ = false;
    bool alive_ = true;
};

// Makes the Parts and Navigation panes and docks them at the frame's left edge.
void installPanes(CMainFrame& frame);

} // namespace capture
