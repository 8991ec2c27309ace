#include "capture/shell/sched_app.h"

#include "capture/app_options/autosave_interval.h"
#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schematic_tree.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/part_libraries.h"
#include "capture/shell/simulation_commands.h"
#include "capture/shell/tool_table.h"

#include "capture/string_table.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include <utility>

namespace capture {

namespace {

// Back annotation saves through the document, which keeps its lock and reports a failed save.
class documentAnnotationHost : public backAnnotationHost {
public:
    documentAnnotationHost(const CVschedApp& app, CVschedDoc& document) : app_(app), document_(document) {}
    int saveSchematic(schematic& /*root*/) override { return document_.save(); }
    int saveHierarchy(schematic& /*root*/) override {
        std::vector<CVschedDoc*> changed;
        for (CVschedDoc* doc : hierarchyDocuments(app_, document_))
            if (doc->isModified())
                changed.push_back(doc);
        if (changed.empty())
            return 0;
        platform::MessageBoxRequest ask;
        ask.text = "Changes to all subschematics will be saved prior to netlisting.Continue?";
        ask.caption = programName;
        ask.buttons = platform::MbButtons::YesNo;
        ask.icon = platform::MbIcon::Question;
        ask.batchAnswer = platform::MbResult::No;
        if (platform::messageBox(ask) != platform::MbResult::Yes)
            return kHierarchySaveDeclined;
        for (CVschedDoc* doc : changed)
            if (const int saved = doc->save(); saved != 0)
                return saved;
        return 0;
    }

