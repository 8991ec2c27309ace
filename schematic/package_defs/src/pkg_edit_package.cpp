#include "capture/package_defs/pkg_edit_package.h"

#include "capture/attribute.h"
#include "capture/lib_messages.h"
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
    if (!run.wizard || !run.wizard(*made, packages))
        return nullptr;
    packages.deleteEntry(name.c_str());
    auto* entered = static_cast<pkgdef*>(packages.adoptDefinition(std::move(made)));
    if (entered)
        storeInto(packages, *entered);
    return entered;
}

} // namespace

int editSymbolPackage(const symdef& symbol, pkglib& packages, const editPackageRunners& run) {
    static const bool once = (addResStrings(editTexts), true);
    (void)once;
    const attribute* component = symbol.attributeOfKind(2);
    std::string name = component && !component->value().empty() ? component->value() : std::string(symbol.name());
    pkgdef* definition = nullptr;
    takeLibraryReports();
    const int read = packages.getPackage(name.c_str(), &definition);
    if (read == 1006 || read == 1041) {
        pkgmsg::showText(resText(read) + name);
    } else if (!definition) {
        if (read != 1043 && read != 0) {
            pkgmsg::showText(resText(read) + name);
            return 1;
        }
        definition = createPackage(symbol, name, packages, run);
        if (!definition)
            return 1;
    }
    for (;;) {
        pkgdef copy(*definition, nullptr);
        mgrPkg logic(copy, name + " " + pkgmsg::text(pkgmsg::packageDefinitionTitle) + " - " + packages.getFileName(),
                     false, &packages, nullptr);
        const int result = run.dialog ? run.dialog(logic) : mgrPkg::cancelResult;
        if (result != mgrPkg::okResult && result != mgrPkg::editAkoResult)
            return 1;
        definition->copyFrom(copy, &packages);
        if (copy.entry() && definition->entry() && std::string(copy.name()) != definition->name())
            definition->entry()->setName(copy.name(), &packages);
        storeInto(packages, *definition);
        if (result == mgrPkg::okResult)
            return 0;
        // Edit AKO: the base is edited next; a package without one is edited again.
        if (pkgdef* base = definition->ako()) {
            definition = base;
            name = base->name();
        } else {
            pkgmsg::showText(resText(1041) + name);
        }
    }
}

} // namespace capture
