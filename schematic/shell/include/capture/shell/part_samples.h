#pragma once
// The program's side of Tools > "Generate Part Samples" (33200, Ctrl+Alt+F12): the library
// whose parts are shown and a new design from File New for them (`partGenerator`,
// schematic/wizards). There is no Parts pane to select the library in yet: the configured
// symbol libraries are offered in a list instead, by the name the pane would show (the file
// name before its first point).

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
    explicit appPartGenHost(CVschedApp& app) : app_(app) {}
    std::string selectedLibrary() override;
    bool newDesign(schematic*& design, page*& pg) override;
    // The design the samples went into (null before the command made one).
    CVschedDoc* document = nullptr;

private:
    CVschedApp& app_;
};

// The command: the design the samples went into, or null when none was made.
CVschedDoc* generatePartSamples(CVschedApp& app);

} // namespace capture
