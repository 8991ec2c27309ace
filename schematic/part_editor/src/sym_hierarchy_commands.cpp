// The part editor's hierarchy commands: Push (into the schematic a view of the symbol names),
// Set Schematic (the symbol's views) and Check Schematic (the symbol's pins against the ports
// of its schematics).
#include "capture/part_editor/sym_commands.h"

#include "capture/attribute.h"
#include "capture/block.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/hier_path.h"
#include "capture/lib_messages.h"
#include "capture/option_dialogs/block_setup.h"
#include "capture/option_dialogs/pin_checks.h"
#include "capture/page.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_services.h"
#include "capture/part_editor/sym_state.h"
#include "capture/path_search.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <strings.h>

namespace capture {

namespace {

namespace fs = std::filesystem;

// The folder a view's schematic is looked for first: the library's, else the current one.
std::string viewFolder(const symState& state) {
    const std::string library = state.libraryPath();
    std::error_code ec;
    return library.empty() ? fs::current_path(ec).string() : fs::path(library).parent_path().string();
}

// The schematic file of a view along the library's folder and LIBPATH (".sch" when it names
// none); when it is nowhere, the name in the library's folder. `exists` tells which.
std::string viewFile(const symState& state, const std::string& view, bool& exists) {
    const std::string folder = viewFolder(state);
    zpath found;
    exists = findFileOnPath(folder.c_str(), cfg::LIBPATH.c_str(), view.c_str(), ".sch", found) != 0;
    if (exists)
        return found.fullPath();
    fs::path file = platform::toNativePath(view);
    if (!file.has_extension())
        file += ".sch";
    return file.is_absolute() ? file.string() : (fs::path(folder) / file).string();
}

bool holdsName(std::vector<std::string>& names, const std::string& name) {
    const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return strcasecmp(n.c_str(), name.c_str()) == 0;
    });
    if (at == names.end())
        return false;
    names.erase(at);
    return true;
}

// The net an implicit pin joins: the symbol's "ipin(<name>)" value, else the pin's name.
std::string implicitNet(const symdef& symbol, const pindef& pin) {
    const std::string name = pin.getName() ? pin.getName() : "";
    const attribute* assigned = symbol.attrs.findByName(("ipin(" + name + ")").c_str());
    return assigned && !assigned->value().empty() ? assigned->value() : name;
}

} // namespace

// A new schematic for a pushed symbol: one page with an interface port per pin and a global
// port per net of its implicit pins, made of the first port symbols of those kinds the library
// has; the library is listed in the design.
int writePushedSchematic(const symState& state, const std::string& path) {
    schematic design;
    zpath stored;
    stored.constructFromString(path);
    design.filePath = stored.fullPath();
    page* sheet = design.addPage();
    if (!sheet)
        return symmsg::cannotMakeSchematic;
    const std::string library = state.libraryPath();
    if (!library.empty()) {
        // The library by its name beside the schematic, else by its path.
        const fs::path stem = fs::path(library).replace_extension();
        const bool beside = fs::path(library).parent_path() == fs::path(path).parent_path();
        design.setLibraryLines({(beside ? stem.filename() : stem).string() + " [.slb,.plb]"});
        design.openListedLibraries();
    }
    std::map<char, std::string> portSymbols; // 'h' interface, 'g' global
    if (state.library)
        for (const std::string& row : state.library->listNames(false)) {
            const std::string name = row.substr(0, row.find(' '));
            const symdef* candidate = design.findSymbol(name.c_str());
            if (candidate && (candidate->typeLetter == 'h' || candidate->typeLetter == 'g'))
                portSymbols.emplace(candidate->typeLetter, name);
        }
    int32_t y = 100;
    const auto place = [&](char kind, const std::string& label) {
        const auto symbolName = portSymbols.find(kind);
        if (symbolName == portSymbols.end() || label.empty())
            return;
        symdef* symbol = design.findSymbol(symbolName->second.c_str());
        auto* made = dynamic_cast<port*>(design.itemForSymbol(symbolName->second.c_str(), symbol));
        if (!made)
            return;
        made->id = design.newItemId();
        made->setPos({kind == 'h' ? 100 : 400, y});
        y += 40;
        if (made->addToPage(sheet, nullptr) != 0) {
            delete made;
            return;
        }
        int accepted = 0, code = 0;
        made->labelPort(&design, sheet, label.c_str(), &accepted, &code);
    };
    std::vector<std::string> globals;
    if (state.symbol)
        for (const auto& pin : state.symbol->pins) {
            if (!pin->implicit) {
                place('h', pin->getName() ? pin->getName() : "");
                continue;
            }
            const std::string net = implicitNet(*state.symbol, *pin);
            if (std::none_of(globals.begin(), globals.end(),
                             [&](const std::string& g) { return strcasecmp(g.c_str(), net.c_str()) == 0; })) {
                globals.push_back(net);
                place('g', net);
            }
        }
    sheet->markModified(1);
    design.markModified(1);
    return design.save(path.c_str());
}

