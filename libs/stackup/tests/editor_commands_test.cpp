// The editor's commands on the component list, the layer table and the settings, as a user
// reaches them through the dialog.
#include "stackup_fixture.h"

#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stackup_host.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "gridcontrols/label.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include "boarddb/design_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace stackup;
using namespace stackuptest;
using Stack = std::vector<std::string>;

constexpr int Yes = int(platform::MbResult::Yes);
constexpr int No = int(platform::MbResult::No);

// Opens the editor on a new design and runs the commands; the stack afterwards.
struct EditorRun {
    // The script reads the stack while the editor is still open, then returns ok, which is false
    // unless a test wants the changes saved.
    ScriptedStackupHost host;
    BoxRecorder boxes;
    Stack stack;
    bool saved = false;
    void run(const std::function<void(CLayerStackEditor&)>& commands, bool ok = false) {
        saved = runEditorOnce(host, [&](CLayerStackEditor& e) {
            commands(e);
            stack = stackOf(e);
            return ok;
        });
    }
};

// A press and a release on the same label select it; a release on a different label is a drag.
// Indexes count from 0 at the top of the stack and include dielectrics, masks and the other
// components.
void select(CLayerStackEditor& e, int32_t index) {
    e.labelMessage(gridcontrols::LabelLeftDown, index);
    e.labelMessage(gridcontrols::LabelLeftUp, index);
}

