// Companion requests over the two-level example (top.sch with the blocks X1 and X2 of amp.sch):
// Locate, Find and the layout program's Select reach parts below hierarchical blocks, GoTo
// opens what is not open, and the windows are asked to show what was found.
#include "capture/companion/dispatcher.h"
#include "capture/companion/link.h"
#include "capture/schitem.h"
#include "capture/simulation/optimizer_params.h"

#include "capture/simulation/optimizer_params.h"
#include "item_fixture.h"

#include "capture/attr_list.h"
#include "capture/backannotate/backward_eco_translator.h"
#include "capture/cfg_keys.h"
#include "capture/eco/eco_file.h"
#include "capture/epart.h"
#include "capture/message_log.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/layout_back_annotation.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/symdef.h"
#include "capture/translator_def.h"
#include "item_fixture.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The windows' side, recorded: "<file name> p<page>: <n> item(s)" per page shown selected.
struct recordedWindows : companionWindows {
    std::vector<std::string> shown;
    std::vector<companionHit> hits;
    std::vector<view> views;
    bool showSelected(const std::vector<companionHit>& h, view how) override {
        hits = h;
        views.push_back(how);
        shown.clear();
        for (const companionHit& hit : h) {
            const std::string key = fs::path(hit.document->pathName()).filename().string() + " p" +
                                    std::to_string(hit.pageNumber);
            if (shown.empty() || shown.back().rfind(key, 0) != 0)
                shown.push_back(key + ": 0");
            std::string& last = shown.back();
            last = key + ": " + std::to_string(std::stoi(last.substr(key.size() + 2)) + 1);
        }
        return true;
    }
    void clearSelections(CVschedDoc&) override {}
    int redraws = 0;
    void redraw(CVschedDoc&) override { ++redraws; }
    std::vector<std::string> below;
    void standBelow(CVschedDoc& instance, CVschedDoc& root, const std::string& text, const hierPath& path) override {
        below.push_back(fs::path(instance.pathName()).filename().string() + " below " +
                        fs::path(root.pathName()).filename().string() + " as " + text + " " + path.toString());
    }
    void showPoint(CVschedDoc& doc, int pageNumber, const zpoint& at) override {
        shown = {fs::path(doc.pathName()).filename().string() + " p" + std::to_string(pageNumber) + " at " +
                 std::to_string(at.x) + "," + std::to_string(at.y)};
    }
};

struct companionRequests : ::testing::Test {
    tsn::test::TempDir work{"companion requests"};
    fs::path top, amp;
    platform::MessageBoxSink oldSink;
    void SetUp() override {
        for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
            fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, work.path() / f);
        top = work.path() / "top.sch";
        amp = work.path() / "amp.sch";
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        ASSERT_EQ(coreStartup(""), 1);
    }
    void TearDown() override {
        coreShutdown();
        platform::setMessageBoxSink(oldSink);
    }
    std::string q(const fs::path& p) { return "\"" + p.string() + "\""; }
};

TEST_F(companionRequests, LocateDescendsThroughTheHierarchy) {
    struct row {
        const char* path;
        int code;
        std::vector<std::string> shown;
    };
    const row rows[] = {
        {"R9", 0, {"top.sch p1: 1"}},
        {"X1.R2", 0, {"amp.sch p1: 1"}},
        {"x1/r2", 0, {"amp.sch p1: 1"}},
        // The part and the wire at its pin 2 (the wire from 360,100 on).
        {"X1.R2:2", 0, {"amp.sch p1: 2"}},
        {"X1.R2:9", kNoPhysicalNode, {}},
        {"X1.R7", kNoPhysicalNode, {}},
        {"X7.R2", kNoPhysicalNode, {}},
        {"X1..R2", kNoPhysicalNode, {}},
        {"R9.R2", kNoPhysicalNode, {}}, // R9 has no schematic below it
    };
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.OpenDocumentFile(top.string()), nullptr);
    recordedWindows windows;
    schedCompanion target(app, &windows);
    for (const row& r : rows) {
        windows.shown.clear();
        const companion::dispatchResult result =
            companion::dispatchCommand("Locate DEVICE x " + q(top) + " " + r.path, &target);
        EXPECT_EQ(result.code, r.code) << r.path;
        EXPECT_EQ(windows.shown, r.shown) << r.path;
    }
    // The child schematic was opened as Push opens it, once.
    EXPECT_NE(app.findDocument(amp.string()), nullptr);
    EXPECT_EQ(app.documents().size(), 2u);
}

