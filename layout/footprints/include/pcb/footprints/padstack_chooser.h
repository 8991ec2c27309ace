#pragma once
// "Select Padstack" of the pad-array wizard: the padstacks of the active design and of every
// padstack library registered in the INI section PADSTACK_LIB, the chosen one's size, drill and
// rotation, the libraries added and removed. A padstack chosen from a library is copied into the
// design while it is shown; it goes again when another is shown, a library is removed or the
// dialog is cancelled, and stays when the dialog ends with OK.

#include "pcb/footprints/library_session.h"
#include "pcb/footprints/pad_array_sheet.h"

#include <optional>
#include <string>
#include <vector>

namespace pcb::fp {

struct PadstackEntry {
    std::string name;
    std::string library; // the library file that lists it; empty for the design's own
};

struct PadstackLibrary {
    std::string key;  // the file name without folder and extension
    std::string path; // as registered
};

class PadstackChooser {
public:
    // `defaultPad`: the default pad is chosen, else the pin-1 pad; `current` is selected first.
    PadstackChooser(LibraryUi& ui, bool defaultPad, const std::string& current);
    // Cancel unless `accept` ended the dialog: a padstack copied in from a library goes again.
    ~PadstackChooser();
    PadstackChooser(const PadstackChooser&) = delete;
    PadstackChooser& operator=(const PadstackChooser&) = delete;

    std::string caption() const;
    const std::vector<PadstackEntry>& entries() const { return entries_; }
    const std::vector<PadstackLibrary>& libraries() const { return libraries_; }
    int selected() const { return selected_; }
    // Shows the padstack of the list (-1: none): from the design, or copied in from its library.
    void select(int index);
    // The shown padstack as the pads use it; none when nothing is shown.
    std::optional<PadstackChoice> shown() const;
    // "Top - (mils) " or "Bottom - (millimeters) "; empty when nothing is shown.
    std::string layerCaption() const;
    // Height, width, drill and rotation of the shown padstack as the dialog prints them.
    std::vector<std::string> values() const;

    // "Add...": registers the library first; false when nothing changed (the replace question
    // answered No).
    bool addLibrary(const std::string& path);
    // "Remove": unregisters the library of the list's position (-1: none, the section is
    // written unchanged).
    void removeLibrary(int index);

    // OK: false after the message when no padstack is selected.
    bool accept();
    std::string chosen() const;

private:
    void fill(const std::string& want);
    void dropCopied();
    void writeLibraries(const std::vector<PadstackLibrary>& list);

    LibraryUi& ui_;
    bool defaultPad_;
    std::vector<PadstackEntry> entries_;
    std::vector<PadstackLibrary> libraries_;
    int selected_ = -1;
    int32_t shownId_ = 0;    // the design padstack shown
    int32_t lastDesign_ = 0; // the design's last padstack before the dialog opened
    bool accepted_ = false;
};

// The padstack libraries registered in PADSTACK_LIB, in section order.
std::vector<PadstackLibrary> padstackLibraries();

} // namespace pcb::fp
