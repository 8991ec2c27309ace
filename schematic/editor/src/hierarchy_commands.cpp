// Push, Pop and Top: the windows of a descent into the hierarchy and their levels.
#include "capture/attr_list.h"
#include "capture/block_strings.h"
#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/eco/dsl_file.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/where_dialog.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/string_table.h"
#include "capture/zpath.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace capture {

namespace {

constexpr int kNoBlockChildFolder = 2693;
constexpr int kNoPartChildFolder = 2694;
constexpr size_t kInstancePathLimit = 1024;

const resString hierarchyStrings[] = {
    {kNoBlockChildFolder, "Non-existent directory specified for the subschematic .\nUse Edit/Views to correct: \n"},
    {kNoPartChildFolder,
     "Non-existent directory specified for the subschematic.\nEdit the symbol and use Edit/Set Schematic to "
     "correct: \n "},
};

// What a level keeps of a window's editor state: the page shown and the design's file.
class schLevelState : public editorState {
public:
    schLevelState(int pageNumber, std::string path) : page_(pageNumber), path_(std::move(path)) {}
    std::unique_ptr<editorState> copy() const override {
        return std::make_unique<schLevelState>(page_, path_);
    }
    int pageNumber() const override { return page_; }
    std::string schematicPath() const override { return path_; }

private:
    int page_;
    std::string path_;
};

// The root levels of every window of the program (each window points at its current level).
std::vector<std::unique_ptr<editLevel>>& levelRoots() {
    static std::vector<std::unique_ptr<editLevel>> roots;
    return roots;
}

// The window's level, made a root level of its own when it has none yet.
editLevel& levelOf(schState& state) {
    if (!state.level) {
        levelRoots().push_back(std::make_unique<editLevel>(&state));
        state.level = levelRoots().back().get();
    }
    return *state.level;
}

schState* windowOf(const editLevel* level) {
    return level ? static_cast<schState*>(level->owner()) : nullptr;
}

// A new child schematic at the path: the design's libraries, a first page and on it an interface
// port for each pin of the block; 0, or the code of what failed (shown).
int makeChildSchematic(const std::string& path, const schematic& root, symdef& interface) {
    schematic child;
    if (const int rc = child.createNew(path.c_str()); rc != 0) {
        errorReporter::showError(rc, 0, (" " + path).c_str());
        return rc;
    }
    std::vector<std::string> libraries;
    root.copyLibraryLines(libraries);
    child.setLibraryLines(libraries);
    (void)child.openListedLibraries();
    page* first = child.pageCount() >= 1 ? nullptr : child.insertPage(1, nullptr);
    if (!first && child.loadPage(1, &first, 0) != 0)
        return 1;
    if (const int rc = first->addInterfacePorts(&interface); rc != 0)
        return rc; // shown by the page
    first->markModified(1);
    if (const int rc = child.save(path.c_str()); rc != 0) {
        errorReporter::showError(rc, 0, (" " + path).c_str());
        return rc;
    }
    return 0;
}

} // namespace

// The block's schematic chosen in the set-up dialog (the design saved first, so that the child's
// name can be relative to its folder) and made when the file does not exist; 0 to push, else the
// code that stops the push.
int schCommands::setUpBlockChild(schState& state, part& blockItem) {
    schematic* current = state.currentSchematic();
    if (!current)
        return 2;
    if (current->root()->filePath.empty()) {
        platform::MessageBoxRequest box;
        box.text = "New schematics must first be saved.";
        box.caption = "Brevane";
        box.icon = platform::MbIcon::Information;
        (void)platform::messageBox(box);
        (void)save(state);
        if (current->root()->filePath.empty())
            return 2;
    }
    std::string childPath, view;
    if (blockItem.descend(childPath, current, nullptr, view) != 0)
        return 1; // the set-up cancelled
    std::error_code ec;
    if (std::filesystem::exists(platform::toNativePath(childPath), ec))
        return 0;
    symdef* interface = blockItem.getSymbol();
    return interface ? makeChildSchematic(platform::toNativePath(childPath).string(), *current->root(),
                                          *interface)
                     : 2;
}

// A part's view names a schematic that does not exist yet: it is made where the name puts it,
// with an interface port for each of the part's pins, unless its folder is missing (said with
// the path). 0 when made.
int schCommands::makeMissingChild(schState& state, part& item, const zpath& child) {
    schematic* current = state.currentSchematic();
    symdef* interface = item.getSymbol();
    if (!current || !interface)
        return 1;
    std::filesystem::path made = platform::toNativePath(child.fullPath());
    if (!made.has_extension())
        made += ".sch";
    std::error_code ec;
    if (!std::filesystem::is_directory(made.parent_path(), ec)) {
        addResStrings(hierarchyStrings);
        errorReporter::showError(item.isBlock() ? kNoBlockChildFolder : kNoPartChildFolder, 0,
                                 made.string().c_str());
        return 2;
    }
    return makeChildSchematic(made.string(), *current->root(), *interface);
}

