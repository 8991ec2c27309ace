// The parts of the main frame without a window: the status bar's texts and lists, the placement
// queue, repour, the registered messages, the backstage, the layouts of the tab view with their
// panes and ribbon category, the ribbon's content, the settings kept between runs, and a batch
// run driven by idle steps and stopped by the Escape key's command.
#include "board_setups.h"
#include "shell_fixture.h"
#include "unrouted_board.h"

#include "pcb/shell/app.h"
#include "pcb/shell/frame_settings.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/quick_access_editor.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/ribbon.h"

#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/dialogs/system_settings.h"

#include "board_generator.h"
#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/reports/report_framework.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include "platform/registry.h"

#include <cstdlib>
#include <set>

namespace pcbshell {
namespace {

using FrameParts = ShellFixture;

TEST(FrameStatusTexts, TheActiveCommandNamesTheToolItsKindsAndTheShapeKind) {
    const struct {
        int tool, kinds;
        bool rip, seg;
        int shape;
        const char* text;
        int stringId;
    } cases[] = {
        {34346, 0, false, false, 0, "Select Part", 492},
        {34346, 1, false, false, 0, "Select Free Via", 496},
        {34346, 4, false, false, 0, "Select Jumper", 495},
        {34346, 2, false, false, 0, "Select Testpoint", 498},
        {34346, 5, false, false, 0, "Select Free Via", 496}, // the first rule that matches
        {30422, 0, true, true, 0, "Follow Route", 831},
        {30422, 0, false, true, 0, "Edit Route", 832},
        {30422, 0, false, false, 0, "None", 503},
        {34398, 0, false, false, 1, "Add/Edit Board Outline", 836},
        {34398, 0, false, false, 14, "Add/Edit Place Outline", 849},
        {34398, 0, false, false, 15, "Select Line", 863},
        {34398, 0, false, false, 0, "Select Shape", 501},
        {44038, 0, false, false, 0, "Select Area", 829},
        {0, 0, false, false, 0, "None", 503},
        {12345, 0, false, false, 0, "None", 503},
    };
    for (const auto& c : cases) {
        const pcb::ActiveCommandText t = pcb::activeCommandText(c.tool, c.kinds, c.rip, c.seg, c.shape);
        EXPECT_EQ(t.text, c.text) << c.tool << " " << c.kinds << " " << c.shape;
        EXPECT_EQ(t.stringId, c.stringId) << c.tool;
    }
    EXPECT_EQ(pcb::unitsText(1), "Units: Mils");
    EXPECT_EQ(pcb::unitsText(4), "Units: Millimeters");
    EXPECT_EQ(pcb::unitsText(0), "Units: Undefined");
    EXPECT_EQ(pcb::unitsText(77), "Units: Undefined");
}

TEST(FrameStatusTexts, AnElementRelaysTheBarOutOnlyWhenItsTextChangesLength) {
    pcb::PcbStatusBar bar;
    bar.setText(pcb::statusid::Message, "Routing 1 of 8");
    EXPECT_EQ(bar.relayouts, 1);
    bar.setText(pcb::statusid::Message, "Routing 2 of 8");
    EXPECT_EQ(bar.relayouts, 1) << "same length: the element repaints alone";
    EXPECT_EQ(bar.repaints, 2);
    bar.setText(pcb::statusid::Message, "Routing 10 of 8");
    EXPECT_EQ(bar.relayouts, 2);
    bar.setText(pcb::statusid::Message, "Routing 10 of 8");
    EXPECT_EQ(bar.repaints, 3) << "an unchanged text changes nothing";
    bar.setText(4711, "no such element"); // ignored
    EXPECT_EQ(bar.repaints, 3);
    // An open list keeps what the user is choosing from.
    bar.selectData(pcb::statusid::DrcMode, 115);
    bar.setDroppedDown(pcb::statusid::DrcMode, true);
    bar.selectData(pcb::statusid::DrcMode, 116);
    EXPECT_EQ(bar.selectedData(pcb::statusid::DrcMode), 115);
}

TEST_F(FrameParts, TheStatusBarShowsTheDesignsErrorsUnitsGridPointerAndActiveCommand) {
    ASSERT_EQ(open(board()), 1);
    pcb::Preferences& p = pcb::preferences();
    const int autoTool = p.AUTOTOOL;
    p.AUTOTOOL = 0;
    design().engineWindow().tool = pcb::tool::Component;
    design().engineWindow().selectFilter = 0;
    frame->updateStatusBar();
    const pcb::PcbStatusBar& bar = frame->statusBar();
    EXPECT_EQ(bar.find(pcb::statusid::ActiveCommand)->text, "Select Part");
    EXPECT_EQ(frame->m_activeCommandText, 492) << "also the cursor's number";
    const DbRec h = header();
    EXPECT_EQ(bar.find(pcb::statusid::ErrorCount)->text, "Errors: " + std::to_string(h.errorCount));
    EXPECT_EQ(bar.find(pcb::statusid::Units)->text, pcb::unitsText(h.displayUnit));
    EXPECT_EQ(bar.find(pcb::statusid::Grid)->text.rfind("Grid: ", 0), 0u);
    EXPECT_NE(bar.find(pcb::statusid::Grid)->text.find(" X "), std::string::npos);
    EXPECT_EQ(bar.find(pcb::statusid::Pointer)->text.rfind("X: ", 0), 0u);
    // A marker makes the count red; the Auto Select switch shows; the measure tool shows its
    // read-out.
    const int marker = DbErrorCreate();
    ASSERT_GT(marker, 0);
    uint8_t rec[boarddb::ErrorRec::size] = {};
    boarddb::setField(rec, boarddb::ErrorRec::errorType, uint8_t(3));
    boarddb::setField(rec, boarddb::ErrorRec::layer, uint8_t(1));
    DbErrorPut(marker, rec);
    p.AUTOTOOL = 1;
    frame->updateStatusBar();
    EXPECT_EQ(bar.find(pcb::statusid::ErrorCount)->text, "Errors: " + std::to_string(h.errorCount + 1));
    EXPECT_TRUE(bar.find(pcb::statusid::ErrorCount)->red);
    EXPECT_EQ(bar.find(pcb::statusid::ActiveCommand)->text, "Select Part (Auto Select On)");
    pcb::installSubsystems(true); // the editing tools, the measure tool among them
    frame->runCommand(32922);     // Measure
    ASSERT_EQ(design().engineWindow().tool, pcb::tool::Measure);
    pcb::InputEvent click; // the first point picked on the board
    click.x = 300;
    click.y = 200;
    click.kind = pcb::InputKind::LeftDown;
    design().onInput(click);
    click.kind = pcb::InputKind::LeftUp;
    design().onInput(click);
    frame->updateStatusBar();
    EXPECT_EQ(bar.find(pcb::statusid::ActiveCommand)->text, "Select Next Point, Distance: 0, Total: 0");
    frame->runCommand(32813);
    pcb::installSubsystems(false);
    p.AUTOTOOL = autoTool;
}

TEST_F(FrameParts, TheActiveLayerListFollowsTheDisplayBarsFiltersAndKeepsItsChoice) {
    ASSERT_EQ(open(board()), 1);
    const DbRec h = header();
    ASSERT_GE(h.layerCount, 3);
    frame->fillActiveLayerCombo(false, false);
    const pcb::StatusElement* list = frame->statusBar().find(pcb::statusid::ActiveLayer);
    ASSERT_EQ(list->items.size(), size_t(h.layerCount + 1));
    EXPECT_EQ(list->items[0].text, "0 Global Layer");
    uint8_t lev[boarddb::LevRec::size] = {};
    LevGet(2, lev);
    EXPECT_EQ(list->items[2].text,
              "2 " + std::string(NameStr(boarddb::getField(lev, boarddb::LevRec::name))));
    // Layer 2 unused and chosen: concealing unused layers drops it and the choice with it.
    frame->statusChoice(pcb::statusid::ActiveLayer, 2);
    EXPECT_EQ(design().engineWindow().layer, 2) << "the view's active layer";
    boarddb::setField(lev, boarddb::LevRec::flags,
                      int16_t(boarddb::getField(lev, boarddb::LevRec::flags) | 0x20));
    LevPut(2, lev);
    // The template's own unused copper layers go with it.
    size_t unused = 0;
    for (int l = 1; l <= h.layerCount; ++l) {
        LevGet(l, lev);
        unused += (boarddb::getField(lev, boarddb::LevRec::flags) & 0x20) != 0;
    }
    frame->runCommand(33133); // Conceal unused layers: the display bar tells the layer lists
    EXPECT_EQ(list->items.size(), size_t(h.layerCount + 1) - unused);
    EXPECT_EQ(frame->statusBar().selectedData(pcb::statusid::ActiveLayer), -1);
    // The frame's own notice does not refill the list.
    frame->concealUnused = false;
    frame->onMessage(pcb::updateLayerListMessage(), 0, long(reinterpret_cast<intptr_t>(frame.get())));
    EXPECT_EQ(list->items.size(), size_t(h.layerCount + 1) - unused);
    frame->onMessage(pcb::updateLayerListMessage(), 0, 0); // the layers pane's
    EXPECT_EQ(list->items.size(), size_t(h.layerCount + 1));
}

TEST_F(FrameParts, ThePlacementQueueListsQueuedPartsPendingEditsIncluded) {
    ASSERT_EQ(open(board()), 1);
    ASSERT_GE(header().compCount, 4);
    const auto setState = [](int id, uint16_t set, uint16_t clear, bool pending) {
        uint8_t comp[boarddb::CompRec::size] = {};
        AltGet(boarddb::DbKind::Comp, id, comp);
        const uint16_t s = boarddb::getField(comp, boarddb::CompRec::state);
        boarddb::setField(comp, boarddb::CompRec::state, uint16_t((s | set) & ~clear));
        if (pending)
            AltPut(boarddb::DbKind::Comp, id, 0, comp);
        else
            CompPut(id, comp);
    };
    for (int id = 1; id <= header().compCount; ++id)
        setState(id, 0, 0x42, false);
    EXPECT_EQ(frame->rebuildPlacementQueue(), 0);
    EXPECT_FALSE(frame->frameState(32962).enabled) << "Place Next needs a queued part";
    setState(2, 0x02, 0, false);
    setState(3, 0x42, 0, false); // taken out of the queue
    AltPush();
    setState(4, 0x02, 0, true); // queued by an edit not yet installed
    EXPECT_EQ(frame->rebuildPlacementQueue(), 2);
    ASSERT_EQ(frame->ribbon().queue().size(), 2u);
    EXPECT_EQ(frame->ribbon().queue()[0].part, 2);
    EXPECT_EQ(frame->ribbon().queue()[1].part, 4);
    uint8_t comp[boarddb::CompRec::size] = {};
    CompGet(2, comp);
    EXPECT_EQ(frame->ribbon().queue()[0].text, NameStr(boarddb::getField(comp, boarddb::CompRec::name)));
    EXPECT_TRUE(frame->frameState(32962).enabled);
    pcb::AltDiscardAll();
    // A new category empties the list and forgets the part picked from it.
    frame->m_queuedPart = 2;
    frame->ribbonCategoryChanged(pcb::ribboncat::Design);
    EXPECT_TRUE(frame->ribbon().queue().empty());
    EXPECT_EQ(frame->m_queuedPart, 0);
    // Place by Selection queues the selected parts and takes every other out of the queue.
    AltPush();
    CompGet(1, comp);
    AltPut(boarddb::DbKind::Comp, 1, 0, comp);
    frame->runCommand(32925);
    EXPECT_EQ(AltGetDepth(), 1) << "the open level is opened again";
    pcb::AltDiscardAll();
    CompGet(1, comp);
    EXPECT_EQ(boarddb::getField(comp, boarddb::CompRec::state) & 0x72, 0x02);
    CompGet(2, comp);
    EXPECT_EQ(boarddb::getField(comp, boarddb::CompRec::state) & 0x42, 0x40);
    EXPECT_EQ(frame->rebuildPlacementQueue(), 1);
}

TEST_F(FrameParts, RepourCopperDeletesOnlyThePourChecksMarkers) {
    ASSERT_EQ(open(board()), 1);
    const int before = header().errorCount;
    const int types[] = {26, 3, 26, 12, 26};
    for (int i = 0; i < 5; ++i) {
        const int id = DbErrorCreate();
        ASSERT_GT(id, 0);
        uint8_t rec[boarddb::ErrorRec::size] = {};
        boarddb::setField(rec, boarddb::ErrorRec::x, int32_t(1000 * (i + 1)));
        boarddb::setField(rec, boarddb::ErrorRec::errorType, uint8_t(types[i]));
        boarddb::setField(rec, boarddb::ErrorRec::layer, uint8_t(1));
        ASSERT_EQ(DbErrorPut(id, rec), 1);
    }
    ASSERT_EQ(header().errorCount, before + 5);
    frame->runCommand(32878);
    EXPECT_EQ(header().errorCount, before + 2);
    std::vector<int> left;
    uint8_t rec[boarddb::ErrorRec::size] = {};
    for (int id = 1; id <= header().errorCount; ++id) {
        DbErrorGet(id, rec);
        left.push_back(boarddb::getField(rec, boarddb::ErrorRec::errorType));
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), 26), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), 3), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), 12), 1);
}

