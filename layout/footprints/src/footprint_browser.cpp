/*
 * Lets a user pick a footprint from the open design or from bound library files and see it before
 * taking it. Entry 0 of entries_ stands for the design and the later entries are library paths;
 * scan collects names from the chosen entries, preview copies one footprint into a database of its
 * own, and ok passes that database to the accept callback. The boarddb calls work on the active
 * database, so the code switches it often and sets it back to the preview or the design. Run init
 * first: it records the design's handle and fills the entry list.
 */
#include "pcb/footprints/footprint_browser.h"

#include "pcb/footprints/text_helpers.h"
#include "pcb/drill_layer.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include "platform/ini_file.h"
#include "platform/profile.h"

#include <algorithm>
#include <climits>

namespace pcb::fp {

using namespace boarddb;

namespace {

constexpr char localEntry[] = "Local";

// The 64-bit inputs are clamped before they are narrowed, so a point out of range sticks to the
// limit instead of wrapping round. The first point replaces the box, whatever it held, and sets
// any to record that.
void grow(Box& b, bool& any, int64_t x, int64_t y) {
    const int32_t cx = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    const int32_t cy = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    if (!any) {
        b = {cx, cy, cx, cy};
        any = true;
        return;
    }
    b.minX = std::min(b.minX, cx);
    b.minY = std::min(b.minY, cy);
    b.maxX = std::max(b.maxX, cx);
    b.maxY = std::max(b.maxY, cy);
}

// Deletion works on the active database, so the handle is made active first. A handle of 0 means
// there is nothing to delete, and 0 for then leaves the next active database to the caller.
void dropDatabase(uint8_t handle, uint8_t then) {
    if (handle) {
        SetActiveDatabase(handle);
        DeleteActiveDatabase();
    }
    if (then)
        SetActiveDatabase(then);
}

} // namespace

// Reads the active database. Pads count by their centres and texts by their anchor points, without
// their sizes; footprintPads adds a margin for the copper.
Box footprintExtents(int32_t footprint) {
    Box b;
    bool any = false;
    // The origin belongs to the box: pads from x = 100 to x = 300 give minX 0 and maxX 300.
    grow(b, any, 0, 0);
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(footprint, sym.data());
    for (int32_t i = 0, n = getField(sym.data(), SymRec::padCount); i < n; ++i) {
        const uint8_t* pad = element(sym.data(), SymRec::pads, i);
        grow(b, any, getField(pad, SymPad::x), getField(pad, SymPad::y));
    }
    // Obstacles and texts name their owner, so the whole tables are walked, from id 1 on, to find
    // those of this footprint.
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> obs(ObsRec::bufferSize), text(TextRec::size);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, obs.data());
        if (getField(obs.data(), ObsRec::owner) != footprint)
            continue;
        // The cap keeps the index below maxCorners even when the stored count is larger.
        for (int32_t c = 0,
                     n = std::min<int32_t>(getField(obs.data(), ObsRec::cornerCount), ObsRec::maxCorners);
             c < n; ++c) {
            const uint8_t* corner = element(obs.data(), ObsRec::corners, c);
            grow(b, any, getField(corner, ObsCorner::x), getField(corner, ObsCorner::y));
        }
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, text.data());
        if (getField(text.data(), TextRec::owner) == footprint)
            grow(b, any, getField(text.data(), TextRec::x), getField(text.data(), TextRec::y));
    }
    return b;
}

namespace {

// The pad of a padstack on the top layer, as the preview draws it.
ArrayPadDef topPad(int32_t padstack) {
    ArrayPadDef def;
    // An id of 0 or less means no padstack, and the default definition is returned without a read.
    if (padstack <= 0)
        return def;
    std::vector<uint8_t> record(ThruRec::size);
    ThruGet(padstack, record.data());
    const uint8_t* pad = element(record.data(), ThruRec::pads, 1);
    def.shape = getField(pad, ThruPad::shape);
    def.xExtent[0] = getField(pad, ThruPad::extent(0));
    def.yExtent[0] = getField(pad, ThruPad::extent(1));
    def.xExtent[1] = getField(pad, ThruPad::extent(2));
    def.yExtent[1] = getField(pad, ThruPad::extent(3));
    const PadstackHole hole = PadstackDrill(record.data());
    def.drill[0] = hole.left;
    def.drill[1] = hole.right;
    return def;
}

} // namespace