TEST_F(companionRequests, FindXilinxNetDescendsToTheNetByNameOrByItsGeneratedName) {
    struct row {
        const char* name;
        int found;
        std::vector<std::string> shown;
    };
    const row rows[] = {
        {"X1/MID", 1, {"amp.sch p1: 3"}},       // the three segments of the wire labelled MID
        {"X1/$N_0003-1", 1, {"amp.sch p1: 1"}}, // the wire at R2's second pin
        {"X1/$N_0008-0", 1, {"amp.sch p1: 1"}}, // a wire's own generated name
        {"X1/$N_0099-0", 0, {}},
        {"X1/$N_0003-7", 0, {}},
        {"X1/$N_00x3-1", 0, {}},
        {"X1/$N_0003", 0, {}},
        {"X1/NOPE", 0, {}},
        {"X9/MID", 0, {}},
        {"X1//MID", 0, {}},
        {"R9/MID", 0, {}}, // R9 has no schematic below it
    };
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(top.string());
    ASSERT_NE(doc, nullptr);
    recordedWindows windows;
    schedCompanion target(app, &windows);
    for (const row& r : rows) {
        windows.shown.clear();
        EXPECT_EQ(target.locateXilinxItem(doc, r.name), r.found) << r.name;
        EXPECT_EQ(windows.shown, r.shown) << r.name;
    }
    // No FPGA sub-design: told, nothing shown.
    std::vector<std::string> boxes;
    const platform::MessageBoxSink before =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& m) {
            boxes.push_back(m.text);
            return platform::unattendedAnswer(m);
        });
    EXPECT_EQ(target.locateXilinxItem(nullptr, "X1/MID"), 0);
    platform::setMessageBoxSink(before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("does not contain any XILINX subdesigns"), std::string::npos);
}

TEST_F(companionRequests, FindAndTheLayoutsSelectionReachPartsBelowBlocks) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.OpenDocumentFile(top.string()), nullptr);
    recordedWindows windows;
    schedCompanion target(app, &windows);
    // The child is not open: it is read for the search and opened because it holds the part.
    companion::dispatchResult r =
        companion::dispatchCommand("Select " + q(top) + " \"COMPONENT C1\" \"COMPONENT R9\" OK", &target);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.reply, "2");
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1: 1", "top.sch p1: 1"}));
    EXPECT_EQ(target.selection(), (std::vector<std::string>{amp.string() + ": C1", top.string() + ": R9"}));

    r = companion::dispatchCommand("Find " + q(top) + " x y PKGREF=r1", &target);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1: 1"}));
    // The layout's selection zooms to what it names; a Find only brings its parts into sight.
    EXPECT_EQ(windows.views, (std::vector<companionWindows::view>{companionWindows::view::zoomBox,
                                                                   companionWindows::view::inSight}));
    // A part nowhere in the hierarchy: nothing is opened, nothing shown.
    windows.shown.clear();
    r = companion::dispatchCommand("Find " + q(top) + " x y PKGREF=R77", &target);
    EXPECT_EQ(r.code, companion::kNoPartsFound);
    EXPECT_TRUE(windows.shown.empty());
}

// A net picked on the board comes named with a pin of a part it joins ("PIN <designator>.<pin>"):
// the wire at that pin is selected; a pin with no wire, or a part nowhere, selects nothing.
TEST_F(companionRequests, ANetOfTheBoardSelectsTheWireAtItsPin) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, work.path() / f);
    const fs::path preamp = work.path() / "preamp.sch";
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(preamp.string());
    ASSERT_NE(doc, nullptr);
    page* pg = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &pg, 0), 0);
    // A pin of a packaged part with a wire at it, and one without.
    std::string wired, bare;
    for (schitem* item : visibleItems(pg->parts)) {
        auto* p = dynamic_cast<epart*>(item);
        const char* pkgref = item->attrs ? item->attrs->valueOfKind(akPKGREF) : nullptr;
        for (int i = 0; p && pkgref && *pkgref && i < p->pinCount(); ++i)
            if (const char* shown = p->pinDisplayName(i); shown && *shown)
                (pg->findCopperAtPin(pkgref, shown) ? wired : bare) = std::string(pkgref) + "." + shown;
    }
    ASSERT_FALSE(wired.empty());
    recordedWindows windows;
    schedCompanion target(app, &windows);
    companion::dispatchResult r = companion::dispatchCommand(
        "Select " + q(preamp) + " \"NET N00042\" \"PIN " + wired + "\" OK", &target);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.reply, "1");
    ASSERT_EQ(windows.hits.size(), 1u);
    EXPECT_NE(windows.hits[0].item->getCopper(), nullptr) << "a wire or bus";
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"preamp.sch p1: 1"}));
    for (const std::string& none : {bare, std::string("R999.1"), std::string("R1")}) {
        if (none.empty())
            continue;
        r = companion::dispatchCommand("Select " + q(preamp) + " \"PIN " + none + "\" OK", &target);
        EXPECT_EQ(r.code, companion::kNoPartsFound) << none;
    }
}

