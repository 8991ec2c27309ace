// The display bar over the frame without a window, on a copy of the flow's board: command rules
// by tab, the conceal filters notifying the layer lists once, layers and colour assignments
// shown and hidden as one undoable edit each, colours added, changed and deleted, colour schemes
// saved and loaded back (a layer's Show with them, in its row and in the view), the overview's
// stale mark, the zoom slider against the view's zoom, and the current layer followed.
#include "pane_fixture.h"

#include "pcb/panes/display_bar.h"

#include "pcb/engine_state.h"

#include "pcb/preferences.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"

#include <cmath>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::ColorRec;
using pcbshell::header;
using Tab = CDisplayBar::Tab;
namespace db = displaybar;

struct DisplayBar : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        bar = std::make_unique<CDisplayBar>(*frame, barHost);
        frame->setPane(pcb::Pane::Layers, [this](int message, int, long lParam) {
            if (message == pcb::updateLayerListMessage())
                layerListSenders.push_back(lParam);
        });
        bar->refresh(false);
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Layers, nullptr);
        bar.reset();
        PaneFixture::TearDown();
    }
    static std::vector<uint8_t> rule(int id) {
        std::vector<uint8_t> r(size_t{ColorRec::size});
        DbColorGet(id, r.data());
        return r;
    }
    static bool ruleHidden(int id) {
        return (boarddb::getField(rule(id).data(), ColorRec::value) & ColorRec::hiddenBits) != 0;
    }
    static uint32_t ruleColour(int id) {
        return boarddb::getField(rule(id).data(), ColorRec::value) & 0xFFFFFF;
    }
    // The rule that colours the layer; 0 when none.
    static int layerRule(int layer) {
        for (int id = 1; id <= header().colourCount; ++id) {
            const auto r = rule(id);
            if (boarddb::getField(r.data(), ColorRec::objectClass) == boarddb::ColorClassLayerDefault &&
                boarddb::getField(r.data(), ColorRec::layer) == layer)
                return id;
        }
        return 0;
    }
    int rowOfLayer(int layer) const {
        for (size_t r = 0; r < bar->layerRows().size(); ++r)
            if (bar->layerRows()[r].layer == layer)
                return int(r);
        return -1;
    }
    // The design saved under `name` and read back by the independent reader of its records.
    std::string savedRecords(const std::string& name) {
        const std::string saved = (dir.path() / name).string();
        EXPECT_EQ(doc().OnSaveDocument(saved), 1);
        const auto r = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "layout/shell/panes/tests/pane_records.py").string(), saved});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    ScriptedDisplayBarHost barHost;
    std::unique_ptr<CDisplayBar> bar;
    std::vector<long> layerListSenders;
};

TEST_F(DisplayBar, CommandsFollowTheActiveTab) {
    struct Case {
        Tab tab;
        int command;
        bool enabled, checked;
    };
    frame->concealUnused = true, frame->concealNonPcb = false;
    const Case cases[] = {
        {Tab::Other, db::AddColor, true, false},       {Tab::Other, db::DeleteColor, true, false},
        {Tab::Other, db::LoadScheme, true, false},     {Tab::Other, db::SaveScheme, true, false},
        {Tab::Other, db::ListOptions, true, false},    {Tab::Other, db::ConcealUnused, false, true},
        {Tab::Other, db::ConcealNonPcb, false, false}, {Tab::Other, db::ShowAll, true, false},
        {Tab::Layers, db::AddColor, false, false},     {Tab::Layers, db::SaveScheme, false, false},
        {Tab::Layers, db::ConcealUnused, true, true},  {Tab::Layers, db::ConcealNonPcb, true, false},
        {Tab::Layers, db::ShowNone, true, false},      {Tab::Layers, db::ZoomIn, true, false},
        {Tab::Layers, db::ZoomOut, true, false},       {Tab::Layers, 12345, false, false},
    };
    for (const Case& c : cases) {
        bar->setActiveTab(c.tab);
        const pcb::CommandState s = bar->commandState(c.command);
        EXPECT_EQ(s.enabled, c.enabled) << c.command << " on tab " << int(c.tab);
        EXPECT_EQ(s.checked, c.checked) << c.command << " on tab " << int(c.tab);
    }
    EXPECT_EQ(displayBarCommandText(db::ConcealNonPcb), "Conceal all except PCB layers");
}

