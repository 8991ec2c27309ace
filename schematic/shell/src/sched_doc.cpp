#include "capture/shell/sched_doc.h"

#include "capture/cfg_keys.h"
#include "capture/document_strings.h"
#include "capture/lib_messages.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/autosave_recovery.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/save_name.h"
#include "capture/string_table.h"
#include "capture/unknown_symbol.h"
#include "capture/zpath.h"

#include "platform/locks.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

const resString shellDocStrings[] = {
    {docmsg::accessDenied, "Impossible to open file - access is denied"},
};

shell::logErrHandler& handler() {
    static shell::logErrHandler fallback(programName, 0);
    shell::logErrHandler* h = errorHandler();
    return h ? *h : fallback;
}

} // namespace

CVschedDoc::CVschedDoc() {
    addResStrings(shellDocStrings);
}

shell::messageLog& CVschedDoc::log() {
    // A child schematic reports through its root's log; a root makes its own when first asked
    // (bound to its file, or a window attaching it), so the Messages pane has a tab per design.
    if (root_)
        return root_->log();
    if (!log_)
        log_ = std::make_unique<shell::messageLog>();
    return *log_;
}

CVschedDoc::~CVschedDoc() = default;

namespace {

// A new design starts with its first page (with the configured title block), so that the
// designer can draw at once; the design is not modified by it.
bool withFirstPage(schematic& design) {
    return design.pageCount() >= 1 || design.insertPage(1, nullptr);
}

} // namespace

bool CVschedDoc::OnNewDocument() {
    auto design = std::make_unique<schematic>();
    // An untitled design has no file to write yet, which createNew answers; it is usable.
    (void)design->createNew(nullptr);
    if (!withFirstPage(*design))
        return false;
    design_ = std::move(design);
    path_.clear();
    log().setDesign("");
    return true;
}

bool CVschedDoc::recoverAutosaved(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Copies beside a file another session has open are that session's own, not a killed one's.
    if (fs::exists(file, ec) && !platform::FileLock::acquire(file))
        return false;
    // No window shows a prompt yet: the progress texts go nowhere.
    bool restored = false;
    if (restoreAutosave(file.string(), ".scv", false, {}, &restored))
        return true;
    // The cross-reference copy follows the schematic's: taken with it, else left alone.
    if (restored)
        (void)restoreAutosave(autosaveCopyPath(file.string(), ".xrf"), ".xrv", true);
    return false;
}

bool CVschedDoc::autosaveDue() const {
    return design_ && design_->viewFilesStale;
}

int CVschedDoc::autosave() {
    if (!autosaveDue())
        return 0;
    return design_->writeViewFiles(".scv", ".xrv", 0, nullptr, nullptr);
}

std::string schematicFileName(const std::string& path) {
    if (path.empty() || platform::toNativePath(path).has_extension())
        return path;
    return path + ".sch";
}

namespace {

// The file as a path of this system, resolved ignoring case and made absolute.
std::filesystem::path openedPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path file = platform::toNativePath(schematicFileName(path));
    if (auto found = platform::resolveIgnoringCase(file))
        file = *found;
    return std::filesystem::absolute(file, ec);
}

// Reads the design from the file: false, with the reason shown, when it cannot be used. What was
// read is then dropped with the caller's design: a later save must never write a partial design
// over the file.
bool readDesign(schematic& design, const std::filesystem::path& file, shell::messageLog& log) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // The system's reason when it could not even look (a name too long for it, a folder
        // that may not be read).
        const bool exists = std::filesystem::exists(file, ec);
        const std::string why = ec       ? ": " + ec.message() + "."
                                : exists ? ": it is not a file."
                                         : ": the file does not exist.";
        handler().showError(0, "Cannot open " + file.string() + why, &log);
        return false;
    }
    // Parts whose library is missing are shown with the placeholder rather than dropped.
    offerBuiltInUnknownSymbol(true);
    const int rc = design.load(file.string().c_str());
    handler().forwardLibraryLog(*design.getMessageLog(), &log);
    // A library the design names but that is not found (1027) was reported into the design's
    // log: the design opens, its parts bound to the placeholder, their pages kept as read.
    if (rc != 0 && rc != libmsg::libraryNotFound) {
        const char* why = resText(rc);
        handler().showError(rc,
                            "Cannot open " + file.string() +
                                (*why ? std::string(": ") + why : std::string()) + " (error " +
                                std::to_string(rc) + ").",
                            &log);
        return false;
    }
    return true;
}