TEST_F(companionRequests, AChildWithoutTheNameIsNotOpened) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.OpenDocumentFile(top.string()), nullptr);
    schedCompanion target(app);
    int found = 0;
    EXPECT_EQ(target.selectByNames(top.string(), {"COMPONENT J1"}, found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(app.documents().size(), 1u) << "amp.sch holds no J1";
}

// Another program changed a library an open design names: "LibraryChange" reads it again and
// the loaded pages' parts take the new definitions; a library nobody holds changes nothing.
TEST_F(companionRequests, ALibraryChangedByAnotherProgramIsReadAgain) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, work.path() / f);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile((work.path() / "preamp.sch").string());
    ASSERT_NE(doc, nullptr);
    page* pg = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &pg, 0), 0);
    const auto resistorDescription = [&]() -> std::string {
        for (schitem* item : visibleItems(pg->parts))
            if (symdef* symbol = item->getSymbol(); symbol && std::string(symbol->name()) == "R")
                return symbol->description;
        return "no resistor";
    };
    ASSERT_EQ(resistorDescription(), "Resistor");
    recordedWindows windows;
    schedCompanion target(app, &windows);

    const fs::path library = work.path() / "preamp.slb";
    std::string text = tsn::test::readFile(library);
    text.replace(text.find("d Resistor\n"), 10, "d RESISTOR");
    tsn::test::writeFile(library, text);
    EXPECT_EQ(companion::dispatchCommand("LibraryChange " + q(work.path() / "twolevel.slb"), &target).code,
              0);
    EXPECT_EQ(windows.redraws, 0) << "nobody holds that library";
    EXPECT_EQ(companion::dispatchCommand("LibraryChange " + q(library), &target).code, 0);
    EXPECT_EQ(resistorDescription(), "RESISTOR");
    EXPECT_EQ(windows.redraws, 1);
    EXPECT_EQ(companion::dispatchCommand("CloseFile " + q(library), &target).code, 0);
    EXPECT_EQ(companion::dispatchCommand("LibraryListChanged", &target).code, 0);
    EXPECT_EQ(windows.redraws, 1) << "the configured list did not change";
    // The library deleted: the parts leave its definitions (for another library of the name,
    // or the placeholder).
    fs::remove(library);
    EXPECT_EQ(companion::dispatchCommand("LibraryDelete " + q(library), &target).code, 0);
    EXPECT_EQ(windows.redraws, 2);
    EXPECT_NE(resistorDescription(), "RESISTOR");
    app.ExitInstance();
}

TEST_F(companionRequests, GoToOpensTheSchematicFirstThenShowsThePoint) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    recordedWindows windows;
    schedCompanion target(app, &windows);
    // n = 4 is too short; with PAGE= the point is shown, the schematic opened for it.
    EXPECT_EQ(companion::dispatchCommand("GoTo " + q(amp) + " X=10 Y=20", &target).code,
              companion::kInvalidRequest);
    EXPECT_EQ(app.findDocument(amp.string()), nullptr);
    EXPECT_EQ(companion::dispatchCommand("goto " + q(amp) + " X=300 Y=100 PAGE=1", &target).code, 0);
    EXPECT_NE(app.findDocument(amp.string()), nullptr);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1 at 300,100"}));
    // The Messages pane's form, with "IN <where>" after the page.
    EXPECT_EQ(companion::dispatchCommand("GOTO " + q(amp) + " X=5 Y=6 PAGE=9 IN X1", &target).code, 0);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1 at 5,6"})) << "a page it lacks: the first";
}

