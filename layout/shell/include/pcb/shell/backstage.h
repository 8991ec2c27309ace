#pragma once
// The backstage view that the ribbon's File button opens: commands (Save, Save As, Open, Close,
// Print, Exit) and pages (Recent, New, Import, Export, Help). The New, Import and Export pages
// are galleries of large icons in captioned groups; choosing an item closes the backstage and
// posts the item's message to the main frame (a new design from a technology template, the
// new-board wizard, or a command). The Recent page lists the recent designs; the Help page
// offers the help documents and the update check and shows the program's version. The Export
// page is there only when the program started with DebugExport.

#include <string>
#include <vector>

namespace pcb {

enum class BackstagePage { Recent, New, Import, Export, Help };

struct BackstageItem {
    bool page = false;
    int id = 0;            // a command's id
    BackstagePage which{}; // a page's kind
    std::string label;     // as stored: text, newline, key tip
    int picture = -1;      // commands: square of the backstage strip (resource 264)
};

// The items top to bottom; Export only with `debugExport`.
std::vector<BackstageItem> backstageItems(bool debugExport);

// What choosing a gallery item posts to the main frame.
struct BackstageAction {
    enum Kind { NewDocument, Command } kind = Command;
    int wParam = 0;  // NewDocument: the template kind (0 with the wizard); Command: the command id
    long lParam = 0; // NewDocument: 0 a template, 1 the new-board wizard
};

struct GalleryGroup {
    std::string caption;
    std::vector<std::string> items;
};

// The galleries of the New, Import and Export pages; empty for the others.
std::vector<GalleryGroup> backstageGallery(BackstagePage page);
// The page's title ("Select Technology File" on the New page).
std::string backstageTitle(BackstagePage page);
// The action of a gallery item by its number across the page's groups; a number outside the
// gallery gives the page's fall-back (the wizard, Load, Export DXF).
BackstageAction backstageGalleryAction(BackstagePage page, int item);

// The Help page's texts.
struct BackstageHelpLine {
    int button = 0; // 2708 help, 2711 getting started, 2710 check for updates
    std::string title, description;
};
std::vector<BackstageHelpLine> backstageHelpLines();
// "Version 1.1.0.56" from the program's version block.
std::string backstageVersionLine();
std::string backstageNoticeLine();

// The backstage's state: open or closed, the page shown.
class Backstage {
public:
    explicit Backstage(bool debugExport = false) : items_(backstageItems(debugExport)) {}
    const std::vector<BackstageItem>& items() const { return items_; }
    bool isOpen() const { return open_; }
    BackstagePage page() const { return page_; }
    // The page number (0-based among the pages) the view opens on: the New page (1) while the
    // New command opens it, else the first page.
    int initialPage() const { return newPanel_ ? 1 : 0; }
    // Opens the view on its initial page.
    void open();
    // Opens it on the New page (the New command, Ctrl+N).
    void openOnNewPage();
    void close() { open_ = false; }
    // Shows a page (refused when the page is not among the items, as Export without DebugExport).
    bool showPage(BackstagePage page);
    // The pages in item order.
    std::vector<BackstagePage> pages() const;

private:
    std::vector<BackstageItem> items_;
    bool open_ = false;
    bool newPanel_ = false;
    BackstagePage page_ = BackstagePage::Recent;
};

} // namespace pcb