TEST_F(DisplayBar, AConcealToggleTellsTheLayerListsOnceAndFiltersTheLayerGrid) {
    // Layers flagged unused are concealed at start, listed once the toggle clears the filter.
    const auto flags = [](int l) {
        uint8_t lev[boarddb::LevRec::size] = {};
        LevGet(l, lev);
        return int(boarddb::getField(lev, boarddb::LevRec::flags));
    };
    {
        pcb::EngineCommand bracket(design());
        uint8_t lev[boarddb::LevRec::size] = {};
        LevGet(3, lev);
        boarddb::setField(lev, boarddb::LevRec::flags, int16_t(flags(3) | 0x20));
        LevPut(3, lev);
    }
    // The layer's change reaches the bar as the window's idle time shows it.
    EXPECT_TRUE(frame->followDesign());
    for (const LayerGridRow& row : bar->layerRows())
        EXPECT_TRUE(row.layer == 0 || !(flags(row.layer) & 0x20)) << row.name;
    const size_t concealed = bar->layerRows().size();
    const int refreshesBefore = bar->refreshes;
    frame->runCommand(db::ConcealUnused);
    EXPECT_FALSE(frame->concealUnused);
    EXPECT_EQ(layerListSenders, (std::vector<long>{db::Sender}));
    // The bar's own notification does not reload it a second time.
    EXPECT_EQ(bar->refreshes, refreshesBefore + 1);
    EXPECT_EQ(bar->layerRows().size(), size_t(header().layerCount) + 1);
    EXPECT_LT(concealed, bar->layerRows().size());
    EXPECT_EQ(bar->layerRows()[0].name, "Global Layer");

    // Another pane's notification (the layers pane sends 0) reloads it.
    pcb::UBroadcastToPanes(pcb::updateLayerListMessage(), 0, 0);
    EXPECT_EQ(bar->refreshes, refreshesBefore + 2);

    // Only routing and plane layers with the second filter.
    bar->runCommand(db::ConcealNonPcb);
    ASSERT_TRUE(frame->concealNonPcb);
    for (const LayerGridRow& row : bar->layerRows())
        EXPECT_TRUE(row.layer == 0 || (flags(row.layer) & 0x03)) << row.name;
}

TEST_F(DisplayBar, ShowNoneHidesEveryListedLayerInOneUndoableEditAndTheSavedFileKeepsIt) {
    bar->setActiveTab(Tab::Layers);
    std::vector<bool> before;
    for (int l = 0; l <= header().layerCount; ++l)
        before.push_back(layerRule(l) && ruleHidden(layerRule(l)));
    frame->runCommand(db::ShowNone); // the frame hands it to the bar
    std::vector<int> listed;
    for (const LayerGridRow& row : bar->layerRows()) {
        EXPECT_FALSE(row.shown) << row.name;
        listed.push_back(row.layer);
        if (const int id = layerRule(row.layer)) {
            EXPECT_TRUE(ruleHidden(id)) << row.name;
        }
    }
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    for (const int l : listed)
        if (const int id = layerRule(l)) {
            EXPECT_EQ(ruleHidden(id), before[size_t(l)]) << "layer " << l;
        }

    // Hidden again and saved: another reader finds the layers' rules hidden.
    bar->runCommand(db::ShowNone);
    const std::string records = savedRecords("hidden.qel");
    for (const int l : listed) {
        if (!layerRule(l))
            continue;
        // Color|class|sub-kind|layer|hidden|rgb
        EXPECT_NE(records.find("Color|1|0|" + std::to_string(l) + "|1|"), std::string::npos) << "layer " << l;
    }
}

