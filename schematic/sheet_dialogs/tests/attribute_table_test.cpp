// The Properties table on the example amplifier's definition through the scripted host: the
// grid's rows, the formatting of the selected property and the rules of its values, cells edited
// in the grid, new properties placed apart, the refusals, and the definition left alone until
// the caller takes the list.
#include "capture/sheet_dialogs/attribute_table.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/display_layer.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/option_dialogs/code_tables.h"

#include "platform/message_box.h"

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
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    CAttributeTableDlg dlg;
    dlg.setup(amplifier, nullptr, amplifier->attrs.findByName("PART"));
    CAttributesGrid& grid = dlg.grid();
    std::vector<std::string> messages;
    grid.showMessage = [&](const std::string& m) { messages.push_back(m); };
    const auto rowOf = [&](const std::string& name) {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.rowName(r) == name)
                return r;
        return -1;
    };
    const auto choose = [&](dialog& d, int row) {
        grid.select(row);
        d.command(attrtableid::rows, notifycode::selectionChange);
    };
    host.push([&](dialog& d) {
        EXPECT_EQ(d.modelOf(attrtableid::rows), &grid) << "the grid is the control's model";
        EXPECT_EQ(grid.rowCount(), before);
        ASSERT_GE(grid.selected(), 0);
        EXPECT_EQ(grid.rowName(grid.selected()), "PART") << "selected first";
        EXPECT_TRUE(grid.cellEnabled(grid.selected(), attrgrid::value)) << "every row's cells are editable";

        // Formatting of the selected property: an orientation, a scale out of range kept as 100.
        d.listSelect(attrtableid::orientation, 1);
        d.command(attrtableid::orientation, notifycode::selectionChange);
        for (const auto& [typed, kept] : std::vector<std::pair<const char*, int>>{{"0", 100}, {"101", 100}, {"x", 100}, {"50", 50}}) {
            d.setItemText(attrtableid::scale, typed);
            d.command(attrtableid::scale, notifycode::change);
            EXPECT_EQ(dlg.working()[static_cast<size_t>(grid.selected())]->size, kept) << typed;
        }
        // Cells edited in the grid: a value, and one the file could not carry (refused, kept).
        const int part = grid.selected();
        EXPECT_EQ(grid.setCell(part, attrgrid::value, "LM358N"), "");
        d.command(attrtableid::rows, attrgrid::itemChanged);
        // The preview draws a copy with the rows as they stand: the value and the orientation
        // just set, the definition itself untouched.
        const auto* preview = dynamic_cast<CSymbolPreview*>(d.modelOf(attrtableid::preview));
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->definition(), nullptr);
        EXPECT_NE(preview->definition(), amplifier);
        const attribute* shown = preview->definition()->attrs.findByName("PART");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->value(), "LM358N");
        EXPECT_EQ(shown->orientation, 'v');
        EXPECT_EQ(shown->size, 50);
        EXPECT_NE(amplifier->attrs.findByName("PART")->value(), "LM358N");
        grid.setCell(part, attrgrid::value, "two\nlines");
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(grid.rowValue(part), "LM358N");

        // New properties through Add Property, by its rule: trimmed and upper-cased, refused when
        // empty or taken in any letter case; else placed 10 apart and selected, with their value.
        const struct {
            const char* typed;
            const char* refusal; // null: added
        } adds[] = {
            {"", "Please enter the name of the new property."},
            {"PART", "A property of the same name already exists, and cannot be created."},
            {"part", "A property of the same name already exists, and cannot be created."},
            {"  note  ", nullptr},
            {"SUPPLIER", nullptr},
        };
        for (const auto& add : adds) {
            boxes.clear();
            host.push([&](dialog& a) {
                EXPECT_EQ(a.title(), "Add Property");
                a.setItemText(CAddAttributeDlg::nameEdit, add.typed);
                a.setItemText(CAddAttributeDlg::valueEdit, "v");
                a.command(dlgid::ok);
                if (add.refusal)
                    a.command(dlgid::cancel); // the refusal keeps it open
            });
            d.command(attrtableid::addProperty);
            EXPECT_EQ(boxes, add.refusal ? std::vector<std::string>{add.refusal} : std::vector<std::string>{})
                << "'" << add.typed << "'";
        }
        EXPECT_NE(rowOf("NOTE"), -1);
        EXPECT_EQ(rowOf("part"), -1);
        const auto& w = dlg.working();
        ASSERT_EQ(static_cast<int32_t>(w.size()), before + 2);
        EXPECT_EQ(grid.rowCount(), before + 2);
        EXPECT_EQ(grid.rowName(grid.selected()), "SUPPLIER");
        EXPECT_EQ(w[w.size() - 2]->origin.y, 10);
        EXPECT_EQ(w.back()->origin.y, 20);
        EXPECT_EQ(d.getItemText(attrtableid::scale), "100") << "the new one's formatting";
        // NOTE shows its name alone on the Notes layer.
        const int note = rowOf("NOTE");
        grid.setCell(note, attrgrid::value, "check the bias");
        grid.setCell(note, attrgrid::show, "Name");
        grid.setCell(note, attrgrid::type, textLayerCaption(LAYER_TEXT2));

        // A property the definition takes from its base stays; another one goes, row and all.
        w.front()->flags |= afNotWritten;
        choose(d, rowOf(w.front()->name()));
        d.command(attrtableid::deleteProperty);
        EXPECT_EQ(errorReporter::takeLastShown(), "Derivative properties cannot be deleted");
        choose(d, rowOf("SUPPLIER"));
        d.command(attrtableid::deleteProperty);
        EXPECT_EQ(static_cast<int32_t>(w.size()), before + 1);
        EXPECT_EQ(rowOf("SUPPLIER"), -1);

        // Nothing selected: the formatting controls are off and show the defaults.
        choose(d, -1);
        EXPECT_FALSE(d.isItemEnabled(attrtableid::orientation));
        EXPECT_EQ(d.listSelection(attrtableid::orientation), 0);
        EXPECT_EQ(d.listSelection(attrtableid::vJust), 1);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    setDialogHost(old);
    platform::setMessageBoxSink(sinkWas);

    EXPECT_EQ(amplifier->attrs.count(), before) << "the definition is untouched";
    EXPECT_EQ(std::string(1, amplifier->attrs.findByName("PART")->orientation), partOrientation);
    attrList taken;
    dlg.copyWorkingList(taken);
    EXPECT_EQ(taken.count(), before + 1);
    ASSERT_NE(taken.findByName("PART"), nullptr);
    EXPECT_EQ(taken.findByName("PART")->value(), "LM358N");
    EXPECT_EQ(taken.findByName("PART")->orientation, 'v');
    EXPECT_EQ(taken.findByName("PART")->size, 50);
    const attribute* note = taken.findByName("NOTE");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->value(), "check the bias");
    EXPECT_EQ(note->layer, LAYER_TEXT2) << "the name shows on Notes";
    EXPECT_EQ(note->valueLayer, 0) << "the value does not show";
    EXPECT_EQ(note->origin.y, 10) << "what the grid does not show stays";
    EXPECT_EQ(taken.findByName("SUPPLIER"), nullptr);
    taken.deleteAllExcept(0);
}

} // namespace
} // namespace capture