TEST_F(FrameParts, ANewDesignMessageOpensItsTemplateOrSaysWhyNot) {
    ASSERT_EQ(open(board()), 1);
    // The new-board wizard, cancelled (a program without windows has no one to answer it):
    // nothing changes. Finished, it saves the board and the frame opens it.
    frame->onMessage(pcb::newDocumentMessage(), 0, 1);
    EXPECT_EQ(doc().pathName(), fs::path(dir / "board.qel").string());
    {
        // The wizard's own steps are tested in its library; here the frame opens what it made.
        const std::string made = (dir / "made-by-wizard.qel").string();
        fs::copy_file(board(), made);
        frame->runBoardWizard = [&](char* path, int size) {
            std::snprintf(path, size_t(size), "%s", made.c_str());
            return 1;
        };
        frame->onMessage(pcb::newDocumentMessage(), 0, 1);
        EXPECT_EQ(doc().pathName(), made) << "the wizard's board is open";
        frame->runBoardWizard = [](char* path, int) { return path[0] = '\0', 0; };
        frame->onMessage(pcb::newDocumentMessage(), 0, 1);
        EXPECT_EQ(doc().pathName(), made) << "cancelled: nothing changes";
        frame->runBoardWizard = nullptr;
        ASSERT_EQ(open(board()), 1);
    }
    frame->onMessage(pcb::newDocumentMessage(), 9, 0);
    EXPECT_NE(host.status.find("no technology file"), std::string::npos) << host.status;
    EXPECT_EQ(doc().pathName(), fs::path(dir / "board.qel").string()) << "nothing changed";
    host.status.clear();
    frame->onMessage(pcb::newDocumentMessage(), 3, 0); // 6 layers
    EXPECT_TRUE(host.status.find("technology") == std::string::npos) << host.status;
    EXPECT_TRUE(pcb::designOpen());
    EXPECT_TRUE(doc().pathName().empty()) << "a new design";
    EXPECT_TRUE(doc().m_templatePath.empty()) << "the template is not kept";
}

