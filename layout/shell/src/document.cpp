#include "pcb/shell/document.h"
#include "pcb/dialogs/back_annotate.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/price_and_order.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/object_colours.h"

#include "pcb/commands.h"
#include "pcb/file_commands.h"
#include "pcb/ipc_export/ipc_export.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/reports/report_writers.h"
#include "pcb/selection.h"

#include "dxfxchg/dxfxchg.h"
#include "stackup/stackup_exports.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace pcb {
namespace {

namespace fs = std::filesystem;

constexpr int TitleOpen = 0, TitleSaveAs = 1;

void box(const std::string& text, platform::MbIcon icon = platform::MbIcon::None) {
    platform::MessageBoxRequest b;
    b.text = text;
    b.caption = "NimbPCB";
    b.icon = icon;
    platform::messageBox(b);
}

bool ask(const std::string& text) {
    platform::MessageBoxRequest b;
    b.text = text;
    b.caption = "NimbPCB";
    b.buttons = platform::MbButtons::YesNo;
    b.icon = platform::MbIcon::Question;
    b.defaultButton = 1;
    b.batchAnswer = platform::MbResult::No;
    return platform::messageBox(b) == platform::MbResult::Yes;
}

std::string formatted(int id, const std::string& argument) {
    std::string text = documentText(id);
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

void setName(char* buffer, const std::string& text) {
    std::strncpy(buffer, text.c_str(), ArgNameSize - 1);
    buffer[ArgNameSize - 1] = 0;
}

// A path BoardDb's name buffers can hold; otherwise the message and false.
bool fitsNameBuffers(const std::string& path) {
    if (path.size() < size_t(ArgNameSize))
        return true;
    box("The file name is too long (at most " + std::to_string(ArgNameSize - 1) + " characters):\n" + path,
        platform::MbIcon::Error);
    return false;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// Whether a save could replace the file, as the atomic writer decides: an existing file with a
// write permission bit (none at all is read-only for everybody, the superuser too) that this
// user may write, or a new one in a folder that takes files.
bool writable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
               ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    std::error_code ec;
    const fs::path folder = fs::absolute(path, ec).parent_path();
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

const std::map<int, const char*>& strings() {
    static const std::map<int, const char*> s = {
        {200, "All supported(*.qel;*.tpl;*.tch;)|*.qel;*.tpl;*.tch|PCB Design (*.qel)|*.qel|PCB Template "
              "(*.tpl)|*.tpl|PCB Technology (*.tch)|*.tch||"},
        {201,
         "All supported(*.qel;*.sf;*.tch;*.tpl;*.pps;*.col;*.app)|*.qel;*.sf;*.tch;*.tpl;*.pps;*.col;*.app|"
         "Merge Board (*.qel)|*.qel|Strategy (*.sf)|*.sf|Template (*.tch;*.tpl)|*.tch;*.tpl|Post process "
         "setup "
         "(*.pps)|*.pps|Color setup (*.col)|*.col|Aperture list (*.app)|*.app|All Files (*.*)|*.*||"},
        {202, "Import"},
        {203,
         "PCB Design (*.qel)|*.qel|PCB Template (*.tpl)|*.tpl|PCB Technology (*.tch)|*.tch|Footprint Library "
         "(*.llb)|*.llb|Autoroute Strategy (*.sf)|*.sf||"},
        {204, "Export to IPC-2581"},
        {205, "IPC-2581 Files (*.xml;*.cvg)|*.xml;*.cvg|All Files (*.*)|*.*||"},
        {1059, "Import PCB Design to Merge"},
        {1060, "Import PCB Template "},
        {1061, "Import PCB Technology"},
        {1062, "Import Autoroute Strategy"},
        {1063, "PCB Design (*.qel)|*.qel||"},
        {1064, "PCB Template (*.tpl)|*.tpl||"},
        {1065, "PCB Technology (*.tch)|*.tch||"},
        {1066, "Autoroute Strategy (*.sf)|*.sf||"},
        {1085, "Impossible to open file - access is denied"},
        {1086, "The file is in use by another application.\nPlease select another file."},
        {1157, "Impossible to open file"},
        {1161, "sch"},
        {1163, "Can't find NimbCapture executable."},
        {1165, "File \"%s\" has read-only access."},
        {1196, "Parameter changes detected. Run Design Analyzer?"},
    };
    return s;
}

// The open title and filter of a title id.
int filterOfTitle(int titleId, bool openDialog) {
    if (!openDialog)
        return titleId == 204 ? 205 : 203;
    switch (titleId) {
    case 202:
        return 201;
    case 1059:
    case 1060:
    case 1061:
    case 1062:
        return titleId + 4;
    default:
        return 200;
    }
}

} // namespace

const char* documentText(int id) {
    const auto it = strings().find(id);
    return it == strings().end() ? "" : it->second;
}

CPCBEditorDoc::CPCBEditorDoc(CMainFrame* frame) : frame_(frame) {}

CPCBEditorDoc::~CPCBEditorDoc() {
    LockFileClose(m_lockFile);
}

CPCBEditorScalableView* CPCBEditorDoc::designView() const {
    for (CPCBEditorScalableView* v : views_)
        if (v->isDesignView())
            return v;
    return nullptr;
}

CPCBEditorScalableView* CPCBEditorDoc::footprintView() const {
    for (CPCBEditorScalableView* v : views_)
        if (v->isFootprintView())
            return v;
    return nullptr;
}

CPCBEditorScalableView* CPCBEditorDoc::densityView() const {
    for (CPCBEditorScalableView* v : views_)
        if (v->isDensityView())
            return v;
    return nullptr;
}

// ---- the framework's steps ----

int CPCBEditorDoc::OnOpenDocument(const std::string& path) {
    if (!fitsNameBuffers(path))
        return 0;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        box(std::string(documentText(1157)) + "\n\"" + path + "\" is not a file that exists.",
            platform::MbIcon::Error);
        return 0;
    }
    // The new file's lock is taken before anything is read; the design open now keeps its own
    // lock until the new one has replaced it.
    const bool reopen = !path_.empty() && !readOnly_ && sameFile(path, path_);
    LockFile incoming;
    bool readOnly = false;
    if (!reopen && !lockDesignFile(incoming, path)) {
        if (!ask(std::string(documentText(1085)) + "\n\nThe file \"" + path +
                 "\" is in use by another application. Open it read-only? It cannot be saved under this name "
                 "then."))
            return 0;
        readOnly = true;
    }
    if (!isReadableDesignFile(path)) {
        box(std::string(documentText(1157)) + "\n\"" + path + "\" is not a design file that can be read.",
            platform::MbIcon::Error);
        return 0;
    }
    const std::string before = LoadFilename;
    setName(LoadFilename, path);
    const int r = UFileCommand(filecmd::Open);
    const bool opened = r == 1 && designOpen() && fileState().currentDesignName == path;
    if (!opened) {
        // The design that stays open keeps its own name, so a later save cannot write it over
        // the file that did not open.
        setName(LoadFilename, before);
        return 0;
    }
    if (!reopen)
        m_lockFile = std::move(incoming);
    path_ = path;
    readOnly_ = readOnly;
    afterLoad();
    if (frame_) {
        frame_->host().setTitle(frame_->windowTitle() + (readOnly_
                                                             ? " (read-only: in use by another application)"
                                                             : (writable(path) ? "" : " (read-only)")));
        if (frame_->onDocumentNamed)
            frame_->onDocumentNamed(path);
    }
    return 1;
}

int CPCBEditorDoc::OnNewDocument() {
    if (!frame_)
        return 1;
    CPCBEditorScalableView* view = frame_->getActiveView();
    if (view)
        view->beginEngineCommand();
    // When the engine's question about the open design ends in a refusal (a failed save), the
    // design stays and nothing else is asked.
    int r = saveUntitledFirst();
    if (r == 1)
        r = UFileCommand(filecmd::New, m_templatePath);
    if (r == 1)
        r = UFileCommand(filecmd::RunEco);
    afterLoad();
    if (view)
        view->endEngineCommand();
    if (r == 1) {
        LockFileRelease({}, m_lockFile);
        path_.clear();
        readOnly_ = false;
        frame_->host().setTitle(frame_->windowTitle());
    }
    return r;
}

int CPCBEditorDoc::refuseUnsaveable(const std::string& path) {
    if (readOnly_ && !path_.empty() && sameFile(path, path_)) {
        box("The file \"" + path + "\" is in use by another application and was opened read-only.\n" +
                documentText(1086),
            platform::MbIcon::Error);
        return 1;
    }
    if (!writable(path)) {
        box(formatted(1165, path), platform::MbIcon::Error);
        return 1;
    }
    if (isFileInUseByOther(path, m_lockFile)) {
        box(documentText(1086), platform::MbIcon::Error);
        return 1;
    }
    return 0;
}

int CPCBEditorDoc::OnSaveDocument(const std::string& path) {
    if (!fitsNameBuffers(path) || refuseUnsaveable(path))
        return 0;
    std::error_code ec;
    const bool same = !path_.empty() && sameFile(path, path_);
    // Saving under another name takes that file's lock first, and the design's own lock stays
    // through its save: no other process can take either file meanwhile.
    LockFile incoming;
    if (!same && fs::exists(path, ec) && !lockDesignFile(incoming, path)) {
        box(documentText(1086), platform::MbIcon::Error);
        return 0;
    }
    if (frame_)
        frame_->emptyPlacementQueue();
    const std::string before = LoadFilename;
    // The stack-up drawing names the design's file: saved under another name, it names the new one.
    const bool renamed = !same && !path_.empty();
    if (renamed)
        EditStckCompSaveAs(path_.c_str(), path.c_str());
    setName(SaveFilename, path);
    setName(LoadFilename, path);
    const int r = runSaveCommand(filecmd::Save);
    // A library, strategy, colour or report file made from the design is no new home of the
    // design: the window, its lock and the next Save stay with the design's own file.
    const bool wholeDesign = saveTypeOf(path) == SaveType::Design;
    if (r != 1 || !wholeDesign) {
        if (renamed)
            EditStckCompSaveAs(path.c_str(), path_.c_str());
        setName(LoadFilename, before);
        return r == 1 ? 1 : 0;
    }
    if (!same) {
        if (incoming.holds({}))
            m_lockFile = std::move(incoming);
        else
            lockDesignFile(m_lockFile, path);
    } else if (!m_lockFile.holds(path)) {
        lockDesignFile(m_lockFile, path);
    }
    path_ = path;
    readOnly_ = false;
    if (frame_) {
        frame_->host().setTitle(frame_->windowTitle());
        if (frame_->onDocumentNamed)
            frame_->onDocumentNamed(path);
    }
    return 1;
}

int CPCBEditorDoc::saveUntitledFirst() {
    if (!path_.empty() || !designOpen() || Flags['b' - 'a'] || Flags['h' - 'a'] || Flags['w' - 'a'])
        return 1;
    DbRec h;
    DbGet(&h);
    if (!h.modified)
        return 1;
    // The engine would save a design without a file under its placeholder name in whatever
    // folder is current: the same question here saves it through Save As, which asks the name.
    platform::MessageBoxRequest b;
    // A design made by New has no file name yet; it is asked about under the name an import
    // gives its new design.
    b.text = std::string(LoadFilename[0] ? LoadFilename : "untitled.qel") + engineText(31921);
    b.caption = "NimbPCB";
    b.buttons = platform::MbButtons::YesNoCancel;
    b.icon = platform::MbIcon::Question;
    b.batchAnswer = platform::MbResult::No;
    switch (platform::messageBox(b)) {
    case platform::MbResult::Yes:
        return fileSaveAs();
    case platform::MbResult::No:
        DbGet(&h);
        h.modified = 0;
        DbPut(&h);
        return 1;
    default:
        return 0;
    }
}

int CPCBEditorDoc::CanCloseFrame() {
    // The save question is the board's, not the footprint editor's library design's.
    if (!leaveFootprintEditor())
        return 0;
    if (frame_)
        frame_->emptyPlacementQueue();
    if (saveUntitledFirst() != 1)
        return 0;
    const int r = runSaveCommand(filecmd::New);
    if (r != 1)
        return 0;
    LockFileRelease({}, m_lockFile);
    path_.clear();
    readOnly_ = false;
    if (frame_ && !frame_->closing)
        OnNewDocument();
    return r;
}

void CPCBEditorDoc::OnCloseDocument() {
    if (dispatchState().footprintEditActive) {
        if (frame_)
            frame_->host().postCommand(ui::CloseFootprintEditor);
        return;
    }
    if (!frame_ || !frame_->closing)
        OnNewDocument();
}

// ---- commands ----

int CPCBEditorDoc::fileNew() {
    return OnNewDocument();
}

int CPCBEditorDoc::fileOpen() {
    std::string name;
    if (!DoPromptFileName(name, TitleOpen, true))
        return 0;
    return OnOpenDocument(name);
}

int CPCBEditorDoc::fileSave() {
    if (path_.empty())
        return fileSaveAs();
    return OnSaveDocument(path_);
}

int CPCBEditorDoc::fileSaveAs() {
    std::string name = path_;
    if (!DoPromptFileName(name, TitleSaveAs, false))
        return 0;
    return OnSaveDocument(name);
}

// While the footprint editor is open its library design is the active database, and a command
// on the board would save, export or replace that design in the board's place. The editor is
// left first (it asks about its own footprint); false when it stays open.
bool CPCBEditorDoc::leaveFootprintEditor() {
    if (!dispatchState().footprintEditActive)
        return true;
    if (frame_)
        frame_->showDesignLayout(true, false, true);
    if (!dispatchState().footprintEditActive)
        return true;
    box("Close the footprint editor before working on the design's file.", platform::MbIcon::Error);
    return false;
}

int CPCBEditorDoc::runCommand(int id) {
    // Close leaves the footprint editor alone (OnCloseDocument); every other command here works on
    // the board.
    if (id != ui::Close && commandState(id) && !leaveFootprintEditor())
        return 1;
    switch (id) {
    case ui::New:
        fileNew();
        return 1;
    case ui::Open:
        fileOpen();
        return 1;
    case ui::Save:
        fileSave();
        return 1;
    case ui::SaveAs:
        fileSaveAs();
        return 1;
    case ui::Close:
        fileClose();
        return 1;
    case ui::Load:
        loadFile(202);
        return 1;
    case ui::ImportDesign:
    case ui::ImportTemplate:
    case ui::ImportTechnology:
    case ui::ImportStrategy:
        loadFile(1059 + (id - ui::ImportDesign));
        return 1;
    case ui::ExportIpc2581:
        exportIpc2581();
        return 1;
    case ui::BackAnnotate:
        backAnnotate();
        return 1;
    case ui::LayerStackup:
        // The stack-up editor edits the active design in place, in an edit level of its own; its
        // OK asks whether the analyzer is to look at the changed stack-up first.
        if (designOpen()) {
            launchLayerStackEditor(LoadFilename, 1, &promptAnalyzeDesign);
            if (frame_)
                frame_->refreshDisplayBar(true);
        }
        return 1;
    case ui::PriceAndOrder:
        // The wizard's "Open Errors Pane" closes it and shows the Errors pane.
        if (designOpen() && frame_ && runPriceAndOrder(frame_->host(), path_) == 2)
            frame_->showPane(paneIndexOfId(paneid::Errors));
        return 1;
    case ui::AnalyzeDesign:
        if (designOpen() && frame_)
            runAnalyzeDesign(frame_->host());
        return 1;
    default:
        return 0;
    }
}

std::optional<CommandState> CPCBEditorDoc::commandState(int id) const {
    switch (id) {
    case ui::New:
    case ui::Open:
    case ui::Close:
    case ui::Load:
    case ui::ImportDesign:
    case ui::ImportTemplate:
    case ui::ImportTechnology:
    case ui::ImportStrategy:
        return CommandState{true, false};
    case ui::Save:
    case ui::SaveAs:
    case ui::ExportIpc2581:
    case ui::BackAnnotate:
    case ui::LayerStackup:
    case ui::PriceAndOrder:
    case ui::AnalyzeDesign:
        return CommandState{designOpen(), false};
    default:
        return std::nullopt;
    }
}

int CPCBEditorDoc::loadFile(int titleId) {
    std::string name;
    if (!DoPromptFileName(name, titleId, true) || !fitsNameBuffers(name))
        return 0;
    const std::string design = LoadFilename;
    setName(LoadFilename, name);
    const int r = UFileCommand(filecmd::LoadByExtension);
    // The file loaded or merged is not the design's file: the design keeps its own name.
    setName(LoadFilename, design);
    afterLoad();
    return r;
}

int CPCBEditorDoc::exportIpc2581() {
    std::string name;
    if (!designOpen() || !DoPromptFileName(name, 204, false))
        return 0;
    if (frame_)
        frame_->host().setWaitCursor(true);
    const Ipc2581ExportResult result = ExportIpc2581ToFile(name);
    if (frame_)
        frame_->host().setWaitCursor(false);
    return result.ok ? 1 : 0;
}

int CPCBEditorDoc::backAnnotate() {
    if (!designOpen())
        return 0;
    // The swap-file report clears the design's swap records and saves it: a design that cannot
    // be saved gets no swap file, or its swaps would reach the schematic again next time.
    const std::string design = SaveFilename[0] ? SaveFilename : LoadFilename;
    if (refuseUnsaveable(design))
        return 0;
    // The lock stays on through the report's save.
    const int written = reports::RptBackAnnotate();
    if (!written)
        return 0;
    const fs::path swap = fs::path(LoadFilename).replace_extension(".SWP");
    std::string proposal;
    const std::string load = LoadFilename;
    if (const size_t dot = load.rfind('.'); !load.empty() && dot != std::string::npos && dot > 0) {
        const std::string candidate = load.substr(0, dot + 1) + documentText(1161);
        std::error_code ec;
        if (fs::exists(candidate, ec))
            proposal = candidate;
    }
    // The schematic must be there and writable, or NimbCapture could not take the changes.
    const std::string schematic =
        frame_ ? dialogs::RunBackAnnotateDialog(frame_->host().layoutDialogs(), proposal) : proposal;
    if (schematic.empty())
        return 0;
    return runSchematicProgram({schematic, "-e", swap.string()});
}

// ---- operations ----

void CPCBEditorDoc::newFromTemplate(const std::string& path) {
    // File New through the frame, as the command would run; the template is the new design's.
    m_templatePath = path;
    if (frame_)
        frame_->runCommand(ui::New);
    else
        OnNewDocument();
    m_templatePath.clear();
}

void CPCBEditorDoc::afterLoad() {
    // A design opened anew holds its routing grid as the designer set it; a merge keeps the
    // doubling the file commands put back.
    dispatchState().routeGridDoubled = fileState().gridDoubled;
    if (frame_) {
        // The display bar lists and changes the object colours the views draw with.
        addDefaultObjectColours();
        frame_->refreshDisplayBar(true);
        frame_->showDesignLayout(true, true, true);
        frame_->emptyPlacementQueue();
    }
    if (designOpen()) {
        std::vector<uint8_t> sf(size_t{boarddb::SfRec::size});
        SfGet(sf.data());
        boarddb::setField(sf.data(), boarddb::SfRec::boxWidth, int16_t(1000));
        boarddb::setField(sf.data(), boarddb::SfRec::boxHeight, int16_t(1000));
        SfPut(sf.data());
    }
    resetViewModes();
    UInvalidateViews();
}

void CPCBEditorDoc::resetViewModes() {
    for (CPCBEditorScalableView* v : {designView(), footprintView(), densityView()})
        if (v)
            v->resetEngineMode();
}

int CPCBEditorDoc::importDxf() {
    // No design name goes to the import: its log and its output name follow the drawing, and
    // nothing of it is named after the design open now.
    return importAsNewDesign([] { DXF2QEL("", nullptr); });
}

int CPCBEditorDoc::importIdf() {
    return importAsNewDesign([this] {
        if (frame_)
            frame_->host().runIdfDialog(true);
    });
}

int CPCBEditorDoc::importAsNewDesign(const std::function<void()>& import) {
    CPCBEditorScalableView* view = frame_ ? frame_->getActiveView() : nullptr;
    if (view)
        view->beginEngineCommand();
    if (frame_)
        frame_->emptyPlacementQueue();
    prepareSave();
    const int r = FileImportAsNew(import, [this] { return saveUntitledFirst() == 1 ? FileMaybeSave() : 0; });
    SelectNextReset();
    if (view)
        view->endEngineCommand();
    if (r != 1) {
        UInvalidateViews();
        return 0;
    }
    LockFileRelease({}, m_lockFile);
    path_.clear();
    readOnly_ = false;
    afterLoad();
    if (CPCBEditorScalableView* design = designView())
        design->zoomAll();
    if (frame_)
        frame_->host().setTitle(frame_->windowTitle());
    return 1;
}

void CPCBEditorDoc::prepareSave() {
    // The on-line check writes its markers into the design as it makes them, so nothing of it
    // waits to be added here.
    if (designOpen())
        UPreferencesToDesign();
}

int CPCBEditorDoc::runSaveCommand(int command) {
    prepareSave();
    const int r = UFileCommand(command);
    SelectNextReset();
    UInvalidateViews();
    return r;
}

bool CPCBEditorDoc::DoPromptFileName(std::string& fileName, int titleId, bool openDialog) {
    FilePrompt prompt;
    prompt.open = openDialog;
    prompt.title = titleId == TitleOpen ? "Open" : titleId == TitleSaveAs ? "Save As" : documentText(titleId);
    prompt.filter = documentText(filterOfTitle(titleId, openDialog));
    prompt.fileName = fileName;
    prompt.mustExist = openDialog;
    prompt.overwritePrompt = !openDialog;
    if (!openDialog)
        prompt.defaultExtension = titleId == 204 ? "xml" : "qel";
    if (!frame_)
        return false;
    const std::string chosen = frame_->host().promptFile(prompt);
    if (chosen.empty())
        return false;
    std::error_code ec;
    fileName = fs::absolute(chosen, ec).string();
    return true;
}

// ---- free functions ----

int isReadableDesignFile(const std::string& path) {
    if (DbOpenFile(path.c_str(), 'r') != 1)
        return 0;
    void* buffer = MemAllocUnion();
    int32_t kind = 0;
    int readable = 0;
    DbRead(&kind, buffer);
    if (kind == boarddb::DbKind::Header) {
        for (;;) {
            DbRead(&kind, buffer);
            if (kind == boarddb::DbKind::Db || kind == boarddb::DbKind::Eof) {
                readable = 1;
                break;
            }
            if (kind == 0)
                break;
        }
    }
    MemFreeUnion(buffer);
    DbCloseFile('r');
    return readable;
}

int runSchematicProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{platform::companionProgram("NimbCapture").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (platform::startDetached(argv).started)
        return 1;
    box(documentText(1163), platform::MbIcon::Error);
    return 0;
}

int promptAnalyzeDesign(int copperLayers, int topMask, int bottomMask, int topLegend, int bottomLegend) {
    CMainFrame* frame = UGetMainFrame();
    if (!frame || !designOpen())
        return 0;
    platform::MessageBoxRequest question;
    question.text = documentText(1196);
    question.caption = "NimbPCB";
    question.buttons = platform::MbButtons::YesNo;
    question.icon = platform::MbIcon::Question;
    if (platform::messageBox(question) != platform::MbResult::Yes)
        return 0;
    runAnalyzeDesign(frame->host(), copperLayers, topMask, bottomMask, topLegend, bottomLegend);
    return 1;
}

} // namespace pcb
