#pragma once
// The Navigation pane without its window: the tree of the open schematics ("Schematics", then
// each top-level schematic, its pages "Sheet <title>" or "Sheet <number>", and under each page
// the hierarchical block instances with the schematics they descend into), which page the
// active window shows, navigation to a page, and the availability of the page commands.

#include <memory>
#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class schematic;

enum class navKind : int { root = 0, schematic = 1, block = 2, page = 3 };

struct navNode {
    navKind kind = navKind::root;
    std::string name;
    std::string filePath;            // schematic: its file; page: its schematic's file
    CVschedDoc* document = nullptr;  // the open document the node belongs to
    int pageNumber = 0;              // page
    int partId = 0;                  // block: the block's part on its page
    std::vector<navNode> children;
};

// Command numbers of the page toolbar and the zoom buttons.
namespace navcmd {
inline constexpr int createPage = 4868;
inline constexpr int deletePage = 4869;
inline constexpr int copyPage = 4870;
inline constexpr int nextPage = 4866;
inline constexpr int previousPage = 4865;
inline constexpr int zoomIn = 1373;
inline constexpr int zoomOut = 1374;
} // namespace navcmd

// The page's item text: "Sheet <title>", or "Sheet <number>" without a title.
std::string pageItemText(const std::string& title, int number);

// The tree of the application's open documents. A block's schematic node holds the pages of the
// instance pushed into through that block while its document is open; instance documents
// stand nowhere else. A view whose schematic is already an ancestor on the path is left out.
navNode buildNavigationTree(const CVschedApp& app);

// The first page at or below a node, depth first; null when there is none.
const navNode* firstPageNode(const navNode& node);
// One step of the walk to a node, from the top-level schematic's window down: that window made
// the active one, a page shown in the active window, or the block with that part id on the
// shown page pushed into (its instance's window becomes the active one).
struct navStep {
    enum class kind { activate, showPage, push } what = kind::activate;
    CVschedDoc* document = nullptr; // activate
    int pageNumber = 0;             // showPage
    int partId = 0;                 // push
    bool operator==(const navStep&) const = default;
};
// The walk to a node of the tree: empty when the node is not in it or the path starts at no
// schematic. Selecting a block whose instance is not open ends with the push into it.
std::vector<navStep> navigationSteps(const navNode& root, const navNode& target);
// The node of the page a document shows, or null.
const navNode* findPageNode(const navNode& root, const CVschedDoc* document, int pageNumber);

// What the page commands read of the active window.
struct activePageFacts {
    bool schematicView = false; // the active view is a schematic view with an editing window
    bool hasSchematic = false;
    int pageNumber = 0;         // 0: no page shown
    int pageCount = 0;
};
bool navigationCommandEnabled(int command, const activePageFacts& facts);

} // namespace capture