// A name that holds no design yet: nothing at the path (the new schematic a designer names), or
// an empty file, which is reported (2803) and replaced by the first save. Both open as a new
// design of that name with its first page; a folder missing or not writable is said (2804) and
// the design opens all the same, for Save As to put elsewhere. A folder or other non-file at the
// name is no design to start: readDesign refuses it.
bool startsAnew(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    return std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, ec) == 0 && !ec;
}

bool startDesign(schematic& design, const std::filesystem::path& file, shell::messageLog& log) {
    std::error_code ec;
    const bool emptyFile = std::filesystem::exists(file, ec);
    const int rc = design.startAnew(file.string().c_str());
    if (emptyFile)
        handler().showError(docerr::fileExists,
                            std::string(resText(docerr::fileExists)) + " " + file.string(), &log);
    if (rc != 0)
        handler().showError(rc, std::string(resText(rc)) + file.string(), &log);
    return withFirstPage(design);
}

// The design's own lock keeps another editor off the file while it is open; its saves know the
// lock as theirs.
bool lockDesign(schematic& design, const std::filesystem::path& file, shell::messageLog& log) {
    if (design.lockForEditing() == 0)
        return true;
    handler().showError(docmsg::accessDenied,
                        std::string(resText(docmsg::accessDenied)) + ": " + file.string(), &log);
    return false;
}

// A file of a version before 5.4 has its attribute texts moved to where this version draws
// them, when the conversion switch is on and the designer agrees (convertOldPages asks). An
// instance's converted design is offered for saving at once. False when the conversion or that
// save failed: the caller reads the file again, as it is.
bool convertOlderDesign(schematic& design, bool instance, shell::messageLog& log) {
    if (!cfg::conversion.value)
        return true;
    const int rc = design.convertOldPages();
    handler().forwardLibraryLog(*design.getMessageLog(), &log);
    if (rc != 0)
        return false;
    if (!instance || !design.isModified())
        return true;
    platform::MessageBoxRequest ask;
    ask.text = "Save changes made during conversion?     (The original schematic will be saved to your backup "
               "directory)";
    ask.caption = programName;
    ask.buttons = platform::MbButtons::YesNo;
    ask.icon = platform::MbIcon::Question;
    ask.batchAnswer = platform::MbResult::No;
    if (platform::messageBox(ask) != platform::MbResult::Yes)
        return true;
    const int saved = design.save(design.filePath.c_str());
    handler().forwardLibraryLog(*design.getMessageLog(), &log);
    if (saved == 0)
        return true;
    handler().showError(saved, "Cannot save " + design.filePath + " (error " + std::to_string(saved) + ").", &log);
    return false;
}

} // namespace

bool CVschedDoc::OnOpenDocument(const std::string& path) {
    const std::filesystem::path file = openedPath(path);
    log().setDesign(file.string().c_str());
    if (recoverAutosaved(file))
        return false;
    auto design = std::make_unique<schematic>();
    if (startsAnew(file)) {
        if (!startDesign(*design, file, log()))
            return false;
    } else {
        if (!readDesign(*design, file, log()))
            return false;
        if (!convertOlderDesign(*design, false, log())) {
            design = std::make_unique<schematic>();
            if (!readDesign(*design, file, log()))
                return false;
        }
    }
    if (!lockDesign(*design, file, log()))
        return false;
    // Results a simulation produced before the design was saved are looked up in its output
    // file: found, they are current; else the simulation failed.
    if (design->hasBiasResults())
        (void)design->findBiasSolution(nullptr);
    design_ = std::move(design);
    path_ = file.string();
    return true;
}

