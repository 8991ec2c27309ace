/*
 * Turns the user's actions in the library pane into calls on a LibrarySession and keeps the pane's
 * selection in step with the result. The dialogs gather and check input, the host shows them, and
 * the nested Ui passes the session's own questions back to that host, so a save inside the session
 * can come round again through saveAs. Rows and library numbers are plain indexes into the
 * session's lists, so they are looked up again or dropped after a change that can reorder those
 * lists. Actions that touch the edited footprint finish by making the editing database active
 * before they notify listeners or redraw.
 */
#include "pcb/footprints/library_pane.h"

#include "pcb/commands.h"

#include "boarddb/database.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <filesystem>

namespace pcb::fp {

// ---- the dialogs ----

bool AddFootprintDialog::accept(LibraryPaneHost& host) {
    std::string refusal;
    // The typed name is replaced by its normalised form, and an empty result carries the reason in
    // refusal.
    footprint = footprintNameOf(name, refusal);
    if (footprint.empty())
        host.info(refusal);
    return !footprint.empty();
}

// The session's current library is offered first, then the caller's proposal. If neither index is
// in the list, library stays empty, which saveFootprintAs refuses with a message.
SaveFootprintAsDialog::SaveFootprintAsDialog(LibrarySession& session, LibraryPaneHost& host, int proposed)
    : name(session.currentFootprint()), libraries(session.libraries()), session_(session), host_(host) {
    const auto inList = [&](int line) { return line >= 0 && line < static_cast<int>(libraries.size()); };
    const int current = session.currentLibrary();
    if (inList(current))
        library = libraries[static_cast<size_t>(current)];
    else if (inList(proposed))
        library = libraries[static_cast<size_t>(proposed)];
}

// A path already listed, compared without case, is selected in the list's own spelling rather than
// added twice. A new path joins only this dialog's list; the session binds it when a save into it
// succeeds.
void SaveFootprintAsDialog::choose(const std::string& path, bool first) {
    const auto at = std::find_if(libraries.begin(), libraries.end(),
                                 [&](const std::string& l) { return platform::equalsNoCase(l, path); });
    if (at != libraries.end()) {
        library = *at;
        return;
    }
    libraries.insert(first ? libraries.begin() : libraries.end(), path);
    library = path;
}

void SaveFootprintAsDialog::createNewLibrary() {
    // The file is written at once by the session, so it remains on disk even if the dialog is then
    // cancelled.
    const std::string path = host_.chooseNewLibrary("*.llb");
    if (!path.empty() && session_.createLibrary(path))
        choose(path, true);
}

void SaveFootprintAsDialog::browse() {
    const std::vector<std::string> chosen = host_.chooseLibraries(false);
    if (!chosen.empty())
        choose(chosen.front(), false);
}

bool SaveFootprintAsDialog::accept() {
    return session_.saveFootprintAs(name, library);
}

bool ConvertLibraryDialog::saveWithNewName(LibraryPaneHost& host) {
    std::filesystem::path proposal(oldPath);
    // The proposal stays beside the old file with the extension swapped: "parts.lib" becomes
    // "parts.llb".
    proposal.replace_extension(".llb");
    const std::string chosen = host.chooseNewLibrary(proposal.string());
    if (chosen.empty())
        return false;
    // convertLibrary speaks to a LibraryUi while the dialog has only the pane's host, so this
    // adapter forwards the messages and questions.
    class Messages : public LibraryUi {
    public:
        explicit Messages(LibraryPaneHost& h) : h_(h) {}
        void info(const std::string& text) override { h_.info(text); }
        bool askYesNo(const std::string& text) override { return h_.askYesNo(text); }

    private:
        LibraryPaneHost& h_;
    } messages(host);
    if (!convertLibrary(oldPath, chosen, messages))
        return false;
    // Set only after the new file was written, so a caller can take a non-empty newPath as a
    // finished conversion.
    newPath = chosen;
    return true;
}

// ---- the session's questions through the pane's host ----

class LibraryPane::Ui : public LibraryUi {
public:
    explicit Ui(LibraryPane& pane) : pane_(pane) {}
    void info(const std::string& text) override { pane_.host_.info(text); }
    bool askYesNo(const std::string& text) override { return pane_.host_.askYesNo(text); }
    void status(const std::string& text) override { pane_.host_.status(text); }
    // Closes the loop for a footprint without a library: the session's saveFootprint lands here,
    // and the dialog behind saveAs calls the session's saveFootprintAs.
    bool runSaveAs(LibrarySession&) override { return pane_.saveAs(); }
    // An empty string tells the session that the conversion was declined or failed, and it then
    // gives up the change.
    std::string convertOldLibrary(const std::string& oldPath) override {
        ConvertLibraryDialog dialog{oldPath, {}};
        return pane_.host_.showConvertLibrary(dialog) ? dialog.newPath : std::string();
    }

private:
    LibraryPane& pane_;
};

LibraryPane::LibraryPane(LibraryPaneHost& host, TemplateFinder finder)
    : host_(host), ui_(std::make_unique<Ui>(*this)),
      session_(std::make_unique<LibrarySession>(*ui_, std::move(finder))) {}

// Only the dispatch flag is cleared here. The session's destructor deletes its databases and,
// unlike close, does not offer to save.
LibraryPane::~LibraryPane() {
    if (session_->isOpen())
        dispatchState().footprintEditActive = 0;
}

bool LibraryPane::isOpen() const {
    return session_->isOpen();
}

void LibraryPane::notify() {
    if (changed)
        changed();
}

void LibraryPane::showFootprint() {
    // Read before the host draws, so that whatever showing the footprint writes into the database
    // does not turn an untouched footprint into a changed one.
    const bool wasChanged = session_->modified();
    host_.footprintShown();
    if (!wasChanged)
        session_->setEditedModified(false);
}

bool LibraryPane::open() {
    if (!session_->open())
        return false;
    selected_.clear();
    footprint_ = -1;
    // A blank metric footprint without pads, not asked to be saved until it is changed.
    session_->newFootprint(blankFootprintName, true, false);
    dispatchState().footprintEditActive = 1;
    SetActiveDatabase(session_->editingDatabase());
    notify();
    showFootprint();
    return true;
}

// The session goes first because its close may still ask to save, and that question needs the
// editing database.
void LibraryPane::close() {
    if (!session_->isOpen())
        return;
    session_->close();
    dispatchState().footprintEditActive = 0;
    selected_.clear();
    footprint_ = -1;
    notify();
}

std::vector<std::string> LibraryPane::libraryNames() const {
    std::vector<std::string> names;
    for (const std::string& path : session_->libraries())
        names.push_back(std::filesystem::path(path).stem().string());
    return names;
}

std::vector<std::string> LibraryPane::footprintNames() const {
    std::vector<std::string> names;
    for (const FootprintEntry& e : session_->footprints())
        names.push_back(e.name);
    return names;
}

// The list is reduced to valid, sorted, unique indexes before the scan. With three libraries, {2,
// 0, 2, 5, -1} loses 5 and -1, sorts to {0, 2, 2} and ends as {0, 2}.
void LibraryPane::selectLibraries(std::vector<int> selected) {
    const int count = static_cast<int>(session_->libraries().size());
    selected.erase(
        std::remove_if(selected.begin(), selected.end(), [&](int i) { return i < 0 || i >= count; }),
        selected.end());
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected_ = std::move(selected);
    session_->scanFootprints(selected_);
    footprint_ = -1;
    notify();
}

// The same name can occur in several scanned libraries, so the row must also belong to the current
// library; a negative current library accepts the first match. No match leaves -1.
void LibraryPane::selectFootprintNamed(const std::string& name) {
    const auto& list = session_->footprints();
    footprint_ = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (platform::equalsNoCase(list[i].name, name) &&
            (session_->currentLibrary() < 0 || list[i].library == session_->currentLibrary())) {
            footprint_ = static_cast<int>(i);
            break;
        }
}

bool LibraryPane::selectFootprint(int row) {
    const auto& list = session_->footprints();
    if (!isOpen() || row < 0 || row >= static_cast<int>(list.size()))
        return false;
    // Copied, because saving or rescanning below rebuilds the list that row refers to.
    const FootprintEntry entry = list[static_cast<size_t>(row)];
    // False means the user wanted to save and the save did not succeed, so the edited footprint
    // must stay where it is.
    if (!session_->askSave()) {
        notify();
        return false;
    }
    // The footprint's library becomes the only selected one.
    if (selected_ != std::vector<int>{entry.library}) {
        selected_ = {entry.library};
        session_->scanFootprints(selected_);
    }
    const bool loaded = session_->loadFootprint(entry.library, entry.name);
    // The rescan may have moved the footprint, so its row is found again by name instead of
    // reusing the old number.
    selectFootprintNamed(entry.name);
    SetActiveDatabase(session_->editingDatabase());
    notify();
    if (loaded)
        showFootprint();
    return loaded;
}

void LibraryPane::addLibraries() {
    const std::vector<std::string> chosen = host_.chooseLibraries(true);
    if (chosen.empty() || session_->addLibraries(chosen) == 0)
        return;
    // New libraries are put in front of the bound ones, which shifts the existing indexes and
    // makes the old selection meaningless.
    selected_.clear();
    footprint_ = -1;
    notify();
}

void LibraryPane::removeLibraries() {
    if (!session_->removeLibraries(selected_))
        return;
    selected_.clear();
    footprint_ = -1;
    notify();
}

void LibraryPane::createLibrary() {
    const std::string path = host_.chooseNewLibrary("*.llb");
    if (path.empty() || !session_->createLibrary(path))
        return;
    if (session_->addLibraries({path}) == 0)
        return;
    // addLibraries places what it binds at the front, so the new library is index 0.
    selectLibraries({0});
}

void LibraryPane::search() {
    std::string footprint, library;
    if (!host_.searchFootprint(footprint, library) || library.empty())
        return;
    // An already bound library gives its present index; -1 means the list is full.
    const int index = session_->bindLibrary(library);
    if (index < 0)
        return;
    selectLibraries({index});
    if (footprint.empty())
        return;
    const auto& list = session_->footprints();
    for (size_t i = 0; i < list.size(); ++i)
        if (platform::equalsNoCase(list[i].name, footprint)) {
            selectFootprint(static_cast<int>(i));
            return;
        }
}

int LibraryPane::newFootprint(bool wizardPreset) {
    if (!isOpen())
        return 0;
    AddFootprintDialog dialog;
    dialog.runWizard = wizardPreset;
    if (!host_.showAddFootprint(dialog))
        return 0;
    int made = 0;
    // The wizard reports how many it made; the plain path reduces success to 1, so 0 means nothing
    // was made on either path.
    if (dialog.runWizard)
        made = session_->newFootprintByWizard(dialog.footprint, dialog.metric,
                                              [&] { return host_.runPadArrayWizard(dialog.footprint); });
    else
        made = session_->newFootprint(dialog.footprint, dialog.metric, true) ? 1 : 0;
    footprint_ = -1;
    SetActiveDatabase(session_->editingDatabase());
    notify();
    showFootprint();
    return made;
}

int LibraryPane::runWizard() {
    if (!isOpen())
        return 0;
    // With no footprint to rebuild, a name is needed first, so this goes through the add dialog
    // with the wizard preset.
    if (session_->currentFootprint().empty())
        return newFootprint(true);
    const std::string name = session_->currentFootprint();
    const int made = session_->runWizard([&] { return host_.runPadArrayWizard(name); });
    SetActiveDatabase(session_->editingDatabase());
    notify();
    showFootprint();
    return made;
}

bool LibraryPane::save() {
    if (!isOpen())
        return false;
    const bool saved = session_->saveFootprint();
    // A save rescans the libraries and may bind a converted copy in front, so the selected row is
    // looked up afresh.
    selectFootprintNamed(session_->currentFootprint());
    SetActiveDatabase(session_->editingDatabase());
    notify();
    return saved;
}

bool LibraryPane::saveAs() {
    if (!isOpen())
        return false;
    if (session_->currentFootprint().empty()) {
        host_.info("No footprint to save.");
        return false;
    }
    SaveFootprintAsDialog dialog(*session_, host_, selected_.empty() ? 0 : selected_.front());
    const bool saved = host_.showSaveFootprintAs(dialog);
    if (saved) {
        // The selection narrows to the library saved into. A negative index, as when the list was
        // too full to bind it, leaves nothing selected.
        const int library = session_->currentLibrary();
        selected_ = library >= 0 ? std::vector<int>{library} : std::vector<int>{};
        session_->scanFootprints(selected_);
        selectFootprintNamed(session_->currentFootprint());
    }
    SetActiveDatabase(session_->editingDatabase());
    notify();
    return saved;
}

bool LibraryPane::removeFootprint() {
    const auto& list = session_->footprints();
    if (!isOpen() || footprint_ < 0 || footprint_ >= static_cast<int>(list.size()))
        return false;
    // Copied, since a successful removal erases this very entry from the list.
    const FootprintEntry entry = list[static_cast<size_t>(footprint_)];
    const bool removed = session_->removeFootprint(entry.library, entry.name);
    if (removed)
        footprint_ = -1;
    SetActiveDatabase(session_->editingDatabase());
    notify();
    if (removed)
        showFootprint();
    return removed;
}

bool LibraryPane::undo() {
    if (!isOpen() || !session_->undo())
        return false;
    selectFootprintNamed(session_->currentFootprint());
    SetActiveDatabase(session_->editingDatabase());
    notify();
    showFootprint();
    return true;
}

} // namespace pcb::fp
