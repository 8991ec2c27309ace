// Package Design: the request from the configuration and back, the numbers OK accepts, and a
// loaded page taking what each function stores.
#include "capture/sheet_dialogs/package_design.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/dialog.h"
#include "capture/message_log.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/page.h"
#include "capture/sheet_dialogs/bom_dialogs.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"
#include "platform/message_box.h"

#include "example_design.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace capture {
namespace {

struct pkgScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    platform::MessageBoxSink oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    ~pkgScope() {
        setDialogHost(old);
        platform::setMessageBoxSink(oldSink);
    }
};

// The function chosen (0 package, 1 designators only, 2 undo) for all parts, then OK.
void chooseFunction(dialog& d, int function) {
    for (int id : {pkgid::packageAndAssign, pkgid::assignOnly, pkgid::undoPackaging})
        d.checkButton(id, 0);
    d.checkButton(function == 0 ? pkgid::packageAndAssign : function == 1 ? pkgid::assignOnly : pkgid::undoPackaging, 1);
    d.checkButton(pkgid::all, 1);
    d.command(dlgid::ok);
}

TEST(PackageDesign, TheRequestComesFromTheKeysAndOkReadsTheControls) {
    const int savedFunction = cfg::ANNOFUNCTION.value, savedAssign = cfg::ANNOASSIGN.value;
    cfg::ANNOFUNCTION.value = 5; // not a function: package and number
    cfg::ANNOASSIGN.value = 2;
    packageDesignRequest r = packageDesignRequest::fromConfiguration();
    EXPECT_EQ(r.packageFunction, 0);
    EXPECT_EQ(r.setValuesFor, 2);
    cfg::ANNOFUNCTION.value = savedFunction;
    cfg::ANNOASSIGN.value = savedAssign;

    pkgScope scope;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(pkgid::packageAndAssign), 1);
        EXPECT_EQ(d.isButtonChecked(pkgid::all), 1);
        d.checkButton(pkgid::packageAndAssign, 0);
        d.checkButton(pkgid::undoPackaging, 1);
        d.setItemText(pkgid::startingDesignator, "");
        d.setItemText(pkgid::pageIncrement, " 12");
        d.setItemText(pkgid::levelIncrement, "-3");
        d.command(dlgid::ok);
    });
    CPackageDesignDlg dlg(&r);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(r.packageFunction, 2);
    EXPECT_EQ(r.setValuesFor, 2);
    EXPECT_EQ(r.startingDesignator, 0);
    EXPECT_EQ(r.pageIncrement, 12);
    EXPECT_EQ(r.levelIncrement, -3);
}

TEST(PackageDesign, ANumberWithAnythingElseIsRefusedAndTheDialogStays) {
    struct row {
        const char* text;
        bool accepted;
        int32_t value;
    };
    const row rows[] = {{"12a", false, 0},  {"12 ", false, 0}, {"+7", true, 7},
                        {"", true, 0},      {"x", false, 0},   {"99999999999", true, INT32_MAX},
                        {" -4", true, -4}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        EXPECT_EQ(parseWholeNumber(c.text, v), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(v, c.value);
        }
    }
    pkgScope scope;
    packageDesignRequest r;
    bool stayed = false;
    scope.host.push([&](dialog& d) {
        d.setItemText(pkgid::pageIncrement, "12a");
        d.command(dlgid::ok);
        stayed = !d.ended();
        d.command(dlgid::cancel);
    });
    CPackageDesignDlg dlg(&r);
    EXPECT_EQ(dlg.run(), dlgid::cancel);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(scope.boxes, std::vector<std::string>{"Please enter a correct numeric value."});
}

// The three functions on the preamp example: designators only (no gate stored), undo (every
// packaging value gone), package; a silent run packages whatever function was stored.
TEST(PackageDesign, EachFunctionDoesWhatItSays) {
    tsn::test::TempDir dir{"capture-package-functions-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    const int savedFunction = cfg::ANNOFUNCTION.value, savedAssign = cfg::ANNOASSIGN.value;
    const auto stored = [&](const char* kindName) {
        std::vector<std::string> values;
        for (const list2pNode* n = preamp.root->targets.head; n; n = n->next) {
            const auto* t = static_cast<const targetAttr*>(static_cast<const attribute*>(n->item));
            if (std::string(t->name()) == kindName)
                values.push_back(t->value());
        }
        return values;
    };
    translatorDef layout("TORVY");
    pkgScope scope;
    const auto runWith = [&](int function) {
        scope.host.push([function](dialog& d) { chooseFunction(d, function); });
        return packageDesign(*preamp.root, &layout, false);
    };
    EXPECT_EQ(runWith(1), 0);
    EXPECT_EQ(cfg::ANNOFUNCTION.value, 1);
    EXPECT_FALSE(stored("PKGREF").empty());
    EXPECT_TRUE(stored("GATE").empty()) << "designators only changes no gate";
    EXPECT_EQ(runWith(2), 0);
    EXPECT_TRUE(stored("PKGREF").empty()) << ::testing::PrintToString(stored("PKGREF"));
    // Forward annotation's silent run packages, although Undo Packaging is the stored function.
    EXPECT_EQ(cfg::ANNOFUNCTION.value, 2);
    const int silent = packageDesign(*preamp.root, &layout, true);
    EXPECT_TRUE(silent == 0 || silent == 2453) << silent;
    const revRecord* packaged = preamp.root->revisions.find('p', nullptr);
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->number, silent) << "the packaging record notes the run, not the undo";
    EXPECT_TRUE(stored("PKGREF").empty()) << "the designators the parts carry are kept as they are";
    EXPECT_TRUE(scope.boxes.empty()) << scope.boxes.front();
    cfg::ANNOFUNCTION.value = savedFunction;
    cfg::ANNOASSIGN.value = savedAssign;
}