TEST_F(FrameParts, BackstageItemsGalleriesAndHelpPostWhatTheyShould) {
    pcb::Backstage plain(false), withExport(true);
    EXPECT_EQ(plain.pages().size(), 4u);
    EXPECT_EQ(plain.pages()[3], pcb::BackstagePage::Help) << "Help is page 3 without Export";
    EXPECT_EQ(withExport.pages().size(), 5u);
    EXPECT_FALSE(plain.showPage(pcb::BackstagePage::Export));
    plain.openOnNewPage();
    EXPECT_EQ(plain.page(), pcb::BackstagePage::New);
    EXPECT_EQ(plain.initialPage(), 0) << "only while the New command opens it";
    plain.open();
    EXPECT_EQ(plain.page(), pcb::BackstagePage::Recent);

    frame->runCommand(33308); // Ctrl+N: the backstage on its New page
    EXPECT_TRUE(frame->backstage().isOpen());
    EXPECT_EQ(frame->backstage().page(), pcb::BackstagePage::New);
    frame->backstageGallery(pcb::BackstagePage::New, 3); // 6 Layer PCB
    EXPECT_FALSE(frame->backstage().isOpen());
    const struct {
        pcb::BackstagePage page;
        int item, message, wParam;
        long lParam;
    } cases[] = {
        {pcb::BackstagePage::New, 3, pcb::newDocumentMessage(), 3, 0},
        {pcb::BackstagePage::New, 0, pcb::newDocumentMessage(), 0, 1},
        {pcb::BackstagePage::New, 6, pcb::WM_COMMAND_MESSAGE, 33265, 0},
        {pcb::BackstagePage::New, 99, pcb::newDocumentMessage(), 0, 1},
        {pcb::BackstagePage::Import, 3, pcb::WM_COMMAND_MESSAGE, 33291, 0},
        {pcb::BackstagePage::Import, 7, pcb::WM_COMMAND_MESSAGE, 32784, 0},
        {pcb::BackstagePage::Export, 2, pcb::WM_COMMAND_MESSAGE, 33275, 0},
        {pcb::BackstagePage::Export, -1, pcb::WM_COMMAND_MESSAGE, 33268, 0},
    };
    host.messages.clear();
    for (const auto& c : cases)
        frame->backstageGallery(c.page, c.item);
    ASSERT_EQ(host.messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(host.messages[i].message, cases[i].message) << i;
        EXPECT_EQ(host.messages[i].wParam, cases[i].wParam) << i;
        EXPECT_EQ(host.messages[i].lParam, cases[i].lParam) << i;
    }
    frame->backstageCommand(57603);
    EXPECT_EQ(host.messages.back().wParam, 57603);
    // Help: the users guide, and the update check, which has no updater here and says so.
    frame->backstageHelp(2708);
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back().filename(), "NimbPCB Users Guide.pdf");
    boxes.clear();
    frame->backstageHelp(2710);
    EXPECT_EQ(lastBox(), "Can't start Update Agent");
    EXPECT_EQ(pcb::backstageVersionLine(), "Version 1.1.0.56");
}

