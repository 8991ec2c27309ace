#pragma once
// What the part editor's commands ask of the rest of the program: the dialogs that live with
// the schematic side (graphics and text properties, the model dialogs), the simulator's
// companion programs, and the schematic windows and their Messages pane. The program installs
// them once (`partEditorServices`); a service left empty makes its command do nothing.

#include "capture/display_info.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

// Graphics Properties (shapes) or Text Properties (texts) over the selected graphics: their
// common values in, the edited values and the two masks out (displayRef::applyMasked's).
struct symPropertiesRequest {
    bool texts = false;
    displayInfo initial;
    uint32_t initialMask = 0;
    std::vector<displayInfo> layers; // the distinct layers' values
    std::string layerNames;          // their names joined by ","
    bool fillAllowed = false;        // every graphic is closed
    bool arrowsAllowed = false;      // every graphic is a polyline
    displayInfo result;
    uint32_t setMask = 0;
    uint32_t inheritMask = 0;
};

// The Model command's dialogs: what to do with the symbol's model, then the model text
// editor or the model editor program.
struct symModelRequest {
    std::string model;
    std::string foundFile;   // the library that defines it; empty when it is to be created
    int foundLine = 0;       // the definition's line there
    std::string libraryFile; // the ".lib" file beside the symbol library
    bool instanceModel = false;
};

// The Stimulus command's request to the stimulus editor.
struct symStimulusRequest {
    std::string name;
    std::string kind; // "ANALOG" unless the symbol's STIMTYPE says otherwise
    std::string file; // the stimulus library that defines it, or "user.stl"
    bool isNew = false;
};

struct symServices {
    // True on OK, with the result and masks filled.
    std::function<bool(symPropertiesRequest&)> editDisplay;
    // The model name the dialogs ended with; empty when nothing was made or the user cancelled.
    std::function<std::string(const symModelRequest&)> editModel;
    // Starts the stimulus editor on the stimulus: 0, else the message number (shown).
    std::function<int(const symStimulusRequest&)> editStimulus;
    // Push: a schematic window on the file, at a hierarchy level of that name; 0 when it opened.
    std::function<int(const std::string& path, const std::string& level)> openSchematic;
    // View Messages: the program's Messages pane brought to the top.
    std::function<void()> showMessages;
    // New Schematic Window: a new, untitled schematic in a window of its own.
    std::function<void()> newSchematicWindow;
};

symServices& partEditorServices();

} // namespace capture