std::unique_ptr<editorState> schState::copyState() const {
    const schematic* sch = currentSchematic();
    const page* pg = currentPage();
    // The file in the system's own form, so that its name reads the same on every system.
    const std::string stored = sch ? sch->root()->filePath : std::string();
    return std::make_unique<schLevelState>(pg ? pg->pageNumber() : 0,
                                           stored.empty() ? stored : platform::toNativePath(stored).string());
}

std::optional<std::string> schState::levelHierarchyText() const {
    if (!level || level->kind() != levelKind::schematic)
        return std::nullopt;
    return level->path().toString();
}

schState::~schState() {
    if (!level)
        return;
    level->forgetOwner();
    // A root level that nobody was pushed into from goes with its window.
    if (!level->parent() && level->children().empty())
        removeLevelFromList(levelRoots(), level);
}

int schCommands::pushIntoPart(schState& state) {
    for (schitem* item : state.selection.pushCandidates()) {
        auto* p = dynamic_cast<part*>(item);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        const char* view = sym ? sym->defaultView() : nullptr;
        // A block pushed into for the first time is set up now: its schematic named, made with
        // ports for the block's pins when it does not exist yet.
        if ((!view || !*view) && p && p->isBlock()) {
            const int rc = setUpBlockChild(state, *p);
            if (rc != 0)
                return rc;
            view = sym->defaultView();
        }
        if (!view || !*view || std::strcmp(view, "*") == 0)
            continue;
        if (isDslFileName(view))
            return pushIntoDslBlock(state, *p, view);
        zpath child;
        if (!p->childSchematicPath(view, child, state.currentSchematic()) &&
            makeMissingChild(state, *p, child) != 0)
            return 1;
        if (!p->childSchematicPath(view, child, state.currentSchematic())) {
            registerBlockStrings();
            errorReporter::showError(blockerr::viewNotSchematic, 0, (std::string(" ") + view).c_str());
            return 1;
        }
        const std::filesystem::path childPath = platform::toNativePath(child.fullPath());
        editLevel& from = levelOf(state);
        pushTarget target;
        target.childPath = childPath.string();
        char buffer[kInstancePathLimit] = {};
        if (page* pg = state.currentPage(); pg && p->instancePath(pg, buffer, sizeof buffer))
            target.instanceText = buffer;
        // The instance's path: the path of the level pushed from (the design's own at a root)
        // and the part's reference.
        target.path.assign(&from.path());
        if (target.path.empty())
            p->childInstancePath(state.currentSchematic(), target.path);
        else {
            target.path.pushLevel(p->getRefdes());
            if (state.currentSchematic() && state.currentSchematic()->isXilinxImplementation())
                target.path.setLastSeparator('/');
        }
        schState* pushed = state.host().pushInto(target);
        if (!pushed || pushed == &state)
            return 1;
        placeBelow(state, *pushed, target, static_cast<int>(p->id));
        return 0;
    }
    return 1;
}

void schCommands::placeBelow(schState& from, schState& pushed, const pushTarget& target, int pushedItem) {
    editLevel& parent = levelOf(from);
    if (pushed.level && pushed.level->parent() == &parent)
        return; // there already
    // The child's window comes under this one: a level of its own opened directly is replaced
    // by the one below this window's.
    if (editLevel* old = pushed.level; old && !old->parent() && old->children().empty())
        removeLevelFromList(levelRoots(), old);
    editLevel* level = parent.addChild(&pushed);
    if (!target.instanceText.empty())
        level->setInstanceText(target.instanceText.c_str());
    // The item pushed into; the chain's texts name it by its id.
    level->pushedItem = pushedItem;
    level->pushedBlock = pushedItem;
    level->setDirectory(std::filesystem::path(target.childPath).parent_path().string());
    level->setPath(target.path);
    pushed.level = level;
    if (const schematic* shown = pushed.currentSchematic())
        pushed.setPathSeparator(shown->hierarchy);
    pushed.host().refreshTitle();
}