TEST_F(FrameParts, LayoutsSwitchTabsPanesAndTheFootprintEditorsCategory) {
    ASSERT_EQ(open(board()), 1);
    pcb::RibbonState& ribbon = frame->ribbon();
    pcb::CPCBEditorView& tabs = frame->tabView();
    const int layers = pcb::paneIndexOfId(pcb::paneid::Layers);
    const int library = pcb::paneIndexOfId(pcb::paneid::FootprintLibraries);
    ribbon.activate(pcb::ribboncat::Design);
    EXPECT_FALSE(ribbon.shown(pcb::ribboncat::FootprintEditor));
    EXPECT_FALSE(tabs.tabShown(1));
    frame->runCommand(32786); // Footprint Libraries: the footprint editor's layout
    EXPECT_EQ(tabs.activeViewIndex(), 1);
    EXPECT_TRUE(tabs.tabShown(1));
    EXPECT_FALSE(tabs.tabShown(0));
    EXPECT_FALSE(tabs.tabShown(2));
    EXPECT_EQ(ribbon.active(), pcb::ribboncat::FootprintEditor);
    EXPECT_TRUE(frame->panes().shown(library));
    EXPECT_FALSE(frame->panes().shown(layers));
    EXPECT_TRUE(frame->frameState(33048).enabled);
    frame->runCommand(32786); // again: the design, and the category that was active before
    EXPECT_EQ(tabs.activeViewIndex(), 0);
    EXPECT_FALSE(tabs.tabShown(1));
    EXPECT_FALSE(ribbon.shown(pcb::ribboncat::FootprintEditor));
    EXPECT_EQ(ribbon.active(), pcb::ribboncat::Design);
    EXPECT_TRUE(frame->panes().shown(layers));
    EXPECT_FALSE(frame->panes().shown(library));
    // Density Graph twice comes back to the design; Design View on the design changes nothing.
    frame->runCommand(32815);
    EXPECT_EQ(tabs.activeViewIndex(), 2);
    frame->runCommand(32815);
    EXPECT_EQ(tabs.activeViewIndex(), 0);
    frame->runCommand(32814);
    EXPECT_EQ(tabs.activeViewIndex(), 0);
    // The pane commands show a pane and bring its tab to the front.
    frame->panes().hide(pcb::paneIndexOfId(pcb::paneid::Nets));
    frame->runCommand(33183);
    EXPECT_TRUE(frame->panes().shown(pcb::paneIndexOfId(pcb::paneid::Nets)));
    EXPECT_EQ(frame->panes().front(true), pcb::paneIndexOfId(pcb::paneid::Nets));
}