// Each expected entry is the component's kind number and its nick, so "4:GND" is a signal layer
// that bears the nick GND.
TEST(StackupCommands, InsertDeleteAndMoveChangeTheListAndTheLayerTable) {
    struct Case {
        const char* id;
        int planes, inner;
        std::function<void(CLayerStackEditor&)> commands;
        Stack expected;
        std::vector<std::string> boxes;
    };
    // A case gives the planes and inner signal layers of its design, the commands, and the stack
    // and message boxes that must result. Where no boxes are listed, the command has to work or be
    // refused silently.
    const Case cases[] = {
        {"a signal layer below the top copper",
         0,
         0,
         [](CLayerStackEditor& e) {
             // The inserted layer takes an unused entry of the layer table and keeps that entry's
             // nick, which is why a signal layer turns up as GND. It brings a dielectric with it:
             // three components become five.
             select(e, 0);
             e.OnClickAddLayer();
         },
         {"3:TOP", "1:Core", "4:GND", "2:Prepeg", "5:BOT"}},
        {"a plane below an inner layer, selected through its dielectric",
         0,
         1,
         [](CLayerStackEditor& e) {
             // The stack is TOP, Core, IN1, Prepeg, BOT, so 3 is the dielectric under IN1. It
             // stands for the copper above it, and the plane goes in below IN1.
             select(e, 3);
             e.OnAddPlane();
         },
         {"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "6:GND", "1:Core", "5:BOT"}},
        {"nothing below the bottom copper",
         0,
         0,
         [](CLayerStackEditor& e) {
             // The bottom mask puts a component after BOT, so BOT at 2 is no longer the end of the
             // list. The insert must still be refused there.
             e.dialogControls().maskBottom.checked = true;
             e.OnCbSmb();
             select(e, 2);
             e.OnClickAddLayer();
         },
         {"3:TOP", "1:Core", "5:BOT", "8:SMB"}},
        {"a dielectric's delete takes the copper above it",
         0,
         2,
         [](CLayerStackEditor& e) {
             // Copper sits at the even indexes here: TOP 0, IN1 2, IN2 4, BOT 6. Deleting at 3
             // therefore removes IN1, and the dielectrics left still alternate from Core.
             select(e, 3);
             e.OnDeleteLayer();
         },
         {"3:TOP", "1:Core", "4:IN2", "2:Prepeg", "5:BOT"},
         {"Are you sure you want to delete this layer?"}},
        {"the top copper stays",
         0,
         1,
         [](CLayerStackEditor& e) {
             // The dielectric at 1 belongs to TOP, so the delete is refused, and without a message
             // box.
             select(e, 1);
             e.OnDeleteLayer();
         },
         {"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "5:BOT"}},
        {"an inner layer moves down past a plane",
         1,
         1,
         [](CLayerStackEditor& e) {
             // The copper starts as TOP, GND, IN1, BOT, so 2 is GND and 4 is IN1. The move swaps
             // these two, while the dielectrics between them keep their places.
             select(e, 2);
             e.OnMovedn();
         },
         {"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "6:GND", "1:Core", "5:BOT"}},
        {"no move onto the bottom copper",
         0,
         1,
         [](CLayerStackEditor& e) {
             // IN1 at 2 has only BOT at 4 below it, so the stack stays as it was.
             select(e, 2);
             e.OnMovedn();
         },
         {"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "5:BOT"}},
        {"a label dropped on another walks the layer there",
         2,
         1,
         [](CLayerStackEditor& e) {
             // The copper starts as TOP 0, GND 2, PWR 4, IN1 6, BOT 8. Dragging GND from 2 to 6
             // shifts PWR and IN1 up one copper place each instead of exchanging GND with IN1.
             e.labelMessage(gridcontrols::LabelLeftDown, 2);
             e.labelMessage(gridcontrols::LabelLeftUp, 6);
         },
         {"3:TOP", "1:Core", "6:PWR", "2:Prepeg", "4:IN1", "1:Core", "6:GND", "2:Prepeg", "5:BOT"}},
    };
    for (const Case& c : cases) {
        newDesign("CMD", c.planes, c.inner);
        EditorRun run;
        // Yes is ready for every case, but only the delete of IN1 uses it. The comparison of the
        // texts below catches a question that should not have been asked.
        run.boxes.answers = {Yes};
        run.run(c.commands);
        EXPECT_EQ(run.stack, c.expected) << c.id;
        EXPECT_EQ(run.boxes.texts, c.boxes) << c.id;
    }
}

TEST(StackupCommands, AMovedLayerTakesItsRecordsAlongAtTheSave) {
    newDesign("MOVE", 1, 1);
    // Before the move GND is layer 3, PWR is the unused layer 4 and IN1 is layer 5.
    const int32_t track = addTrack(5); // on IN1
    EditorRun run;
    run.run(
        [](CLayerStackEditor& e) {
            select(e, 2);
            e.OnMovedn();
        },
        true);
    ASSERT_TRUE(run.saved);
    // The copper layers take the numbers from 3 in stack order; the unused PWR follows them.
    EXPECT_EQ(layerNick(3), "IN1");
    EXPECT_EQ(layerNick(4), "GND");
    EXPECT_EQ(layerNick(5), "PWR");
    // The flags must travel with the nicks: IN1 brings routing to 3, GND brings plane to 4, and
    // the unused entry ends at 5.
    EXPECT_EQ(layerFlags(3), boarddb::LevFlagRouting);
    EXPECT_EQ(layerFlags(4), boarddb::LevFlagPlane);
    EXPECT_EQ(layerFlags(5), boarddb::LevFlagNoReference20);
    // The move turned layer 5 into layer 3, so the corner's layer number has to be rewritten from
    // 5 to 3. Left at 5, the track would lie on the unused PWR.
    std::vector<uint8_t> conn(boarddb::ConnRec::bufferSize);
    ConnGet(track, conn.data());
    EXPECT_EQ(boarddb::getField(boarddb::element(conn.data(), boarddb::ConnRec::corners, 0),
                                boarddb::ConnCorner::layer),
              3)
        << "the track stays on IN1";
}

// The three runs share one design, and their scripts return false, so each editor opens on the
// same seven components: four copper layers and three dielectrics.
TEST(StackupCommands, RoutingOrAPlaneNetKeepALayerUnlessTheUserLetsItGo) {
    newDesign("ETCH", 1, 1);
    addTrack(5);
    uint8_t n[boarddb::NetRec::size];
    const int32_t net = NetCreate();
    NetGet(net, n);
    boarddb::setField(n, boarddb::NetRec::name, int32_t(NameCreate("GNDNET")));
    NetPut(net, n);
    // This attribute ties the net to a plane: the major id is the net and the minor id is layer 3,
    // which is GND. The editor finds the net's name for its question through it.
    uint8_t a[boarddb::AttrRec::size] = {};
    boarddb::setField(a, boarddb::AttrRec::key, boarddb::AttrKeyNetLayer12);
    boarddb::setField(a, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Net));
    boarddb::setField(a, boarddb::AttrRec::majorId, int16_t(net));
    boarddb::setField(a, boarddb::AttrRec::minorId, int16_t(3));
    boarddb::setField(a, boarddb::AttrRec::number, 1);
    AttrPut(a);

    // The component at 4 is IN1, which carries the track. Routing blocks the delete outright, with
    // no question to answer.
    EditorRun routed;
    routed.run([](CLayerStackEditor& e) {
        select(e, 4);
        e.OnDeleteLayer();
    });
    EXPECT_EQ(routed.boxes.texts,
              (std::vector<std::string>{"Layer already has routing on it.\n Cannot delete it."}));
    EXPECT_EQ(routed.stack.size(), 7u);

    EditorRun kept;
    kept.boxes.answers = {No};
    kept.run([](CLayerStackEditor& e) {
        select(e, 2);
        e.OnDeleteLayer();
    });
    // An assertion, because the next check reads the first text and must not run on an empty list.
    ASSERT_EQ(kept.boxes.texts.size(), 1u);
    EXPECT_NE(kept.boxes.texts[0].find("plane layer by net \"GNDNET\""), std::string::npos);
    EXPECT_EQ(kept.stack.size(), 7u);

    EditorRun deleted;
    deleted.boxes.answers = {Yes};
    deleted.run([](CLayerStackEditor& e) {
        select(e, 2);
        e.OnDeleteLayer();
    });
    // With GND gone the stack drops from seven components to five. The script does not ask for OK,
    // so the missing attribute below shows that the delete itself removes the connection, ahead of
    // any save.
    EXPECT_EQ(deleted.stack, (Stack{"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "5:BOT"}));
    EXPECT_EQ(AttrGet(boarddb::AttrKeyNetLayer12, boarddb::DbKind::Net, net, 3, a), 0)
        << "the plane connection went";
}

TEST(StackupCommands, TheLastFreeLayerIsTheLast) {
    // Two planes and eleven inner layers make 15 copper layers with TOP and BOT. The added signal
    // layer is the sixteenth, so the plane right after it finds no free entry and only the message
    // box appears.
    newDesign("FULL", 2, 11);
    EditorRun run;
    run.run([](CLayerStackEditor& e) {
        select(e, 0);
        e.OnClickAddLayer();
        e.OnAddPlane();
    });
    EXPECT_EQ(run.boxes.texts, (std::vector<std::string>{
                                   "No more planes can be added.\nAll routing/plane layers are in use."}));
    EXPECT_EQ(run.stack.size(), 31u) << "16 copper layers and 15 dielectrics";
}

// Every shipped technology template, and the board File New starts from, takes an inserted
// signal layer and an inserted plane below its top copper: their unused copper layers are
// marked for it.
TEST(StackupCommands, TheShippedTemplatesTakeAnInsertedSignalAndPlane) {
    bindBoardDb();
    const std::filesystem::path product = platform::installRoot() / "Tessarine" / "1.1";
    for (const char* t : {"Templates/standard2.tch", "Templates/standard4.tch", "Templates/standard6.tch",
                          "Templates/fullfeature.tch", "DEFAULT.QEL"}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(DbLoad((product / t).string().c_str(), DbLoadDesign), 1);
        EditorRun run;
        // Counted inside the script, before the first insert, because the templates differ in
        // their number of components.
        size_t before = 0;
        run.run([&](CLayerStackEditor& e) {
            before = stackOf(e).size();
            select(e, 0);
            e.OnClickAddLayer();
            select(e, 0);
            e.OnAddPlane();
        });
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(run.boxes.texts.empty()) << run.boxes.texts.front();
        EXPECT_EQ(run.stack.size(), before + 4) << "two copper layers and their dielectrics";
        // Unloads the design so that the next template is loaded on its own.
        DeleteActiveDatabase();
    }
}

TEST(StackupCommands, OkAsksTheHostsAnalysisOnceBeforeSaving) {
    // The callback below captures nothing, so what it records and answers must be static. Clearing
    // the calls keeps a repeated run of the test from seeing old ones.
    static std::vector<std::vector<int>> calls;
    static int answer = 1;
    calls.clear();
    newDesign("ANALYSE", 0, 0);
    ScriptedStackupHost host;
    CLayerStackEditor editor(&host);
    editor.setMode(1);
    editor.SetAnalyzeDesignCallback([](int copper, int tm, int bm, int ts, int bs) {
        calls.push_back({copper, tm, bm, ts, bs});
        return answer;
    });
    // Switching the top mask on and off again ends where it began but still counts as a touch,
    // unlike the bottom mask and top silkscreen, which are never used here.
    host.editorScripts.push_back([](CLayerStackEditor& e) {
        e.dialogControls().maskTop.checked = true;
        e.OnCbSmt();
        e.dialogControls().maskTop.checked = false;
        e.OnCbSmt();
        e.dialogControls().silkBottom.click();
        e.OnCbSsb();
        // The callback answers 1, so the first OK leaves the editor open. The second OK does not
        // call it again and closes the editor; that is why runEditor gives true although the
        // script returns false.
        e.OnOK();
        EXPECT_FALSE(e.ended()) << "the host ran its analysis: the editor stays open";
        e.OnOK();
        return false;
    });
    BoxRecorder boxes;
    boxes.answers = {No};
    EXPECT_TRUE(host.runEditor(editor));
    // The values are two copper layers, top mask 0 for switched off, bottom mask and top
    // silkscreen -1 for untouched, and bottom silkscreen 1 for switched on.
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{2, 0, -1, -1, 1}}))
        << "a mask switched on and off reports 0";
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{
                  "Silkscreen Bottom layer is not enabled in Post Processor settings.\nDo you want to "
                  "enable the layer?"}));
}

TEST(StackupCommands, RenamesKeepNamesApart) {
    newDesign("NAMES", 2, 1);
    EditorRun run;
    // The scripts are used in the order of the property clicks below: the first for PWR, the other
    // two for IN1.
    run.host.propertyScripts.push_back([](CPropSetup& d) {
        EXPECT_TRUE(d.showsPullback());
        EXPECT_FALSE(d.showsFilmType());
        d.name = "gnd";
        return true;
    });
    run.host.propertyScripts.push_back([](CPropSetup& d) {
        EXPECT_TRUE(d.showsFilmType());
        EXPECT_FALSE(d.showsPullback());
        d.name = "INNER1";
        return true;
    });
    run.host.propertyScripts.push_back([](CPropSetup& d) {
        d.name = "Signal A";
        d.copperMaterial = "Foiled Copper";
        return true;
    });
    std::string renamed;
    run.run([&](CLayerStackEditor& e) {
        select(e, 4); // PWR
        e.OnClickProperties();
        select(e, 6); // IN1
        e.OnClickProperties();
        // The selection survives the first properties dialog, so the same layer is opened again
        // without another click on it.
        e.OnClickProperties();
        renamed = e.stackComp()[6]->name();
    });
    EXPECT_EQ(run.boxes.texts,
              (std::vector<std::string>{"Layer name already exists.\n Use different layer name."}))
        << "another component's name in other letters is refused by the editor; the same layer's own name "
           "passes";
    EXPECT_EQ(renamed, "Signal A");
}

TEST(StackupCommands, SideDialogsCheckWhatTheyAreGiven) {
    BoxRecorder boxes;
    // The duplicate check is a function passed in, and this one matches "GND" exactly. Whether
    // letter case matters is thus decided by the caller, not by the dialog.
    CPropSetup copper({"mils", 7, 0, 50}, [](const std::string& n) { return n == "GND"; });
    copper.kind = KindInnerSignal;
    copper.name = "IN1";
    copper.copperMaterial = "Foiled Copper";
    copper.thickness = 1;
    copper.OnInitDialog();
    EXPECT_EQ(copper.copperMaterials.back(), "Foiled Copper")
        << "a stored material outside the list is added";
    copper.name = "GND";
    EXPECT_FALSE(copper.OnOK());
    copper.name = "gnd";
    EXPECT_TRUE(copper.OnOK()) << "the dialog itself compares names exactly";
    copper.thicknessField.setText("0");
    EXPECT_FALSE(copper.OnOK());
    CPropSetup dielectric({"mils", 7, 0, 50}, nullptr);
    dielectric.kind = KindCore;
    dielectric.thickness = 5;
    dielectric.OnInitDialog();
    // The stored stackup separates its fields with commas, so a comma inside a material name would
    // shift the fields after it.
    dielectric.dielectricMaterial = "FR-4, high Tg";
    EXPECT_FALSE(dielectric.OnOK());
    // One box for each refused OK so far: the duplicate name, the zero thickness and the comma.
    EXPECT_EQ(boxes.texts.size(), 3u);

    CAdvOption adv({"mils", 7, 0, 50});
    adv.desiredThickness = 1.5f;
    // A difference of 0.002 from the desired thickness is shown in red, while 0.0005 below is
    // close enough.
    adv.shownCurrentThickness = 1.502f;
    EXPECT_TRUE(adv.currentShownRed());
    adv.shownCurrentThickness = 1.5005f;
    EXPECT_FALSE(adv.currentShownRed());
    adv.OnInitDialog();
    // The limit is applied when the field is left: 150 comes down to 100 and is shown with its
    // percent sign.
    adv.toleranceField.setText("150");
    adv.toleranceField.leave();
    EXPECT_EQ(adv.toleranceField.field().text, "100 %");
    adv.desiredField.setText("0");
    adv.OnDesiredChange();
    EXPECT_FALSE(adv.adjustEnabled());

    SolderPop paste;
    paste.kind = KindBottomPaste;
    paste.OnInitDialog();
    EXPECT_EQ(paste.sideCaption(), "Bottom Layer pad size +");
    // The oversize can be edited only while changing the pad size is switched on.
    EXPECT_FALSE(paste.oversizeEnabled());
    paste.OnChangePadSize(true);
    EXPECT_TRUE(paste.oversizeEnabled());
    paste.oversizeField.setText("x");
    EXPECT_FALSE(paste.OnOK());
}

TEST(StackupCommands, AdjustingTheDielectricsMeetsTheDesiredThickness) {
    newDesign("ADJUST", 1, 0);
    EditorRun run;
    float thickness = 0;
    run.host.advancedScripts.push_back([](CAdvOption& d) {
        d.desiredField.setText("7");
        d.OnDesiredChange();
        d.OnAdjust();
        EXPECT_FLOAT_EQ(d.currentThickness, 7);
        return true;
    });
    run.host.advancedScripts.push_back([](CAdvOption& d) {
        // Copper keeps its thickness when the dielectrics are adjusted, so 1 is out of reach. The
        // refused adjustment must leave the 7 from the first dialog, even though this dialog also
        // closes with OK.
        d.desiredField.setText("1");
        d.OnDesiredChange();
        d.OnAdjust();
        return true;
    });
    run.run([&](CLayerStackEditor& e) {
        e.OnClickAdvanced();
        e.OnClickAdvanced();
        thickness = e.boardThickness();
    });
    EXPECT_FLOAT_EQ(thickness, 7);
    EXPECT_EQ(run.boxes.texts, (std::vector<std::string>{
                                   "The dielectrics cannot be made thin enough for that board thickness."}));
}

} // namespace