// The flow's board colours its layers only; opened, it is given the object colours the views draw
// with anyway and a white highlight, and the "Other" tab lists them. A board that has object
// colours of its own keeps them as they are (given the highlight it lacks), and a reopened board
// gets none twice.
TEST_F(DisplayBar, TheOtherTabListsTheBoardsObjectColours) {
    bar->setActiveTab(Tab::Other);
    const auto listed = [this] {
        std::string rows;
        for (const ColourGridRow& row : bar->colourRows())
            rows += row.name + (row.shown ? "" : " (hidden)") + " " + std::to_string(row.colour) + "; ";
        return rows;
    };
    const std::string defaults =
        "Background 0; Highlight (Any layer) 16777215; DRC Boundary (hidden) 16777215; "
        "Datum 16777215; Display Grid 16777215; ";
    EXPECT_EQ(listed(), defaults);
    const int count = header().colourCount;
    // Saved: another reader finds them; opened again: none is added twice.
    const std::string records = savedRecords("coloured.qel");
    for (const char* line : {"Color|0|0|0|0|0\n", "Color|8|0|0|1|16777215\n", "Color|10|0|0|0|16777215\n",
                             "Color|11|0|0|0|16777215\n", "Color|7|0|255|0|16777215\n"})
        EXPECT_NE(records.find(line), std::string::npos) << line << " in\n" << records;
    ASSERT_EQ(open((dir.path() / "coloured.qel").string()), 1);
    EXPECT_EQ(header().colourCount, count);
    EXPECT_EQ(listed(), defaults);
    // A board whose only object colour is its own grey background keeps just that one.
    std::vector<uint8_t> grey(size_t(ColorRec::size), 0);
    for (int id = header().colourCount; id >= 1; --id)
        if (boarddb::getField(rule(id).data(), ColorRec::objectClass) != boarddb::ColorClassLayerDefault)
            DbColorDelete(id);
    boarddb::setField(grey.data(), ColorRec::value, uint32_t(0x404040));
    DbColorPut(DbColorCreate(), grey.data());
    const std::string own = (dir.path() / "own.qel").string();
    ASSERT_EQ(doc().OnSaveDocument(own), 1);
    ASSERT_EQ(open(own), 1);
    EXPECT_EQ(listed(), "Background 4210752; Highlight (Any layer) 16777215; ");
}

TEST_F(DisplayBar, OnTheOtherTabShowAllAndNoneLeaveTheLayerColoursAlone) {
    bar->setActiveTab(Tab::Other);
    // Two assignments of other objects besides the board's defaults.
    barHost.addAnswers = {ScriptedDisplayBarHost::AddAnswer{0, 0, 0x808080},
                          ScriptedDisplayBarHost::AddAnswer{2, 2, 0x00FFFF}};
    bar->runCommand(db::AddColor);
    bar->runCommand(db::AddColor);
    ASSERT_EQ(bar->colourRows().size(), 7u);
    const int layerOne = layerRule(1);
    ASSERT_GT(layerOne, 0);
    const bool layerHidden = ruleHidden(layerOne);
    bar->runCommand(db::ShowNone);
    for (const ColourGridRow& row : bar->colourRows()) {
        EXPECT_FALSE(row.shown) << row.name;
        EXPECT_TRUE(ruleHidden(row.rule)) << row.name;
    }
    EXPECT_EQ(ruleHidden(layerOne), layerHidden);
    bar->runCommand(db::ShowAll);
    for (const ColourGridRow& row : bar->colourRows())
        EXPECT_FALSE(ruleHidden(row.rule)) << row.name;
}

