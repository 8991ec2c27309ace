// Netlist Setting: the template names in order, the format and the .PARAM switch, the defaults
// written to the settings file, and the values stored in the design's file.
#include "capture/si_dialogs/netlist_setting.h"

#include "capture/profile_access.h"
#include "capture/schematic.h"

#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include "dialog_scope.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using settingScope = test::dialogScope;

// A row chosen as a click does.
void chooseRow(CNetlistSettingDlg& dlg, int row) {
    dlg.templateList().focusLost(); // a first click: selects, does not edit
    dlg.templateList().select(row);
}

TEST(NetlistSetting, TheNamesKeepTheirOrderAndTheButtonsEditThem) {
    settingScope scope;
    std::vector<std::string> seen;
    bool checkEnabled = true;
    int checkValue = 0;
    CNetlistSettingDlg dlg(1, "SPICE, template,PSPICE", 1);
    scope.host.push([&](dialog& d) {
        EXPECT_EQ(d.modelOf(nsid::templates), &dlg.templateList()) << "the list is the control's model";
        seen = dlg.templateList().entries();
        d.command(nsid::flat);
        checkEnabled = d.isItemEnabled(nsid::paramGlobal);
        checkValue = d.isButtonChecked(nsid::paramGlobal);
        d.command(nsid::hierarchical);
        chooseRow(dlg, 2);
        d.command(nsid::moveUp);
        chooseRow(dlg, 0);
        d.command(nsid::moveUp); // the first stays first
        d.command(nsid::deleteName);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"SPICE", "template", "PSPICE"}));
    EXPECT_FALSE(checkEnabled);
    EXPECT_EQ(checkValue, 1); // disabled but kept
    EXPECT_EQ(dlg.templateText(), "PSPICE,template");
    EXPECT_EQ(dlg.format(), 1);
    EXPECT_EQ(dlg.makeParamGlobal(), 1);

    CNetlistSettingDlg empty(0, "", 0);
    scope.host.push([](dialog& d) { d.command(dlgid::ok); });
    ASSERT_EQ(empty.run(), dlgid::ok);
    EXPECT_EQ(empty.templateText(), "template");
}

// Names typed in place: New opens the last row, Edit the selected one; a comma or an overlong
// name is refused as it is typed (the text goes back, a box says why); blanks around a name go,
// a name of blanks is none; an edit still open at OK counts.
TEST(NetlistSetting, NamesAreTypedInPlaceAndWhatTheFileCannotHoldIsRefused) {
    const std::string longest(CNetlistSettingDlg::longestName, 'N');
    struct typing {
        const char* id;
        int button;          // New or Edit (of row 0)
        std::string typed;   // typed character by character
        bool closeWithEnter; // else the edit is still open at OK
        std::string expected;
        const char* box;     // part of the message, or null
    };
    const typing cases[] = {
        {"new", nsid::newName, "  MYSIM ", true, "template,MYSIM", nullptr},
        {"new left open at OK", nsid::newName, "XSPICE", false, "template,XSPICE", nullptr},
        {"comma: back to the text the edit began with", nsid::newName, "A,B", true, "template,B", "Comma"},
        {"blanks", nsid::newName, "   ", true, "template", nullptr},
        {"edit", nsid::editName, "X", true, "templateX", nullptr},
        {"longest", nsid::newName, longest, true, "template," + longest, nullptr},
        {"too long: back to the text the edit began with", nsid::newName, longest + "Z", true, "template", "255"},
    };
    for (const typing& c : cases) {
        SCOPED_TRACE(c.id);
        settingScope scope;
        CNetlistSettingDlg dlg(0, "template", 0);
        scope.host.push([&](dialog& d) {
            if (c.button == nsid::editName)
                chooseRow(dlg, 0);
            d.command(c.button);
            CFileListBox& list = dlg.templateList();
            ASSERT_TRUE(list.edit().shown);
            for (const char ch : c.typed)
                list.editTextChanged(list.edit().text + ch);
            if (c.closeWithEnter)
                list.endEdit(true);
            d.command(dlgid::ok);
        });
        ASSERT_EQ(dlg.run(), dlgid::ok);
        EXPECT_EQ(dlg.templateText(), c.expected);
        if (c.box) {
            ASSERT_EQ(scope.boxes.size(), 1u);
            EXPECT_NE(scope.boxes[0].find(c.box), std::string::npos) << scope.boxes[0];
        } else {
            EXPECT_TRUE(scope.boxes.empty());
        }
    }
}

TEST(NetlistSetting, SaveAsDefaultWritesTheSectionAndTheDialogStays) {
    settingScope scope;
    tsn::test::TempDir dir{"capture-nlset-"};
    const std::string ini = (dir.path() / "capture.ini").string();
    bool stayed = false;
    CNetlistSettingDlg dlg(0, "template", 1);
    scope.host.push([&](dialog& d) {
        chooseRow(dlg, 0);
        d.command(nsid::deleteName);
        d.command(nsid::hierarchical);
        d.command(nsid::saveDefault);
        stayed = !d.ended();
    });
    dlg.profileFile = ini;
    dlg.run();
    EXPECT_TRUE(stayed);
    char value[100];
    for (const auto& [key, expected] :
         {std::pair{"NetlistFormat", "Hierarchical"}, std::pair{"UseTemplates", ""},
          std::pair{"MakeDotParamGlobal", "TRUE"}}) {
        getProfileString("NETLIST SETTING", key, "?", value, sizeof value, ini.c_str());
        EXPECT_STREQ(value, expected) << key;
    }
}

TEST(NetlistSetting, OkStoresTheChangedValuesInTheDesignsFile) {
    settingScope scope;
    tsn::test::TempDir dir{"capture-nlset-design-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    schematic& root = *preamp.root;
    scope.host.push([](dialog& d) { d.command(dlgid::ok); });
    EXPECT_EQ(editNetlistSettings(root), 0);
    scope.host.push([](dialog& d) {
        d.command(nsid::hierarchical);
        d.checkButton(nsid::paramGlobal, 1);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(editNetlistSettings(root), 1);
    ASSERT_EQ(root.save(root.filePath.c_str()), 0);
    const std::string text = tsn::test::readFile(preamp.file);
    EXPECT_NE(text.find("NetlistFormat=Hierarchical"), std::string::npos);
    EXPECT_NE(text.find("MakeDotParamGlobal=TRUE"), std::string::npos);
    // Read back: the same values.
    schematic* again = preamp.reopen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->netlistHierarchical, 1);
    EXPECT_EQ(again->paramsGlobal, 1);
}

} // namespace
} // namespace capture
