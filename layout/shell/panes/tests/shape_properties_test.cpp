// Shapes in the properties bar, on a copy of the flow's board with shapes of each family added:
// the row a shape gives (by type: width, height or group; a copper area's hatch and fill
// clearance; the owning part and pin), the items enabled by type, and edits over several shapes
// in one level, refusals keeping every shape as it was.
#include "pane_fixture.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/properties_bar.h"
#include "pcb/panes/obstacles_pane.h"
#include "pcb/panes/shape_fields.h"

#include "pcb/dialogs/shape_sheet.h"
#include "pcb/edit/edit_services.h"
#include "pcb/shell/frame.h"

#include "boarddb/attr_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstdio>

#include <vector>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::getField;
using boarddb::ObsRec;
using boarddb::setField;
using pcbshell::header;

struct ShapeSpec {
    uint8_t kind;
    uint8_t layer = 1;
    int16_t net = ObsRec::noNet;
    int16_t owner = 0;
    int32_t width = 0;
    uint8_t hatch = 0;
    int32_t fillClearance = 0;
};

struct ShapeProperties : BarFixture {
    static std::vector<uint8_t> shape(int id) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        ObsGet(id, r.data());
        return r;
    }
    // A square of one inch stored on the board.
    static int make(const ShapeSpec& s) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        setField(r.data(), ObsRec::obsKind, s.kind);
        setField(r.data(), ObsRec::layer, s.layer);
        setField(r.data(), ObsRec::net, s.net);
        setField(r.data(), ObsRec::owner, s.owner);
        setField(r.data(), ObsRec::width, s.width);
        setField(r.data(), ObsRec::fillStyle, s.hatch);
        setField(r.data(), ObsRec::hatchSpacing, s.fillClearance);
        const int32_t inch = header().resolution * 1000;
        const int32_t xs[] = {0, inch, inch, 0, 0}, ys[] = {0, 0, inch, inch, 0};
        for (int i = 0; i < 5; ++i) {
            uint8_t* c = boarddb::element(r.data(), ObsRec::corners, i);
            setField(c, boarddb::ObsCorner::x, xs[i] + header().datumX);
            setField(c, boarddb::ObsCorner::y, ys[i] + header().datumY);
        }
        setField(r.data(), ObsRec::cornerCount, int16_t(5));
        const int id = ObsCreate();
        ObsPut(id, r.data());
        return id;
    }
    void select(const std::vector<int>& ids) {
        pcb::AltDiscardAll();
        AltPush();
        for (const int id : ids)
            AltPut(boarddb::DbKind::Obs, id, 0, shape(id).data());
        pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    }
    const PropertyItem& at(int field) const { return bar.items()[item(field)]; }
    bool edit(int field, const std::string& text) { return bar.applyEdit(item(field), text); }
    std::string shown(int field) const { return CPropertiesBar::shownText(at(field)); }
};

