#pragma once
// The Stimulus command on the selected items of a page: interface ports and wires that take a
// stimulus get one, parts with a STIMULUS attribute get a name for it, and every item that then
// names a stimulus is opened in the stimulus editor. A port without a label is asked for one
// (the label dialog); a part's empty STIMULUS is proposed its reference designator in the
// attribute dialog. Stimuli not found in the design's stimulus libraries and include files are
// new ones of the schematic's own ".stl", which the design's set-ups then list. All changes to
// the page are one undo step, stepped back when nothing changed.

#include "capture/sim_dialogs/simulation_tools.h"

#include <string>
#include <utility>
#include <vector>

namespace capture {

class page;
class schematic;
class schitem;

namespace stimmsg {
inline constexpr int continueEditing = 29074; // "Continue editing selected items?    "
inline constexpr int caption = 29073;         // "Brevane"
inline constexpr int searching = 29083;       // "Searching libraries, please wait..."
} // namespace stimmsg

struct stimulusCommandResult {
    int code = 0; // 0, or the code told (the editor did not start)
    // The items that changed: the selected item and the version that replaces it.
    std::vector<std::pair<schitem*, schitem*>> replaced;
    // The stimuli handed to the editor, in order, each as "<name>|<width>|<kind>|<library>|<new>".
    std::vector<std::string> edited;
};

stimulusCommandResult assignStimulusCommand(schematic& current, page& pg, const std::vector<schitem*>& selection,
                                            const stimulusEditorLink& editor, const toolHooks& hooks);

// The library that defines the stimulus: the design's stimulus libraries, then its include
// files (relative names from `folder`); empty when none does.
std::string findStimulusLibrary(const std::vector<std::string>& files, const std::string& folder,
                                const std::string& name);

} // namespace capture
