#pragma once
// "Options": the schematic program's preferences in one modal dialog of eight tabbed pages
// (Grid, Wires, Pan and Zoom, Graphics Formatting, Text Formatting, Drawing, Libraries, Editor).
// Every page loads its values when the dialog opens, even pages never shown, so OK and Apply
// store all eight: first every page validates (the first refusal stops, nothing stored), then
// every page stores, then the program is told to refresh. Cancel undoes nothing Apply stored.
//
// The dialog is a legacy dialog (its state in the control store), so it runs headless through
// the scripted host and as a window through the toolkit host. What it needs of the program
// (the editor that was active, redraws, the autosave timer, library reloads) comes through
// `optionsContext` and `optionsHost`.

#include "capture/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace capture {

class schematic;
class page;
class cfgint;
class cfgbool;

namespace optid {
inline constexpr int apply = 1131;
inline constexpr int tabs = 1120; // the page area: one tab per page
} // namespace optid

// Indexes of the pages, the values of `initialPage`.
namespace optpage {
inline constexpr int grid = 0, wires = 1, panAndZoom = 2, graphicsFormatting = 3, textFormatting = 4,
                     drawing = 5, libraries = 6, editor = 7;
inline constexpr int count = 8;
} // namespace optpage

enum class optionsEditor { none, schematic, partEditor };

// What the dialog learns of the active view when it opens (sampled once).
struct optionsContext {
    optionsEditor editor = optionsEditor::none;
    // The current editing window shows millimetres.
    bool metric = false;
    // The schematic editor's schematic shown, its top-level schematic and the page shown.
    schematic* design = nullptr;
    schematic* top = nullptr;
    page* currentPage = nullptr;
    // The part editor state's snap switches (used only with the part editor).
    int partStayOnGrid = 1;
    int partTextStayOnGrid = 1;
    int partSnapToPin = 1;
};

// What the dialog asks of the program. The defaults do nothing (a batch run).
class optionsHost {
public:
    virtual ~optionsHost() = default;
    // The active window re-applies its page size and grid and redraws.
    virtual void refreshCurrentWindow() {}
    virtual void refreshDisplayPane() {}
    // The parts pane drops its selection and preview and reloads its libraries.
    virtual void reloadPartsPane() {}
    // The configured part libraries changed: load them again and refresh the open schematics.
    virtual void reloadPartLibraries() {}
    // The page being edited takes a sheet size: its code, and the width and height in the
    // size's own units; the title block keeps to the page's corner.
    virtual void applyPageSize(int /*code*/, int /*width*/, int /*height*/) {}
    // The title block symbol to place on new pages, chosen from the libraries (nothing: none);
    // by default through the chooser the program installed.
    virtual std::string chooseTitleBlockSymbol();
};

// The Drawing page's Browse chooser the program installs (the Place Part dialog): the part
// chosen, empty when cancelled. Without one Browse chooses nothing.
std::function<std::string()>& titleBlockSymbolChooser();

class COptionsDlg;

// The common base of the pages. A page adds its controls to the dialog's template (on its tab),
// loads them in `onInit`, and stores, validates and cancels when the dialog asks.
class COptionsDlgBasePage {
public:
    virtual ~COptionsDlgBasePage() = default;
    virtual const char* caption() const = 0;
    virtual void addControls(std::vector<controlDef>& out) const = 0;
    // Loads the page's values; runs once, when the dialog opens.
    virtual int onInit() { return 1; }
    // A control of the page reported; 1 when the page handled it.
    virtual int onCommand(int /*id*/, int /*code*/) { return 0; }
    virtual void onSetActive() {}
    virtual void onKillActive() {}
    // Writes the page back; may set `warnMonochrome` (never clears it). 1 when stored.
    virtual int storeSettings(int& warnMonochrome) = 0;
    virtual int cancelSettings() { return 1; }
    virtual int validateSettings() { return 1; }

    // The base initialisation: which editor was active, then `initialised`.
    void initBase(COptionsDlg& dialog);
    void setOptionsDialog(COptionsDlg* dialog) { optionsDialog = dialog; }

    int initialised = 0;
    COptionsDlg* optionsDialog = nullptr;
    bool partEditor = false;
    bool schematicEditor = false;

protected:
    dialog& dlg() const;
    const optionsContext& context() const;
    optionsHost& host() const;
};

class COptionsDlg : public dlgMgr {
public:
    COptionsDlg(int initialPage, const optionsContext& context, optionsHost* host = nullptr);
    ~COptionsDlg() override;

    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // Validates, stores and refreshes (OK and Apply); 1 when every page stored.
    int applyPages();
    // Makes a page the one shown (its tab selected), as a click on its tab does.
    void activatePage(int index);
    int activePage() const { return active_; }
    COptionsDlgBasePage& pageAt(int index) { return *pages_[static_cast<size_t>(index)]; }

    int initialPage;
    // The GRID layer's colour while the dialog is open (-1: none), shared by the Grid page's
    // and the Graphics Formatting page's pickers.
    int32_t gridColour;
    const optionsContext context;
    optionsHost& host() { return *host_; }

private:
    // Cancel, Esc and the close box: every page agrees, then the dialog closes.
    int cancel();
    std::array<std::unique_ptr<COptionsDlgBasePage>, optpage::count> pages_;
    optionsHost defaultHost_;
    optionsHost* host_;
    int active_ = -1;
};

// Runs the dialog modally on a page through the current dialog host.
int runOptionsDialog(int initialPage, const optionsContext& context, optionsHost* host = nullptr);

// The rule of the options pages for changing a configuration item: a number is set (and marked
// modified) only when it differs; a yes/no item has its modified mark flipped, so a value
// switched back to what the file holds is not written.
void storeOption(cfgint& item, int value);
void storeOption(cfgbool& item, int value);


// String 61459, shown once per apply when a page leaves a printed outline white.
const char* monochromeWarningText();

} // namespace capture