TEST_F(DisplayBar, ColourAssignmentsAreAddedChangedAndDeletedAsOneEditEach) {
    bar->setActiveTab(Tab::Other);
    const int before = header().colourCount;
    const size_t rowsBefore = bar->colourRows().size();
    AddColourRuleDialog probe;
    probe.fill();
    int pads = -1;
    for (size_t k = 0; k < probe.kinds.size(); ++k)
        if (probe.kinds[k].text == "Pads")
            pads = int(k);
    ASSERT_GE(pads, 0);
    // The assignment of a class of objects on a layer; 0 when none.
    const auto ruleOf = [](int objectClass, int layer) {
        for (int id = 1; id <= header().colourCount; ++id)
            if (boarddb::getField(rule(id).data(), ColorRec::objectClass) == objectClass &&
                boarddb::getField(rule(id).data(), ColorRec::layer) == layer)
                return id;
        return 0;
    };
    int datum = -1, pinName = -1;
    for (size_t k = 0; k < probe.kinds.size(); ++k) {
        if (probe.kinds[k].text == "Datum")
            datum = int(k);
        if (probe.kinds[k].text == "Pin Name")
            pinName = int(k);
    }
    ASSERT_GE(datum, 0);
    ASSERT_GE(pinName, 0);
    // Pads on layer 2 (the layer list starts with "Any Layer", then the global layer).
    barHost.addAnswers = {ScriptedDisplayBarHost::AddAnswer{pads, 3, 0x123456},
                          ScriptedDisplayBarHost::AddAnswer{pads, 3, 0x00FF00}, std::nullopt};
    bar->runCommand(db::AddColor);
    ASSERT_EQ(header().colourCount, before + 1);
    ASSERT_GT(ruleOf(boarddb::ColorClassPad, 2), 0);
    EXPECT_EQ(ruleColour(ruleOf(boarddb::ColorClassPad, 2)), 0x123456u);
    // The same objects on the same layer are refused: the assignment keeps its colour.
    boxes.clear();
    bar->runCommand(db::AddColor);
    EXPECT_EQ(boxes, std::vector<std::string>{"The specified color assignment already exists."});
    EXPECT_EQ(header().colourCount, before + 1);
    EXPECT_EQ(ruleColour(ruleOf(boarddb::ColorClassPad, 2)), 0x123456u);
    // Cancelled: nothing.
    bar->runCommand(db::AddColor);
    EXPECT_EQ(header().colourCount, before + 1);
    ASSERT_EQ(barHost.shownAdd.size(), 3u);
    EXPECT_EQ(barHost.shownAdd[0].layers[0].text, "Any Layer");
    // Objects drawn without a layer: the assignment is on every layer whatever the list shows,
    // and a second one is refused, as is one beside the board's default datum (on layer 0).
    const auto& pin = probe.kinds[size_t(pinName)];
    ASSERT_EQ(ruleOf(pin.objectClass, ColorRec::everyLayer), 0);
    ASSERT_GT(ruleOf(probe.kinds[size_t(datum)].objectClass, 0), 0) << "the default datum colour";
    boxes.clear();
    barHost.addAnswers = {ScriptedDisplayBarHost::AddAnswer{pinName, 3, 0x445566},
                          ScriptedDisplayBarHost::AddAnswer{pinName, 0, 0x445566},
                          ScriptedDisplayBarHost::AddAnswer{datum, 0, 0x445566}};
    for (int i = 0; i < 3; ++i)
        bar->runCommand(db::AddColor);
    const int pinRule = ruleOf(pin.objectClass, ColorRec::everyLayer);
    ASSERT_GT(pinRule, 0);
    EXPECT_EQ(boarddb::getField(rule(pinRule).data(), ColorRec::subKind), pin.subKind);
    EXPECT_EQ(header().colourCount, before + 2);
    EXPECT_EQ(boxes, std::vector<std::string>(2, "The specified color assignment already exists."));
    EXPECT_EQ(ruleOf(probe.kinds[size_t(datum)].objectClass, ColorRec::everyLayer), 0);
    // A second assignment (traces on any layer), a colour picked for a row, then the two added
    // rows deleted together.
    int traces = -1;
    for (size_t k = 0; k < probe.kinds.size(); ++k)
        if (probe.kinds[k].text == "Traces")
            traces = int(k);
    barHost.addAnswers = {ScriptedDisplayBarHost::AddAnswer{traces, 0, 0xFFFF00}};
    bar->runCommand(db::AddColor);
    ASSERT_EQ(bar->colourRows().size(), rowsBefore + 3);
    std::vector<int> added;
    for (size_t r = 0; r < bar->colourRows().size(); ++r) {
        const int objectClass =
            boarddb::getField(rule(bar->colourRows()[r].rule).data(), ColorRec::objectClass);
        if (objectClass == boarddb::ColorClassPad || objectClass == boarddb::ColorClassNet)
            added.push_back(int(r));
    }
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(bar->colourRows()[size_t(added[1])].name.find("(Any layer)"), std::string::npos)
        << bar->colourRows()[size_t(added[1])].name;
    barHost.colourAnswers = {0x0000FF};
    bar->pickRuleColour(added[0]);
    EXPECT_EQ(ruleColour(bar->colourRows()[size_t(added[0])].rule), 0x0000FFu);
    const std::string firstName = bar->colourRows()[size_t(added[0])].name;
    const int count = header().colourCount;
    bar->setColourRowsSelected(added);
    answers = {platform::MbResult::Ok};
    bar->runCommand(db::DeleteColor);
    EXPECT_EQ(header().colourCount, count - 2);
    for (const ColourGridRow& row : bar->colourRows())
        EXPECT_NE(row.rule, 0);
    // One undo brings both back.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(header().colourCount, count);
    bar->refresh(false);
    bool found = false;
    for (const ColourGridRow& row : bar->colourRows())
        found = found || row.name == firstName;
    EXPECT_TRUE(found) << firstName;
}

