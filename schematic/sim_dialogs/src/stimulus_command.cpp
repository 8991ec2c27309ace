// The Stimulus command.
#include "capture/sim_dialogs/stimulus_command.h"

#include "page_edit.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <strings.h>

namespace capture {

namespace {

namespace fs = std::filesystem;

const resString kStrings[] = {
    {stimmsg::continueEditing, "Continue editing selected items?    "},
    {stimmsg::caption, "Brevane"},
    {stimmsg::searching, "Searching libraries, please wait..."},
    {toolmsg::stimulusLibraryFirst, "New schematics must be saved so that a stimulus library can be created"},
    {toolmsg::editStimuliCaption, "Edit Stimulus"},
    {toolmsg::startingNuvik, "Starting Stimulus Editor..."},
    {toolmsg::nuvikFailed, "Unable to start Stimulus Editor"},
};

// Registers this file's table on the first call and gives an empty string for an id that has no
// text.
std::string stimulusText(int id) {
    static const bool registered = [] {
        addResStrings(kStrings);
        return true;
    }();
    (void)registered;
    const char* t = resText(id);
    return t ? t : "";
}

struct signalInfo {
    bool takes = false;
    std::string name, kind;
    int width = 0;
};

// The buffers start zeroed, so a name or kind that getSignalType leaves alone reads as empty. Each
// holds at most 100 characters and the terminator. An item may take a stimulus and still have an
// empty name, which is the case assignStimulusCommand fills in.
signalInfo signalOf(schitem& item) {
    signalInfo s;
    char name[101] = {0}, kind[101] = {0};
    s.takes = item.getSignalType(name, sizeof name, &s.width, kind, sizeof kind) != 0;
    s.name = name;
    s.kind = kind;
    return s;
}

// Compares the first two words of each line without regard to case, so ".stimulus in1 ..." defines
// IN1, while "* .STIMULUS IN1" does not because its first word is the asterisk. A file that cannot
// be opened yields no lines and so gives false.
bool definesStimulus(const fs::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, defined;
        if (words >> keyword >> defined && strcasecmp(keyword.c_str(), ".STIMULUS") == 0 &&
            strcasecmp(defined.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

} // namespace

// The order of files decides: the first one that defines the name wins. An empty result means that
// none does.
std::string findStimulusLibrary(const std::vector<std::string>& files, const std::string& folder,
                                const std::string& name) {
    for (const std::string& f : files) {
        fs::path p = platform::toNativePath(f);
        // Relative entries are taken from the given folder; with an empty folder they are left to
        // the process's working directory.
        if (p.is_relative() && !folder.empty())
            p = fs::path(folder) / p;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && definesStimulus(p, name))
            return p.string();
    }
    return {};
}

// Works in two stages. The first gives each selected item that takes a stimulus a name, editing
// versions obtained from the page edit; the second finds the library for each name and hands it to
// the editor. The page edit is finished at the end, whichever way the stages went.
stimulusCommandResult assignStimulusCommand(schematic& current, page& pg,
                                            const std::vector<schitem*>& selection,
                                            const stimulusEditorLink& editor, const toolHooks& hooks) {
    stimulusCommandResult out;
    const auto prompt = [&](const std::string& t) {
        if (hooks.prompt)
            hooks.prompt(t);
    };
    // The number of items that take a stimulus. Zero ends the naming loop at once, and more than
    // one makes it worth asking whether to continue after a port is left unlabelled.
    int counted = 0;
    for (schitem* item : selection)
        if (item && signalOf(*item).takes)
            ++counted;
    if (current.filePath.empty()) {
        platform::MessageBoxRequest ask;
        ask.text = stimulusText(toolmsg::stimulusLibraryFirst);
        ask.caption = stimulusText(toolmsg::editStimuliCaption);
        ask.buttons = platform::MbButtons::Ok;
        (void)platform::messageBox(ask);
        if (!hooks.saveAs || !hooks.saveAs(current) || current.filePath.empty())
            return out;
    }
    const std::string stored = current.companionFileName(".stl");
    const fs::path library = platform::toNativePath(stored);
    pageEdit edit(pg);
    std::vector<schitem*> toEdit;
    bool stopped = false;
    for (schitem* item : selection) {
        if (!item || counted == 0)
            break;
        const signalInfo info = signalOf(*item);
        if (!info.takes)
            continue;
        // An item that already names its stimulus needs no change on the page, so it goes to the
        // editor as it is and is not recorded in out.replaced.
        if (!info.name.empty()) {
            toEdit.push_back(item);
            continue;
        }
        if (item->isNamedConnector()) {
            auto* now = dynamic_cast<port*>(edit.versionOf(item));
            if (!now)
                continue;
            const attribute* label = now->findAttribute(akLABEL);
            // A label with text is kept. Otherwise labelPort is tried, and a null result means the
            // port still has none.
            bool labelled = label && !label->value().empty();
            if (!labelled) {
                int accepted = 0, code = 0;
                labelled = now->labelPort(&current, &pg, nullptr, &accepted, &code) != nullptr;
            }
            if (!labelled) {
                if (counted > 1 && item != selection.back()) {
                    platform::MessageBoxRequest ask;
                    ask.text = stimulusText(stimmsg::continueEditing);
                    ask.caption = stimulusText(stimmsg::caption);
                    ask.buttons = platform::MbButtons::OkCancel;
                    if (platform::messageBox(ask) != platform::MbResult::Ok) {
                        // Cancel also keeps the editor from starting for the items already
                        // collected. Changes already in out.replaced are still committed at the
                        // end.
                        stopped = true;
                        break;
                    }
                }
                continue;
            }
            // The editor must let go of the library before the port's line is written to it, or
            // its own later save could overwrite that line.
            if (editor.holdsFile && editor.holdsFile(library.string()) && editor.saveAndClose)
                (void)editor.saveAndClose(library.string());
            // The port's stimulus line goes into the schematic's library, and the port names it.
            if (current.writeStimulusFile(stored.c_str(), nullptr, now) != 0)
                showInfoText(("The stimulus library could not be written: " + library.string()).c_str(), 0);
            pg.markModified(1);
            current.markModified(1);
            out.replaced.emplace_back(item, now);
            toEdit.push_back(now);
            continue;
        }
        const attribute* refdes = item->findAttribute(akREFDES);
        const attribute* stimulus = item->findAttribute(akSTIMULUS);
        // An item that is not a named connector is named after its reference designator, so it
        // needs both attributes; one without either is passed over.
        if (!refdes || !stimulus)
            continue;
        schitem* now = edit.versionOf(item);
        if (!now)
            continue;
        attribute* proposal = new attribute(stimulus);
        if (!stimulus->isTargetAttr())
            proposal->flags &= ~afInherited;
        // The copy of the stimulus attribute takes the designator as its value: a source with
        // designator V1 gets the stimulus name V1.
        proposal->setValue(refdes->value().c_str());
        int consumed = 0;
        if (now->editAttribute(&proposal, &consumed, &current, &pg, 0) == 0) {
            // After a refusal the proposal is still owned here unless editAttribute says it
            // consumed it; deleting it then would free it twice.
            if (!consumed)
                delete proposal;
            continue;
        }
        pg.markModified(1);
        current.markModified(1);
        out.replaced.emplace_back(item, now);
        toEdit.push_back(now);
    }
    if (!toEdit.empty() && !stopped) {
        prompt(stimulusText(toolmsg::startingNuvik));
        const int started = editor.start ? editor.start() : 1;
        prompt("");
        // A failed start sets the error code but does not undo the names given above, which are
        // still committed.
        if (started != 0) {
            errorReporter::showError(toolmsg::nuvikFailed);
            out.code = toolmsg::nuvikFailed;
        } else {
            schematic& root = *current.root();
            analysisSet set;
            set.readLines(designData(root).analysis.lines(), root.getMessageLog());
            // Cleared after reading, so the lines are written back only if a library is added
            // below.
            set.changed = false;
            // Relative library entries are looked up beside the root's file, since the analysis
            // lines come from the root.
            const std::string folder = platform::toNativePath(root.filePath).parent_path().string();
            if (editor.beginBatch)
                editor.beginBatch();
            for (schitem* item : toEdit) {
                // Read again because the first stage may just have given the item its name.
                const signalInfo info = signalOf(*item);
                if (info.name.empty())
                    continue;
                std::string found;
                bool isNew = false;
                // The second pass is for a stimulus that exists only in the editor's unsaved copy.
                // If the first pass finds nothing and the editor holds the library, it is saved
                // and closed and the search runs again. If the editor does not hold it, the loop
                // ends with isNew true.
                for (int pass = 0; pass < 2; ++pass) {
                    prompt(stimulusText(stimmsg::searching));
                    // Built anew on each pass because the first may have added the library.
                    // Stimulus libraries come ahead of plain includes, so they win when both
                    // define the name.
                    std::vector<std::string> files = set.incl.stimulusLibraries;
                    files.insert(files.end(), set.incl.includes.begin(), set.incl.includes.end());
                    found = findStimulusLibrary(files, folder, info.name);
                    prompt("");
                    if (!found.empty())
                        break;
                    found = library.string();
                    isNew = true;
                    if (set.addIncludeFile(library.filename().string(), 1))
                        set.changed = true;
                    if (!editor.holdsFile || !editor.holdsFile(found))
                        break;
                    if (editor.saveAndClose)
                        (void)editor.saveAndClose(found); // the next pass reads what it saved
                    isNew = false;
                }
                if (editor.editStimulus)
                    (void)editor.editStimulus(info.name, info.width, info.kind, found, isNew);
                // For name V1, width 1, an empty kind and a new entry in amp.stl this gives
                // "V1|1||amp.stl|new".
                out.edited.push_back(info.name + "|" + std::to_string(info.width) + "|" + info.kind + "|" +
                                     fs::path(found).filename().string() + "|" + (isNew ? "new" : "old"));
            }
            if (editor.endBatch)
                editor.endBatch();
            if (set.changed) {
                designData(root).analysis.setLines(set.sectionLines());
                root.markIndexModified();
            }
        }
    }
    if (edit.tx) {
        // Without a replaced item the transaction is finished uncommitted. The purge of deleted
        // twins waits until after finish.
        if (!out.replaced.empty())
            edit.tx->setCommit();
        edit.tx->finish();
        pg.purgeDeletedTwins();
    }
    return out;
}

} // namespace capture
