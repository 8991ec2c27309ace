#pragma once
// The pad-array wizard as a whole: the six style pages in the sheet's order, the page that
// opens first (kept in FOOTPRINT_WIZARD / ACTIVE_PAGE), Reset, the array alphabet, the
// padstacks of the design the pages choose from, and Finish, which creates the footprint in
// the active database and stores the page's parameters.

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/pad_array_params.h"

#include <memory>
#include <string>
#include <vector>

namespace pcb::fp {

// A padstack of the design as the array draws it.
struct PadstackChoice {
    std::string name;
    ArrayPadDef pad;
};
// The preview's colours (0xRRGGBB) from the active design's colour rules, each with its default
// when no rule matches: top pads (rule 3, else 1, kind 0, layer TOP; green), pad names (rule 6,
// kind 4, every layer; white), drill holes (rule 3, else 1, layer DRILL; grey), markers (rule 10,
// every layer; white) and bottom pads (rule 3, else 1, layer BOT; red).
struct PreviewColours {
    uint32_t topPad = 0x00FF00, names = 0xFFFFFF, drill = 0x7F7F7F, marker = 0xFFFFFF, bottomPad = 0xFF0000;
};
PreviewColours loadPreviewColours();

// The padstacks of the active design a pad may use (top or bottom pad of a usable shape), in
// id order.
std::vector<PadstackChoice> designPadstacks();
// The padstack of the name, else the first usable one, else a temporary round pad 3000 units
// across; `found` says which.
PadstackChoice lookupPadstack(const std::string& name, bool* found = nullptr);

// The message shown when no padstack exists anywhere.
extern const char* const noPadstackWarning;

class PadArraySheet {
public:
    // `footprintName` is the name the footprint gets; the units are the active design's.
    PadArraySheet(std::string footprintName, NoticeSink notice);

    std::string caption() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    PadArrayPage& page(int index) { return *pages_.at(static_cast<size_t>(index)); }
    int activeIndex() const { return active_; }
    PadArrayPage& active() { return page(active_); }
    // Shows the page (its first display loads the INI record).
    void activate(int index);
    void reset();

    // The padstacks of a page: the default and pin-1 padstack by name.
    void choosePadstacks(int index, const std::string& defaultName, const std::string& pin1Name);

    // The alphabet the pads are named with; true when accepted (at least two letters).
    bool setAlphabet(const ArrayAlphabet& alphabet);
    const ArrayAlphabet& alphabet() const { return processAlphabet(); }

    // Finish: creates the footprint from the active page, stores its parameters and the page
    // index. The result says why nothing was created.
    CreationResult finish();

private:
    std::string name_;
    NoticeSink notice_;
    BaseUnits units_;
    std::vector<std::unique_ptr<PadArrayPage>> pages_;
    std::vector<bool> shown_;
    int active_ = 0;
};

} // namespace pcb::fp