TEST_F(DisplayBar, DeletingRefusesTheDefaultAssignmentsAndAsksFirst) {
    bar->setActiveTab(Tab::Other);
    AddColourRuleDialog probe;
    probe.fill();
    ASSERT_EQ(probe.kinds.size(), 33u);
    EXPECT_EQ(probe.kinds.front().text, "Copper Void");
    for (const AddColourRuleDialog::Choice& k : probe.kinds)
        EXPECT_TRUE(k.text != "Background" && k.text != "Avoid" && k.text != "Default") << k.text;
    int traces = -1;
    for (size_t k = 0; k < probe.kinds.size(); ++k)
        if (probe.kinds[k].text == "Traces")
            traces = int(k);
    // The board's background (given to it as it opened) is a default assignment.
    barHost.addAnswers = {ScriptedDisplayBarHost::AddAnswer{traces, 0, 0xFFFF00}};
    bar->runCommand(db::AddColor);
    int background = -1, added = -1;
    for (size_t r = 0; r < bar->colourRows().size(); ++r) {
        const int objectClass =
            boarddb::getField(rule(bar->colourRows()[r].rule).data(), ColorRec::objectClass);
        if (objectClass == boarddb::ColorClassBackground)
            background = int(r);
        else if (objectClass == boarddb::ColorClassNet)
            added = int(r);
    }
    ASSERT_GE(background, 0);
    ASSERT_GE(added, 0);
    const int count = header().colourCount;
    const std::string cannot = "Default color assignments cannot be deleted";
    const std::string question = "OK to delete the selected color assignment(s)?";
    const struct Case {
        std::vector<int> rows;
        platform::MbResult answer;
        std::vector<std::string> boxes;
        int deleted;
    } cases[] = {
        {{}, platform::MbResult::Ok, {"There are no selected color assignments to delete."}, 0},
        {{background}, platform::MbResult::Ok, {cannot}, 0},
        {{background, added}, platform::MbResult::Cancel, {cannot, question}, 0},
        {{background, added}, platform::MbResult::Ok, {cannot, question}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.back());
        boxes.clear();
        answers = {c.answer};
        bar->setColourRowsSelected(c.rows);
        bar->runCommand(db::DeleteColor);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(header().colourCount, count - c.deleted);
    }
    bool backgroundKept = false;
    for (int id = 1; id <= header().colourCount; ++id)
        backgroundKept |=
            boarddb::getField(rule(id).data(), ColorRec::objectClass) == boarddb::ColorClassBackground;
    EXPECT_TRUE(backgroundKept);
}

