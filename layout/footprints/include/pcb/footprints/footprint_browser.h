#pragma once
// The footprint browser: a footprint chosen for the design from the design itself ("Local") or
// from a library, with a preview. It keeps its own library list (shared with the library
// session through the INI section LIBRARY), its name list and a preview database.

#include "pcb/footprints/library_session.h"
#include "pcb/footprints/pad_array.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::fp {

// What the caller does with the chosen footprint: footprint 1 of `database`; `local` when it
// came from the design. False keeps the browser open.
using AcceptFootprint = std::function<bool(uint8_t database, bool local)>;

class FootprintBrowser {
public:
    FootprintBrowser(LibraryUi& ui, AcceptFootprint accept, std::string preset);
    ~FootprintBrowser();
    FootprintBrowser(const FootprintBrowser&) = delete;
    FootprintBrowser& operator=(const FootprintBrowser&) = delete;

    // "Local" first, then the libraries of the INI file; the preset name previewed when the
    // design holds it.
    void init();
    const std::vector<std::string>& entries() const { return entries_; }
    const std::vector<FootprintEntry>& footprints() const { return names_; }
    int current() const { return current_; }
    const std::string& chosenName() const { return name_; }

    int addLibraries(const std::vector<std::string>& chosen);
    bool removeLibraries(const std::vector<int>& selected);
    int bindLibrary(const std::string& path);
    void scan(const std::vector<int>& selected);

    // Loads the footprint for the preview; false after "Failed to load footprint." (the
    // previous preview stays).
    bool preview(int entry, const std::string& name);
    uint8_t previewDatabase() const { return preview_; }
    // The view of the preview: the footprint's extents and 6/5 of their size around their middle.
    Box extents() const { return extents_; }

    bool ok();
    void cancel();

private:
    void reload();
    std::vector<std::string> libraryPaths() const;

    LibraryUi& ui_;
    AcceptFootprint accept_;
    std::string name_;
    std::vector<std::string> entries_;
    std::vector<FootprintEntry> names_;
    int current_ = -1;
    uint8_t design_ = 0, preview_ = 0;
    int previews_ = 0;
    Box extents_;
};

// The footprint tools' service to the editing tools ("Select Footprint"): runs the footprint
// browser over the active design, preset with a name (which keeps the last chosen one); 1 when
// `accept` took a footprint. The windowed program registers the browser's window; without one
// (batch runs) nothing is chosen and the answer is 0.
using FootprintSelector = std::function<int(std::string& preset, AcceptFootprint accept)>;
void setFootprintSelector(FootprintSelector selector);
int USelectFootprint(std::string& preset, AcceptFootprint accept);

// The extents of footprint 1 of the active database: its pads and the obstacles and texts it
// owns, relative to its origin.
Box footprintExtents(int32_t footprint);
// The pads of a footprint of the active database as a pad list for drawing (positions and
// names, pin order), its bounds the footprint's extents.
PadArrayLayout footprintPads(int32_t footprint);

} // namespace pcb::fp