bool CVschedDoc::OnOpenInstance(const std::string& path, CVschedDoc& from, const std::string& instanceText,
                                const hierPath& hierarchy) {
    schematic* pushedFrom = from.getSchematic();
    if (!pushedFrom)
        return false;
    // Instances hang from the root, so that none points at an intermediate instance that may
    // close before it.
    CVschedDoc* rootDoc = from.root_ ? from.root_ : &from;
    schematic* root = pushedFrom->root();
    const std::filesystem::path file = openedPath(path);
    // What the child reports while it opens goes to the tab of the design it belongs to.
    shell::messageLog& log = rootDoc->log();
    const auto readInstance = [&]() -> std::unique_ptr<schematic> {
        auto design = std::make_unique<schematic>(root);
        zpath named;
        named.constructNormalized(file.string());
        design->filePath = named.fullPath();
        design->instanceKey = instanceText;
        // The root's values for this instance: when there are any, the pages show them and the
        // copy is edited as this instance only.
        if (!instanceText.empty()) {
            root->targetsMatching(design->instancePathText(), design->targets);
            design->instanceEdit = design->targets.empty() ? 0 : 1;
        }
        design->setInstancePath(hierarchy, instanceText.c_str());
        if (!readDesign(*design, file, log))
            return nullptr;
        // The separator is the schematic's own, known once its attributes are read.
        design->setHierarchySeparator();
        return design;
    };
    auto design = readInstance();
    if (!design)
        return false;
    if (!convertOlderDesign(*design, !instanceText.empty(), log) && !(design = readInstance()))
        return false;
    // A block of an FPGA design takes the family of the design it was pushed from: the old
    // family's libraries give way to the new one's, and the blocks below it follow.
    const char* family = pushedFrom->attributeValue("FAMILY");
    const char* own = design->attributeValue("FAMILY");
    if (family && *family && (!own || strcasecmp(own, family) != 0))
        if (const int rc = design->applyFamily(family, 1, 0); rc != 0)
            handler().showError(rc,
                                "The libraries of the family " + std::string(family) + " could not be opened (error " +
                                    std::to_string(rc) + ").",
                                &log);
    if (!design->instanceEdit && !lockDesign(*design, file, log))
        return false;
    design_ = std::move(design);
    path_ = file.string();
    root_ = rootDoc;
    return true;
}

void CVschedDoc::showDesignMessages() {
    if (design_)
        handler().forwardDesignLog(*design_->root()->getMessageLog(), &log());
}

bool CVschedDoc::isInstanceCopy() const {
    return design_ && design_->instanceEdit;
}

bool CVschedDoc::setInstanceEditing(bool instance, int sharing) {
    if (!design_ || !root_ || !design_->parent)
        return false;
    if (isInstanceCopy() == instance)
        return true;
    if (sharing >= 2) {
        platform::MessageBoxRequest box;
        box.text = "Close other windows showing other  instances of this subschematc.";
        box.caption = "Brevane";
        box.icon = platform::MbIcon::Warning;
        (void)platform::messageBox(box);
        return false;
    }
    if (instance) {
        if (isModified()) {
            platform::MessageBoxRequest box;
            box.text = "Save all changes to " + path_ + "?    ";
            box.caption = programName;
            box.buttons = platform::MbButtons::YesNo;
            box.icon = platform::MbIcon::Question;
            box.batchAnswer = platform::MbResult::No;
            if (platform::messageBox(box) != platform::MbResult::Yes || save() != 0)
                return false;
        }
        // The instance's values come from the root; the file is the definition's to lock.
        if (design_->targets.empty())
            design_->root()->targetsMatching(design_->instancePathText(), design_->targets);
        design_->setInstanceEditMode(1);
        design_->releaseEditLock();
        return true;
    }
    if (!SaveModified())
        return false;
    if (!lockDesign(*design_, path_, log()))
        return false;
    design_->setInstanceEditMode(0);
    return true;
}

void CVschedDoc::OnCloseDocument() {
    design_.reset();
}