TEST_F(DisplayBar, AColourSchemeSavedAndLoadedBringsTheColoursBack) {
    bar->setActiveTab(Tab::Other);
    const int id = layerRule(1);
    const uint32_t schemeColour = ruleColour(id);
    const std::string scheme = (dir.path() / "scheme.COL").string();
    host.fileAnswers.push_back(scheme);
    bar->runCommand(db::SaveScheme);
    ASSERT_TRUE(fs::exists(scheme));
    EXPECT_TRUE(pcbshell::independentlyReadable(scheme));

    barHost.colourAnswers = {schemeColour ^ 0x00FFFF};
    bar->setActiveTab(Tab::Layers);
    bar->pickLayerColour(rowOfLayer(1));
    ASSERT_EQ(ruleColour(id), schemeColour ^ 0x00FFFF);
    EXPECT_EQ(bar->layerRows()[size_t(rowOfLayer(1))].colour, schemeColour ^ 0x00FFFF);

    // The Global Layer hidden after the save: the scheme shows it again, in its row and in the
    // view, whose visible word of the layer follows the layer's rule.
    bar->setLayerShown(rowOfLayer(0), false);
    const auto viewShows = [this](int layer) {
        pcb::EngineCommand bracket(design());
        const pcb::LayerViewHook hook = pcb::layerViewHook();
        return hook.visible && hook.visible(layer);
    };
    ASSERT_FALSE(bar->layerRows()[size_t(rowOfLayer(0))].shown);
    ASSERT_FALSE(viewShows(0));

    bar->setActiveTab(Tab::Other);
    host.fileAnswers.push_back(scheme);
    bar->runCommand(db::LoadScheme);
    EXPECT_EQ(ruleColour(layerRule(1)), schemeColour);
    EXPECT_FALSE(ruleHidden(layerRule(0)));
    EXPECT_TRUE(bar->layerRows()[size_t(rowOfLayer(0))].shown) << "the Display pane's Show box";
    EXPECT_TRUE(viewShows(0)) << "the design view draws the layer";
    // A scheme that cannot be read says so and changes nothing.
    const std::string damaged = (dir.path() / "damaged.COL").string();
    tsn::test::writeFile(damaged, "not a colour scheme");
    host.fileAnswers.push_back(damaged);
    bar->runCommand(db::LoadScheme);
    EXPECT_EQ(lastBox(), "Unable to load " + damaged + ".");
    EXPECT_EQ(ruleColour(layerRule(1)), schemeColour);
}

TEST_F(DisplayBar, TheOverviewIsDroppedOnlyWhenNoEditIsOpenAndRedrawnWhenStale) {
    const OverviewPicture& p = bar->overview();
    ASSERT_FALSE(p.empty);
    const int drawn = bar->overviewInvalidations;
    bar->refreshOverview(false, true); // not stale: not redrawn
    EXPECT_EQ(bar->overviewInvalidations, drawn);
    bar->refreshOverview(true, true);
    EXPECT_EQ(bar->overviewInvalidations, drawn + 1);
    EXPECT_FALSE(bar->overviewStale());
    // An open edit level keeps the picture.
    AltPush();
    bar->refreshOverview(true, true);
    EXPECT_EQ(bar->overviewInvalidations, drawn + 1);
    bar->refreshOverview(true, false); // redrawn in any case
    EXPECT_EQ(bar->overviewInvalidations, drawn + 2);
    AltPop(0);
    // The panes' change notice redraws it.
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, pcb::cmd::Refresh, 0);
    EXPECT_EQ(bar->overviewInvalidations, drawn + 3);
}