TEST(FrameRibbon, TheCategoriesCarryTheirLabelsAsStoredAndEveryCommandOnce) {
    const auto& c = pcb::ribbonCategories();
    ASSERT_EQ(c.size(), size_t(pcb::ribboncat::Count));
    const char* labels[] = {"Footprint Editor\ne", "Home\nh",  "Insert\ni", "Setup\ns",
                            "Design\nd",           "Tools\nt", "View\nv"};
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i].label, labels[i]);
    EXPECT_EQ(c[pcb::ribboncat::FootprintEditor].panels.back().elements.back().label, "Footprint Editor\nce");
    EXPECT_EQ(c[pcb::ribboncat::View].panels.back().elements.front().label, "Footprint Libraries\nsl");
    EXPECT_EQ(c[pcb::ribboncat::Home].hidden.size(), 13u);
    EXPECT_EQ(pcb::splitLabel("Reconnection Off\nzn").text, "Reconnection Off");
    EXPECT_EQ(pcb::splitLabel("Redraw").keyTip, "");
    int copperPours = 0;
    for (const auto& category : c)
        for (const auto& p : category.panels)
            for (const auto& e : p.elements)
                copperPours += e.id == 33020;
    EXPECT_EQ(copperPours, 3) << "Copper Pour stands in three categories";
    const auto ids = pcb::ribbonCommandIds();
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    const auto groups = pcb::customiseGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].title, "Commands not in the Ribbon");
    EXPECT_NE(std::find(groups[1].ids.begin(), groups[1].ids.end(), 33313), groups[1].ids.end());
}

TEST(FrameRibbon, TheQuickAccessEditorOffersTheGroupsCommandsOnce) {
    pcb::QuickAccessEditor editor(pcb::quickAccessDefaults());
    EXPECT_FALSE(editor.add(33180)) << "not among the popular commands";
    editor.chooseGroup(1);
    EXPECT_TRUE(editor.add(33180)); // the Parts pane
    EXPECT_FALSE(editor.add(33180)) << "once";
    EXPECT_EQ(editor.bar(), (std::vector<int>{57601, 57603, 57643, 33180}));
    EXPECT_TRUE(editor.moveUp(3));
    EXPECT_FALSE(editor.moveUp(0));
    EXPECT_FALSE(editor.moveDown(3));
    EXPECT_TRUE(editor.remove(0));
    EXPECT_FALSE(editor.remove(7));
    EXPECT_EQ(editor.bar(), (std::vector<int>{57603, 33180, 57643}));
    EXPECT_EQ(pcb::QuickAccessEditor::label(33180), "Parts");
    editor.reset();
    EXPECT_EQ(editor.bar(), pcb::quickAccessDefaults());
}