// A GoTo or Find with an instance of the child (its file, its instance text, its hierarchy
// path): the child opens as that instance of the root, as Push opens it, once, and its window is
// told to stand below the root's.
TEST_F(companionRequests, AnInstanceNamedInARequestOpensBelowTheRoot) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    recordedWindows windows;
    schedCompanion target(app, &windows);
    CVschedDoc* root = app.OpenDocumentFile(top.string());
    ASSERT_NE(root, nullptr);
    page* pg = nullptr;
    ASSERT_EQ(root->getSchematic()->loadPage(1, &pg, 0), 0);
    std::string instance;
    for (schitem* item : visibleItems(pg->parts))
        if (item->attrs && item->attrs->valueOfKind(akREFDES) && std::string(item->attrs->valueOfKind(akREFDES)) == "X1")
            instance = "1;" + std::to_string(item->id) + ":";
    ASSERT_FALSE(instance.empty());
    const std::string request = "GoTo " + q(top) + " X=300 Y=100 PAGE=1 x " + q(amp) + " \"" + instance + "\" X1.";
    EXPECT_EQ(companion::dispatchCommand(request, &target).code, 0);
    CVschedDoc* shown = app.findDocument(amp.string());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->getSchematic(), nullptr);
    EXPECT_EQ(shown->getSchematic()->root(), root->getSchematic()) << "an instance of the root's";
    EXPECT_EQ(shown->getSchematic()->instanceKey, instance);
    EXPECT_EQ(windows.below, (std::vector<std::string>{"amp.sch below top.sch as " + instance + " X1."}));
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1 at 300,100"}));
    EXPECT_EQ(companion::dispatchCommand("Find " + q(top) + " x y REFDES=R2 " + q(amp) + " \"" + instance + "\" X1.",
                                         &target)
                  .code,
              0);
    EXPECT_EQ(app.documents().size(), 2u) << "the instance is opened once";
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1: 1"}));
}

TEST_F(companionRequests, TheOptimizersRequestReadsItsFileIntoTheOptimizerPart) {
    auto symbols = std::make_shared<symlib>(); // outlives the design that uses it
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    recordedWindows windows;
    schedCompanion target(app, &windows);
    EXPECT_EQ(companion::dispatchCommand("optparam " + q(top), &target).code, kSchematicNotLoaded);
    EXPECT_EQ(target.lastMessage(), "2636");
    CVschedDoc* doc = app.OpenDocumentFile(top.string());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(companion::dispatchCommand("optparam " + q(top), &target).code, 0)
        << "no optimizer part: nothing to do";

    // An optimizer part on the page; the optimizer wrote new values beside the schematic.
    symdef* optimizer = test::addSymbol(symbols, "OPTIMIZER", 'r', {}, {{akPART, "OPTIMIZER"}});
    page* pg = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &pg, 0), 0);
    part* p = test::placePartWith(pg, "OPTIMIZER", optimizer, {{"name1", "R9"}, {"curval1", "1k"}});
    optFileParam r9;
    r9.name = "R9";
    r9.enabled = 1;
    r9.current = "4k7";
    ASSERT_EQ(optParamFile::write(optParamFile::fileName(top.string()), {r9}), 0);
    EXPECT_EQ(companion::dispatchCommand("optparam " + q(top), &target).code, 0);
    const attribute* value = p->findOwnAttribute("curval1");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value(), "4k7");
}