// The overview's world spans the board outlines and the height keep-ins; its miniature is the
// board as the engine draws it: a part moved onto the board shows its pads where they lie (filled,
// as the designer may set them), and the design view's window in the header is as it was.
TEST_F(DisplayBar, TheOverviewIsTheBoardOverItsOutlinesAndKeepIns) {
    const OverviewBox outline = bar->overview().world;
    ASSERT_GT(outline.right, outline.left);
    // A height keep-in reaching past the outline widens the world.
    const int32_t reach = (outline.right - outline.left) / 4;
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    DbDefault(boarddb::DbKind::Obs, o.data(), 1);
    boarddb::setField(o.data(), boarddb::ObsRec::obsKind, boarddb::ObsKindHeightKeepin);
    boarddb::setField(o.data(), boarddb::ObsRec::layer, uint8_t(1));
    const int32_t xs[] = {outline.left, outline.right + reach, outline.right + reach, outline.left, outline.left};
    const int32_t ys[] = {outline.bottom, outline.bottom, outline.top, outline.top, outline.bottom};
    for (int i = 0; i < 5; ++i) {
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, i), boarddb::ObsCorner::x, xs[i]);
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, i), boarddb::ObsCorner::y, ys[i]);
    }
    boarddb::setField(o.data(), boarddb::ObsRec::cornerCount, int16_t(5));
    ObsCalcMinMax(o.data());
    ObsPut(ObsCreate(), o.data());
    // Part 1 moved to the board's middle, placed.
    uint8_t c[boarddb::CompRec::size] = {};
    CompGet(1, c);
    boarddb::setField(c, boarddb::CompRec::x, (outline.left + outline.right) / 2);
    boarddb::setField(c, boarddb::CompRec::y, (outline.bottom + outline.top) / 2);
    boarddb::setField(c, boarddb::CompRec::state,
                      uint16_t(boarddb::getField(c, boarddb::CompRec::state) & ~boarddb::CompStateUnplaced));
    CompPut(1, c);
    bar->refreshOverview(true, false);
    const OverviewBox world = bar->overview().world;
    EXPECT_EQ(world.right, outline.right + reach) << "the keep-in widens the world";
    EXPECT_EQ(world.left, outline.left);

    // Pads drawn filled, as the shipped settings leave them to the designer.
    const int hollow = pcb::preferences().HOLLOWPADS;
    pcb::preferences().HOLLOWPADS = 0;
    const DbRec before = header();
    const int width = 1000, height = int(1000.0 / (double(world.right - world.left) / (world.top - world.bottom)));
    const OverviewImage image = bar->miniature(width, height);
    pcb::preferences().HOLLOWPADS = hollow;
    ASSERT_EQ(image.pixels.size(), size_t(width) * size_t(height));
    const DbRec after = header();
    EXPECT_EQ(std::vector<int32_t>(before.batchWindow, before.batchWindow + 4),
              std::vector<int32_t>(after.batchWindow, after.batchWindow + 4));
    EXPECT_EQ(before.visMinX, after.visMinX);
    EXPECT_EQ(before.visMaxY, after.visMaxY);
    // Pin 1's pad, filled: the pixels about its centre are not the black background.
    uint8_t pad[boarddb::SymPad::size] = {};
    SymGetPad(c, 1, pad);
    const double perPixel = std::max(double(world.right - world.left) / width, double(world.top - world.bottom) / height);
    const int px = int((boarddb::getField(pad, boarddb::SymPad::x) - ((world.left + world.right) / 2.0)) / perPixel + width / 2.0);
    const int py = int(height / 2.0 - (boarddb::getField(pad, boarddb::SymPad::y) - ((world.bottom + world.top) / 2.0)) / perPixel);
    int lit = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (px + dx >= 0 && px + dx < width && py + dy >= 0 && py + dy < height)
                lit += image.pixels[size_t(py + dy) * size_t(width) + size_t(px + dx)] != 0;
    EXPECT_EQ(lit, 25) << "pin 1 at pixel " << px << ", " << py;
}

TEST_F(DisplayBar, TheSliderZoomsTheViewAndFollowsItWithoutFightingTheDrag) {
    struct Case {
        int position;
        double zoom;
    };
    // Slider positions count from the top: 400 % there, 100 % in the middle, 1 % at the bottom.
    for (const Case c : {Case{0, 4.0}, Case{15, 1.0}, Case{30, 0.01}, Case{10, 2.0}}) {
        bar->sliderScrolled(db::ThumbTrack, c.position);
        EXPECT_NEAR(design().zoomFactor(), c.zoom, c.zoom * 0.02) << c.position;
        // The view reported its zoom back while the slider moved: the slider stayed where dragged.
        EXPECT_EQ(bar->sliderPosition(), c.position);
    }
    // Line and page steps and the release do nothing.
    const double z = design().zoomFactor();
    for (const int code : {0, 1, 2, 3, 8})
        bar->sliderScrolled(code, 0);
    EXPECT_EQ(design().zoomFactor(), z);

    struct Shown {
        double zoom;
        int position;
    };
    for (const Shown s : {Shown{0.5, 23}, Shown{2.0, 10}, Shown{1.0, 15}, Shown{9.0, 0}, Shown{0.001, 30},
                          Shown{std::nan(""), 30}}) {
        frame->showZoom(s.zoom);
        EXPECT_EQ(bar->sliderPosition(), s.position) << s.zoom;
        EXPECT_EQ(barHost.lastSlider, s.position) << s.zoom;
    }
    // The zoom buttons zoom the active view.
    const double before = design().zoomFactor();
    bar->runCommand(db::ZoomIn);
    EXPECT_GT(design().zoomFactor(), before);
}