PadArrayLayout footprintPads(int32_t footprint) {
    PadArrayLayout layout;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(footprint, sym.data());
    int32_t reach = 0;
    for (int32_t i = 0, n = getField(sym.data(), SymRec::padCount); i < n; ++i) {
        const uint8_t* pad = element(sym.data(), SymRec::pads, i);
        PadLocation p;
        p.x = getField(pad, SymPad::x);
        p.y = getField(pad, SymPad::y);
        p.name = NameStr(getField(pad, SymPad::pinName));
        layout.pads.push_back(std::move(p));
        // Shapes are read from the first two pads alone: the first gives the pin 1 pad, the second
        // the default pad for the rest.
        if (i < 2) {
            ArrayPadDef& def = i == 0 ? layout.pin1Pad : layout.defaultPad;
            def = topPad(getField(pad, SymPad::padstack));
            // A footprint with a single pad shows the same shape for both; a second pad overwrites
            // this.
            if (i == 0)
                layout.defaultPad = def;
            reach = std::max({reach, def.xExtent[0], def.xExtent[1], def.yExtent[0], def.yExtent[1]});
        }
    }
    // The pads' copper lies inside the frame too.
    Box& b = layout.bounds = footprintExtents(footprint);
    // The frame widens on all four sides by the largest extent of those two pads: 0 to 300 with a
    // reach of 40 becomes -40 to 340.
    b.minX -= reach;
    b.minY -= reach;
    b.maxX += reach;
    b.maxY += reach;
    // The sum is made in 64 bits because two large coordinates could overflow 32. For -40 and 340
    // the centre is 150.
    layout.centreX = int32_t((int64_t(b.minX) + b.maxX) / 2);
    layout.centreY = int32_t((int64_t(b.minY) + b.maxY) / 2);
    return layout;
}

FootprintBrowser::FootprintBrowser(LibraryUi& ui, AcceptFootprint accept, std::string preset)
    : ui_(ui), accept_(std::move(accept)), name_(std::move(preset)) {}

FootprintBrowser::~FootprintBrowser() {
    cancel();
}

// Needs the "Local" entry at the front, as reload leaves it, and skips it.
std::vector<std::string> FootprintBrowser::libraryPaths() const {
    return std::vector<std::string>(entries_.begin() + 1, entries_.end());
}

void FootprintBrowser::reload() {
    // The session reads the same section by the same rules; only "Local" is added here.
    struct Quiet : LibraryUi {
        // Messages are swallowed and questions answered with no, so a refresh opens no dialog.
        void info(const std::string&) override {}
        bool askYesNo(const std::string&) override { return false; }
    } quiet;
    LibrarySession list(quiet, [](const std::string&) { return std::string(); });
    list.loadList();
    entries_ = {localEntry};
    // "Local" takes one of the maxBoundLibraries places; paths that find no place are left out
    // silently.
    for (const std::string& p : list.libraries())
        if (static_cast<int>(entries_.size()) < maxBoundLibraries)
            entries_.push_back(p);
}

// Must be called while the design is the active database, since its handle is taken from there.
void FootprintBrowser::init() {
    design_ = GetActiveDatabase();
    reload();
    scan({0});
    // The preset works as a prefix without regard to case: "dip" previews the first sorted name
    // that starts with "DIP". An empty preset previews nothing.
    const auto found = std::find_if(names_.begin(), names_.end(), [&](const FootprintEntry& e) {
        return !name_.empty() && e.name.size() >= name_.size() &&
               platform::equalsNoCase(e.name.substr(0, name_.size()), name_);
    });
    if (found != names_.end())
        preview(0, found->name);
}