// One layout back-annotation request at a time: a second schematic asks for nothing until the
// BackAnnotate the first one asked for has run, whatever its outcome.
TEST_F(companionRequests, OneLayoutBackAnnotationRequestAtATime) {
    fs::create_directory(work.path() / "run");
    fs::permissions(work.path() / "run", fs::perms::owner_all);
    const tsn::test::ScopedEnv runtime{"XDG_RUNTIME_DIR", (work.path() / "run").string()};
    std::string error;
    auto link = ::companion::companionServer::listen("Brevane", error);
    ASSERT_TRUE(link) << error;
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* topDoc = app.OpenDocumentFile(top.string());
    CVschedDoc* ampDoc = app.OpenDocumentFile(amp.string());
    ASSERT_TRUE(topDoc && ampDoc);
    const std::string formatWas = cfg::LAYOUTFORMAT.c_str();
    cfg::LAYOUTFORMAT.set("PADS");
    tsn::test::writeFile(work.path() / "top.bco", "*Ferrisol backwardECO\n");
    tsn::test::writeFile(work.path() / "amp.bco", "*Ferrisol backwardECO\n");
    EXPECT_EQ(requestLayoutBackAnnotation(*topDoc, link.get()), 1) << "another layout format";
    cfg::LAYOUTFORMAT.set("wendaro");
    fs::remove(work.path() / "amp.bco");
    EXPECT_EQ(requestLayoutBackAnnotation(*ampDoc, link.get()), 1) << "no backward ECO file";
    tsn::test::writeFile(work.path() / "amp.bco", "*Ferrisol backwardECO\n");
    EXPECT_EQ(requestLayoutBackAnnotation(*topDoc, link.get()), 0);
    EXPECT_EQ(requestLayoutBackAnnotation(*ampDoc, link.get()), 1) << "one is pending";
    schedCompanion target(app);
    std::vector<std::string> ran;
    EXPECT_EQ(link->pump([&](const std::string& request) {
        ran.push_back(request);
        const companion::dispatchResult r = companion::dispatchCommand(request, &target);
        return ::companion::handlerResult{r.code, r.reply};
    }),
              1);
    EXPECT_EQ(ran, (std::vector<std::string>{"BackAnnotate \"" + top.string() + "\" WENDARO \"" +
                                             (work.path() / "top.bco").string() + "\""}));
    EXPECT_EQ(target.lastMessage(), "2623 WENDARO") << "no description of the format in the tool table";
    EXPECT_EQ(requestLayoutBackAnnotation(*ampDoc, link.get()), 0);
    endLayoutBackAnnotation();
    cfg::LAYOUTFORMAT.set(formatWas.c_str());
    link.reset();
}

// A design in a folder whose name holds ';' finds its local library and the child schematics
// of its blocks beside it.
TEST_F(companionRequests, AFolderNamedWithASemicolonHoldsTheWholeDesign) {
    const fs::path folder = work.path() / "rev a;b";
    fs::create_directory(folder);
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(work.path() / f, folder / f);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.OpenDocumentFile((folder / "top.sch").string()), nullptr);
    recordedWindows windows;
    schedCompanion target(app, &windows);
    EXPECT_EQ(companion::dispatchCommand("Locate DEVICE x " + q(folder / "top.sch") + " X1.R2", &target).code,
              0);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"amp.sch p1: 1"}));
    EXPECT_NE(app.findDocument((folder / "amp.sch").string()), nullptr);
}