TEST_F(DisplayBar, TheLayerGridFollowsTheCurrentLayerAndShowsTheLayerChosenInIt) {
    frame->concealUnused = false;
    bar->refresh(false);
    const int second = rowOfLayer(2);
    ASSERT_GE(second, 0);
    // Hidden, then chosen in the grid: current and shown again.
    bar->setLayerShown(second, false);
    EXPECT_TRUE(ruleHidden(layerRule(2)));
    bar->selectLayerRow(second);
    EXPECT_EQ(design().engineWindow().layer, 2);
    EXPECT_FALSE(ruleHidden(layerRule(2)));
    EXPECT_EQ(bar->selectedLayer(), 2);

    // Made current elsewhere: the grid follows in idle time, not while a cell is edited and not
    // on the Other tab.
    {
        pcb::EngineCommand bracket(design());
        design().engineWindow().layer = 1;
    }
    bar->syncCurrentLayer(true);
    EXPECT_EQ(bar->selectedLayer(), 2);
    bar->setActiveTab(Tab::Other);
    bar->syncCurrentLayer(false);
    EXPECT_EQ(bar->selectedLayer(), 2);
    bar->setActiveTab(Tab::Layers);
    bar->syncCurrentLayer(false);
    EXPECT_EQ(bar->selectedLayer(), 1);
}

} // namespace
// Layers chosen together are hidden and recoloured together, in one edit, and a layer without a
// colour rule of its own gets one (hidden, in the colour its row showed); the saved file keeps
// them. A click outside the selection edits only the row clicked.
TEST_F(DisplayBar, ASelectionOfLayersIsHiddenAndRecolouredTogetherAndRulelessLayersGetTheirRules) {
    frame->concealUnused = false;
    bar->refresh(false);
    // Layers 1 and 2 lose their rules (the highest number first: the last rule takes a deleted
    // one's number).
    std::vector<int> ids = {layerRule(1), layerRule(2)};
    std::sort(ids.rbegin(), ids.rend());
    AltPush();
    for (const int id : ids) {
        ASSERT_GT(id, 0);
        AltPut(boarddb::DbKind::Color, id, 0, rule(id).data());
        AltSetFlag(kAltViewDelete);
    }
    AltPop(1);
    bar->refresh(false);
    ASSERT_EQ(layerRule(1), 0);
    ASSERT_EQ(layerRule(2), 0);
    const int one = rowOfLayer(1), two = rowOfLayer(2), three = rowOfLayer(3);
    ASSERT_GE(three, 0);
    bar->selectLayerRows({one, two}, one);
    EXPECT_EQ(bar->selectedLayerRows(), (std::vector<int>{one, two}));

    bar->setLayerShown(two, false);
    for (const int layer : {1, 2}) {
        SCOPED_TRACE(layer);
        ASSERT_GT(layerRule(layer), 0);
        EXPECT_TRUE(ruleHidden(layerRule(layer)));
        EXPECT_FALSE(bar->layerRows()[size_t(rowOfLayer(layer))].shown);
    }
    EXPECT_FALSE(ruleHidden(layerRule(3)));
    EXPECT_EQ(bar->selectedLayerRows(), (std::vector<int>{one, two})) << "the reload keeps the selection";

    barHost.colourAnswers = {0x00FF00, 0x0000FF};
    bar->pickLayerColour(one);
    EXPECT_EQ(ruleColour(layerRule(1)), 0x00FF00u);
    EXPECT_EQ(ruleColour(layerRule(2)), 0x00FF00u);
    EXPECT_TRUE(ruleHidden(layerRule(2))) << "the colour keeps the row hidden";
    const uint32_t threeBefore = ruleColour(layerRule(3));
    bar->pickLayerColour(three); // not selected: only its own row
    EXPECT_EQ(ruleColour(layerRule(3)), 0x0000FFu);
    EXPECT_EQ(ruleColour(layerRule(1)), 0x00FF00u);
    EXPECT_NE(threeBefore, 0x0000FFu);

    const std::string records = savedRecords("chosen.qel");
    for (const int layer : {1, 2})
        EXPECT_NE(records.find("Color|1|0|" + std::to_string(layer) + "|1|" + std::to_string(0x00FF00)),
                  std::string::npos)
            << records;
}

} // namespace pcbpanes