    void clearSelections(schematic& /*root*/) override {
        if (appHost* host = app_.host())
            host->clearSelections(document_);
    }
    void refreshViews(schematic& /*root*/) override {
        if (appHost* host = app_.host())
            host->designChanged(document_);
    }

private:
    static constexpr int kHierarchySaveDeclined = 2624;
    const CVschedApp& app_;
    CVschedDoc& document_;
};

shell::logErrHandler& annotationHandler() {
    static shell::logErrHandler fallback(programName, 0);
    shell::logErrHandler* h = errorHandler();
    return h ? *h : fallback;
}

// The board changed what the layout netlist holds: it is written again with the format's
// description, whose name and extension must be known.
void writeLayoutNetlistAgain(CVschedDoc& document, const std::string& format) {
    toolDescArray* tools = toolTable();
    const translatorDef* def = tools ? tools->find(format.c_str()) : nullptr;
    if (!def || !def->name || def->name->empty() || !def->ext || def->ext->empty()) {
        annotationHandler().showError(2623, "Undefined layout format chosen: " + format, &document.log());
        return;
    }
    netlistRequest request{.def = def};
    const int status = document.getSchematic()->writeNetlist(request);
    if (status != 0 && status != 2453)
        annotationHandler().showError(status,
                                      "The layout netlist was not written again: " + std::string(resText(status)) +
                                          " (error " + std::to_string(status) + ").",
                                      &document.log());
}

} // namespace

CVschedApp::CVschedApp(appHost* host) : host_(host) {
    previousIntervalHandler_ = std::exchange(autosaveIntervalHandler(), [this](int m) { return setAutoSaveMinutes(m); });
}

CVschedApp::~CVschedApp() {
    autosaveIntervalHandler() = std::move(previousIntervalHandler_);
    if (coreUp_)
        ExitInstance();
    if (tree_ && activeSchematicTree() == tree_.get())
        setActiveSchematicTree(nullptr);
    if (designList_)
        schematicListMgr::install(previousList_);
    // Latest first, so that instances go before their roots.
    while (!documents_.empty())
        documents_.pop_back();
}

bool CVschedApp::InitInstance(const std::vector<std::string>& args) {
    cmdLine_ = CVschedCmdLineInfo{};
    cmdLine_.parse(args);
    if (!coreStartup(cmdLine_.iniFile))
        return false;
    coreUp_ = true;
    if (!designList_) {
        designList_ = std::make_unique<vSchedSchematicListMgr>();
        previousList_ = schematicListMgr::install(designList_.get());
    }
    if (!tree_) {
        tree_ = std::make_unique<schematicTree>(designList_.get());
        designList_->setTree(tree_.get());
        tree_->untitledName = [this](const schematic& design) {
            const CVschedDoc* doc = findDocumentOf(&design);
            return doc ? doc->title() : std::string("Untitled");
        };
        // An instance open in a window stands in the tree as the window shows it.
        tree_->openInstance = [this](const std::string& path, const std::string& instanceText) -> schematic* {
            std::error_code ec;
            const std::filesystem::path wanted = std::filesystem::weakly_canonical(platform::toNativePath(path), ec);
            for (const auto& d : documents_) {
                schematic* design = d->getSchematic();
                if (design && design->parent && strcasecmp(design->instanceKey.c_str(), instanceText.c_str()) == 0 &&
                    !d->pathName().empty() && std::filesystem::weakly_canonical(d->pathName(), ec) == wanted)
                    return design;
            }
            return nullptr;
        };
        setActiveSchematicTree(tree_.get());
    }
    // A library that cannot be loaded has been reported; the program goes on without it.
    loadPartLibraries(nullptr);
    return processCommandLine();
}

bool CVschedApp::processCommandLine() {
    // Every file named opens, in the order given; one that cannot be opened has given its
    // message and the program goes on without it.
    const auto openNamedFrom = [this](size_t first) {
        for (size_t i = first; i < cmdLine_.fileNames.size(); ++i)
            OpenDocumentFile(cmdLine_.fileNames[i]);
    };
    // The sym switch starts the part editor: on the symbol library named, else on a new one.
    if (cmdLine_.partEditor && partEditorStartHook()) {
        const std::string& file = cmdLine_.fileName;
        const bool library = file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".slb") == 0;
        if (partEditorStartHook()(library ? file : std::string()) && (library || file.empty())) {
            openNamedFrom(1);
            return true;
        }
    }
    // A schematic with the layout program's swap file: the schematic opens and is back-annotated
    // from the file; the program goes on with it open, or without it when it could not be opened.
    if (!cmdLine_.fileName.empty() && !cmdLine_.swapFile.empty()) {
        cmdLine_.command = CVschedCmdLineInfo::shellCommand::fileOpen;
        if (CVschedDoc* opened = OpenDocumentFile(cmdLine_.fileName))
            startupBackAnnotation_ = backAnnotate(*opened, cmdLine_.swapFile, "TORVY");
        openNamedFrom(1);
        return true;
    }
    if (cmdLine_.command == CVschedCmdLineInfo::shellCommand::fileOpen) {
        openNamedFrom(0);
        return true;
    }
    onFileNew();
    startupUntitled = 1;
    return true;
}

CVschedDoc* CVschedApp::findDocument(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path wanted =
        std::filesystem::weakly_canonical(platform::toNativePath(schematicFileName(path)), ec);
    for (const auto& d : documents_) {
        // An instance copy is not its file's document: the file opened is its definition.
        if (d->pathName().empty() || d->isInstanceCopy())
            continue;
        if (std::filesystem::weakly_canonical(d->pathName(), ec) == wanted)
            return d.get();
    }
    return nullptr;
}

void CVschedApp::enterTree(CVschedDoc& document) {
    if (tree_ && document.getSchematic() && !document.rootDocument())
        tree_->addDesignNode(*document.getSchematic(), nullptr);
}

void CVschedApp::leaveTree(CVschedDoc& document) {
    if (tree_ && document.getSchematic() && !document.rootDocument())
        tree_->removeDesignNode(*document.getSchematic());
}

