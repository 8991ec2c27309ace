/*
 * Fills the function slots of the services object that the part editor calls through, connecting
 * it to the program's dialogs, the companion link and the main window. The dialog slots hold plain
 * functions that need no frame, so they can be installed alone. The main window's slots hold
 * lambdas that capture the frame by reference, so they are emptied when that frame is destroyed,
 * while the dialog slots stay filled.
 */
#include "capture/part_editor/wx/sym_program_services.h"

#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/editor/properties_dialogs.h"
#include "capture/part_editor/sym_services.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/sim_dialogs/model_dialogs.h"

#include <wx/window.h>

namespace capture {

namespace {

// The model editor's program bit on the companion link.
constexpr int kModelEditorBit = 32;

// False means the dialog ended without OK and getResult was not called, so the request carries no
// new values or masks.
bool editDisplay(symPropertiesRequest& r) {
    if (r.texts) {
        mgrTextProperties dialog(r.initial, r.initialMask, r.layers, r.layerNames);
        if (dialog.run() != propid::ok)
            return false;
        dialog.getResult(r.result, r.setMask, r.inheritMask);
        return true;
    }
    mgrGraphicProperties dialog(r.initial, r.initialMask, r.layers, r.layerNames, r.fillAllowed,
                                r.arrowsAllowed);
    if (dialog.run() != propid::ok)
        return false;
    dialog.getResult(r.result, r.setMask, r.inheritMask);
    return true;
}

// The model dialog, then the text editor (the name its saved text gives) or the model editor
// program (the model's own name, once the program runs).
std::string editModel(const symModelRequest& r) {
    registerModelStrings();
    mgrModel choice(r.model, true);
    const int button = choice.run();
    const bool found = !r.foundFile.empty();
    if (button == modelid::editText) {
        // With no found file the editor is given the library file instead. Any result of run()
        // other than 1 gives an empty name.
        mgrModed editor(r.model, found ? r.foundFile : r.libraryFile, r.foundLine, r.instanceModel,
                        r.libraryFile, 0, nullptr);
        return editor.run() == 1 ? editor.foundName() : std::string();
    }
    if (button != modelid::editProgram)
        return {};
    ipcSched& link = ipcSched::instance();
    // A nonzero result ends here, before any request goes over the link.
    if (link.startProgram(cfg::MOXILCMD.c_str(), kModelEditorBit) != 0)
        return {};
    (void)link.openLibraryInProgram(found ? r.foundFile : r.libraryFile, kModelEditorBit);
    // A model found in a file is fetched from that file; with foundFile empty, the library file
    // was opened above and the model is created under the same name.
    if (found)
        (void)link.getPartInModelEditor(r.model, kModelEditorBit);
    else
        (void)link.createPartInModelEditor(r.model, kModelEditorBit);
    return r.model;
}

// The stimulus editor (started when it is not running) is asked to edit the stimulus.
int editStimulus(const symStimulusRequest& r) {
    // The link's true becomes 0 and its false 1, the same sense as openSchematic's result.
    return ipcSched::instance().editStimulus(r.name, 1, r.kind, r.file, r.isNew, cfg::NUVIKCMD.c_str()) ? 0
                                                                                                        : 1;
}

} // namespace

void installPartEditorDialogServices() {
    symServices& s = partEditorServices();
    s.editDisplay = editDisplay;
    s.editModel = editModel;
    s.editStimulus = editStimulus;
}

void installPartEditorServices(CMainFrame& frame) {
    installPartEditorDialogServices();
    symServices& s = partEditorServices();
    s.openSchematic = [&frame](const std::string& path, const std::string&) {
        CVschedDoc* document = frame.app().OpenDocumentFile(path);
        if (!document)
            return 1;
        frame.activateWindow(*document);
        frame.Raise();
        return 0;
    };
    s.showMessages = [&frame] {
        frame.messagesPane().Show();
        frame.Layout();
        frame.Raise();
    };
    s.newSchematicWindow = [&frame] {
        frame.ProcessCommand(toolkitId(cmd::fileNew));
        frame.Raise();
    };
    // The frame goes first: its services go with it.
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate up to the frame as well. Without this test,
        // the first child destroyed would empty the slots while the frame is still in use.
        if (event.GetEventObject() == &frame) {
            symServices& services = partEditorServices();
            services.openSchematic = {};
            services.showMessages = {};
            services.newSchematicWindow = {};
        }
        event.Skip();
    });
}

} // namespace capture
