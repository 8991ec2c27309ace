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

std::vector<std::string> listed(dialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.listCount(nsid::templates); ++i)
        out.push_back(d.listText(nsid::templates, i));
    return out;
}

TEST(NetlistSetting, TheNamesKeepTheirOrderAndTheButtonsEditThem) {
    settingScope scope;
    std::vector<std::string> seen;
    bool checkEnabled = true;
    int checkValue = 0;
    scope.host.push([&](dialog& d) {
        seen = listed(d);
        d.command(nsid::flat);
        checkEnabled = d.isItemEnabled(nsid::paramGlobal);
        checkValue = d.isButtonChecked(nsid::paramGlobal);
        d.command(nsid::hierarchical);
        d.listSelect(nsid::templates, 2);
        d.command(nsid::moveUp);
        d.listSelect(nsid::templates, 0);
        d.command(nsid::moveUp); // the first stays first
        d.command(nsid::deleteName);
        d.command(dlgid::ok);
    });
    CNetlistSettingDlg dlg(1, "SPICE, template,PSPICE", 1);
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

TEST(NetlistSetting, ANewNameWithACommaIsRefusedAndAGoodOneIsAppended) {
    settingScope scope;
    for (const char* typed : {"A,B", "   ", "  MYSIM "}) {
        SCOPED_TRACE(typed);
        scope.host.push([](dialog& d) {
            d.command(nsid::newName);
            d.command(dlgid::ok);
        });
        scope.host.push([typed](dialog& prompt) {
            prompt.setItemText(301, typed);
            prompt.command(dlgid::ok);
        });
        CNetlistSettingDlg dlg(0, "template", 0);
        scope.boxes.clear();
        ASSERT_EQ(dlg.run(), dlgid::ok);
        if (std::string(typed) == "  MYSIM ") {
            EXPECT_EQ(dlg.templateText(), "template,MYSIM");
            EXPECT_TRUE(scope.boxes.empty());
        } else {
            EXPECT_EQ(dlg.templateText(), "template");
            ASSERT_EQ(scope.boxes.size(), 1u);
            EXPECT_NE(scope.boxes[0].find("comma"), std::string::npos);
        }
    }
}

TEST(NetlistSetting, SaveAsDefaultWritesTheSectionAndTheDialogStays) {
    settingScope scope;
    tsn::test::TempDir dir{"capture-nlset-"};
    const std::string ini = (dir.path() / "capture.ini").string();
    bool stayed = false;
    scope.host.push([&](dialog& d) {
        d.listSelect(nsid::templates, 0);
        d.command(nsid::deleteName);
        d.command(nsid::hierarchical);
        d.command(nsid::saveDefault);
        stayed = !d.ended();
    });
    CNetlistSettingDlg dlg(0, "template", 1);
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