CVschedDoc* CVschedApp::OpenDocumentFile(const std::string& named) {
    const std::string path = schematicFileName(named);
    // A symbol library goes to the part editor, which takes it (the program keeps one).
    if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".slb") == 0 && partEditorStartHook()) {
        partEditorStartHook()(path);
        return nullptr;
    }
    if (CVschedDoc* shown = findDocument(path)) {
        if (host_)
            host_->activateWindow(*shown);
        return shown;
    }
    auto doc = std::make_unique<CVschedDoc>();
    if (!doc->OnOpenDocument(path))
        return nullptr;
    // The untitled schematic of the start-up gives way to the first file opened while it is
    // still untouched.
    if (startupUntitled && documents_.size() == 1 && documents_.front()->pathName().empty() &&
        !documents_.front()->isModified()) {
        if (host_)
            host_->closeWindows(*documents_.front());
        leaveTree(*documents_.front());
        documents_.clear();
    }
    startupUntitled = 0;
    documents_.push_back(std::move(doc));
    CVschedDoc* opened = documents_.back().get();
    enterTree(*opened);
    if (host_)
        host_->openWindow(*opened);
    return opened;
}

CVschedDoc* CVschedApp::openInstance(const std::string& path, CVschedDoc& from, const std::string& instanceText,
                                     const hierPath& hierarchy) {
    schematic* pushedFrom = from.getSchematic();
    if (!pushedFrom)
        return nullptr;
    const schematic* root = pushedFrom->root();
    std::error_code ec;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(platform::toNativePath(path), ec);
    CVschedDoc* definition = nullptr;
    for (const auto& d : documents_) {
        const schematic* design = d->getSchematic();
        if (!design || d->pathName().empty() || std::filesystem::weakly_canonical(d->pathName(), ec) != wanted)
            continue;
        if (design->parent && design->root() == root && strcasecmp(design->instanceKey.c_str(), instanceText.c_str()) == 0) {
            if (host_)
                host_->activateWindow(*d);
            return d.get();
        }
        if (!design->instanceEdit && !definition)
            definition = d.get();
    }
    if (definition) {
        if (host_)
            host_->activateWindow(*definition);
        return definition;
    }
    auto doc = std::make_unique<CVschedDoc>();
    if (!doc->OnOpenInstance(path, from, instanceText, hierarchy))
        return nullptr;
    documents_.push_back(std::move(doc));
    CVschedDoc* opened = documents_.back().get();
    if (host_)
        host_->openWindow(*opened);
    return opened;
}

CVschedDoc* CVschedApp::onFileNew() {
    auto doc = std::make_unique<CVschedDoc>();
    if (!doc->OnNewDocument())
        return nullptr;
    documents_.push_back(std::move(doc));
    CVschedDoc* created = documents_.back().get();
    enterTree(*created);
    if (host_)
        host_->openWindow(*created);
    startupUntitled = 0;
    return created;
}

int CVschedApp::backAnnotate(CVschedDoc& document, const std::string& changeFile, const char* translatorKey,
                             frsimECOReader* reader) {
    schematic* design = document.getSchematic();
    documentAnnotationHost host(*this, document);
    if (const toolDescArray* tools = toolTable()) // the dialog offers the configured layout formats
        setBackAnnotateFormats(tools->entries());
    int regenerate = 0;
    std::string used = changeFile; // the dialog's choice when no file was given
    const int result =
        capture::backAnnotate(design, changeFile.c_str(), translatorKey, 0, host, reader, &regenerate, &used);
    if (regenerate && design)
        writeLayoutNetlistAgain(document, translatorKey ? translatorKey : cfg::LAYOUTFORMAT.c_str());
    if (design)
        annotationHandler().forwardLibraryLog(*design->getMessageLog(), &document.log());
    // The Back Annotate dialog cancelled (no change file given) is no error to show.
    const bool cancelled = changeFile.empty() && result == ecomsg::notDone;
    if (result != 0 && !cancelled)
        annotationHandler().showError(result,
                                      "Back annotation from " + used + ": " + resText(result) +
                                          " (error " + std::to_string(result) + "). See the messages of " +
                                          document.title() + ".",
                                      &document.log());
    return result;
}