// Returns how many libraries were added. Those already bound are reported and skipped, and if the
// rest do not all fit, none is added.
int FootprintBrowser::addLibraries(const std::vector<std::string>& chosen) {
    std::vector<std::string> fresh;
    for (const std::string& p : chosen) {
        const bool bound = std::any_of(entries_.begin() + 1, entries_.end(),
                                       [&](auto& e) { return platform::equalsNoCase(e, p); });
        if (bound)
            ui_.info("Library '" + p + "' is already bound to session.");
        else
            fresh.push_back(p);
    }
    if (fresh.empty())
        return 0;
    const size_t total = entries_.size() + fresh.size();
    if (total > static_cast<size_t>(maxBoundLibraries)) {
        ui_.info("A maximum of 250 libraries is allowed.\nAdding " + std::to_string(fresh.size()) +
                 " more will exceed the limit by " + std::to_string(total - maxBoundLibraries) + ".");
        return 0;
    }
    std::vector<std::string> paths = fresh;
    const std::vector<std::string> old = libraryPaths();
    paths.insert(paths.end(), old.begin(), old.end());
    if (const auto ini = programIniPath())
        platform::profile::update(*ini, [&](platform::IniFile& f) {
            // The old keys are removed and then set again behind the fresh ones, the same order
            // that entries_ takes below.
            for (const std::string& p : old)
                f.removeKey("LIBRARY", p);
            for (const std::string& p : paths)
                f.set("LIBRARY", p, p);
            return true;
        });
    entries_ = {localEntry};
    entries_.insert(entries_.end(), paths.begin(), paths.end());
    return static_cast<int>(fresh.size());
}

// Returns the index of the library, old or new. As 0 is the index of "Local", it serves here as
// the sign that the list is full. A new path goes to the end, so existing indexes keep their
// meaning.
int FootprintBrowser::bindLibrary(const std::string& path) {
    for (size_t i = 1; i < entries_.size(); ++i)
        if (platform::equalsNoCase(entries_[i], path))
            return static_cast<int>(i);
    if (static_cast<int>(entries_.size()) >= maxBoundLibraries) {
        ui_.info("A maximum of 250 libraries is allowed");
        return 0;
    }
    if (const auto ini = programIniPath())
        platform::profile::write(*ini, "LIBRARY", path, path);
    entries_.push_back(path);
    return static_cast<int>(entries_.size()) - 1;
}

bool FootprintBrowser::removeLibraries(const std::vector<int>& selected) {
    std::vector<int> chosen;
    // Index 0 is dropped here, so "Local" can't be removed.
    for (int i : selected)
        if (i >= 1 && i < static_cast<int>(entries_.size()))
            chosen.push_back(i);
    if (chosen.empty()) {
        ui_.info("You must first select a library.");
        return false;
    }
    std::string question = "Are you sure you want to remove the following libraries?\n";
    for (int i : chosen)
        question += entries_[static_cast<size_t>(i)] + "\n";
    if (!ui_.askYesNo(question))
        return false;
    // Indexes shift when the list is read again, so the current library is remembered by its path.
    const std::string currentPath = current_ > 0 ? entries_[static_cast<size_t>(current_)] : "";
    if (const auto ini = programIniPath())
        platform::profile::update(*ini, [&](platform::IniFile& f) {
            for (int i : chosen) {
                const std::string& p = entries_[static_cast<size_t>(i)];
                // A library may be listed under its bare name or its full path, so "libs/dip.llb"
                // removes both the key "dip" and the path itself. The paths come from entries_, so
                // this must run before reload.
                f.removeKey("LIBRARY", std::filesystem::path(p).stem().string());
                f.removeKey("LIBRARY", p);
            }
            return true;
        });
    reload();
    // The design stays current. A library becomes -1 unless its path is found again, and ok then
    // refuses even though a preview still exists.
    current_ = current_ == 0 ? 0 : -1;
    for (size_t i = 1; i < entries_.size(); ++i)
        if (platform::equalsNoCase(entries_[i], currentPath))
            current_ = static_cast<int>(i);
    return true;
}

