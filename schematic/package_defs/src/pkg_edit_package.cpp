/*
 * Runs the commands that edit a symbol's package, edit one chosen from the library, or make a new
 * one. The dialog, the wizard and the prompts for a name come in as callbacks, and one that is not
 * set counts as cancelled. Both editing commands read the package and pass it to a loop that works
 * on a copy and stores it back when accepted. A new package is edited outside the library and
 * handed over only after the dialog is accepted under a free name. A result of 1 means cancelled
 * or failed.
 */
#include "capture/package_defs/pkg_edit_package.h"

#include "capture/attribute.h"
#include "capture/index_list.h"
#include "capture/lib_messages.h"
#include "capture/name_checks.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

namespace capture {

namespace {

const resString editTexts[] = {
    {pkgeditmsg::createQuestion, "No package definition exists.  Create?"},
    {pkgeditmsg::createCaption, "Edit Package Definition"},
};

// A store error is reported with the package's name, and the library is marked changed in either
// case.
void storeInto(pkglib& packages, pkgdef& definition) {
    definition.markModified();
    if (const int err = definition.store(nullptr, nullptr, nullptr))
        pkgmsg::showText(resText(err) + std::string(" ") + definition.name());
    packages.state = libState::changed;
    packages.modified = true;
}

// The symbol's default package, set up in the wizard and taken into the library; null when
// the question or the wizard was cancelled.
pkgdef* createPackage(const symdef& symbol, const std::string& name, pkglib& packages,
                      const editPackageRunners& run) {
    platform::MessageBoxRequest box;
    box.text = resText(pkgeditmsg::createQuestion);
    box.caption = resText(pkgeditmsg::createCaption);
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::Cancel;
    if (platform::messageBox(box) != platform::MbResult::Ok)
        return nullptr;
    std::unique_ptr<pkgdef> made;
    if (symbol.makePackage(made, name.c_str(), true, false, "1", "DIP14") != 0 || !made) {
        pkgmsg::showText(resText(1043) + std::string(" ") + name);
        return nullptr;
    }
    // The wizard works on a definition the library does not own yet, so cancelling destroys it and
    // leaves the library as it was. For the same reason the old entry is deleted only after this
    // point.
    if (!run.wizard || !run.wizard(*made, packages))
        return nullptr;
    packages.deleteEntry(name.c_str());
    // Ownership passes to the library here; entered only points at the adopted definition and may
    // be null.
    auto* entered = static_cast<pkgdef*>(packages.adoptDefinition(std::move(made)));
    if (entered)
        storeInto(packages, *entered);
    return entered;
}

void registerEditTexts() {
    // The initialiser of a local static runs once, and the comma expression makes the registration
    // part of it. It must have run before resText is asked for these ids.
    static const bool once = (addResStrings(editTexts), true);
    (void)once;
}

// The legacy dialog over copies of the package until OK or Cancel; each OK and Edit AKO stores
// the copy. Edit AKO goes on with the base, or edits a package without one again.
int editLoop(pkgdef* definition, std::string name, pkglib& packages, const editPackageRunners& run) {
    for (;;) {
        // The copy is made anew on each turn, so Cancel drops it with nothing to undo and a turn
        // after Edit AKO starts from the stored state.
        pkgdef copy(*definition, nullptr);
        mgrPkg logic(copy, name + " " + pkgmsg::text(pkgmsg::packageDefinitionTitle) + " - " + packages.getFileName(),
                     false, &packages, nullptr);
        const int result = run.dialog ? run.dialog(logic) : mgrPkg::cancelResult;
        // Cancel gives up only the current copy. What earlier Edit AKO turns stored stays in the
        // library, although the result is 1.
        if (result != mgrPkg::okResult && result != mgrPkg::editAkoResult)
            return 1;
        definition->copyFrom(copy, &packages);
        // Making one side a std::string compares the characters of the names and not their
        // addresses. The entry is renamed only if both definitions have one.
        if (copy.entry() && definition->entry() && std::string(copy.name()) != definition->name())
            definition->entry()->setName(copy.name(), &packages);
        storeInto(packages, *definition);
        if (result == mgrPkg::okResult)
            return 0;
        if (pkgdef* base = definition->ako()) {
            definition = base;
            name = base->name();
        } else {
            pkgmsg::showText(resText(1041) + name);
        }
    }
}

// Reads a package of the library for editing: null (reported) when it cannot be edited.
pkgdef* readForEditing(pkglib& packages, const std::string& name, int* read) {
    pkgdef* definition = nullptr;
    takeLibraryReports();
    *read = packages.getPackage(name.c_str(), &definition);
    // 1043 is left to the callers: editSymbolPackage goes on to offer a new package, and
    // getPackage reports it.
    if (*read != 0 && *read != 1043)
        pkgmsg::showText(resText(*read) + name);
    // 1006 and 1041 are reported above but still pass the definition on for editing; every other
    // nonzero code gives null.
    return *read == 0 || *read == 1006 || *read == 1041 ? definition : nullptr;
}

} // namespace

// The package name is the value of the symbol's component attribute, or the symbol's own name if
// that is absent or empty. A symbol 7400 with the value 74LS00 opens the package 74LS00.
int editSymbolPackage(const symdef& symbol, pkglib& packages, const editPackageRunners& run) {
    registerEditTexts();
    const attribute* component = symbol.attributeOfKind(2);
    const std::string name =
        component && !component->value().empty() ? component->value() : std::string(symbol.name());
    int read = 0;
    pkgdef* definition = readForEditing(packages, name, &read);
    if (!definition) {
        // Creation is offered for 1043, or for 0 without a definition. Other codes were already
        // reported by readForEditing and end here.
        if (read != 1043 && read != 0)
            return 1;
        definition = createPackage(symbol, name, packages, run);
        if (!definition)
            return 1;
    }
    return editLoop(definition, name, packages, run);
}

int getPackage(pkglib& packages, const editPackageRunners& run) {
    registerEditTexts();
    const std::optional<std::string> chosen = run.choose ? run.choose(packages) : std::nullopt;
    // An empty choice counts as a cancel, so no lookup is made with an empty name.
    if (!chosen || chosen->empty())
        return 1;
    int read = 0;
    pkgdef* definition = readForEditing(packages, *chosen, &read);
    if (!definition) {
        if (read == 1043)
            pkgmsg::showText(resText(1043) + std::string(" ") + *chosen);
        return 1;
    }
    return editLoop(definition, *chosen, packages, run);
}

int newPackage(pkglib& packages, const editPackageRunners& run) {
    registerEditTexts();
    pkgmsg::registerPackageDefinitionStrings();
    std::string offered;
    std::string name;
    // Asks until a name passes both checks or the prompt is cancelled. A refused name is offered
    // again, so the user can correct it.
    for (;;) {
        const std::optional<std::string> answer = run.askName ? run.askName(offered) : std::nullopt;
        if (!answer)
            return 1;
        name = *answer;
        offered = name;
        if (const int refused = checkSymbolName(name.c_str())) {
            pkgmsg::show(refused);
            continue;
        }
        if (packages.index().find(name.c_str())) {
            pkgmsg::show(pkgmsg::nameExists, platform::MbButtons::Ok, {name});
            continue;
        }
        break;
    }
    auto made = std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr);
    int result = mgrPkg::cancelResult;
    for (;;) {
        // The dialog edits the new definition itself, without a copy. A return drops it through
        // the unique_ptr, and a further turn after a name clash keeps the edits made so far.
        mgrPkg logic(*made, name + " " + pkgmsg::text(pkgmsg::packageDefinitionTitle) + " - " + packages.getFileName(),
                     false, &packages, nullptr);
        result = run.dialog ? run.dialog(logic) : mgrPkg::cancelResult;
        if (result != mgrPkg::okResult && result != mgrPkg::editAkoResult)
            return 1;
        // The dialog may have renamed it to a name the library holds: asked again, not replaced.
        if (!packages.index().find(made->name()))
            break;
        pkgmsg::show(pkgmsg::nameExists, platform::MbButtons::Ok, {made->name()});
    }
    // The name is read again because the dialog may have changed it, and before the move, which
    // leaves made null.
    name = made->name();
    auto* entered = static_cast<pkgdef*>(packages.adoptDefinition(std::move(made)));
    if (!entered)
        return 1;
    storeInto(packages, *entered);
    if (result == mgrPkg::okResult)
        return 0;
    if (pkgdef* base = entered->ako())
        return editLoop(base, base->name(), packages, run);
    pkgmsg::showText(resText(1041) + name);
    editLoop(entered, name, packages, run);
    return 0; // the new package is in the library whatever the second run answers
}

} // namespace capture
