#pragma once
// The program's side of Tools > "Generate Part Samples" (33200, Ctrl+Alt+F12): the library
// whose parts are shown and a new design from File New for them (`partGenerator`,
// schematic/wizards). The library is the one selected in the Parts pane; when the pane has none
// selected (or All Parts, or a library of the design's own that the program has not loaded),
// the loaded symbol libraries are offered in a list, by the name the pane shows (the file name
// before its first point).

#include "capture/wizards/part_generator.h"

#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;

// The names of the configured symbol libraries as the list offers them.
std::vector<std::string> partSampleLibraryNames();

class appPartGenHost : public partGenHost {
public:
    appPartGenHost(CVschedApp& app, std::string paneLibrary)
        : app_(app), paneLibrary_(std::move(paneLibrary)) {}
    std::string selectedLibrary() override;
    bool newDesign(schematic*& design, page*& pg) override;
    bool choiceCancelled() const override { return cancelled_; }
    // The design the samples went into (null before the command made one).
    CVschedDoc* document = nullptr;

private:
    CVschedApp& app_;
    std::string paneLibrary_;
    bool cancelled_ = false;
};

// The command, with the library the Parts pane has selected ("" for none): the design the
// samples went into, or null when none was made.
CVschedDoc* generatePartSamples(CVschedApp& app, const std::string& paneLibrary = {});

} // namespace capture
