// The Model command.
#include "capture/sim_dialogs/model_command.h"

#include "page_edit.h"

#include "capture/attribute.h"
#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/design_document.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/progress_box.h"
#include "capture/error_reporter.h"
#include "capture/name_stepping.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/sim_dialogs/model_dialogs.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/model_search.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "platform/paths.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <strings.h>

namespace capture {

namespace {

// The texts are found by id through resText, so registerCommandStrings must run before stringOf
// asks for them. editModelCommand does this first.
const resString kCommandStrings[] = {
    {modelmsg::mustSave, "New schematics must first be saved."},
    {modelmsg::noModel, "This part does not have a MODEL attribute:  "},
    {modelmsg::noName, "(No part name or label)"},
    {modelmsg::newNamePrompt, "Enter New Model Name:"},
    {modelmsg::newNameCaption, "Model Name"},
    {29147, "Starting Moxil..."},
    {29148, "Searching for a unique instance model name."},
};

void registerCommandStrings() {
    // The static initializer runs once, so repeated commands do not add the strings again.
    static const bool done = [] {
        addResStrings(kCommandStrings);
        return true;
    }();
    (void)done;
}

std::string stringOf(int id) {
    const char* t = resText(id);
    // An unknown id gives an empty string, since std::string cannot be built from null.
    return t ? t : "";
}

bool namesEqual(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Returns an empty string both for a missing attribute and for one with an empty value; callers
// cannot tell the two apart.
std::string valueOf(const schitem& item, int kind) {
    const attribute* a = item.findAttribute(kind);
    return a ? a->value() : std::string();
}

// The set-ups of the design's root, written back when a library was added.
struct rootSetups {
    // Works on the root schematic even when the command was started in another one. design_ holds
    // a pointer to the set member, so this object must not be copied or moved while design_ is in
    // use.
    explicit rootSetups(schematic& design) : root(*design.root()) {
        set.readLines(designData(root).analysis.lines(), root.getMessageLog());
        // Cleared after reading, so that store() reacts only to later changes.
        set.changed = false;
        design_.set = &set;
        design_.folder = platform::toNativePath(root.filePath).parent_path().string();
    }
    void store() {
        // Changes are reported through two flags, one in the set and one in design_; either is
        // enough to write the lines back.
        if (!set.changed && !design_.setChanged)
            return;
        designData(root).analysis.setLines(set.sectionLines());
        root.markIndexModified();
    }
    schematic& root;
    analysisSet set;
    modelDesign design_;
};

// Starts the program, opens the target library in it, then either copies the model from the source
// under the new name or opens the existing one. A nonzero start code is returned at once;
// otherwise the last call gives the result, and editModelCommand takes 0 as success.
int companionModelEditor(const std::string& target, const std::string& source, const std::string& model,
                         const std::string& newName, bool copy) {
    ipcSched& link = ipcSched::instance();
    if (const int code = link.startProgram(cfg::MOXILCMD.value, 32); code != 0)
        return code;
    (void)link.openLibraryInProgram(target, 32);
    if (copy)
        return link.copyPartInModelEditor(model, source, newName, 32);
    return link.getPartInModelEditor(model, 32);
}

// The MODEL attribute of the version replaced by an own copy with the new name.
void renameModel(schitem& version, const attribute& old, const std::string& name, bool keepInherited) {
    auto* copy = new attribute(&old);
    copy->setValue(name.c_str());
    // The copied flags stay as they are only if keepInherited is set and the old attribute was not
    // inherited. Otherwise the copy becomes the part's own, deletable attribute. Both calls in
    // editModelCommand pass false.
    if (!keepInherited || (old.flags & afInherited)) {
        copy->flags &= ~afInherited;
        copy->flags |= afDeletable;
    }
    version.setAttribute(copy);
}

} // namespace

// Starts with the model name plus "-X", so "Q1" gives "Q1-X", and steps it with incrementName
// while a defined name matches, ignoring case. The search ends after 10000 steps or when
// incrementName reports a nonzero code. The buffer holds 100 characters, and longer names are cut.
std::string instanceModelName(const std::string& model, const std::vector<std::string>& defined) {
    char name[101] = {0};
    std::snprintf(name, sizeof name, "%s-X", model.c_str());
    // Captures the buffer by reference, so each call tests the name as last stepped.
    const auto taken = [&] {
        for (const std::string& d : defined)
            if (namesEqual(d, name))
                return true;
        return false;
    };
    for (int guard = 0; taken() && guard < 10000; ++guard)
        if (incrementName(name, sizeof name) != 0)
            break;
    return name;
}

// Makes sure the schematics have file names, then asks for an action on each selected part. A new
// model name is set on the part's version from pageEdit, not on the selected item, and
// out.replaced collects the pairs. At the end the set-ups are stored and the page edit is
// committed if a part was replaced.
modelCommandResult editModelCommand(schematic& current, page& pg, const std::vector<schitem*>& selection,
                                    const modelCommandHooks& hooks) {
    registerCommandStrings();
    registerModelStrings();
    modelCommandResult out;
    const auto prompt = [&](const std::string& t) {
        if (hooks.prompt)
            hooks.prompt(t);
    };
    // File paths are needed further down: the companion library's name comes from the current
    // schematic and the search folder from the root. The path is tested again after saveAs,
    // because a reported success without a path is no use here.
    if (current.filePath.empty()) {
        showInfoText(stringOf(modelmsg::mustSave).c_str(), 0);
        if (!hooks.saveAs || !hooks.saveAs(current) || current.filePath.empty()) {
            out.code = 1;
            return out;
        }
    }
    schematic& root = *current.root();
    // The root can be a different schematic from the current one and needs its own check. Giving
    // up here leaves out.code at its initial value, whereas the check above sets it to 1.
    if (root.filePath.empty()) {
        showInfoText(stringOf(modelmsg::mustSave).c_str(), 0);
        if (!hooks.saveAs || !hooks.saveAs(root) || root.filePath.empty())
            return out;
    }
    rootSetups setups(current);
    pageEdit edit(pg);
    for (schitem* item : selection) {
        const attribute* model = item->findAttribute(akMODEL);
        if (!model) {
            // The message names the part by its PART value, then its LABEL, then a fixed text. The
            // loop goes on with the next part.
            std::string name = valueOf(*item, akPART);
            if (name.empty())
                name = valueOf(*item, akLABEL);
            if (name.empty())
                name = stringOf(modelmsg::noName);
            errorReporter::showError(modelmsg::noModel, 0, name.c_str());
            continue;
        }
        const std::string modelName = model->value();
        // The symbol's model is copied for the instance; a target value has the same bit (the
        // design holds it) and is the instance's own.
        const bool instanceModel = (model->flags & afFromSymbol) != 0 && !model->isTargetAttr();
        mgrModel choice(modelName, false);
        // A button that matches neither branch below leaves this part unchanged.
        const int button = choice.run();
        std::string newName;
        if (button == modelid::editText || button == modelid::editProgram) {
            // The libraries are searched under the program's progress box; its Cancel ends the
            // search without a word.
            prompt(stringOf(29083));
            modelDefinitionPlace found;
            std::string candidate = modelName;
            progressBox& box = programProgressBox();
            if (instanceModel) {
                box.start(stringOf(29148).c_str(), -1, 0, 0);
                std::vector<std::string> defined;
                // The search also collects the defined model names, so that the instance name can
                // avoid them.
                found = findModelDefinition(setups.set, setups.design_.folder, modelName, &defined);
                if (found.line > 0)
                    candidate = instanceModelName(modelName, defined);
            } else {
                std::string searching = resText(29149) ? resText(29149) : "";
                // The model name is put in for "%s" by hand; a text without the placeholder is
                // shown as it is.
                if (const size_t at = searching.find("%s"); at != std::string::npos)
                    searching.replace(at, 2, modelName);
                box.start(searching.c_str(), -1, 0, 0);
                found = findModelDefinition(setups.set, setups.design_.folder, modelName);
            }
            // Cancel is read before the box is finished, and box and prompt are cleared before any
            // continue, so neither stays on screen when the part is skipped.
            const bool cancelled = box.pump() == progress::cancelled;
            box.finish();
            prompt("");
            if (cancelled)
                continue;
            // A line number of 0 or less means that no definition was found.
            if (found.line <= 0) {
                errorReporter::showError(modelmsg::notFound, 0, modelName.c_str());
                continue;
            }
            const std::string target = platform::toNativePath(current.companionFileName(".lib")).string();
            if (button == modelid::editText) {
                mgrModed editor(candidate, found.library, found.line, instanceModel, target, 0,
                                &setups.design_);
                editor.prompt = prompt;
                if (editor.run() == 1)
                    newName = editor.foundName();
            } else {
                prompt(stringOf(29147));
                // A model already in the companion library is opened there; one from another
                // library is first copied into it under the candidate name.
                const bool copy = !namesEqual(target, found.library);
                const auto run = hooks.modelEditor ? hooks.modelEditor : companionModelEditor;
                const int code = run(target, found.library, modelName, candidate, copy);
                prompt("");
                if (code == 0) {
                    newName = candidate;
                    // The companion library is added to the set-ups only if they do not list it
                    // yet. setChanged makes setups.store() write the addition after the loop.
                    if (!listsLibrary(setups.set, setups.design_.folder, target) &&
                        setups.set.addIncludeFile(target, 0))
                        setups.design_.setChanged = true;
                }
            }
            if (newName.empty() || newName == modelName)
                continue; // the definition changed in its library; the part keeps its name
            // The attribute is looked up again on the version, because model belongs to the
            // selected item. A missing version or attribute skips the part.
            schitem* now = edit.versionOf(item);
            const attribute* old = now ? now->findAttribute(akMODEL) : nullptr;
            if (!old)
                continue;
            renameModel(*now, *old, newName, false);
            out.replaced.emplace_back(item, now);
        } else if (button == modelid::changeReference) {
            mgrEdit1 ask(stringOf(modelmsg::newNamePrompt).c_str(),
                         stringOf(modelmsg::newNameCaption).c_str(), modelName.c_str(), 80, 1);
            if (ask.run() != dlgid::ok)
                continue;
            const std::string entered = ask.text();
            schitem* now = edit.versionOf(item);
            const attribute* old = now ? now->findAttribute(akMODEL) : nullptr;
            if (!old)
                continue;
            symdef* symbol = now->getSymbol();
            attribute* symbolModel = symbol ? symbol->attributeOfKind(akMODEL) : nullptr;
            // The part gets its own MODEL when the symbol offers none or the entered name differs
            // from the symbol's. An empty entry or the symbol's name in other case, such as "q1"
            // for "Q1", goes to the else branch.
            if (!symbolModel || symbolModel->value().empty() ||
                (!entered.empty() && !namesEqual(entered, symbolModel->value()))) {
                renameModel(*now, *old, entered, false);
            } else {
                now->setAttribute(symbolModel); // the part follows its symbol's model again
            }
            out.replaced.emplace_back(item, now);
        }
    }
    // Runs even when no part was replaced, since a library may have been added while the part kept
    // its name.
    setups.store();
    if (edit.tx) {
        // Without a replaced part the transaction is finished with no commit set, and neither page
        // nor schematic is marked as modified.
        if (!out.replaced.empty()) {
            pg.markModified(1);
            current.markModified(1);
            edit.tx->setCommit();
        }
        edit.tx->finish();
        pg.purgeDeletedTwins();
    }
    return out;
}

} // namespace capture
