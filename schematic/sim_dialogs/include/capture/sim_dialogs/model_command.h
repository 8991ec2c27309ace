#pragma once
// The Model command on the selected parts of a page: for each part with a MODEL attribute the
// model dialog asks what to do. Text editing finds the definition along the design's libraries
// and opens the model text editor, which saves into the schematic's own ".lib" (an instance
// model under a new name "<model>-X"); the model editor program is handed the library and the
// model instead; Change Model Reference names another model. The parts take the new name in one
// undo step of the page, which is stepped back when nothing changed.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class page;
class schematic;
class schitem;

namespace modelmsg {
inline constexpr int mustSave = 29134;       // "New schematics must first be saved."
inline constexpr int noModel = 2889;         // "This part does not have a MODEL attribute:  "
inline constexpr int noName = 2892;          // "(No part name or label)"
inline constexpr int notFound = 2888;        // "Can't find this model/subcircuit name in any lib or include file:  "
inline constexpr int newNamePrompt = 29085;  // "Enter New Model Name:"
inline constexpr int newNameCaption = 29084; // "Model Name"
} // namespace modelmsg

struct modelCommandHooks {
    // Save As for a schematic without a file: true once it has one.
    std::function<bool(schematic&)> saveAs;
    // The status line's prompt.
    std::function<void(const std::string&)> prompt;
    // The model editor program (502): opens the target library and copies (`copy`) or edits the
    // model there. 0, or a code already told. Unset: the companion link's model editor.
    std::function<int(const std::string& target, const std::string& source, const std::string& model,
                      const std::string& newName, bool copy)>
        modelEditor;
};

struct modelCommandResult {
    int code = 0; // 0; 1 when stopped before any change
    // The parts whose MODEL changed: the selected item and the version that replaces it.
    std::vector<std::pair<schitem*, schitem*>> replaced;
};

modelCommandResult editModelCommand(schematic& current, page& pg, const std::vector<schitem*>& selection,
                                    const modelCommandHooks& hooks = {});

// The name an instance model is saved under: "<model>-X", stepped while a defined name takes it.
std::string instanceModelName(const std::string& model, const std::vector<std::string>& defined);

} // namespace capture
