/*
 * Lets the user pick a padstack from the active design or from the libraries listed in the
 * program's ini file. Selecting a library entry that the design lacks copies it into the design so
 * it can be shown, and that copy is deleted again when the selection moves, the library list
 * changes or the chooser closes without accept. An id above lastDesign_ marks such a copy. Listing
 * a library makes it the active database for a moment, so the design has to be made active again
 * afterwards.
 */
#include "pcb/footprints/padstack_chooser.h"

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/text_helpers.h"
#include "pcb/drill_layer.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/libraries.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include "platform/ini_file.h"
#include "platform/profile.h"

#include <cstdio>
#include <filesystem>

namespace pcb::fp {

using namespace boarddb;

namespace {

constexpr char padstackSection[] = "PADSTACK_LIB";

// The shown padstack's pads: the top layer's when it has one, else the bottom's.
struct ShownPad {
    bool top = true;
    int32_t width = 0, height = 0, drill = 0;
    int16_t rotation = 0;
};

ShownPad shownPadOf(int32_t id) {
    std::vector<uint8_t> r(ThruRec::size);
    ThruGet(id, r.data());
    const int32_t bottom = 2; // the pad definitions of layer 1 (top) and 2 (bottom)
    const uint8_t* top = element(r.data(), ThruRec::pads, 1);
    ShownPad s;
    s.top = getField(top, ThruPad::shape) != 0;
    const uint8_t* pad = s.top ? top : element(r.data(), ThruRec::pads, bottom);
    // The extents are distances to either side, so the full size is the sum of an opposite pair:
    // 30 and 30 give 60.
    s.width = getField(pad, ThruPad::extent(0)) + getField(pad, ThruPad::extent(2));
    s.height = getField(pad, ThruPad::extent(1)) + getField(pad, ThruPad::extent(3));
    s.rotation = getField(pad, ThruPad::rotation);
    s.drill = PadstackDrill(r.data()).diameter();
    return s;
}

std::string unitsText(int code) {
    switch (code) {
    case 1:
        return "(mils)";
    case 2:
        return "(inches)";
    case 3:
        return "(centimeters)";
    case 4:
        return "(millimeters)";
    case 5:
        return "(microns)";
    default:
        return "(--)";
    }
}

} // namespace

std::vector<PadstackLibrary> padstackLibraries() {
    std::vector<PadstackLibrary> out;
    const auto ini = programIniPath();
    if (!ini)
        return out;
    platform::IniFile file;
    file.load(*ini);
    for (const std::string& key : file.keyNames(padstackSection))
        out.push_back({key, file.get(padstackSection, key, "")});
    return out;
}

PadstackChooser::PadstackChooser(LibraryUi& ui, bool defaultPad, const std::string& current)
    : ui_(ui), defaultPad_(defaultPad) {
    DbRec h{};
    DbGet(&h);
    // Taken before fill, whose select call may already copy a library padstack into the design and
    // raise the count.
    lastDesign_ = h.padstackCount;
    fill(current);
}

PadstackChooser::~PadstackChooser() {
    if (!accepted_)
        dropCopied();
}

std::string PadstackChooser::caption() const {
    return std::string("Select Padstack") + (defaultPad_ ? " - Default Pad" : " - Pin 1 Pad");
}

// Rebuilds the whole list, design entries first. An entry with an empty library belongs to the
// design; the others carry the path that select loads from.
void PadstackChooser::fill(const std::string& want) {
    entries_.clear();
    for (const PadstackChoice& c : designPadstacks())
        entries_.push_back({c.name, {}});
    libraries_ = padstackLibraries();
    // Remembered because loading a library below changes the active database.
    const uint8_t design = GetActiveDatabase();
    for (const PadstackLibrary& lib : libraries_) {
        const std::string path = findProductFile(lib.path.empty() ? lib.key : lib.path);
        if (path.empty())
            continue; // a library the file search cannot find is skipped
        if (DbLoadFpNames(path.c_str()) != 1) {
            SetActiveDatabase(design);
            break; // the listing ends at a library that cannot be read
        }
        // The library is the active database at this point, so designPadstacks lists its
        // padstacks, not the design's.
        for (const PadstackChoice& c : designPadstacks())
            entries_.push_back({c.name, path});
        DeleteActiveDatabase();
        SetActiveDatabase(design);
    }
    selected_ = -1;
    const std::string wanted = upperCase(want);
    // Picks the first entry that starts with the wanted name, ignoring case. An empty name would
    // match the first entry, so it is excluded and selects nothing.
    for (size_t i = 0; i < entries_.size() && !wanted.empty(); ++i)
        if (upperCase(entries_[i].name).rfind(wanted, 0) == 0) {
            selected_ = static_cast<int>(i);
            break;
        }
    select(selected_);
}

// Deletes the shown padstack only if it was copied in; the design's own have ids up to
// lastDesign_. Clearing shownId_ makes a second call harmless.
void PadstackChooser::dropCopied() {
    if (shownId_ > lastDesign_)
        ThruDelete(shownId_);
    shownId_ = 0;
}

// Dropping the previous copy first means at most one is in the design at a time. With lastDesign_
// 12, a copy under id 13 is deleted before the next is loaded.
void PadstackChooser::select(int index) {
    dropCopied();
    selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
    if (selected_ < 0)
        return;
    const PadstackEntry& e = entries_[static_cast<size_t>(selected_)];
    // A padstack of that name already in the design is shown in preference to the library's.
    shownId_ = ThruFind(e.name.c_str());
    if (shownId_ <= 0 && !e.library.empty())
        shownId_ = DbLoadThru(e.name.c_str(), e.library.c_str());
    if (shownId_ < 0)
        shownId_ = 0;
}

// Also gives nothing when the padstack has no usable pad shape, as designPadstacks leaves those
// out.
std::optional<PadstackChoice> PadstackChooser::shown() const {
    if (shownId_ <= 0)
        return std::nullopt;
    const std::string name = entries_[static_cast<size_t>(selected_)].name;
    for (const PadstackChoice& c : designPadstacks())
        if (c.name == name)
            return c;
    return std::nullopt;
}

std::string PadstackChooser::layerCaption() const {
    if (shownId_ <= 0)
        return {};
    DbRec h{};
    DbGet(&h);
    return std::string(shownPadOf(shownId_).top ? "Top - " : "Bottom - ") + unitsText(h.displayUnit) + " ";
}

std::vector<std::string> PadstackChooser::values() const {
    if (shownId_ <= 0)
        return {"- - - - - -", "- - - - - -", "- - - - - -", "- - - - - -"};
    const ShownPad s = shownPadOf(shownId_);
    const BaseUnits units = baseUnitsOfActiveDesign();
    const DisplayUnits u = displayUnits(units.displayUnit);
    // Converts base units to inches, then to display units. The text is cut, not rounded, to 8
    // characters: 12345.6789 becomes 12345.67.
    const auto length = [&](int32_t base) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", u.decimals, base * units.inchesPerBase * u.perInch);
        return std::string(text).substr(0, 8);
    };
    // Brings a negative rotation into range: -5400 becomes 16200, shown as 270 degrees and 00
    // minutes. The two bytes in the format below are the degree sign in UTF-8.
    const int minutes = ((s.rotation % 21600) + 21600) % 21600;
    char rotation[32];
    std::snprintf(rotation, sizeof rotation, "%d\xC2\xB0%02d'", minutes / 60, minutes % 60);
    return {length(s.height), length(s.width), length(s.drill), rotation};
}