TEST(FrameSettings, DamagedValuesGiveTheirDefaultsAndGoodOnesComeBack) {
    tsn::test::TempDir config("pcb-frame-settings-");
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    platform::Registry profile = pcb::programProfile();
    pcb::FrameSettings good;
    good.appLook = 33301;
    good.activeCategory = pcb::ribboncat::Tools;
    good.ribbonMinimised = true;
    good.quickAccess = {57603, 33180};
    good.paneLayout = "tsn-docking 1\n";
    ASSERT_TRUE(pcb::saveFrameSettings(profile, good));
    const pcb::FrameSettings back = pcb::loadFrameSettings(profile);
    EXPECT_EQ(back.appLook, 33301);
    EXPECT_EQ(back.activeCategory, pcb::ribboncat::Tools);
    EXPECT_TRUE(back.ribbonMinimised);
    EXPECT_EQ(back.quickAccess, good.quickAccess);
    EXPECT_EQ(back.paneLayout, good.paneLayout);

    const struct {
        const char* key;
        const char* value;
        std::string text;
    } damaged[] = {
        {"Settings", "ApplicationLook", "99999"},
        {"Settings", "ApplicationLook", "Blue"},
        {"Settings\\MainRibbon", "ActiveCategory", "-3"},
        {"Settings\\MainRibbon", "ActiveCategory", "0"}, // the Footprint Editor's comes and goes
        {"Settings\\MainRibbon", "ActiveCategory", "2147483647"},
        {"Settings\\MainRibbon", "Minimized", "7"},
        {"Settings\\MainRibbon", "QuickAccess", "57601,x"},
        {"Settings\\MainRibbon", "QuickAccess", "57601,1"},
        {"Settings\\MainRibbon", "QuickAccess", "57601,,57603"},
        {"Settings\\Panes", "Layout", std::string(pcb::MaxPaneLayout + 1, 'x')},
    };
    for (const auto& d : damaged) {
        ASSERT_TRUE(profile.writeString(d.key, d.value, d.text)) << d.value;
        const pcb::FrameSettings s = pcb::loadFrameSettings(profile);
        SCOPED_TRACE(std::string(d.value) + "=" + d.text.substr(0, 20));
        const std::string value = d.value;
        EXPECT_EQ(s.appLook, value == "ApplicationLook" ? 33303 : good.appLook);
        EXPECT_EQ(s.activeCategory, value == "ActiveCategory" ? pcb::ribboncat::Home : good.activeCategory);
        EXPECT_EQ(s.ribbonMinimised, value == "Minimized" ? false : good.ribbonMinimised);
        EXPECT_EQ(s.quickAccess, value == "QuickAccess" ? pcb::quickAccessDefaults() : good.quickAccess);
        EXPECT_EQ(s.paneLayout, value == "Layout" ? std::string() : good.paneLayout);
        pcb::saveFrameSettings(profile, good);
    }
    if (before)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(FrameParts, AnAutorouteRunsAsIdleStepsAndTheEscapeKeysCommandStopsIt) {
    pcb::installAutorouter(true);
    struct Uninstall {
        ~Uninstall() { pcb::installAutorouter(false); }
    } uninstall;
    // A board with every connection still to route, written and opened as a designer's.
    const std::string path = (dir / "unrouted.qel").string();
    ASSERT_TRUE(writeUnroutedBoard(path, 60, 5));
    ASSERT_EQ(open(path), 1);
    frame->runCommand(32900); // Autoroute All
    ASSERT_NE(pcb::engine().idleStep, nullptr) << "the run waits for idle time: " << lastBox();
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeRoute);
    for (int i = 0; i < 3 && pcb::engine().idleStep; ++i)
        EXPECT_EQ(frame->runCommand(pcb::cmd::IdleStep), 1);
    ASSERT_NE(pcb::engine().idleStep, nullptr) << "three steps do not route the board";
    frame->runCommand(pcb::frameCommandOfKey(0, pcb::FrameKey::Escape));
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "Esc (End Command) ended the run";
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST(FrameRibbon, OnlyTheFileButtonsTooltipHasAPictureOfTheBackstagesEntries) {
    const auto picture = pcb::ribbonTooltipPicture(pcb::FileMenuCommand);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 94);
    EXPECT_EQ(picture->height, 125);
    EXPECT_EQ(picture->title, "File Menu");
    std::vector<std::string> labels;
    for (const pcb::BackstageItem& item : pcb::backstageItems(false))
        labels.push_back(pcb::splitLabel(item.label).text);
    EXPECT_EQ(picture->entries, labels);
    for (const int other : {32823, 32916, 57607, 0})
        EXPECT_FALSE(pcb::ribbonTooltipPicture(other)) << other;
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

TEST_F(FrameParts, AboutPrintSetupAndTheAnalyzerQuestionOpenTheirDialogs) {
    // About is its dialog with the link; Print Setup is reached from the backstage.
    frame->runCommand(57664);
    frame->runCommand(57606);
    EXPECT_EQ(host.dialogHost.shown, (std::vector<std::string>{"About NimbPCB", "Print Setup"}));
    bool listed = false;
    for (const pcb::BackstageItem& i : pcb::backstageItems(false))
        listed |= i.id == 57606;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(frame->frameState(57606).enabled);
    // The stack-up editor's and the rules' question: Yes runs the analyzer, No does not.
    EXPECT_EQ(pcb::promptAnalyzeDesign(4, 1, 1, -1, -1), 0) << "no design, nothing asked";
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(open(board()), 1);
    host.dialogHost.shown.clear();
    answers = {platform::MbResult::No, platform::MbResult::Yes};
    EXPECT_EQ(pcb::promptAnalyzeDesign(4, 1, 1, -1, -1), 0);
    EXPECT_TRUE(host.dialogHost.shown.empty());
    EXPECT_EQ(pcb::promptAnalyzeDesign(4, 1, 1, -1, -1), 1);
    EXPECT_EQ(host.dialogHost.shown, std::vector<std::string>{"Design and Technology Analyzer"});
    EXPECT_EQ(boxes, (std::vector<std::string>{2, "Parameter changes detected. Run Design Analyzer?"}));
    // After the stack-up editor the layer lists are told.
    const int updates = frame->layerListUpdates;
    frame->runCommand(32855);
    EXPECT_GT(frame->layerListUpdates, updates);
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

// The routing grid of a saved board, by an independent reader of the record layouts.
int32_t savedRoutingGrid(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import struct, sys; sys.path.insert(0, sys.argv[1]); from record_walk import records\n"
         "for kind, p in records(open(sys.argv[2], 'rb').read()):\n"
         "    if kind == 2: print(struct.unpack_from('<i', p, 80)[0]); break",
         (tsn::test::projectDir() / "boarddb/files/tests").string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return std::atoi(r.output.c_str());
}

TEST_F(FrameParts, TheColourSchemeIsRememberedAndSystemSettingsShowsTheDesignersGrid) {
    TSN_REQUIRE_PYTHON();
    ASSERT_EQ(open(board()), 1);
    // A scheme saved from the display bar is offered again at the next start.
    const std::string scheme = (dir / "colours.col").string();
    host.fileAnswers.push_back(scheme);
    {
        pcb::EngineCommand bracket(design());
        ASSERT_EQ(pcb::ColorSchemeSave(), 1);
    }
    // A design whose tracks are finer than its routing grid can carry: 8 mil clearance, 8 mil
    // widths, a 5 mil grid.
    const int32_t mil = int32_t(0.001 / header().inchesPerBase + 0.5);
    DbRec h = header();
    h.gridDiv = 5 * mil;
    DbPut(&h);
    setPitch(8 * mil, 8 * mil);
    std::vector<int32_t> seen;
    const auto systemSettings = [&] {
        host.dialogHost.scripts.push_back([&](pcb::dialogs::LayoutDialog& d) {
            seen.push_back(header().gridDiv);
            return pcb::dialogs::press(d, pcb::dialogs::IdCancel);
        });
        frame->runCommand(32788);
    };
    systemSettings();
    EXPECT_EQ(header().gridDiv, 10 * mil) << "doubled for the router";
    EXPECT_EQ(pcb::dispatchState().routeGridDoubled, 1);
    systemSettings();
    ASSERT_EQ(doc().fileSave(), 1) << lastBox();
    EXPECT_EQ(savedRoutingGrid(LoadFilename), 5 * mil) << "the file keeps the designer's grid";
    EXPECT_EQ(header().gridDiv, 10 * mil);
    // Coarse tracks need no doubling: the designer's grid comes back.
    setPitch(10 * mil, 20 * mil);
    systemSettings();
    EXPECT_EQ(header().gridDiv, 5 * mil);
    EXPECT_EQ(pcb::dispatchState().routeGridDoubled, 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{5 * mil, 5 * mil, 5 * mil}))
        << "the sheet shows the designer's value";
    frame.reset();
    const std::string ini = tsn::test::readFile(dir / "NimbPCB.ini");
    EXPECT_NE(ini.find("COLORSCHEME_FILENAME=" + scheme), std::string::npos) << ini;
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

// The engine's boxes of long runs reach the program's window: the reports' run shows "Busy" with
// Cancel under its title, and a timed message the "Status" box with its text, each closed after.
// The busy box's texts stand in the status line only while it is open.
TEST_F(FrameParts, TheReportsRunAndATimedMessageShowTheirBoxes) {
    ASSERT_EQ(open(board()), 1);
    pcb::USetStatusText("Before the reports");
    pcb::reports::RptCreateReports({});
    ASSERT_EQ(host.busyBoxes.size(), 1u);
    EXPECT_EQ(host.busyBoxes[0], std::make_pair(std::string("Generating Reports..."), true));
    EXPECT_EQ(host.busyBoxText, "Working ...");
    EXPECT_EQ(host.busyBoxesClosed, 1);
    EXPECT_EQ(host.status, "Before the reports");
    pcb::UStatusBeepTimed(0, "Select a component first.");
    ASSERT_EQ(host.busyBoxes.size(), 2u);
    EXPECT_EQ(host.busyBoxes[1], std::make_pair(std::string("NimbPCB"), false));
    EXPECT_EQ(host.busyBoxText, "Select a component first.");
    EXPECT_EQ(host.busyBoxesClosed, 2);
    EXPECT_EQ(host.status, "Select a component first.");
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

// Jumpers set-up on a board without a jumper layer asks for one and brings the layers pane to
// the front of its group, where the layer is designated.
// With User Options' selection by the user and the shipped pick distance, a click of the marker
// tool offers the markers near the pointer; the tool's Select Next (its context menu) steps
// through those, not through every marker of the design in turn.
TEST_F(FrameParts, TheMarkerToolsSelectNextStepsThroughTheMarkersUnderThePointer) {
    ASSERT_EQ(open(board()), 1);
    ASSERT_GT(pcb::pickRadius(), 0) << "the shipped BESTDISTANCE";
    pcb::installSubsystems(true);
    pcb::Preferences& p = pcb::preferences();
    const pcb::Preferences saved = p;
    pcb::PreferencesLoad();   // the shipped settings, as the program starts with them
    p.SELECTION_FILTER = 1;   // User Options' "By user selection"
    frame->runCommand(32805); // Enable error marker selection
    ASSERT_EQ(design().engineWindow().tool, pcb::tool::Error);
    pcb::InputEvent move;
    move.x = 300, move.y = 200;
    move.kind = pcb::InputKind::Move;
    design().onInput(move);
    const int32_t x = design().engineWindow().snapX, y = design().engineWindow().snapY;
    std::set<int> near;
    const auto marker = [&](int32_t mx, int32_t my) {
        const int id = DbErrorCreate();
        uint8_t rec[boarddb::ErrorRec::size] = {};
        boarddb::setField(rec, boarddb::ErrorRec::x, mx);
        boarddb::setField(rec, boarddb::ErrorRec::y, my);
        boarddb::setField(rec, boarddb::ErrorRec::errorType, uint8_t(3));
        boarddb::setField(rec, boarddb::ErrorRec::layer, uint8_t(1));
        DbErrorPut(id, rec);
        return id;
    };
    const int32_t step = pcb::pickRadius() / 8;
    near.insert(marker(x, y));
    marker(x + 40 * pcb::pickRadius(), y); // far away, between the near ones in number
    near.insert(marker(x + step, y));
    near.insert(marker(x, y + step));
    pcb::InputEvent click = move;
    click.kind = pcb::InputKind::LeftDown;
    design().onInput(click);
    click.kind = pcb::InputKind::LeftUp;
    design().onInput(click);
    std::vector<int> seen{design().engineWindow().probeId};
    ASSERT_TRUE(near.count(seen.front())) << seen.front();
    for (int i = 0; i < 3; ++i) {
        frame->runCommand(33156); // Select Next of the marker tool's context menu
        seen.push_back(design().engineWindow().probeId);
    }
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), near);
    EXPECT_EQ(seen.back(), seen.front());
    frame->runCommand(32813);
    p = saved;
    pcb::installSubsystems(false);
}

TEST_F(FrameParts, JumpersSetupWithoutAJumperLayerShowsTheLayersPane) {
    ASSERT_EQ(open(board()), 1);
    frame->showPane(pcb::paneIndexOfId(pcb::paneid::Parts));
    ASSERT_EQ(frame->panes().front(true), pcb::paneIndexOfId(pcb::paneid::Parts));
    frame->runCommand(32861);
    EXPECT_EQ(host.dialogHost.messages, std::vector<std::string>{"Please designate a jumper layer, then continue setup."});
    EXPECT_EQ(frame->panes().front(true), pcb::paneIndexOfId(pcb::paneid::Layers));
}

} // namespace
} // namespace pcbshell
