/*
 * Builds schematics in memory, so that netlist code can walk them without real files. The design
 * owns files by path and the opened child schematics; a file holds pages, and a page owns its
 * items and the junctions between them. A test adds files and pages, places items and joins them,
 * after which a schematic hands out pages through load and unload and opens children from the same
 * design. Loads, opens and junctions can be set to give failing results. Pages count from 1.
 */
#include "netlist_fixture.h"

#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_status.h"

namespace capture::fixture {

std::string memItem::view(const std::string& name) const {
    auto it = views.find(name);
    return it == views.end() ? std::string() : it->second;
}

// Setting a name again replaces its value instead of adding a second entry. Returning the item
// lets calls be chained.
memItem& memItem::attr(const std::string& name, const std::string& value) {
    for (sourceAttr& a : attrs)
        if (sameName(a.name, name)) {
            a.value = value;
            return *this;
        }
    attrs.push_back({name, value, true, false});
    return *this;
}

int memItem::markerType() const {
    const sourceAttr* t = findAttribute("MARKERTYPE");
    // A marker without the attribute has type 0; text that does not start with a number makes stoi
    // throw.
    return t ? std::stoi(t->value) : 0;
}

std::string memItem::probeText(const std::string& pathText) const {
    const sourceAttr* node = findAttribute("NODE");
    // The path is put directly before the node, so it must bring its own separator: "X1." and OUT
    // give V(X1.OUT).
    return "V(" + pathText + (node ? node->value : std::string()) + ")";
}

// Returns 1 and fills in the opposite end when one end matches, 0 when neither does, and -1 when a
// matching end belongs to a junction marked corrupt. The other end is left untouched unless the
// result is 1. A member of -1 on either side matches any member, but item and pin must be equal.
// End a is tried first, so it wins if both match.
int memJunction::findConnection(const sourceEnd& from, sourceEnd& other) const {
    auto matches = [&](const sourceEnd& e) {
        return e.item == from.item && e.pin == from.pin &&
               (from.member == -1 || e.member == -1 || e.member == from.member);
    };
    if (matches(a)) {
        if (corrupt)
            return -1;
        other = b;
        return 1;
    }
    if (matches(b)) {
        if (corrupt)
            return -1;
        other = a;
        return 1;
    }
    return 0;
}

memItem& memPage::add(sourceRole role, char type) {
    auto item = std::make_unique<memItem>();
    item->itemId = nextId_++;
    item->itemRole = role;
    item->type = type;
    // The x position follows from the id, so the item with id 3 sits at 300, 100 and items of one
    // page do not overlap.
    item->px = item->itemId * 100;
    item->py = 100;
    // The list holds pointers, so the references returned here stay good as more items are added.
    items.push_back(std::move(item));
    return *items.back();
}

memItem& memPage::part(const std::string& refdes, const std::vector<std::string>& pins, char type) {
    memItem& it = add(sourceRole::part, type);
    if (!refdes.empty())
        it.attr("REFDES", refdes);
    int number = 1;
    for (const std::string& p : pins) {
        sourcePin pin;
        pin.name = p;
        // Numbers start at 1, and the increment here also moves the position below: the first pin
        // is number 1 but lies 20 under the item's origin.
        pin.number = std::to_string(number++);
        pin.x = it.px;
        pin.y = it.py + number * 10;
        it.pinList.push_back(pin);
    }
    partItems.push_back(&it);
    return it;
}

memItem& memPage::block(const std::string& refdes, const std::string& file, const std::vector<std::string>& pins) {
    memItem& it = part(refdes, pins);
    it.views["SCHEMATIC"] = file;
    return it;
}

memItem& memPage::port(char kind, const std::string& label, char pinErc) {
    memItem& it = add(sourceRole::port, kind);
    if (!label.empty())
        it.attr("LABEL", label);
    sourcePin pin;
    pin.name = "P";
    pin.erc = pinErc;
    it.pinList.push_back(pin);
    portItems.push_back(&it);
    return it;
}

memItem& memPage::marker(const std::string& node, int type) {
    memItem& it = add(sourceRole::other, 'm');
    it.attr("NODE", node);
    it.attr("MARKERTYPE", std::to_string(type));
    markerItems.push_back(&it);
    return it;
}

memItem& memPage::wire(const std::string& label) {
    memItem& it = add(sourceRole::wire, 'w');
    if (!label.empty())
        it.attr("LABEL", label);
    return it;
}

memItem& memPage::bus(const std::string& label) {
    memItem& it = add(sourceRole::bus, 'b');
    if (!label.empty())
        it.attr("LABEL", label);
    return it;
}

memJunction& memPage::join(memItem& x, int xPin, memItem& y, int yPin, int xMember, int yMember) {
    auto j = std::make_unique<memJunction>();
    j->a = {&x, xPin, xMember};
    j->b = {&y, yPin, yMember};
    // Both items refer to the junction while the page owns it, so the items must not be used for
    // tracing after their page is gone.
    x.attached.push_back(j.get());
    y.attached.push_back(j.get());
    junctionList.push_back(std::move(j));
    return *junctionList.back();
}

memItem& memPage::connect(memItem& x, int xPin, memItem& y, int yPin, const std::string& label) {
    memItem& w = wire(label);
    // A wire's ends use pin -1. Since findConnection compares pins exactly, a search that starts
    // from the wire must pass -1 too.
    join(x, xPin, w, -1);
    join(w, -1, y, yPin);
    return w;
}

// The three lists run in parallel, with page n at index n - 1 in each. A new page starts as
// loaded, with a load result of 0.
memPage& memFile::addPage() {
    pages.push_back(std::make_unique<memPage>());
    loaded.push_back(true);
    loadResults.push_back(0);
    return *pages.back();
}

std::string memSchematic::fileName() const {
    size_t slash = filePath.find_last_of("/\\");
    return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

// Never loads anything: a page that has been unloaded gives null until loadPage is called for it.
sourcePage* memSchematic::pageInMemory(int n) {
    if (n < 1 || n > pageCount() || !file->loaded[static_cast<size_t>(n - 1)])
        return nullptr;
    return file->pages[static_cast<size_t>(n - 1)].get();
}

int memSchematic::loadPage(int n, sourcePage** out) {
    *out = nullptr;
    if (n < 1 || n > pageCount())
        return nlcode::invalidPage;
    // A page whose load ended in warnings is still handed out along with that code; any other
    // nonzero result leaves the page unloaded and the output null.
    int r = file->loadResults[static_cast<size_t>(n - 1)];
    if (r != 0 && r != nlcode::loadWarnings)
        return r;
    file->loaded[static_cast<size_t>(n - 1)] = true;
    *out = file->pages[static_cast<size_t>(n - 1)].get();
    return r;
}

// Only the flag is cleared. The page and its items stay in the file, so references held by a test
// remain usable.
void memSchematic::unloadPage(int n) {
    if (n >= 1 && n <= pageCount())
        file->loaded[static_cast<size_t>(n - 1)] = false;
}

bool memSchematic::fileExists(const std::string& p) const { return design->files.count(p) != 0; }

int memSchematic::openChild(const std::string& childFile, const std::string& instancePath,
                            const std::string& level, sourceSchematic** out) {
    *out = nullptr;
    auto it = design->files.find(childFile);
    if (it == design->files.end())
        return nlcode::noSubschematic;
    auto child = std::make_unique<memSchematic>();
    child->design = design;
    child->file = &it->second;
    child->filePath = childFile;
    child->rootSchematic = rootSchematic;
    // Each level adds its name and a dot to the parent's path, so X2 opened below "X1." gets
    // "X1.X2.".
    child->hierText = hierText + level + ".";
    child->instanceText = instancePath;
    child->locationText = "\"" + childFile + "\" " + instancePath;
    *out = child.get();
    design->children_.push_back(std::move(child));
    ++design->openCount;
    // The child is already stored and counted when this result is returned, so even with a failing
    // openResult the caller receives a child that has to be released.
    return design->openResult;
}

// Destroys the child, so its pointer is dead afterwards. The count drops even if no child matches;
// call it once for each one opened. Grandchildren sit in the same flat list of the design and need
// their own release.
void memSchematic::releaseChild(sourceSchematic* child) {
    --design->openCount;
    std::erase_if(design->children_, [&](const std::unique_ptr<memSchematic>& c) { return c.get() == child; });
}

// The first path added becomes the root schematic's file. Adding a path again returns the existing
// file.
memFile& memDesign::addFile(const std::string& path) {
    if (rootPath_.empty())
        rootPath_ = path;
    return files[path];
}

memSchematic& memDesign::root() {
    // Made on the first call and kept, so at least one file must have been added by then.
    if (!root_) {
        root_ = std::make_unique<memSchematic>();
        root_->design = this;
        root_->file = &files[rootPath_];
        root_->filePath = rootPath_;
        root_->rootSchematic = root_.get();
    }
    return *root_;
}

} // namespace capture::fixture