int schCommands::pushIntoDslBlock(schState& state, part& p, const std::string& view) {
    schematic* design = state.currentSchematic();
    page* pg = state.currentPage();
    if (!design || !pg)
        return 1;
    registerDslStrings();
    // The procedure the part names, else one named after the file, which the part takes.
    std::string procedure;
    for (int kind : {int(akPLMODEL), int(akMODEL)})
        if (const char* v = p.attrs ? p.attrs->valueOfKind(kind) : nullptr; procedure.empty() && v && *v)
            procedure = v;
    if (procedure.empty()) {
        procedure = std::filesystem::path(view).stem().string();
        for (char& c : procedure)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        p.setAttribute(new attribute(akPLMODEL, procedure.c_str(), LAYER_ATTRIBUTES));
        pg->markModified(1);
        design->markModified(1);
    }
    // The file beside the design, else along LIBPATH; a new one is made beside the design.
    std::filesystem::path file(view);
    if (!file.has_extension())
        file += ".dsl";
    if (file.is_relative()) {
        const std::filesystem::path folder = platform::toNativePath(design->filePath).parent_path();
        std::vector<std::filesystem::path> folders{folder};
        const std::string paths = cfg::LIBPATH.value;
        for (size_t at = 0; at < paths.size();) {
            const size_t end = std::min(paths.find(';', at), paths.size());
            if (end > at)
                folders.push_back(platform::toNativePath(paths.substr(at, end - at)));
            at = end + 1;
        }
        const std::filesystem::path name = file;
        file = folder / name;
        std::error_code ec;
        for (const std::filesystem::path& f : folders)
            if (std::filesystem::is_regular_file(f / name, ec)) {
                file = f / name;
                break;
            }
    }
    std::vector<dslPin> pins;
    if (const symdef* symbol = p.getSymbol())
        for (int i = 0; i < symbol->getPinCount(); ++i)
            if (const pindef* pin = symbol->pinDefAt(i); pin && pin->getName())
                pins.push_back({pin->getName(), symbol->pinErcLetter(i)});
    dslFile dsl(file.string());
    const std::string where = design->filePath;
    const int rc = dsl.findProcedure(procedure)
                       ? dsl.checkProcedure(procedure, pins, design->getMessageLog(), where.c_str(),
                                            pg->pageNumber(), p.position.x, p.position.y)
                       : dsl.appendProcedure(procedure, pins, design->getMessageLog(), where.c_str(),
                                             pg->pageNumber(), p.position.x, p.position.y);
    if (rc != 0) {
        errorReporter::showError(rc);
        return rc;
    }
    return ipcSched::instance().showInTextEditor(cfg::TEXTEDITCMD.value, file.string(),
                                                 static_cast<unsigned>(dsl.editorLine() + 1));
}

void schState::takeLevelOf(const schState& other) {
    if (!other.level || other.level == level || other.level->kind() != levelKind::schematic)
        return;
    if (level && !level->parent() && level->children().empty())
        removeLevelFromList(levelRoots(), level);
    level = other.level->clone(levelRoots(), this);
    host().refreshTitle();
}

void schState::setPathSeparator(const hierPath& shown) {
    if (!level)
        return;
    hierPath path(&level->path());
    path.setLastSeparator(shown.empty() ? '.' : shown.lastSeparator());
    level->setPath(path);
}

whereRecord whereRecordOf(const schState& state) {
    whereRecord record;
    const schematic* sch = state.currentSchematic();
    if (sch)
        record.schematicPath = platform::toNativePath(sch->filePath).string();
    record.levelNames = levelNames(state.level);
    const std::optional<std::string> levelPath = state.levelHierarchyText();
    record.hierarchyPath = levelPath ? *levelPath : sch ? sch->hierarchy.toString() : std::string();
    return record;
}

int schCommands::showWhere(schState& state) {
    mgrWhere dialog(whereRecordOf(state));
    dialog.run();
    return 0;
}

int schCommands::popLevel(schState& state) {
    const editLevel* level = state.level;
    if (!level)
        return 2602;
    schState* back = level->parent() ? windowOf(level->parent()) : nullptr;
    if (!back)
        return 1;
    state.selection.clear();
    back->host().activateWindow();
    return 0;
}

int schCommands::popToTop(schState& state) {
    const editLevel* level = state.level;
    if (!level)
        return 2602;
    const topWalk walk = walkToTop(level, &state);
    std::vector<levelWindow*> closing = walk.toClose;
    if (walk.asks()) {
        platform::MessageBoxRequest box;
        box.text = "Close all intermediate schematics in hierarchy?    ";
        box.caption = "Brevane";
        box.buttons = platform::MbButtons::YesNo;
        box.icon = platform::MbIcon::Question;
        if (platform::messageBox(box) != platform::MbResult::Yes)
            closing = {&state};
    }
    // Windows close once the command is over: this window's design is still in use now.
    for (levelWindow* window : closing)
        static_cast<schState*>(window)->host().closeWindow();
    if (schState* top = static_cast<schState*>(walk.top); top && top != &state)
        top->host().activateWindow();
    return 0;
}

} // namespace capture