int CVschedApp::setAutoSaveMinutes(int minutes) {
    minutesSinceAutosave_ = 0;
    if (minutes > 0 && host_ && !host_->restartMinuteTimer())
        return 2630;
    return 0;
}

int CVschedApp::autosaveTick() {
    // A tick while a round runs (a slow write, its error box open) starts no second round.
    if (autosaving_ || cfg::AUTOSAVE.value <= 0 || ++minutesSinceAutosave_ < cfg::AUTOSAVE.value)
        return 0;
    minutesSinceAutosave_ = 0;
    autosaving_ = true;
    const struct roundEnd {
        bool& running;
        ~roundEnd() { running = false; }
    } end{autosaving_};
    std::vector<CVschedDoc*> due;
    for (const auto& doc : documents_)
        if (doc->autosaveDue())
            due.push_back(doc.get());
    if (due.empty())
        return 0;
    // One round, one status: its end says whether any design failed. A failure is shown in a
    // box after the round, not in the design's messages, whose tab would bring that design's
    // window forward: the window worked in stays the active one.
    if (host_)
        host_->showProgress("Autosaving...", true);
    std::vector<std::pair<int, std::string>> failed;
    for (CVschedDoc* doc : due)
        if (const int rc = doc->autosave())
            failed.emplace_back(rc, doc->pathName().empty() ? doc->title() : doc->pathName());
    if (host_)
        host_->showProgress(failed.empty() ? "Autosaving complete." : "Errors occured during autosaving.",
                            false);
    for (const auto& [rc, name] : failed)
        errorReporter::showError(rc, 0, ("\n" + name).c_str());
    return failed.empty() ? 0 : failed.front().first;
}

bool CVschedApp::closeDocument(CVschedDoc* document, bool askForHierarchy) {
    auto held = [&] {
        return std::find_if(documents_.begin(), documents_.end(),
                            [&](const std::unique_ptr<CVschedDoc>& d) { return d.get() == document; });
    };
    if (held() == documents_.end())
        return true;
    const bool hasInstances = std::any_of(documents_.begin(), documents_.end(), [&](const std::unique_ptr<CVschedDoc>& d) {
        return d.get() != document && d->rootDocument() == document;
    });
    if (askForHierarchy && hasInstances &&
        askYesNo(boxProgramName(), "Warning: this whole hierarchy of schematics will be closed. Continue ?") !=
            answer::yes)
        return false;
    // An instance's design points at its root's: the instances go before the root does.
    if (!closeDependentDocuments(document->getSchematic()))
        return false;
    if (!document->SaveModified())
        return false;
    if (host_)
        host_->closeWindows(*document);
    leaveTree(*document);
    document->OnCloseDocument();
    documents_.erase(held());
    return true;
}

bool CVschedApp::closeAllDocuments() {
    while (!documents_.empty())
        if (!closeDocument(documents_.front().get(), false))
            return false;
    return true;
}

int CVschedApp::ExitInstance() {
    // Whatever the user answers, the program is ending: documents that stay unsaved are let go.
    closeAllDocuments();
    // Latest first: an instance opens after its root and goes before it.
    while (!documents_.empty()) {
        if (host_)
            host_->closeWindows(*documents_.back());
        leaveTree(*documents_.back());
        documents_.back()->OnCloseDocument();
        documents_.pop_back();
    }
    if (tree_) {
        if (activeSchematicTree() == tree_.get())
            setActiveSchematicTree(nullptr);
        if (designList_)
            designList_->setTree(nullptr);
        tree_.reset();
    }
    if (designList_) {
        schematicListMgr::install(previousList_);
        designList_.reset();
    }
    if (coreUp_) {
        unloadPartLibraries();
        coreShutdown();
        coreUp_ = false;
    }
    return 0;
}

} // namespace capture