void FootprintBrowser::scan(const std::vector<int>& selected) {
    names_.clear();
    std::vector<int> order = selected;
    // With the entries in rising order, the stable sort below lists equal names from the design
    // first, then by library index.
    std::sort(order.begin(), order.end());
    for (int i : order) {
        if (i < 0 || i >= static_cast<int>(entries_.size()))
            continue;
        if (i == 0) {
            SetActiveDatabase(design_);
            DbRec h{};
            DbGet(&h);
            std::vector<uint8_t> head(SymRec::bufferSize);
            for (int32_t id = 1; id <= h.footprintCount; ++id) {
                SymGetHeader(id, head.data());
                // Free vias and temporary footprints share the table with real ones and are not
                // offered.
                if (!(getField(head.data(), SymRec::flags) & (SymFlagFreeVia | SymFlagTemporary)))
                    names_.push_back({NameStr(getField(head.data(), SymRec::name)), 0});
            }
        } else if (const auto names = libraryFootprintNames(entries_[static_cast<size_t>(i)])) {
            // A library whose names can't be read adds nothing and raises no message.
            for (const std::string& n : *names)
                names_.push_back({n, i});
        }
    }
    std::stable_sort(names_.begin(), names_.end(), [](const FootprintEntry& a, const FootprintEntry& b) {
        return upperCase(a.name) < upperCase(b.name);
    });
    SetActiveDatabase(preview_ ? preview_ : design_);
}

// On failure the previous preview, its name and its entry stay as they were.
bool FootprintBrowser::preview(int entry, const std::string& name) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size()))
        return false;
    // Each preview gets a name of its own: the previous one stays until the new one is made.
    const std::string dbName = "footprint preview " + std::to_string(++previews_);
    uint8_t loaded = 0;
    if (entry == 0) {
        SetActiveDatabase(design_);
        if (const int32_t id = SymFind(name.c_str()); id > 0)
            loaded = copyFootprintIntoNewDatabase(design_, id, dbName.c_str());
    } else if (const uint8_t scratch =
                   DbLoadSymToNewDatabase(name.c_str(), entries_[static_cast<size_t>(entry)].c_str())) {
        // The library footprint is loaded into a scratch database, where it has id 1, copied from
        // there, and the scratch database is deleted whether or not the copy worked.
        loaded = copyFootprintIntoNewDatabase(scratch, 1, dbName.c_str());
        dropDatabase(scratch, 0);
    }
    if (loaded == 0) {
        ui_.info("Failed to load footprint.");
        SetActiveDatabase(preview_ ? preview_ : design_);
        return false;
    }
    // The old preview goes only now that the new one has loaded.
    dropDatabase(preview_, 0);
    preview_ = loaded;
    SetActiveDatabase(preview_);
    extents_ = footprintExtents(1);
    current_ = entry;
    name_ = name;
    return true;
}

bool FootprintBrowser::ok() {
    if (current_ < 0 || !preview_) {
        ui_.info("No footprint selected.");
        return false;
    }
    // A refusal keeps the preview, so another choice can follow. After acceptance cancel deletes
    // the database, so the callback must copy what it needs before it returns.
    if (!accept_(preview_, current_ == 0))
        return false;
    cancel();
    return true;
}

// Can be called repeatedly: once preview_ is 0, a further call, such as the destructor's, deletes
// nothing and just makes the design active.
void FootprintBrowser::cancel() {
    dropDatabase(preview_, design_);
    preview_ = 0;
}

namespace {
FootprintSelector& footprintSelector() {
    // A static inside the function is built on first use, so a selector can be set even during the
    // start-up of other static objects.
    static FootprintSelector selector;
    return selector;
}
} // namespace

void setFootprintSelector(FootprintSelector selector) {
    footprintSelector() = std::move(selector);
}

int USelectFootprint(std::string& preset, AcceptFootprint accept) {
    const FootprintSelector& selector = footprintSelector();
    // Without an installed selector the result is 0 and preset is left unchanged.
    return selector ? selector(preset, std::move(accept)) : 0;
}

} // namespace pcb::fp