TEST_F(ShapeProperties, ARowShowsTheFieldsItsTypeHas) {
    const int16_t net = int16_t(std::max(1, int(header().netCount)));
    const int copper = make({boarddb::ObsKindCopper, 1, net});
    const int linePour = make({boarddb::ObsKindCopperPour, 1, net, 0, 0, 1, 0});
    const int heightKeepout = make({boarddb::ObsKindHeightKeepout, 0, ObsRec::noNet, 0, 2500});
    const int groupKeepin = make({boarddb::ObsKindGroupKeepin, 1, ObsRec::noNet, 0, 7});
    struct Case {
        int id;
        int type;
        int32_t hatch, fillClearance;
        bool hatchMixed, widthMixed, heightMixed, groupMixed;
    };
    const Case cases[] = {
        // A copper area stored without a hatch shows it solid (ObsPut gives it one, so clear it).
        {copper, boarddb::ObsKindCopper, 4, 0, false, false, true, true},
        // A line-hatched pour without a fill clearance shows the routing grid.
        {linePour, boarddb::ObsKindCopperPour, 1, header().gridDiv, false, false, true, true},
        {heightKeepout, boarddb::ObsKindHeightKeepout, 0, 0, true, true, false, true},
        {groupKeepin, boarddb::ObsKindGroupKeepin, 0, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> r = shape(c.id);
        if (c.id == copper)
            setField(r.data(), ObsRec::fillStyle, uint8_t(0));
        ShapeRow row = emptyShapeRow();
        FillShapeRow(row, r.data());
        EXPECT_EQ(row.type.value, c.type) << c.id;
        EXPECT_EQ(row.hatch.mixed, c.hatchMixed) << c.id;
        if (!c.hatchMixed) {
            EXPECT_EQ(row.hatch.value, c.hatch) << c.id;
            EXPECT_EQ(row.fillClearance.value,
                      c.fillClearance == 0 ? getField(r.data(), ObsRec::hatchSpacing) : c.fillClearance)
                << c.id;
        }
        EXPECT_EQ(row.width.mixed, c.widthMixed) << c.id;
        EXPECT_EQ(row.height.mixed, c.heightMixed) << c.id;
        EXPECT_EQ(row.group.mixed, c.groupMixed) << c.id;
        EXPECT_EQ(row.refDes.value, "-");
        EXPECT_EQ(row.pinName.value, "-");
    }
    EXPECT_EQ(ShapeTypeName(19), "Other");
    EXPECT_EQ(ShapeTypeFromName("Copper Pour"), 18);
    EXPECT_EQ(ShapeTypeFromName("copper pour"), 22);
    EXPECT_EQ(NetNameOrAnyNone(0), "Any Net");
    EXPECT_EQ(NetNameOrAnyNone(ObsRec::noNet), "No Net");
}

TEST_F(ShapeProperties, ACopperShapeOfAPinShowsItsPartAndPad) {
    // The first part with two pads owns a copper shape on its pin 2.
    int comp = 0;
    for (int c = 1; c <= header().compCount && !comp; ++c)
        if (const int fp = PaneFixture::comp(c, boarddb::CompRec::footprint); fp > 0 && SymPads(fp) >= 2)
            comp = c;
    ASSERT_GT(comp, 0);
    const int id = make({boarddb::ObsKindCopper, 1, -2, int16_t(-comp)});
    select({id});
    ASSERT_EQ(bar.shownKind(), propkind::Shapes);
    EXPECT_EQ(shown(shapefield::RefDes), compName(comp));
    EXPECT_NE(shown(shapefield::PinName), "-");
    EXPECT_FALSE(shown(shapefield::PinName).empty());
    EXPECT_EQ(shown(shapefield::Net), "");
    EXPECT_FALSE(at(shapefield::RefDes).cell.enabled);
}

TEST_F(ShapeProperties, ItemsAreEnabledByTheShapesType) {
    const int keepout = make({boarddb::ObsKindHeightKeepout, 0, ObsRec::noNet, 0, 2500});
    select({keepout});
    ASSERT_EQ(bar.shownKind(), propkind::Shapes);
    EXPECT_EQ(bar.items().front().label, "Shape Name");
    EXPECT_EQ(bar.items().size(), 17u);
    EXPECT_EQ(shown(shapefield::Type), "Height Keep Out");
    EXPECT_EQ(shown(shapefield::Layer), "Global Layer");
    EXPECT_FALSE(at(shapefield::Width).cell.enabled);
    EXPECT_EQ(shown(shapefield::Width), "");
    EXPECT_TRUE(at(shapefield::Height).cell.enabled);
    EXPECT_FALSE(at(shapefield::Hatch).cell.enabled);
    EXPECT_FALSE(at(shapefield::Net).cell.enabled);
    // Made a copper pour, the same items show the pour's.
    ASSERT_TRUE(edit(shapefield::Type, "Copper Pour"));
    for (const int f :
         {shapefield::Width, shapefield::Hatch, shapefield::FillClearance, shapefield::HatchAngle,
          shapefield::Net, shapefield::CopperClearance, shapefield::ZOrder})
        EXPECT_TRUE(at(f).cell.enabled) << f;
    EXPECT_FALSE(at(shapefield::Height).cell.enabled);
    EXPECT_FALSE(at(shapefield::Group).cell.enabled);
}

TEST_F(ShapeProperties, EditsReachEveryShapeInOneLevelAndRefusalsKeepThemAll) {
    const int16_t net = int16_t(std::max(1, int(header().netCount)));
    const int a = make({boarddb::ObsKindCopperPour, 1, net, 0, 1000});
    const int b = make({boarddb::ObsKindCopperPour, 1, net, 0, 3000});
    select({a, b});
    EXPECT_EQ(shown(shapefield::Width), "");
    ASSERT_TRUE(edit(shapefield::Width, "12"));
    commit();
    EXPECT_EQ(getField(shape(a).data(), ObsRec::width), 12 * header().resolution);
    EXPECT_EQ(getField(shape(b).data(), ObsRec::width), 12 * header().resolution);
    // Undo takes the edit back for both.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(getField(shape(a).data(), ObsRec::width), 1000);
    EXPECT_EQ(getField(shape(b).data(), ObsRec::width), 3000);

    struct Refusal {
        int field;
        std::string typed;
        bool message;
    };
    const Refusal refusals[] = {
        {shapefield::HatchAngle, "181", false}, // above 180 degrees: silently
        {shapefield::Width, "99999999", true},  // beyond any board
        {shapefield::Layer, "NO_SUCH_LAYER", true},
        {shapefield::Type, "Copper Pours", true}, // no type of that name
        {shapefield::Net, "NO_SUCH_NET", true},
        {shapefield::ZOrder, "40000", true}, // more than the record holds
        {shapefield::Name, std::string(300, 'A'), true},
    };
    for (const Refusal& r : refusals) {
        select({a, b});
        const std::vector<uint8_t> beforeA = shape(a), beforeB = shape(b);
        boxes.clear();
        EXPECT_FALSE(edit(r.field, r.typed)) << r.field;
        EXPECT_EQ(!boxes.empty(), r.message) << r.field;
        commit();
        EXPECT_EQ(shape(a), beforeA) << r.field;
        EXPECT_EQ(shape(b), beforeB) << r.field;
    }
    select({a, b});
    ASSERT_TRUE(edit(shapefield::HatchAngle, "180"));
    ASSERT_TRUE(edit(shapefield::Layer, "Global Layer"));
    ASSERT_TRUE(edit(shapefield::Hatch, "Cross Hatching"));
    commit();
    for (const int id : {a, b}) {
        EXPECT_EQ(getField(shape(id).data(), ObsRec::setting35), 180);
        EXPECT_EQ(getField(shape(id).data(), ObsRec::layer), 0);
        EXPECT_EQ(getField(shape(id).data(), ObsRec::fillStyle), 2);
    }
}

// Ctrl+S straight after typing into the bar: the file holds the edit although the selection
// (and so the edit's level) is still open, and the edit stays the design's after the save.
TEST_F(ShapeProperties, ASaveWritesAnEditTheSelectionStillHolds) {
    const int a = make({boarddb::ObsKindTraceKeepout, 1, ObsRec::noNet, 0, 1000});
    ASSERT_EQ(doc().fileSave(), 1);
    select({a});
    ASSERT_TRUE(edit(shapefield::Width, "12"));
    ASSERT_GT(AltGetDepth(), 0) << "the edit is still held in the selection";
    ASSERT_EQ(doc().fileSave(), 1);
    EXPECT_EQ(getField(shape(a).data(), ObsRec::width), 12 * header().resolution);
    // Nothing was left to save a second time, and the file read afresh holds the new width.
    EXPECT_FALSE(header().modified);
    ASSERT_EQ(open((dir / "board.qel").string()), 1);
    EXPECT_EQ(getField(shape(a).data(), ObsRec::width), 12 * header().resolution);
}

TEST_F(ShapeProperties, TypeNetAndNameEditsFollowTheirRules) {
    const int16_t net = int16_t(std::max(1, int(header().netCount)));
    const int a = make({boarddb::ObsKindCopper, 1, net});
    const int b = make({boarddb::ObsKindCopper, 1, net});
    // A trace keep-out has no net; made copper again, it stays without one.
    select({a});
    ASSERT_TRUE(edit(shapefield::Type, "Trace Keep Out"));
    ASSERT_TRUE(edit(shapefield::Type, "Copper"));
    commit();
    EXPECT_EQ(getField(shape(a).data(), ObsRec::obsKind), boarddb::ObsKindCopper);
    EXPECT_EQ(getField(shape(a).data(), ObsRec::net), ObsRec::noNet);
    // Choosing a net by name.
    uint8_t n[boarddb::NetRec::size] = {};
    NetGet(net, n);
    const std::string netName = NameStr(NameId(getField(n, boarddb::NetRec::name)));
    select({a});
    ASSERT_TRUE(edit(shapefield::Net, netName));
    commit();
    EXPECT_EQ(getField(shape(a).data(), ObsRec::net), net);

    // A rename is stored upper-cased and recorded once, keeping the first name; another shape's
    // name is refused without a message.
    const std::string first = NameStr(NameId(getField(shape(a).data(), ObsRec::name)));
    select({a});
    ASSERT_TRUE(edit(shapefield::Name, "pour_one"));
    EXPECT_EQ(shown(shapefield::Name), "POUR_ONE");
    ASSERT_TRUE(edit(shapefield::Name, "pour_two"));
    commit();
    EXPECT_EQ(std::string(NameStr(NameId(getField(shape(a).data(), ObsRec::name)))), "POUR_TWO");
    uint8_t attr[boarddb::AttrRec::size] = {};
    AltGetAttr(boarddb::AttrKeyFlagged3, boarddb::DbKind::Obs, a, 0, attr);
    EXPECT_EQ(NameStr(NameId(getField(attr, boarddb::AttrRec::text))), first);
    select({b});
    boxes.clear();
    const std::vector<uint8_t> before = shape(b);
    EXPECT_FALSE(edit(shapefield::Name, "pour_two"));
    EXPECT_TRUE(boxes.empty());
    commit();
    EXPECT_EQ(shape(b), before);
}


// The obstacles pane over the same shapes: fields a type lacks hidden and locked (a clearance
// typed over both reaches the pour alone), a refusal changing neither.
TEST_F(ShapeProperties, TheObstaclesPaneShowsEachTypesFieldsAndEditsSelectedShapesAllOrNothing) {
    const int16_t net = int16_t(std::max(1, int(header().netCount)));
    const int pour = make({boarddb::ObsKindCopperPour, 1, net, 0, 0, 1, 0});
    const int keepout = make({boarddb::ObsKindHeightKeepout, 0, ObsRec::noNet, 0, 2500});
    CObstaclesPane pane;
    frame->setPane(pcb::Pane::Obstacles, [&](int message, int wParam, long) {
        if (message == pcb::WM_COMMAND_MESSAGE)
            pane.onCommand(wParam);
    });
    pane.fill();
    ASSERT_EQ(pane.rowCount(), size_t(header().obsCount));
    const size_t p = size_t(pane.rowOfRecord(pour)), k = size_t(pane.rowOfRecord(keepout));
    using OCol = CObstaclesPane::Col;
    EXPECT_FALSE(pane.row(p).cells[OCol::Hatch].hideValue);
    EXPECT_TRUE(pane.row(k).cells[OCol::Hatch].hideValue);
    EXPECT_FALSE(pane.row(k).cells[OCol::Hatch].allowEdit);
    EXPECT_FALSE(pane.row(k).cells[OCol::Height].hideValue);
    EXPECT_TRUE(pane.row(p).cells[OCol::Height].hideValue);
    EXPECT_EQ(pane.row(p).cells[OCol::Type].text, ShapeTypeName(boarddb::ObsKindCopperPour));

    pane.gridSelect({p, k});
    const std::string clearance = displayText(coordCell(shapefield::CopperClearance, false, 3 * header().gridDiv));
    ASSERT_TRUE(pane.typeIntoCell(p, OCol::CopperClearance, clearance));
    commit();
    const int32_t stored = boarddb::getField(shape(pour).data(), ObsRec::clearance);
    EXPECT_GT(stored, 0);
    EXPECT_EQ(boarddb::getField(shape(keepout).data(), ObsRec::clearance), 0) << "a keep-out has no copper clearance";
    // A layer the design lacks: a message, neither shape changed.
    pane.gridSelect({});
    pane.gridSelect({p, k});
    const auto before = std::make_pair(shape(pour), shape(keepout));
    boxes.clear();
    EXPECT_FALSE(pane.typeIntoCell(p, OCol::Layer, "NO_SUCH_LAYER"));
    commit();
    EXPECT_FALSE(boxes.empty());
    EXPECT_EQ(shape(pour), before.first);
    EXPECT_EQ(shape(keepout), before.second);
    frame->setPane(pcb::Pane::Obstacles, nullptr);
}

// The obstacles pane's toolbar: Delete Obstacle deletes the selected shape alone (one undo
// step), and nothing while no shape is selected; Add Obstacle starts a new shape in the design view with nothing selected (its sheet,
// unanswered here, makes none).
TEST_F(ShapeProperties, TheObstaclesPaneDeletesTheSelectedShapeAndStartsANewOne) {
    const int a = make({boarddb::ObsKindTraceKeepout, 1, ObsRec::noNet, 0, 1000});
    const int b = make({boarddb::ObsKindTraceKeepout, 1, ObsRec::noNet, 0, 2000});
    // The shape tools, as NimbPCB installs them at start.
    pcb::installEditing(true);
    CObstaclesPane pane;
    frame->setPane(pcb::Pane::Obstacles, [&](int message, int wParam, long) {
        if (message == pcb::WM_COMMAND_MESSAGE)
            pane.onCommand(wParam);
    });
    pane.fill();
    const int count = header().obsCount;
    // Enabled with nothing selected, and then nothing is deleted.
    ASSERT_TRUE(pane.commandEnabled(33065));
    pane.runCommand(33065);
    commit();
    EXPECT_EQ(header().obsCount, count);
    const std::vector<uint8_t> kept = shape(b);
    pane.gridSelect({size_t(pane.rowOfRecord(a))});
    ASSERT_TRUE(pane.commandEnabled(33065));
    pane.runCommand(33065);
    commit();
    EXPECT_EQ(header().obsCount, count - 1);
    EXPECT_EQ(pane.rowCount(), size_t(count - 1));
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(header().obsCount, count);
    ASSERT_TRUE(pane.commandEnabled(33064));
    pane.gridSelect({size_t(pane.rowOfRecord(b))});
    pane.runCommand(33064);
    EXPECT_TRUE(pane.selection().empty());
    EXPECT_EQ(header().obsCount, count) << "the new shape's sheet, unanswered, made none";
    frame->setPane(pcb::Pane::Obstacles, nullptr);
    pcb::installEditing(false);
}

// The obstacles pane's menu opens the shape property sheet on the selected shapes: Hatch
// Pattern... on its fill page, for one copper area or pour only; Part Attachment... on its
// attachment page, for any selection. What the sheet takes reaches the shape and its row.
TEST_F(ShapeProperties, TheObstaclesPaneMenuOpensTheShapeSheetOnItsFillOrAttachmentPage) {
    namespace dlg = pcb::dialogs;
    const int16_t net = int16_t(std::max(1, int(header().netCount)));
    const int pour = make({boarddb::ObsKindCopperPour, 1, net, 0, 0, 4, 0});
    const int keepout = make({boarddb::ObsKindTraceKeepout, 1, ObsRec::noNet, 0, 1000});
    pcb::installEditing(true);
    CObstaclesPane pane;
    frame->setPane(pcb::Pane::Obstacles, [&](int message, int wParam, long) {
        if (message == pcb::WM_COMMAND_MESSAGE)
            pane.onCommand(wParam);
    });
    pane.fill();
    const size_t p = size_t(pane.rowOfRecord(pour)), k = size_t(pane.rowOfRecord(keepout));
    const int hatch = CObstaclesPane::HatchPatternCommand, attach = CObstaclesPane::PartAttachmentCommand;
    EXPECT_FALSE(pane.commandEnabled(hatch) || pane.commandEnabled(attach)) << "nothing selected";
    pane.gridSelect({k});
    EXPECT_FALSE(pane.commandEnabled(hatch)) << "a keep-out has no fill";
    EXPECT_TRUE(pane.commandEnabled(attach));
    pane.gridSelect({p, k});
    EXPECT_FALSE(pane.commandEnabled(hatch)) << "two shapes";

    std::vector<int> pages;
    pane.gridSelect({p});
    ASSERT_TRUE(pane.commandEnabled(hatch));
    host.dialogHost.scripts.push_back([&](dlg::LayoutDialog& d) {
        pages.push_back(d.firstPage());
        d.controls[dlg::ShFillType].selected = 1;
        d.controls.setText(dlg::ShHatchAngle, "45");
        return dlg::press(d, dlg::IdOk);
    });
    pane.runCommand(hatch);
    commit();
    EXPECT_EQ(getField(shape(pour).data(), ObsRec::fillStyle), 2);
    EXPECT_EQ(getField(shape(pour).data(), ObsRec::setting35), 45);
    EXPECT_EQ(displayText(pane.row(p).cells[CObstaclesPane::HatchAngle]), "45");

    pane.gridSelect({k});
    const std::vector<uint8_t> before = shape(keepout);
    host.dialogHost.scripts.push_back([&](dlg::LayoutDialog& d) {
        pages.push_back(d.firstPage());
        return dlg::press(d, dlg::IdCancel);
    });
    pane.runCommand(attach);
    commit();
    EXPECT_EQ(shape(keepout), before);
    EXPECT_EQ(pages, (std::vector<int>{dlg::ShapePageFill, dlg::ShapePageAttachment}));
    EXPECT_EQ(pcb::shapeSheetPreset().startPage, -1) << "the sheet chooses its own page again";
    frame->setPane(pcb::Pane::Obstacles, nullptr);
    pcb::installEditing(false);
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// A dimension as the dimension tool leaves it: two lines (shapes flagged 0x2000) and its value
// (a text flagged 0x20), named after one base.
struct Dimension : ShapeProperties {
    void SetUp() override {
        ShapeProperties::SetUp();
        lineA = make({boarddb::ObsKindFreeTrace, 1, ObsRec::noNet, 0, 1000});
        lineB = make({boarddb::ObsKindFreeTrace, 1, ObsRec::noNet, 0, 2000});
        for (const auto& [id, name] : {std::pair{lineA, "DIM1A"}, std::pair{lineB, "DIM1B"}}) {
            std::vector<uint8_t> r = shape(id);
            setField(r.data(), ObsRec::flags, int16_t(getField(r.data(), ObsRec::flags) | 0x2000));
            setField(r.data(), ObsRec::name, int32_t(NameCreate(name)));
            ObsPut(id, r.data());
        }
        uint8_t t[boarddb::TextRec::size] = {};
        TextGet(1, t);
        setField(t, boarddb::TextRec::owner, int16_t(0));
        setField(t, boarddb::TextRec::textType, boarddb::TextTypeFree);
        setField(t, boarddb::TextRec::layer, uint8_t(1));
        setField(t, boarddb::TextRec::flags, uint8_t(getField(t, boarddb::TextRec::flags) | 0x20));
        std::snprintf(reinterpret_cast<char*>(t + boarddb::TextRec::text.offset), 16, "1.000");
        value = TextCreate();
        TextPut(value, t);
    }
    void selectDimension() {
        pcb::AltDiscardAll();
        AltPush();
        AltPut(boarddb::DbKind::Obs, lineA, 0, shape(lineA).data());
        AltPut(boarddb::DbKind::Obs, lineB, 0, shape(lineB).data());
        uint8_t t[boarddb::TextRec::size] = {};
        TextGet(value, t);
        AltPut(boarddb::DbKind::Text, value, 0, t);
        pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    }
    static std::vector<uint8_t> text(int id) {
        std::vector<uint8_t> t(boarddb::TextRec::size);
        TextGet(id, t.data());
        return t;
    }
    int lineA = 0, lineB = 0, value = 0;
};

TEST_F(Dimension, TheBarShowsADimensionAndEditsAllItsObjectsInOneLevel) {
    selectDimension();
    ASSERT_EQ(bar.shownKind(), propkind::Dimension);
    EXPECT_EQ(shown(dimfield::Name), "DIM1");
    EXPECT_EQ(shown(dimfield::Value), "1.000");
    EXPECT_FALSE(at(dimfield::Name).cell.enabled);
    EXPECT_EQ(shown(dimfield::LineWidth), "") << "the lines disagree";
    EXPECT_FALSE(at(dimfield::Layer).mixed);
    // The lines take a width, the value a height, all three a layer; one undo step each.
    ASSERT_TRUE(edit(dimfield::LineWidth, "12"));
    ASSERT_TRUE(edit(dimfield::TextHeight, "80"));
    commit();
    EXPECT_EQ(getField(shape(lineA).data(), ObsRec::width), 12 * header().resolution);
    EXPECT_EQ(getField(shape(lineB).data(), ObsRec::width), 12 * header().resolution);
    EXPECT_EQ(getField(text(value).data(), boarddb::TextRec::height), 80 * header().resolution);
    selectDimension();
    EXPECT_FALSE(at(dimfield::LineWidth).mixed);
    EXPECT_EQ(at(dimfield::LineWidth).cell.value, 12 * header().resolution);
    ASSERT_GE(header().layerCount, 2);
    const std::string second = layerNameOrGlobal(2);
    ASSERT_TRUE(edit(dimfield::Layer, second));
    commit();
    EXPECT_EQ(getField(shape(lineA).data(), ObsRec::layer), 2);
    EXPECT_EQ(getField(shape(lineB).data(), ObsRec::layer), 2);
    EXPECT_EQ(getField(text(value).data(), boarddb::TextRec::layer), 2);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(getField(shape(lineA).data(), ObsRec::layer), 1);
    EXPECT_EQ(getField(text(value).data(), boarddb::TextRec::layer), 1);
    // Refusals: a layer that is none, a height of nothing, a width beyond any board; nothing moves.
    for (const auto& [field, typed] : {std::pair{dimfield::Layer, "NO_SUCH_LAYER"},
                                       std::pair{dimfield::TextHeight, "0"}, std::pair{dimfield::LineWidth, "99999999"}}) {
        selectDimension();
        const std::vector<uint8_t> a = shape(lineA), t = text(value);
        boxes.clear();
        EXPECT_FALSE(edit(field, typed)) << typed;
        EXPECT_FALSE(boxes.empty()) << typed;
        commit();
        EXPECT_EQ(shape(lineA), a) << typed;
        EXPECT_EQ(text(value), t) << typed;
    }
}

} // namespace
} // namespace pcbpanes