std::vector<int> CVschedDoc::frameNumbers(const std::vector<int>& pages, int pageCount) {
    std::vector<int> numbers(pages.size(), 0);
    if (pageCount <= 1) {
        if (pages.size() > 1)
            for (size_t i = 0; i < pages.size(); ++i)
                numbers[i] = static_cast<int>(i) + 1;
        return numbers;
    }
    std::vector<int> perPage(static_cast<size_t>(pageCount) + 1, 0);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] >= 1 && pages[i] <= pageCount)
            numbers[i] = ++perPage[static_cast<size_t>(pages[i])];
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] < 1 || pages[i] > pageCount || perPage[static_cast<size_t>(pages[i])] == 1)
            numbers[i] = 0;
    return numbers;
}

bool CVschedDoc::isModified() const {
    if (!design_)
        return false;
    if (design_->isDocumentModified())
        return true;
    // An instance's changes mark its root; what the instance itself still holds unsaved are its
    // pages and its values not yet committed.
    if (!design_->parent)
        return false;
    if (!design_->pendingTargets.empty())
        return true;
    for (const auto& entry : design_->pageIndex)
        if (const page* pg = entry->loaded();
            pg && !design_->instanceEdit && (pg->stateFlags & pageflag::modified))
            return true;
    return false;
}

std::string CVschedDoc::title() const {
    return path_.empty() ? std::string("Untitled") : std::filesystem::path(path_).filename().string();
}

int CVschedDoc::save(const std::string& path) {
    if (!design_)
        return -1;
    if (design_->instanceEdit && root_) {
        // Nothing of an instance copy goes into the child's file: its values go to the root,
        // whose document writes them.
        (void)design_->save(nullptr);
        return root_->save();
    }
    const std::string target = path.empty() ? path_ : path;
    if (target.empty())
        return -1;
    // The file dialog asked about the name as typed; a file the design's own name makes of it
    // (".sch" added) is replaced only after the same question.
    const std::string written = schematic::savedFileName(target);
    if (written != target && !sameSchematicFile(written, path_) && std::filesystem::exists(platform::toNativePath(written))) {
        platform::MessageBoxRequest ask;
        ask.text = written + " already exists.\nDo you want to replace it?";
        ask.caption = "Save As";
        ask.buttons = platform::MbButtons::YesNo;
        ask.icon = platform::MbIcon::Warning;
        ask.batchAnswer = platform::MbResult::No;
        if (platform::messageBox(ask) != platform::MbResult::Yes)
            return 1;
    }
    const int rc = design_->save(target.c_str());
    handler().forwardLibraryLog(*design_->getMessageLog(), &log());
    if (rc != 0) {
        handler().showError(rc, "Cannot save " + written + " (error " + std::to_string(rc) + ").", &log());
        return rc;
    }
    // The document is named by the file written.
    if (!sameSchematicFile(design_->filePath, path_)) {
        design_->releaseEditLock();
        design_->lockForEditing();
        path_ = platform::toNativePath(design_->filePath).string();
        if (!root_) // a child's file names no tab: its root's stays
            log().rename(path_.c_str());
    } else {
        // A new design's file exists from its first save on: it is held from then.
        design_->lockForEditing();
    }
    return 0;
}

void CVschedDoc::takeDesignMessages() {
    if (design_)
        handler().forwardLibraryLog(*design_->getMessageLog(), &log());
}

bool CVschedDoc::SaveModified() {
    if (!isModified())
        return true;
    platform::MessageBoxRequest request;
    request.text = "Save changes to " + title() + "?";
    request.caption = programName;
    request.buttons = platform::MbButtons::YesNoCancel;
    request.icon = platform::MbIcon::Question;
    // A run without a user keeps the file as it is and goes on.
    request.batchAnswer = platform::MbResult::No;
    switch (platform::messageBox(request)) {
    case platform::MbResult::Yes:
        return save() == 0;
    case platform::MbResult::No:
        return true;
    default:
        return false;
    }
}

} // namespace capture