int symCommands::push(symState& state) {
    if (!state.symbol)
        return 1;
    std::string view;
    const int chosen = state.symbol->chooseView(view, nullptr);
    if (chosen == libmsg::noViews) {
        mgrBlkSetUp setUp(nullptr, resText(symmsg::pushCaption), {});
        if (setUp.run() != dlgid::ok || setUp.fileName.empty())
            return 1;
        state.remember();
        state.symbol->setDefaultView(setUp.fileName.c_str());
        state.symbol->markModified();
        updateTitle(state);
        view = setUp.fileName;
    } else if (chosen != 0 || view.empty()) {
        return 1;
    }
    bool exists = false;
    const std::string file = viewFile(state, view, exists);
    if (!exists) {
        if (const int err = writePushedSchematic(state, file)) {
            errorReporter::showError(err, 0, (" " + file).c_str());
            return err;
        }
    }
    if (!partEditorServices().openSchematic)
        return 1;
    const attribute* refdes = state.symbol->attributeOfKind(akREFDES);
    const std::string level = refdes && !refdes->value().empty() ? refdes->value() : "?";
    return partEditorServices().openSchematic(file, level);
}

int symCommands::setSchematic(symState& state) {
    if (!state.symbol)
        return 1;
    state.remember();
    if (state.symbol->editViews(false, resText(symmsg::assignSchematicCaption)) != 0) {
        state.history.forgetLast();
        return 1;
    }
    state.symbol->markModified();
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::editPinErc(symState& state) {
    if (!state.symbol)
        return 1;
    state.remember();
    if (state.symbol->editPinErc(!state.editable(), state.symbolName().c_str()) != 1) {
        state.history.forgetLast();
        return 1;
    }
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::checkSchematic(symState& state) {
    if (!state.symbol)
        return 1;
    std::vector<std::string> names;
    state.symbol->collectViewFiles(names);
    if (names.empty())
        return 1;
    // The program's list of open designs shares a design open in a window; without one (a
    // batch run) a list of our own opens the files.
    std::unique_ptr<vSchedSchematicListMgr> own;
    schematicListMgr* list = schematicListMgr::installed();
    if (!list) {
        own = std::make_unique<vSchedSchematicListMgr>();
        list = own.get();
    }
    int result = 0;
    for (const std::string& name : names) {
        bool exists = false;
        const std::string file = viewFile(state, name, exists);
        schematic* design = nullptr;
        if (!exists || list->openSchematic(file, nullptr, std::string(), hierPath(), &design) != 0 ||
            !design) {
            if (design)
                list->release(design, 0);
            errorReporter::showError(symmsg::cannotFindSchematic, 0, name.c_str());
            result = symmsg::cannotFindSchematic;
            continue;
        }
        std::vector<std::string> interfacePorts, globalPorts;
        const int visited = design->visitAllPages(
            [&](page& pg) { return pg.collectInterfaceNets(&globalPorts, nullptr, &interfacePorts, 0); });
        list->release(design, 0);
        if (visited != 0)
            errorReporter::showError(visited, 0, (" " + name).c_str());
        std::vector<std::string> pinsWithoutPorts, implicitWithoutGlobals;
        for (const auto& pin : state.symbol->pins) {
            const std::string pinName = pin->getName() ? pin->getName() : "";
            if (pin->implicit) {
                if (!holdsName(globalPorts, implicitNet(*state.symbol, *pin)))
                    implicitWithoutGlobals.push_back(pinName);
            } else if (!holdsName(interfacePorts, pinName)) {
                pinsWithoutPorts.push_back(pinName);
            }
        }
        if (pinsWithoutPorts.empty() && implicitWithoutGlobals.empty() && interfacePorts.empty() &&
            globalPorts.empty()) {
            platform::MessageBoxRequest box;
            box.text = resText(symmsg::schematicMatches);
            box.caption = name;
            box.icon = platform::MbIcon::Information;
            platform::messageBox(box);
            continue;
        }
        mgrChkSch report(pinsWithoutPorts, implicitWithoutGlobals, interfacePorts, globalPorts, name);
        report.run();
    }
    return result;
}

} // namespace capture
