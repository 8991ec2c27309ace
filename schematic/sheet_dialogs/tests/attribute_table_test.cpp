// The Properties table on the example amplifier's definition through the scripted host: the
// rows, the formatting of the selected property and the rules of its values, new properties
// placed apart, the refusals, and the definition left alone until the caller takes the list.
#include "capture/sheet_dialogs/attribute_table.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(AttributeTable, EditsCopiesAndHandsBackTheWorkingList) {
    symlib library;
    zpath path;
    path.constructFromString((tsn::test::projectDir() / "examples/preamp/preamp.slb").string());
    ASSERT_EQ(library.load(path), 0);
    symdef* amplifier = nullptr;
    library.findSymbol("LM358", &amplifier);
    ASSERT_NE(amplifier, nullptr);
    const int32_t before = amplifier->attrs.count();
    const std::string partOrientation(1, amplifier->attrs.findByName("PART")->orientation);

    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    errorReporter::takeLastShown();
    CAttributeTableDlg dlg;
    dlg.setup(amplifier, nullptr, amplifier->attrs.findByName("PART"));
    host.push([&](dialog& d) {
        auto rows = d.controls().at(attrtableid::rows).items;
        EXPECT_EQ(static_cast<int32_t>(rows.size()), before);
        EXPECT_EQ(rows[static_cast<size_t>(d.listSelection(attrtableid::rows))], "PART = ") << "selected first";

        // Formatting of the selected property: an orientation, a scale out of range kept as 100.
        d.listSelect(attrtableid::orientation, 1);
        d.command(attrtableid::orientation, notifycode::selectionChange);
        for (const auto& [typed, kept] : std::vector<std::pair<const char*, int>>{{"0", 100}, {"101", 100}, {"x", 100}, {"50", 50}}) {
            d.setItemText(attrtableid::scale, typed);
            d.command(attrtableid::scale, notifycode::change);
            EXPECT_EQ(dlg.working()[static_cast<size_t>(d.listSelection(attrtableid::rows))]->size, kept) << typed;
        }
        d.setItemText(attrtableid::value, "LM358N");
        d.command(attrtableid::value, notifycode::change);

        // New properties: refused when empty or taken, else placed 10 apart.
        d.command(attrtableid::addProperty);
        EXPECT_EQ(errorReporter::takeLastShown(), "Please enter the name of the new property.");
        d.setItemText(attrtableid::newName, "PART");
        d.command(attrtableid::addProperty);
        EXPECT_EQ(errorReporter::takeLastShown(), "A property of the same name already exists, and cannot be created.");
        for (const char* name : {"NOTE", "SUPPLIER"}) {
            d.setItemText(attrtableid::newName, name);
            d.command(attrtableid::addProperty);
        }
        const auto& w = dlg.working();
        ASSERT_EQ(static_cast<int32_t>(w.size()), before + 2);
        EXPECT_EQ(w[w.size() - 2]->origin.y, 10);
        EXPECT_EQ(w.back()->origin.y, 20);
        EXPECT_EQ(d.getItemText(attrtableid::scale), "100") << "the new one is selected";

        // A property the definition takes from its base stays; another one goes.
        w.front()->flags |= afNotWritten;
        d.listSelect(attrtableid::rows, 0);
        d.command(attrtableid::rows, notifycode::selectionChange);
        d.command(attrtableid::deleteProperty);
        EXPECT_EQ(errorReporter::takeLastShown(), "Derivative properties cannot be deleted");
        d.listSelect(attrtableid::rows, static_cast<int>(w.size()) - 1);
        d.command(attrtableid::rows, notifycode::selectionChange);
        d.command(attrtableid::deleteProperty);
        EXPECT_EQ(static_cast<int32_t>(w.size()), before + 1);

        // Nothing selected: the formatting controls are off and show the defaults.
        d.listSelect(attrtableid::rows, -1);
        d.command(attrtableid::rows, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(attrtableid::orientation));
        EXPECT_EQ(d.listSelection(attrtableid::orientation), 0);
        EXPECT_EQ(d.listSelection(attrtableid::vJust), 1);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    setDialogHost(old);

    EXPECT_EQ(amplifier->attrs.count(), before) << "the definition is untouched";
    EXPECT_EQ(std::string(1, amplifier->attrs.findByName("PART")->orientation), partOrientation);
    attrList taken;
    dlg.copyWorkingList(taken);
    EXPECT_EQ(taken.count(), before + 1);
    ASSERT_NE(taken.findByName("PART"), nullptr);
    EXPECT_EQ(taken.findByName("PART")->value(), "LM358N");
    EXPECT_EQ(taken.findByName("PART")->orientation, 'v');
    EXPECT_EQ(taken.findByName("PART")->size, 50);
    EXPECT_NE(taken.findByName("NOTE"), nullptr);
    EXPECT_EQ(taken.findByName("SUPPLIER"), nullptr);
    taken.deleteAllExcept(0);
}

} // namespace
} // namespace capture
