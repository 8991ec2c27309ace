#pragma once
// The document of one open schematic: the design, the deny-write lock on its file while it is
// open, the design's message log, and the save question when it closes. An open that fails
// (missing, locked, unreadable or damaged file) reports why and leaves no document behind, so
// nothing half-read can later be saved over the file.

#include "capture/shell/msg_log.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class schematic;
class hierPath;

namespace docmsg {
inline constexpr int accessDenied = 744; // "Impossible to open file - access is denied"
}

// A name typed without an extension names the schematic of that name: "d/preamp" is
// "d/preamp.sch". A name with one stays as it is.
std::string schematicFileName(const std::string& path);

class CVschedDoc {
public:
    CVschedDoc();
    ~CVschedDoc();
    CVschedDoc(const CVschedDoc&) = delete;
    CVschedDoc& operator=(const CVschedDoc&) = delete;

    // A new untitled schematic with one page.
    bool OnNewDocument();
    // Locks and reads the file; false (with a message box and the log's records) when it
    // cannot be opened. A path with no file, or an empty file (said with 2803), opens as a new
    // schematic of that name with one page, written at its first save.
    bool OnOpenDocument(const std::string& path);
    // Opens the file as one instance of a child schematic pushed into from `from`'s design: the
    // design hangs from the root of `from`'s hierarchy with the instance text and hierarchy
    // path, and takes the root's values for this instance. When the root holds any, the copy is
    // edited as that instance only ("Instance Editing Only"): the child's file is neither locked
    // nor written, and a save hands the instance's values to the root and saves the root's
    // document. Without any, the child's definition is edited: locked and saved as its own file.
    // False (with its message) when the file cannot be opened.
    bool OnOpenInstance(const std::string& path, CVschedDoc& from, const std::string& instanceText,
                        const hierPath& hierarchy);
    void OnCloseDocument();
    // The document of the root design an instance hangs from (null for a root).
    CVschedDoc* rootDocument() const { return root_; }
    // Whether the design is edited as one instance only (its saves go to the root's document).
    bool isInstanceCopy() const;
    // Edit Schematic Instance (true) and Edit Schematic Definition (false) on a schematic pushed
    // into. `sharing` counts what must be alone for the switch: the windows showing this design
    // (instance) or the open documents of its file (definition); two or more are refused with
    // 29176. Unsaved changes are asked about first (instance: "Save all changes to ...?", No
    // stops; definition: the save question, whose Cancel stops). The definition is locked as
    // its own file again (744 when another editor holds it); an instance copy lets its file
    // go. Answers true when the mode is the one asked for.
    bool setInstanceEditing(bool instance, int sharing);
    // Asks whether to save a modified design: true to go on closing (saved or not wanted),
    // false when the user cancelled or the save failed.
    bool SaveModified();
    // Saves the design to its file (or to another path): 0, or the save's error code. An
    // instance copy commits its values to the root and saves the root's document.
    int save(const std::string& path = {});

    schematic* getSchematic() const { return design_.get(); }
    bool isModified() const;
    const std::string& pathName() const { return path_; }
    // The title of the document's windows: the file name, or "Untitled".
    std::string title() const;
    // The log of the design: a root's own, the root's for a child schematic pushed into.
    shell::messageLog& log();
    // Hands what a command reported into the design's log (ERC findings, packaging problems) on
    // to the Messages pane's log of this document, each with the place it jumps to on its page.
    void showDesignMessages();
    // Hands what the design reported since (a damaged page read, a library not found) to the
    // document's log, which the Messages pane shows.
    void takeDesignMessages();

    // The numbers in the titles of the document's windows, given the page each window shows
    // (0: none) in window order: on a multi-page design the windows on one page are numbered
    // 1, 2, ... and a page shown once carries no number (0); otherwise the windows are numbered
    // 1, 2, ... when there are several.
    static std::vector<int> frameNumbers(const std::vector<int>& pages, int pageCount);

    // Writes the design's autosave copies beside its file (".scv", ".xrv") when it changed since
    // the last ones: 0 (also when nothing was due), or the write's error code. The copies go
    // with the design when it is closed; a session killed leaves them, and the next open of
    // the file offers them (autosave_recovery.h).
    int autosave();
    // Whether the design changed since its last autosave copies.
    bool autosaveDue() const;

private:
    // The autosave copies of a killed session offered before the file is read: true when the
    // open is abandoned (Cancel, or a copy that could not be put in place).
    bool recoverAutosaved(const std::filesystem::path& file);

    std::unique_ptr<schematic> design_;
    std::unique_ptr<shell::messageLog> log_; // a root's, made when first asked; none for a child
    std::string path_;
    CVschedDoc* root_ = nullptr;
};

} // namespace capture