TEST(selectionZoomBox, GrowsByATenthAndWidensNarrowBoxes) {
    struct row {
        zbox selection, expected;
    };
    const row rows[] = {
        {{1000, 1000, 2000, 1500}, {900, 900, 2100, 1600}},  // a tenth of the larger side
        {{1000, 1000, 1010, 1010}, {798, 798, 1198, 1198}},  // narrow: from 200 below, 400 wide
        {{100, 100, 120, 130}, {0, 0, 400, 400}},            // low edge below 200: from 0
        {{10, 5000, 20, 5800}, {0, 4920, 400, 5880}},        // one axis widened only
        {{-50, -50, 1000, 1000}, {0, 0, 1105, 1105}},        // clipped at 0
        {{2000, 2000, 2000, 2000}, {1798, 1798, 2198, 2198}} // a point: at least 2
    };
    for (const row& r : rows) {
        const zbox box = selectionZoomBox(r.selection);
        EXPECT_EQ(box, r.expected) << r.selection.x1 << "," << r.selection.y1;
        EXPECT_LE(box.x1, std::max(r.selection.x1, 0));
        EXPECT_GE(box.x2, r.selection.x2);
        EXPECT_GE(box.x2 - box.x1, 400);
    }
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The layout program's backward ECO file: a file of group headers only moves the board-link
// record on; changes are applied after asking when schematic and board may be out of step
// (with the preview's note), and only once; a file that does not read says so.
TEST_F(companionRequests, ABackwardEcoFileIsCheckedForStepBeforeItIsApplied) {
    const fs::path ini = work.path() / "nimb.ini";
    tsn::test::writeFile(
        ini, "[Brevane]\nLAYOUTFORMAT=WENDARO\n[Brevane INTERFACES]\nWENDARO=EXT:.asc ECOEXT:.bco\n");
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    CVschedDoc* doc = app.OpenDocumentFile(top.string());
    ASSERT_NE(doc, nullptr);
    schematic& root = *doc->getSchematic();
    // Packaged, with its cross-reference, through another layout format's netlist: none of the
    // layout program's own.
    translatorDef torvy("TORVY");
    torvy.kind = nlkind::layout;
    torvy.ext = ".asc";
    ASSERT_EQ(root.package(2, &torvy), 0);
    netlistRequest netlist;
    netlist.def = &torvy;
    const int written = root.writeNetlist(netlist);
    ASSERT_TRUE(written == 0 || written == 2453) << written;
    ASSERT_EQ(doc->save(), 0);
    schedCompanion target(app);
    std::vector<std::string> asked;
    platform::MbResult answer = platform::MbResult::Ok;
    const platform::MessageBoxSink was =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            if (r.text.find("may not be in sync") == std::string::npos)
                return platform::MbResult::Yes; // save first
            asked.push_back(r.text.substr(r.text.find("Back annotation has been found which ") + 37, 8));
            return answer;
        });
    const fs::path bco = work.path() / "top.bco";
    auto apply = [&](const std::string& records) {
        tsn::test::writeFile(bco, "*Ferrisol backwardECO\n" + records);
        asked.clear();
        return target.backAnnotateFromFile(top.string(), "WENDARO", bco.string());
    };
    auto link = [&] { return root.revisions.find('b', "WENDARO"); };
    // The preview shows the note it is given.
    std::vector<int> notes;
    setEcoPreview([&](frsimECOReader& reader, std::vector<ecoObj*>&) {
        notes.push_back(reader.listOption());
        return ecoPreviewAnswer::apply;
    });

    EXPECT_EQ(apply("\n*ECOgroupheader 100\n0\n"), 0);
    EXPECT_TRUE(asked.empty());
    ASSERT_NE(link(), nullptr) << "headers only: the record moves on";
    EXPECT_EQ(link()->secondTime, 100);

    // No layout netlist of the schematic is current: asked first; Cancel applies nothing.
    const std::string change = "\n*ECOgroupheader 2100000000\n0\n*refrename 2100000000\nR5 R55\n";
    answer = platform::MbResult::Cancel;
    EXPECT_EQ(apply(change), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"may not "}));
    EXPECT_EQ(link()->secondTime, 100);
    answer = platform::MbResult::Ok;
    EXPECT_EQ(apply(change), 29453);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(notes, (std::vector<int>{29162})) << "the preview's note";
    EXPECT_EQ(link()->secondTime, 2100000000);
    EXPECT_EQ(apply(change), 0) << "applied before";
    EXPECT_TRUE(asked.empty());

    // The layout netlist is current but the board worked against an older one.
    // The record the check reads is the first of its kind and name: a layout netlist written
    // during the run above may be dated a second before the change, so it is moved, not shadowed.
    if (revRecord* netlisted = root.revisions.find('i', "WENDARO"))
        netlisted->setTime(root.modificationTime + 10);
    else
        root.revisions.add(
            std::make_unique<revRecord>(root.modificationTime + 10, nullptr, 'i', 0, "WENDARO", 0));
    ASSERT_EQ(root.isNetlistCurrent("WENDARO"), 1);
    answer = platform::MbResult::Cancel;
    EXPECT_EQ(apply("\n*ECOgroupheader 2100000001\n1000\n*refrename 2100000001\nR55 R56\n"), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"does not"}));
    EXPECT_EQ(apply("\n*ECOgroupheader 2100000001\n0\n*refrename 2100000001\nR55 R56\n"), 29453);
    EXPECT_TRUE(asked.empty()) << "no group value: nothing to compare";
    EXPECT_EQ(notes, (std::vector<int>{29162, 0}));

    tsn::test::writeFile(bco, "*Ferrisol forwardECO\n");
    EXPECT_NE(target.backAnnotateFromFile(top.string(), "WENDARO", bco.string()), 0);
    EXPECT_EQ(target.lastPrompt(), "Error reading backannotation file.  See message viewer.");
    setEcoPreview(nullptr);
    platform::setMessageBoxSink(was);
    app.ExitInstance();
}

} // namespace
} // namespace capture