void PadstackChooser::writeLibraries(const std::vector<PadstackLibrary>& list) {
    const auto ini = programIniPath();
    if (!ini)
        return;
    platform::profile::update(*ini, [&](platform::IniFile& file) {
        // The section is emptied first so that libraries absent from the list disappear from the
        // file.
        for (const std::string& key : file.keyNames(padstackSection))
            file.removeKey(padstackSection, key);
        for (const PadstackLibrary& l : list)
            file.set(padstackSection, l.key, l.path);
        return true;
    });
}

// The key is the file name without its extension, and the new library goes to the front. Nothing
// is written until the user has agreed to replace an identical entry.
bool PadstackChooser::addLibrary(const std::string& path) {
    const PadstackLibrary fresh{std::filesystem::path(path).stem().string(), path};
    std::vector<PadstackLibrary> list{fresh};
    bool present = false;
    for (const PadstackLibrary& l : padstackLibraries()) {
        if (platform::equalsNoCase(l.key, fresh.key) && platform::equalsNoCase(l.path, fresh.path))
            present = true;
        else
            list.push_back(l);
    }
    if (present && !ui_.askYesNo("Replace existing entry with new entry?"))
        return false;
    // Must precede fill, which would otherwise list the copy among the design's own padstacks.
    dropCopied();
    writeLibraries(list);
    // The name is passed as a temporary copy because fill clears entries_ before it reads the
    // name.
    fill(selected_ >= 0 ? entries_[static_cast<size_t>(selected_)].name : std::string());
    return true;
}

void PadstackChooser::removeLibrary(int index) {
    // Read before dropCopied resets shownId_. A copied padstack's name is not searched for again,
    // as its library may be the one removed.
    const bool copied = shownId_ > lastDesign_;
    dropCopied();
    std::vector<PadstackLibrary> list = padstackLibraries();
    if (index >= 0 && index < static_cast<int>(list.size()))
        list.erase(list.begin() + index);
    writeLibraries(list);
    const std::string keep = !copied && selected_ >= 0 ? entries_[static_cast<size_t>(selected_)].name : "";
    fill(keep);
    if (copied && !entries_.empty())
        selected_ = 0; // the list's first entry, nothing shown
}

bool PadstackChooser::accept() {
    // Retries an entry that is selected but not shown, the state removeLibrary can leave behind.
    if (selected_ >= 0 && shownId_ <= 0)
        select(selected_);
    if (selected_ < 0 || shownId_ <= 0) {
        ui_.info(entries_.empty() ? "Please add a padstack library and\nselect a padstack or click Cancel"
                                  : "Please select a padstack\nor click Cancel");
        return false;
    }
    // From here on the destructor leaves a copied padstack in the design.
    accepted_ = true;
    return true;
}

std::string PadstackChooser::chosen() const {
    return selected_ >= 0 ? entries_[static_cast<size_t>(selected_)].name : std::string();
}

} // namespace pcb::fp