// Forward annotation packages silently: the designators the parts have (the board's, after back
// annotation renamed one) stay as they are, whatever "Set Values for" was stored; only a part
// without one is numbered.
TEST(PackageDesign, ForwardAnnotationKeepsTheDesignatorsTheBoardGave) {
    tsn::test::TempDir dir{"capture-package-board-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    const int savedAssign = cfg::ANNOASSIGN.value;
    translatorDef layout("TORVY");
    // The designators the layout netlist gets, as the flattening reads them.
    const auto designators = [&] {
        flatDesign flat;
        netlistRequest request{.def = &layout};
        request.design = &flat;
        const int written = preamp.root->writeNetlist(request);
        EXPECT_TRUE(written == 0 || written == 2453) << written;
        std::vector<std::string> out;
        for (const auto& p : flat.parts.parts)
            out.push_back(p->refdes());
        return out;
    };
    layout.kind = 3;
    layout.ext = ".asc";
    ASSERT_EQ(preamp.root->package(2, &layout), 0);
    std::vector<std::string> before = designators(); // and the cross-reference beside it
    const auto first = std::find(before.begin(), before.end(), "R1");
    ASSERT_NE(first, before.end());
    // The board renamed R1; back annotation stores the board's name for the instance.
    ASSERT_EQ(preamp.root->loadXref(), 0);
    ASSERT_EQ(preamp.root->backAnnotateAttribute("PKGREF", "R1X", "R1", {}, false), 0);
    *first = "R1X";
    pkgScope scope;
    for (const int assign : {0, 1, 2}) {
        cfg::ANNOASSIGN.value = assign;
        const int packaged = packageDesign(*preamp.root, &layout, true);
        EXPECT_TRUE(packaged == 0 || packaged == 2453) << packaged;
        EXPECT_EQ(designators(), before) << "Set Values for " << assign;
    }
    cfg::ANNOASSIGN.value = savedAssign;
}

// A page shown in a window stays loaded while the design is packaged: the designators packaging
// gives (and takes back) reach that page too, so the bill of materials written afterwards holds
// every part once and no designator twice.
TEST(PackageDesign, ALoadedPageTakesTheDesignatorsPackagingGives) {
    tsn::test::TempDir dir{"capture-package-loaded-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    const int savedFunction = cfg::ANNOFUNCTION.value, savedAssign = cfg::ANNOASSIGN.value;
    page* shown = nullptr;
    ASSERT_EQ(preamp.root->loadPage(1, &shown, 0), 0);
    ASSERT_NE(shown, nullptr);
    translatorDef layout("TORVY");
    pkgScope scope;
    // The report's question after Undo Packaging ("not packaged") is answered Yes; the scope
    // puts the sink it found back.
    platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        scope.boxes.push_back(r.text);
        return r.buttons == platform::MbButtons::YesNo ? platform::MbResult::Yes : platform::MbResult::Ok;
    });
    const auto bomParts = [&] {
        size_t parts = 0;
        scope.host.push([&](dialog& d) {
            for (const std::string& r : d.controls().at(bomid::grid).items)
                parts += std::stoul(r.substr(r.find('\t') + 1));
            d.command(dlgid::cancel);
        });
        CBOMReportDlg report(preamp.root);
        report.run();
        return parts;
    };
    const auto duplicates = [&] {
        std::string found;
        for (const logRecord& r : preamp.root->getMessageLog()->records)
            if (r.code == 2412)
                found += r.text + "\n";
        return found;
    };
    for (const int function : {0, 1, 2}) {
        SCOPED_TRACE(function);
        preamp.root->getMessageLog()->records.clear();
        scope.host.push([function](dialog& d) { chooseFunction(d, function); });
        const int packaged = packageDesign(*preamp.root, &layout, false);
        EXPECT_TRUE(packaged == 0 || packaged == 2453) << packaged;
        EXPECT_EQ(bomParts(), 9u); // R1-R6, C1, C2, U1
        EXPECT_EQ(duplicates(), "");
    }
    cfg::ANNOFUNCTION.value = savedFunction;
    cfg::ANNOASSIGN.value = savedAssign;
}

} // namespace
} // namespace capture
