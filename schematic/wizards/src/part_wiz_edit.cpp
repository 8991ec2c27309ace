// The Part Wizard's body and rows: the shape, an imported part, copy and paste, moving rows
// within a side and to another side, and where the destination library is.
#include "capture/liblist.h"
#include "capture/symlib.h"
#include "capture/wizards/part_wiz_pins.h"
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wizard_shapes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace capture {

namespace {

std::string lowered(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty path, a folder and a path that cannot be examined all count as not there.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The tabs in their order and the side each shows.
constexpr int kTabSides[4] = {pinside::left, pinside::right, pinside::top, pinside::bottom};

} // namespace

// Fills `found` when a file exists, and otherwise only `proposal`, a path where the library could
// be made. The text is tried as it stands first, then its name is tried in each folder of the
// list, and the first hit wins.
partLibraryChoice resolvePartLibrary(const std::string& text, const std::string& folderList) {
    partLibraryChoice out;
    if (fileExists(text)) {
        out.found = text;
        return out;
    }
    std::string name = text;
    // "gates" becomes "gates.slb", while any text with a point in it is left alone.
    if (name.find('.') == std::string::npos)
        name += ".slb";
    // A text that names a folder names the file itself: searching it along the path would
    // join two folders.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        out.proposal = name;
        return out;
    }
    std::string last, user, library;
    size_t start = 0;
    // For "a;b" the start goes 0, 2, 4 and the loop ends as 4 is past the length 3. An empty list
    // gives one empty folder, which is skipped.
    while (start <= folderList.size()) {
        size_t end = folderList.find(';', start);
        if (end == std::string::npos)
            end = folderList.size();
        const std::string folder = folderList.substr(start, end - start);
        start = end + 1;
        if (folder.empty())
            continue;
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        if (fileExists(candidate)) {
            out.found = candidate;
            return out;
        }
        last = candidate;
        const std::string low = lowered(candidate);
        // The whole path is searched, file name included. A path with both words counts as "user",
        // and a later match replaces an earlier one.
        if (low.find("user") != std::string::npos)
            user = candidate;
        else if (low.find("library") != std::string::npos)
            library = candidate;
    }
    // A "user" path comes before a "library" path, and that before the last folder tried. With no
    // folders the proposal is empty.
    out.proposal = !user.empty() ? user : !library.empty() ? library : last;
    return out;
}

std::function<std::string()>& partWizardPaneLibrary() {
    static std::function<std::string()> selected;
    return selected;
}

// Only a file that exists is offered; a mere proposal is dropped and the result is then empty.
std::string partWizardProposedLibrary() {
    const std::string selected = partWizardPaneLibrary() ? partWizardPaneLibrary()() : std::string();
    return selected.empty() ? std::string() : resolvePartLibrary(selected, libraryPathList()).found;
}

// Shapes are loaded once; later calls return 0 at once. Until then shapeNames gives an empty list.
int partWizardPins::loadShapes() {
    return shapes_ ? 0 : loadWizardShapes(shapes_);
}

std::vector<std::string> partWizardPins::shapeNames() const {
    std::vector<std::string> out;
    if (shapes_)
        for (const nameRow& r : shapes_->listSymbolNames(0, false))
            out.push_back(r.name);
    return out;
}

bool partWizardPins::setShape(int shape, const std::string& shapeName) {
    // A new body: the pins go with the old one.
    state.symbol = std::make_unique<symdef>("");
    state.shape = shape;
    state.shapeName = shape == symshape::other ? shapeName : std::string();
    // This flag is what copying, moving rows and changing sides test before they touch the symbol.
    hasBody = applyWizardShape(*state.symbol, shape, shapes_.get(), shapeName);
    // A shape gives only graphics.
    (void)state.symbol->clearPins();
    state.changed();
    return hasBody;
}

// Replaces the symbol with a flattened copy, so the imported part itself is not edited. The shape
// name is cleared because this body was not chosen from the shapes.
void partWizardPins::importPart(const symdef& source) {
    state.symbol = std::make_unique<symdef>(source.name());
    state.symbol->assignFlattened(source);
    state.symbol->description = source.description;
    state.shape = symshape::other;
    state.shapeName.clear();
    hasBody = true;
    state.changed();
}

void partWizardPins::copyRows(int side, const std::vector<int>& rows) {
    if (!hasBody)
        return;
    // The old copy is given up here, even if none of the rows turns out valid; without a body it
    // is kept.
    copied.clear();
    const std::vector<pindef*> pins = sidePins(side);
    std::vector<int> ordered = rows;
    // Sorted so that a paste follows the order on the side, not the order in which the rows were
    // selected.
    std::sort(ordered.begin(), ordered.end());
    for (int r : ordered) {
        if (r < 0 || r >= static_cast<int>(pins.size()))
            continue;
        const pindef& p = *pins[static_cast<size_t>(r)];
        partPinCopy c;
        c.gap = state.isSpacePin(&p);
        c.number = p.getPinNumber() ? p.getPinNumber() : "";
        c.name = p.getName();
        c.shape = c.gap ? 'n' : p.getShape();
        c.erc = p.getErcType();
        c.hidden = p.hidden != 0;
        if (const attribute* net = state.symbol->findPinAttribute(p.getName()))
            c.globalNet = net->value();
        copied.push_back(std::move(c));
    }
}

int partWizardPins::pasteRows(int side, const std::vector<int>& selectedRows) {
    if (copied.empty())
        return 0;
    size_t after = std::string::npos;
    if (!selectedRows.empty())
        after =
            static_cast<size_t>(std::max(0, *std::max_element(selectedRows.begin(), selectedRows.end()) + 1));
    const std::vector<partPinCopy> list = copied; // the list stays for further pastes
    return addSequence(side, 0, &list, after);
}

std::vector<int> partWizardPins::moveRows(int side, const std::vector<int>& rows, bool up) {
    std::vector<pindef*> order = sidePins(side);
    const int n = static_cast<int>(order.size());
    std::vector<char> selected(static_cast<size_t>(n), 0);
    for (int r : rows)
        if (r >= 0 && r < n)
            selected[static_cast<size_t>(r)] = 1;
    if (!hasBody || n == 0)
        return rows;
    // Walking towards the moving direction's far edge: once an unselected row is passed,
    // every selected row changes places with its neighbour.
    bool passed = false;
    // Moving rows 2 and 3 of A B C D up: A and B are unselected, C changes with B, then D changes
    // with B, which gives A C D B and the rows 1 and 2. Selected rows already at the edge stay, as
    // no unselected row has been passed yet.
    for (int k = 0; k < n; ++k) {
        const int i = up ? k : n - 1 - k;
        const int j = up ? i - 1 : i + 1;
        if (!selected[static_cast<size_t>(i)]) {
            passed = true;
        } else if (passed) {
            std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
            // The marks travel with the pins, so the next step sees the right neighbour and the
            // result can be read from them.
            std::swap(selected[static_cast<size_t>(i)], selected[static_cast<size_t>(j)]);
        }
    }
    // The side's places in the symbol's array take the pins in the new order.
    pindefArray& all = state.symbol->pins;
    // Only the places held by this side are refilled, which leaves the pins of the other sides
    // where they are in the array.
    std::vector<size_t> slots;
    std::vector<std::unique_ptr<pindef>> taken;
    for (size_t i = 0; i < all.size(); ++i)
        if (symdef::pinSideIndex(all[i].get()) == side)
            slots.push_back(i);
    // Every pin is moved out before one is put back, because assigning to a place that still held
    // its pin would delete that pin. The refill below relies on sidePins naming the same pins as
    // `slots`, one for one.
    for (pindef* p : order)
        for (size_t s : slots)
            if (all[s] && all[s].get() == p)
                taken.push_back(std::move(all[s]));
    for (size_t i = 0; i < slots.size(); ++i)
        all[slots[i]] = std::move(taken[i]);
    placeSide(side);
    std::vector<int> now;
    for (int i = 0; i < n; ++i)
        if (selected[static_cast<size_t>(i)])
            now.push_back(i);
    return now;
}

int partWizardPins::moveToSide(int side, const std::vector<int>& rows, bool next,
                               std::vector<int>* movedRows) {
    int tab = 0;
    while (tab < 4 && kTabSides[tab] != side)
        ++tab;
    // Adding 3 modulo 4 is one step back, so the tabs form a ring: before left comes bottom (0 + 3
    // = 3), and after bottom comes left (4 % 4 = 0).
    const int target = kTabSides[(tab + (next ? 1 : 3)) % 4];
    if (!hasBody || tab == 4)
        return side;
    // The pointers are taken before the first removal, so the row numbers still fit while pins
    // leave the side.
    const std::vector<pindef*> pins = sidePins(side);
    std::vector<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    const int first = static_cast<int>(sidePins(target).size());
    int moved = 0;
    for (int r : ordered) {
        if (r < 0 || r >= static_cast<int>(pins.size()))
            continue;
        std::unique_ptr<pindef> pin = state.symbol->removePin(pins[static_cast<size_t>(r)]);
        if (!pin)
            continue;
        pindef& p = *pin;
        state.symbol->pins.push_back(std::move(pin));
        // Places count from 1 and rows from 0: with 3 pins on the target and 2 moved, the places
        // are 4 and 5 and the returned rows are 3 and 4.
        placePinOnSide(state, p, target, first + ++moved);
    }
    placeSide(side);
    placeSide(target);
    if (movedRows) {
        movedRows->clear();
        for (int i = 0; i < moved; ++i)
            movedRows->push_back(first + i);
    }
    return target;
}

// Names come library by library and are not made unique, so a part found in two libraries is
// listed twice.
std::vector<std::string> importablePartNames() {
    std::vector<std::string> out;
    for (const libraryRef& lib : symbolLibraryManager().snapshot())
        if (auto* symbols = dynamic_cast<symlib*>(lib.get()))
            for (const nameRow& r : symbols->listSymbolNames(0, false))
                out.push_back(r.name);
    return out;
}

importPartChooser& partWizardImportChooser() {
    static importPartChooser chooser;
    return chooser;
}

const symdef* findImportablePart(const std::string& name) {
    return name.empty() ? nullptr : symbolLibraryManager().findDefinition(name.c_str(), true);
}

// Gives -1 until `createdIn` holds the library's path, as the package file is placed beside it.
// Space pins only keep gaps between rows, so they are left out of the pin names.
int partWizardPins::startPackageDefinition(const std::string& name) {
    if (createdIn.empty())
        return -1;
    std::vector<std::string> pinNames;
    for (const auto& p : state.symbol->pins)
        if (!state.isSpacePin(p.get()))
            pinNames.push_back(p->getName());
    std::filesystem::path companion(createdIn);
    companion.replace_extension(".plb");
    return runPackageWizardFor(name, pinNames, companion.string());
}

} // namespace capture
