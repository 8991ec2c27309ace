// The part editor's simulation commands: Model (the symbol's model looked up in the simulator's
// libraries, then edited or made) and Stimulus (the symbol's stimulus handed to the stimulus
// editor).
#include "capture/part_editor/sym_commands.h"

#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_services.h"
#include "capture/part_editor/sym_state.h"
#include "capture/sim_library_search.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "sym_store.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

namespace fs = std::filesystem;

// Serves both as the second place to search for a stimulus and as the file named for a new one.
constexpr const char* kUserStimuli = "user.stl";

// Replaces only the first %s; a text without one comes back unchanged.
std::string withName(int id, const std::string& name) {
    std::string text = resText(id);
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The symbol's own attribute of the kind with the value: an inherited one becomes the
// symbol's own.
void takeValue(symdef& symbol, attribute& found, const std::string& value) {
    attribute* own = &found;
    if (found.isInherited()) {
        // The inherited attribute is copied rather than changed, so the object that was found
        // keeps its value. Clearing the flag on the copy makes it the symbol's own.
        own = new attribute(&found);
        own->flags &= ~afInherited;
    }
    own->setValue(value.c_str());
    symbol.replaceAttribute(own);
    symbol.markModified();
}

} // namespace

// Returns 0 when the model was edited or made, noModelName when the symbol names no model, and 1
// when the work stops for another reason, such as a declined question.
int symCommands::model(symState& state) {
    if (!state.symbol)
        return 1;
    attribute* model = state.symbol->attributeOfKind(akMODEL);
    if (!model || model->value().empty()) {
        errorReporter::showError(symmsg::noModelName);
        return symmsg::noModelName;
    }
    if (askSaveSymbol(state, false))
        return 1;
    const std::string libraryPath = state.libraryPath();
    if (libraryPath.empty())
        return 1;
    const std::string name = model->value();
    symModelRequest request;
    request.model = name;
    // The model file sits beside the symbol library and differs only in extension: /work/amp.olb
    // gives /work/amp.lib.
    request.libraryFile = fs::path(libraryPath).replace_extension(".lib").string();
    request.instanceModel = (model->flags & afFromSymbol) != 0;
    host_.setPrompt(resText(symmsg::searchingLibraries));
    host_.setPrompt(withName(symmsg::searchingForModel, name));
    zpath found;
    request.foundLine =
        findSimulatorDefinition(nullptr, cfg::LIBPATH.c_str(), name.c_str(), found, nullptr, nullptr);
    host_.setPrompt("");
    if (request.foundLine > 0) {
        request.foundFile = found.fullPath();
    } else {
        // A batch run answers No here, so it ends with 1 and makes no model.
        if (askBox(resText(symmsg::createModelQuestion), symmsg::editorCaption, platform::MbButtons::YesNo,
                   platform::MbResult::No) != platform::MbResult::Yes)
            return 1;
        // Zero tells the service that no definition was found; foundFile stays empty along with
        // it.
        request.foundLine = 0;
    }
    if (!partEditorServices().editModel)
        return 1;
    const std::string made = partEditorServices().editModel(request);
    // The symbol's MODEL names what was edited or made.
    if (made.empty() || strcasecmp(made.c_str(), name.c_str()) != 0)
        return made.empty() ? 1 : 0;
    // The state must be remembered before takeValue changes the symbol, or undo would have the new
    // value to return to.
    state.remember();
    takeValue(*state.symbol, *state.symbol->attributeOfKind(akMODEL), made);
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::editStimulus(symState& state) {
    if (!state.symbol)
        return 1;
    attribute* stimulus = state.symbol->attributeOfKind(akSTIMULUS);
    if (!stimulus)
        return 1;
    const attribute* kind = state.symbol->attributeOfKind(akSTIMTYPE);
    symStimulusRequest request;
    // A missing or empty type counts as ANALOG, so the searches below are given a type in every
    // case.
    request.kind = kind && !kind->value().empty() ? kind->value() : "ANALOG";
    request.name = stimulus->value();
    if (request.name.empty()) {
        mgrEdit1 ask(stimulus->name(), resText(symmsg::editStimulusCaption), "", 80, 1);
        if (ask.run() != dlgid::ok || ask.text().empty())
            return 1;
        // The typed name is stored in the symbol before the search, so it stays there even if no
        // stimulus editor is set up or the editor reports a failure. An undo step is recorded only
        // on this path.
        request.name = ask.text();
        state.remember();
        takeValue(*state.symbol, *stimulus, request.name);
        updateTitle(state);
    }
    host_.setPrompt(resText(symmsg::searchingLibraries));
    zpath found;
    const char* searchPath = cfg::LIBPATH.c_str();
    // The second search runs only when the first finds nothing, and found then holds the path from
    // the search that succeeded. If both fail, the request names the user file and is marked as
    // new.
    if (findSimulatorDefinition(nullptr, searchPath, request.name.c_str(), found, request.kind.c_str(),
                                nullptr) > 0 ||
        findSimulatorDefinition(kUserStimuli, searchPath, request.name.c_str(), found, request.kind.c_str(),
                                nullptr) > 0) {
        request.file = found.fullPath();
    } else {
        request.file = kUserStimuli;
        request.isNew = true;
    }
    host_.setPrompt("");
    if (!partEditorServices().editStimulus)
        return 1;
    return partEditorServices().editStimulus(request);
}

} // namespace capture
