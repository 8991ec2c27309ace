// The BOM, AVL, change record, net, package, vendor and DFX managers driven on a writer object
// with a memory sink; and the full board's bad input, checked by the schema.

#include "element_managers.h"
#include "engine_fixture.h"
#include "export_run.h"
#include "ipc2581/export_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace ipc2581_test;
using namespace IPC2581ExportModule;
namespace S = IPC2581Structures;

namespace {

// A NaN compares unequal to everything, itself included, so the tests feed it in as input and
// judge the outcome by the reports and the written text, not by comparing numbers.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Layers TOP and BOTTOM, the standard entry ROUND and the component U1.
struct AssemblyFixture : EngineFixture {
    // The names are registered by hand so that one manager can run on its own, without a whole
    // document around it. Any other name counts as undefined, which is why the tests use U9 where
    // a component lookup has to fail.
    explicit AssemblyFixture(bool breakOnError = false) : EngineFixture(S::UNITS_INCH, breakOnError) {
        engine.AddLayerName("TOP");
        engine.AddLayerName("BOTTOM");
        // The id goes straight into the dictionary's state, so a reference to ROUND resolves
        // although no dictionary element turns up in the output. That lets tests compare the whole
        // output with a single manager's text.
        engine.StandardDictionary().State().ids.insert("ROUND");
        engine.AddComponentName("U1");
    }
    std::string text;
    bool has(const std::string& fragment) {
        // The output is fetched at the first call and then kept, so has() belongs after the last
        // write: once the text is non-empty, later elements would not be seen. An empty output is
        // fetched again at the next call.
        if (text.empty())
            text = output();
        return text.find(fragment) != std::string::npos;
    }
};

// A client whose callbacks the test gives; the others add nothing.
struct Stub : IBOMDataFlow, IAvlDataFlow, IPackageDataFlow, INetDataFlow, IDfxMeasurementDataFlow {
    // The defaults are lambdas that do nothing because calling an empty std::function throws
    // bad_function_call. A test assigns the callbacks it cares about before Run and leaves the
    // rest as they are.
    std::function<void(CBOMItemRefDesDataFlowManager*)> refDes = [](auto*) {};
    std::function<void(S::Characteristics&)> characteristics = [](auto&) {};
    std::function<void(CAvlVmpnDataFlowManager*)> vmpns = [](auto*) {};
    std::function<void(CLandPatternDataFlowManager*)> landPattern = [](auto*) {};
    std::function<void(CSilkScreenDataFlowManager*)> silkScreen = [](auto*) {};
    std::function<void(CLogicalNetPinDataFlowManager*)> netPins = [](auto*) {};
    std::function<void(CPhyNetDataFlowManager*)> phyNets = [](auto*) {};
    std::function<void(CPhyNetPointDataFlowManager*)> phyNetPoints = [](auto*) {};
    std::function<void(CDfxMeasurementDataFlowManager*)> measurements = [](auto*) {};

    // Answering true without touching the header leaves it as the caller passed it in; the tests
    // hand the header values to Run or to the Add methods themselves.
    bool GetBOMHeader(CDataFlowManager*, S::BOMHeader&) override { return true; }
    bool WriteBomItems(CBOMItemDataFlowManager*) override { return true; }
    bool GetCharacteristics(CBOMItemDataFlowManager*, const S::BOMItemHeader&, S::Characteristics& c) override {
        characteristics(c);
        return true;
    }
    // The comma expression runs the callback and then yields true, so the client claims success
    // whatever the callback did. A refusal therefore has to show in the manager's own answer and
    // reports, not in this return value.
    bool WriteBomItemRefDes(CBOMItemRefDesDataFlowManager* mgr) override { return refDes(mgr), true; }
    bool GetAvlHeader(CDataFlowManager*, S::AvlHeader&) override { return true; }
    bool WriteAvlItems(CAvlItemDataFlowManager*) override { return true; }
    bool WriteAvlVmpns(CAvlVmpnDataFlowManager* mgr) override { return vmpns(mgr), true; }
    bool WritePackages(CPackageDataFlowManager*) override { return true; }
    // The one callback that answers false: there is no outline to give, and the shape is left as
    // it came.
    bool GetPackageOutline(CDataFlowManager*, const std::string&, const S::PackageHeader&, S::ShapeSimple&) override {
        return false;
    }
    bool WritePackagePins(CPackagePinDataFlowManager*) override { return true; }
    bool WriteLandPattern(CLandPatternDataFlowManager* mgr) override { return landPattern(mgr), true; }
    bool WriteSilkScreen(CSilkScreenDataFlowManager* mgr) override { return silkScreen(mgr), true; }
    bool WriteAssemblyDrawing(CAssemblyDrawingDataFlowManager*) override { return true; }
    bool WriteLogicalNets(CLogicalNetDataFlowManager*) override { return true; }
    bool WriteLogicalNetPins(CLogicalNetPinDataFlowManager* mgr) override { return netPins(mgr), true; }
    bool WriteLogicalNetAttributes(CAttributeDataFlowManager*, const std::string&) override { return true; }
    bool WritePhyNetGroups(CPhyNetGroupDataFlowManager*) override { return true; }
    bool WritePhyNets(CPhyNetDataFlowManager* mgr) override { return phyNets(mgr), true; }
    bool WritePhyNetPoints(CPhyNetPointDataFlowManager* mgr) override { return phyNetPoints(mgr), true; }
    bool WriteDfxMeasurementLists(CDfxMListDataFlowManager*) override { return true; }
    bool WriteDfxMeasurements(CDfxMeasurementDataFlowManager* mgr) override { return measurements(mgr), true; }
};

// The defaults are values the writer accepts, so a test that changes one argument gets a report
// about that argument alone. Category 3 is written as MECHANICAL, while 0 and 9 are the unknown
// ones used below.
S::BOMItemHeader bomItem(const std::string& name, double quantity = 1, int category = 1) {
    S::BOMItemHeader item;
    item.OEMDesignNumberRef = name;
    item.quantity = quantity;
    item.category = category;
    return item;
}

// A part needs a vendor and a known moisture value to be accepted: 3 is written as 4_WEEKS, 9 is
// refused, and the default 0 draws no report of its own.
S::AvlVmpn vendorPart(const std::string& mpn, const std::string& vendor, int moisture = 0) {
    S::AvlVmpn v;
    v.mpnName = mpn;
    v.enterpriseRef = vendor;
    v.moistureSensitivity = moisture;
    return v;
}

// A polyline whose kind cannot be asked: the writer meets a failure in the middle of an element.
struct FailingPolyline : S::Polyline {
    // Throwing, instead of returning an odd kind, puts the writer on its exception path. DfxTest
    // expects the text to reach the handler and the add to answer false, without the exception
    // escaping to the caller.
    GeomType GetGeomType() const override { throw std::runtime_error("geometry lost"); }
};

} // namespace

// Each case gets a fresh fixture, so the list of reports can be compared as a whole and must hold
// that case's single text. A refused header must also leave the parent element unopened and no
// BomItem text behind.
TEST(BomItemTest, NumbersMustBeNumbersAndCategoriesKnown) {
    struct Case {
        const char* name;
        S::BOMItemHeader item;
        std::string report;
    };
    S::BOMItemHeader negative = bomItem("IO");
    // Quantity and category keep their accepted defaults, so the report can come from numberIO
    // alone.
    negative.numberIO = -1;
    const Case cases[] = {
        {"NaN quantity", bomItem("Q", NaN), "Q: The quantity is not a number"},
        {"infinite quantity", bomItem("Q", HUGE_VAL), "Q: The quantity is not a number"},
        {"no category", bomItem("C", 1, 0), "C: Undefined BOM category 0"},
        {"category 9", bomItem("C", 1, 9), "C: Undefined BOM category 9"},
        {"negative numberIO", negative, "IO: Negative numberIO -1"},
    };
    for (const Case& c : cases) {
        AssemblyFixture f;
        // The client passed to Run is null, so the refusal has to come from the header itself,
        // before anyone is asked for designators or characteristics.
        CBOMItemDataFlowManagerImpl items(f.engine, f.engine.Writer());
        bool opened = false;
        // The lambda is how the manager asks for the parent element to be opened. It must stay
        // uncalled here, because a BOM whose items are all refused should not be started on their
        // account.
        items.Run(nullptr, S::BOMHeader(), [&] { opened = true; });
        EXPECT_FALSE(items.AddBomItem(c.item)) << c.name;
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{c.report}) << c.name;
        EXPECT_FALSE(f.has("BomItem")) << c.name;
    }
}

TEST(BomItemTest, ACharacteristicThatIsNotANumberIsLeftOutAndTheItemWritten) {
    AssemblyFixture f;
    Stub stub;
    // This callback runs once per item, and the manager remembers designators across the whole
    // BOM. The first item therefore gives one duplicate report, for its second U1, and the second
    // item gives two, since both of its U1 entries were seen before.
    stub.refDes = [](CBOMItemRefDesDataFlowManager* mgr) {
        S::RefDes d;
        d.name = "U1";
        mgr->AddRefDes(d);
        mgr->AddRefDes(d); // listed twice
    };
    stub.characteristics = [](S::Characteristics& c) {
        S::Measured bad;
        bad.measuredCharacteristicName = "gain";
        bad.measuredCharacteristicValue = NaN;
        S::Measured good;
        good.measuredCharacteristicName = "size";
        good.measuredCharacteristicValue = 2;
        S::Enumerated level;
        level.name = "level";
        // HUGE_VAL is infinity in IEEE arithmetic; its negative is refused with the same text as
        // the NaN, so the check covers both signs and not just NaN.
        level.value = -HUGE_VAL;
        // The bad value stands before the good one, so finding "size" in the output shows that the
        // loop goes on after dropping an entry. The enumerated list loses its only entry and adds
        // nothing to the element.
        c.measured = {bad, good};
        c.enumerated = {level};
    };
    CBOMItemDataFlowManagerImpl items(f.engine, f.engine.Writer());
    S::BOMHeader bom;
    bom.name = "B";
    int opened = 0;
    // Counting the calls instead of setting a flag shows that the parent is opened for the first
    // accepted item and not again for the second.
    items.Run(&stub, bom, [&] { ++opened; });
    EXPECT_TRUE(items.AddBomItem(bomItem("IC", 2, 3)));
    EXPECT_TRUE(items.AddBomItem(bomItem("IC2", 1, 3)));
    EXPECT_EQ(opened, 1);
    // Order matters in this list: an item's designators are handled before its characteristics.
    // Duplicates are reported under the BOM's name B, bad values under the item's name. IC gives
    // three reports and IC2 four, which makes seven.
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"B: U1 - the RefDes is listed twice in the BOM", "IC: gain: a value is not a number",
                                        "IC: level: a value is not a number",
                                        "B: U1 - the RefDes is listed twice in the BOM",
                                        "B: U1 - the RefDes is listed twice in the BOM",
                                        "IC2: gain: a value is not a number", "IC2: level: a value is not a number"}));
    // The match runs from the start tag to the end tag, so it also proves that neither dropped
    // value left an element in between. The number 2 is written as 2.0.
    EXPECT_TRUE(f.has("<Characteristics category=\"MECHANICAL\">\n<Measured measuredCharacteristicName=\"size\" "
                      "measuredCharacteristicValue=\"2.0\"/>\n</Characteristics>"));
    // NaN and INF are the XML Schema spellings of these doubles, and -INF contains INF, so these
    // two searches cover both values fed in above.
    EXPECT_FALSE(f.has("NaN"));
    EXPECT_FALSE(f.has("INF"));
}

// Whether an AvlItem is accepted depends on the vendor parts added from inside it: AddAvlItem
// calls back for them and answers false when none was taken. One bad part does not spoil an item
// that also has a good one.
TEST(AvlTest, ItemsAndVendorPartsTheSchemaCannotHoldAreRefused) {
    AssemblyFixture f;
    Stub stub;
    stub.vmpns = [](CAvlVmpnDataFlowManager* mgr) {
        // The context name is the item's design number, so one callback can act differently for
        // each item. EMPTY adds nothing, BAD adds two refused parts, and GOOD adds the same two
        // and then a valid third.
        if (mgr->GetContextName() == "EMPTY")
            return;
        EXPECT_FALSE(mgr->AddAvlVmpn(vendorPart("M1", "")));
        EXPECT_FALSE(mgr->AddAvlVmpn(vendorPart("M2", "V", 9)));
        if (mgr->GetContextName() == "GOOD") {
            EXPECT_TRUE(mgr->AddAvlVmpn(vendorPart("M3", "V", 3)));
        }
    };
    CAvlItemDataFlowManagerImpl direct(f.engine, f.engine.Writer());
    // WriteAvlItems has no assignable callback in Stub, so it is overridden in a local type that
    // still inherits the vendor part callback.
    struct Items : Stub {
        bool WriteAvlItems(CAvlItemDataFlowManager* mgr) override {
            EXPECT_FALSE(mgr->AddAvlItem(""));
            EXPECT_FALSE(mgr->AddAvlItem("EMPTY"));
            EXPECT_FALSE(mgr->AddAvlItem("BAD"));
            EXPECT_TRUE(mgr->AddAvlItem("GOOD"));
            // The repeated name brings a single report. Had the manager asked for vendor parts
            // first, GOOD's two part reports would have come a second time, so the duplicate check
            // has to run before the callback.
            EXPECT_FALSE(mgr->AddAvlItem("GOOD"));
            return true;
        }
    } flow;
    // flow is a separate object with its own do-nothing callbacks, so the vendor part lambda must
    // be copied into it before Run. Without the copy GOOD would have no part and would be refused
    // like EMPTY.
    flow.vmpns = stub.vmpns;
    EXPECT_TRUE(direct.Run(&flow));
    // The trace gives one report for the nameless item, one for EMPTY, three for BAD (two parts,
    // then the item), and three for GOOD (two parts, then the duplicate), eight in all.
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"Missing OEMDesignNumber", "EMPTY: Missing AvlVmpn - the AvlItem is not written",
                                        "BAD: Missing AvlMpn AvlMmpn vendorRef", "BAD: Undefined moistureSensitivity 9",
                                        "BAD: Missing AvlVmpn - the AvlItem is not written",
                                        "GOOD: Missing AvlMpn AvlMmpn vendorRef",
                                        "GOOD: Undefined moistureSensitivity 9",
                                        "GOOD - AvlItem with the OEMDesignNumber is already defined"}));
    const std::string out = f.output();
    // The refused names may not occur anywhere in the output: an item that proves to have no parts
    // must not leave its start tag behind.
    EXPECT_EQ(out.find("EMPTY"), std::string::npos);
    EXPECT_EQ(out.find("BAD"), std::string::npos);
    EXPECT_NE(out.find("<AvlItem OEMDesignNumber=\"GOOD\">\n<AvlVmpn qualified=\"false\" chosen=\"false\">\n"
                       "<AvlMpn name=\"M3\" moistureSensitivity=\"4_WEEKS\"/>\n<AvlVendor enterpriseRef=\"V\"/>\n"
                       "</AvlVmpn>\n</AvlItem>"),
              std::string::npos)
        << out;
}

// AddChangeRec accepts a record without looking up its persons; CheckReferences does that later. A
// record may therefore come before the person it names, and a caller who skips the final check
// gets no report about unknown ones.
TEST(ChangeRecTest, MidnightIsValidAndPersonsAreLookedUpAtTheEnd) {
    AssemblyFixture f;
    f.engine.AddPersonName("Designer");
    CChangeRecDataFlowManagerImpl changes(f.engine, f.engine.Writer());
    S::ChangeRec record;
    // The zeros are hour, minute, second and the last field, a legal time of day that must not be
    // taken for a date left unset. Expected in the file is 2011-03-04T00:00:00+00:00.
    record.datetime = S::DateTime{2011, 3, 4, 0, 0, 0, 0};
    record.personRef = "Nobody";
    record.approvals.push_back({S::DateTime{2011, 3, 5, 12, 0, 0, 0}, "Designer"});
    record.approvals.push_back({S::DateTime{2011, 3, 5, 12, 0, 0, 0}, ""});
    EXPECT_TRUE(changes.AddChangeRec(record));
    // This has to stand before CheckReferences, which is what adds the two reports expected below.
    EXPECT_TRUE(f.handler.reports.empty());
    f.engine.CheckReferences();
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"ChangeRec: Undefined Person: Nobody", "Approval: Undefined Person: "}));
    // The late check only reports. The record was written earlier and keeps its unresolved
    // personRef.
    EXPECT_TRUE(f.has("datetime=\"2011-03-04T00:00:00+00:00\" personRef=\"Nobody\""));
}

// The target is added before the pad, yet the pad has to come first in the element. The manager
// must hold targets back until the pads are known, which also lets it drop a pattern that never
// got a pad.
TEST(LandPatternTest, PadsComeBeforeTargetsAndAPatternNeedsAPad) {
    AssemblyFixture f;
    Stub stub;
    S::Target target;
    target.location = S::Point(0, 1);
    target.feature = S::ShapeReference::Create("ROUND");
    S::Pad pad;
    pad.feature = S::ShapeReference::Create("ROUND");
    stub.landPattern = [&](CLandPatternDataFlowManager* mgr) {
        EXPECT_TRUE(mgr->AddLandPatternTarget(target));
        EXPECT_TRUE(mgr->AddLandPatternPad(pad));
    };
    EXPECT_TRUE(CLandPatternDataFlowManagerImpl(f.engine, f.engine.Writer()).Run(&stub, "P", "S"));
    // The second pattern has a target and no pad. Run still answers true, so a caller learns of
    // the dropped pattern from the report and not from the return value.
    stub.landPattern = [&](CLandPatternDataFlowManager* mgr) { mgr->AddLandPatternTarget(target); };
    EXPECT_TRUE(CLandPatternDataFlowManagerImpl(f.engine, f.engine.Writer()).Run(&stub, "Q", "S"));
    EXPECT_EQ(f.handler.descriptions(),
              std::vector<std::string>{
                  "Q: Missing Pad desrciptions (at least one Pad is required) - the LandPattern is not written"});
    // Comparing the entire output, not a fragment, shows that pattern Q left nothing behind,
    // neither its tag nor its target.
    EXPECT_EQ(f.output(), "<LandPattern>\n<Pad>\n<Location x=\"0.0\" y=\"0.0\"/>\n<StandardPrimitiveRef id=\"ROUND\"/>\n"
                          "</Pad>\n<Target>\n<Location x=\"0.0\" y=\"1.0\"/>\n<StandardPrimitiveRef id=\"ROUND\"/>\n"
                          "</Target>\n</LandPattern>\n");
}

// As with land patterns, the calls come in the opposite order to the elements: the marking is
// added first and must still be written after the outline.
TEST(SilkScreenTest, MarkingsFollowTheOutlines) {
    AssemblyFixture f;
    Stub stub;
    stub.silkScreen = [](CSilkScreenDataFlowManager* mgr) {
        S::Marking mark;
        // Usage 7 is the one written as PIN_ONE, the text the order check below looks for.
        mark.markingUsage = 7;
        mark.feature = S::ShapeReference::Create("ROUND");
        EXPECT_TRUE(mgr->AddSilkScreenMarking(mark));
        S::ShapeSimple outline;
        auto* box = S::Polygon::Create();
        // Four steps with the last equal to the first close the outline: a triangle through (0,0),
        // (1,0) and (1,1).
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}})
            box->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
        outline.geometries.push_back(box);
        outline.lineDesc.lineWidth = 0.01;
        EXPECT_TRUE(mgr->AddSilkScreenOutline(&outline));
        // A text is refused whatever it holds, with a report about the format's revision, and the
        // refusal leaves the marking and the outline in place.
        EXPECT_FALSE(mgr->AddSilkScreenText(S::Text()));
    };
    f.engine.SetUnits(S::UNITS_INCH);
    EXPECT_TRUE(CSilkScreenDataFlowManagerImpl(f.engine, f.engine.Writer()).Run(&stub, "P", "S"));
    EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{"Unsupported begining from RevA"});
    const std::string out = f.output();
    EXPECT_LT(out.find("<Outline>"), out.find("<Marking markingUsage=\"PIN_ONE\">")) << out;
    // The end tag with its line break is 14 characters long, so its last occurrence at size minus
    // 14 means that nothing was written after the element was closed.
    EXPECT_EQ(out.rfind("</SilkScreen>\n"), out.size() - 14) << out;
}

// Emptiness travels upwards: a net without an accepted pin, a physical net without an accepted
// point and a group without an accepted net are each reported and left out, and the Add call for
// the parent answers false.
TEST(NetTest, NetsWithoutPinsOrPointsAreNotWritten) {
    AssemblyFixture f;
    Stub stub;
    stub.netPins = [](CLogicalNetPinDataFlowManager* mgr) {
        S::PinRef pin;
        pin.componentRef = "U9";
        pin.pin = "P1";
        // Component U9 is not defined in the fixture, so the pin is refused in both nets. For GND
        // it was the only pin, so the net goes too; VCC goes on to add one on U1.
        EXPECT_FALSE(mgr->AddLogicalNetPin(pin));
        if (mgr->GetNetName() == "VCC") {
            pin.componentRef = "U1";
            EXPECT_TRUE(mgr->AddLogicalNetPin(pin));
        }
    };
    stub.phyNets = [](CPhyNetDataFlowManager* mgr) {
        // EMPTY never gets a point, because the point callback below returns at once for any net
        // but N1. It is refused in both groups, which leaves G1 with nothing and G2 with N1.
        EXPECT_FALSE(mgr->AddPhyNet("EMPTY"));
        if (mgr->GetParentName() == "G2") {
            EXPECT_TRUE(mgr->AddPhyNet("N1"));
        }
    };
    stub.phyNetPoints = [](CPhyNetPointDataFlowManager* mgr) {
        if (mgr->GetParentName() != "N1")
            return;
        S::PhyNetPoint point;
        point.layerRef = "TOP";
        point.feature = S::ShapeReference::Create("ROUND");
        EXPECT_FALSE(mgr->AddPhyNetPoint(point)); // exposure 0 has no text in the schema
        // Exposure 1 is written as EXPOSED. The same point object is added again with only this
        // field changed, so the first refusal was due to the exposure and to nothing else.
        point.exposure = 1;
        EXPECT_TRUE(mgr->AddPhyNetPoint(point));
    };
    CLogicalNetDataFlowManagerImpl logical(f.engine, f.engine.Writer());
    logical.Run(&stub, "S");
    S::LogicalNetHeader net;
    net.name = "GND";
    EXPECT_FALSE(logical.AddLogicalNet(net));
    net.name = "VCC";
    EXPECT_TRUE(logical.AddLogicalNet(net));
    CPhyNetGroupDataFlowManagerImpl groups(f.engine, f.engine.Writer());
    groups.Run(&stub, "S");
    S::PhyNetHeader group;
    group.name = "G1";
    EXPECT_FALSE(groups.AddPhyNetGroup(group));
    group.name = "G2";
    EXPECT_TRUE(groups.AddPhyNetGroup(group));
    // The child's report comes before its parent's, since the parent can only be judged once its
    // callback has returned. The missing-point report names the path, such as G1->EMPTY, while the
    // exposure report names just the net N1.
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"U9: Component with the RefDes is not defined",
                                        "GND: Missing PinRef - the LogicalNet is not written",
                                        "U9: Component with the RefDes is not defined",
                                        "G1->EMPTY: Missing PhyNetPoint - the PhyNet is not written",
                                        "G1: Missing PhyNet - the PhyNetGroup is not written",
                                        "G2->EMPTY: Missing PhyNetPoint - the PhyNet is not written",
                                        "N1: Undefined exposure 0"}));
    // Only the branch with accepted leaves remains: VCC with its U1 pin, and G2 with N1. netNode
    // was not set by the test, and its default is written as END.
    EXPECT_EQ(f.output(), "<LogicalNet name=\"VCC\">\n<PinRef componentRef=\"U1\" pin=\"P1\"/>\n</LogicalNet>\n"
                          "<PhyNetGroup name=\"G2\">\n<PhyNet name=\"N1\">\n<PhyNetPoint x=\"0.0\" y=\"0.0\" "
                          "layerRef=\"TOP\" netNode=\"END\" exposure=\"EXPOSED\">\n<StandardPrimitiveRef id=\"ROUND\"/>\n"
                          "</PhyNetPoint>\n</PhyNet>\n</PhyNetGroup>\n");
}

// Vendor parts are checked one by one and bad ones dropped with a report; the component is refused
// only when no part is left. The refusal does not use up the designator, as U1 is accepted at the
// second attempt.
TEST(VplComponentTest, AComponentWhoseVendorPartsWereAllDroppedIsRefused) {
    AssemblyFixture f;
    CVplComponentDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::VplComponent c;
    c.componentRef = "U1";
    c.bomItemRef = "IC";
    // The first part lacks its name and the second its vendor, so each draws a different report.
    c.cadVmpns.push_back({"", "V", "", "", 0, 0});
    c.cadVmpns.push_back({"M", "", "", "", 0, 0});
    EXPECT_FALSE(manager.AddVplComponent(c));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"U1: Missing CADMpn name", "U1: Missing CAD AVL Vendor name",
                                        "U1: Missing CadVmpn - the VplComponent is not written"}));
    // The good part joins the two bad ones in the same list, so the second call has to drop those
    // again and write one CadVmpn.
    c.cadVmpns.push_back({"M", "V", "", "", 2, 0});
    EXPECT_TRUE(manager.AddVplComponent(c));
    EXPECT_EQ(f.output(), "<VplComponent componentRef=\"U1\" bomItemRef=\"IC\">\n"
                          "<CadVmpn cadMpn=\"M\" cadAvlVendor=\"V\" qualify=\"false\"/>\n</VplComponent>\n");
}

TEST(DfxTest, MeasurementsHoldInlineShapesAndLocatedFeatureDescriptions) {
    AssemblyFixture f;
    Stub stub;
    stub.measurements = [](CDfxMeasurementDataFlowManager* mgr) {
        S::DfxMeasurement m;
        m.value = 0.5;
        // One location serves both feature descriptions: the expected output repeats the point (1,
        // 2) in each of them.
        m.locations = {S::Point(1, 2)};
        EXPECT_FALSE(mgr->AddDfxMeasurement(m)); // no feature description
        // A measurement is written with two feature descriptions at most. F1 on TOP and F2 on
        // BOTTOM are kept; F3 brings the report about redundant descriptions but does not cause a
        // refusal.
        m.featureDescriptions = {{"F1", "TOP"}, {"F2", "BOTTOM"}, {"F3", "TOP"}};
        // USER_1 is defined nowhere, but the report is about its being a reference, not about a
        // missing name. The shape is left out and the measurement still written.
        m.shapes.push_back(S::ShapeReference::Create("USER_1"));
        EXPECT_TRUE(mgr->AddDfxMeasurement(m));
        S::DfxMeasurement failing;
        failing.featureDescriptions = {{"F1", "TOP"}};
        failing.locations = {S::Point(0, 0)};
        auto* shape = S::ShapeSimple::Create();
        // The failing geometry sits inside an otherwise usable shape, so the measurement passes
        // the checks on descriptions and locations before the exception is thrown.
        shape->geometries.push_back(new FailingPolyline);
        failing.shapes.push_back(shape);
        EXPECT_FALSE(mgr->AddDfxMeasurement(failing)); // the write failed: not reported as done
    };
    CDfxMListDataFlowManagerImpl lists(f.engine, f.engine.Writer());
    lists.Run(&stub, "S");
    S::DfxMeasurementListHeader list;
    list.name = "L0";
    EXPECT_FALSE(lists.AddDfxMeasurementList(list)); // category 0 has no text in the schema
    list.name = "L1";
    list.category = 2;
    // The list succeeds because its first accepted measurement was written; the later failure
    // inside it is reported without making the whole list fail.
    EXPECT_TRUE(lists.AddDfxMeasurementList(list));
    const auto texts = f.handler.descriptions();
    // An assertion, not an expectation, because the lines below index up to texts[4]. Five also
    // shows that L0 was refused before its callback ran, otherwise the measurement reports would
    // appear twice.
    ASSERT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "L0: Undefined DFX category 0");
    EXPECT_EQ(texts[1], "Missing FeatureDescription");
    EXPECT_EQ(texts[2], "Invalid number of FeatureDescriptions - redundant descriptions are ignored");
    EXPECT_EQ(texts[3], "USER_1: a measurement's geometry is written inline, not as a reference");
    // Only a part of the text is compared, since the report may carry more than the exception's
    // own message.
    EXPECT_NE(texts[4].find("geometry lost"), std::string::npos) << texts[4];
    const std::string out = f.output();
    // The match spans the whole element, so it proves that neither the third description nor the
    // USER_1 reference was written between the two that count.
    EXPECT_NE(out.find("<DfxMeasurement value=\"0.500000\" unitMode=\"NONE\">\n"
                       "<FeatureDescription layerRef=\"TOP\">\n<Location x=\"1.0\" y=\"2.0\"/>\n</FeatureDescription>\n"
                       "<FeatureDescription layerRef=\"BOTTOM\">\n<Location x=\"1.0\" y=\"2.0\"/>\n"
                       "</FeatureDescription>\n</DfxMeasurement>\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("L0"), std::string::npos);
}

// Bad records pushed into the full board: each is reported by its family, and the file passes the
// schema; when the client breaks on errors, the export stops and what was written is well-formed.
TEST(AssemblyBadInputTest, ReportedAndTheFileStaysValid) {
    struct Case {
        const char* name;
        std::function<void(TestBoardOptions&)> bad;
        std::string report;
        // True when the report ends the export under breakOnError; false when the export carries
        // on under either setting.
        bool error;
        bool schemaValid = true; // false: the schema's own key references refuse what was reported
    };
    // Gives the step that receives the repeat together with the repeat itself. With nx and ny at 1
    // it is a single copy, so any overlap is with a copy the board already holds.
    const auto repeat = [](const std::string& step, const std::string& ref, double x, double y, double angle = 0) {
        S::StepRepeat r;
        r.stepRef = ref;
        r.location = S::Point(x, y);
        r.nx = 1;
        r.ny = 1;
        r.angle = angle;
        return std::pair{step, r};
    };
    S::Component orphan;
    orphan.refDes = "U9";
    orphan.packageRef = "NOPKG";
    orphan.layerRef = "TOP";
    // The last two rows are both loops. One has panel repeat itself directly; the other has
    // pcbdesign repeat panel, which already repeats pcbdesign, so the loop only shows when nested
    // steps are followed.
    const Case cases[] = {
        {"component of an undefined package", [&](auto& o) { o.extraComponents = {orphan}; },
         "NOPKG - the package is not defined; Component: U9", true},
        {"BOM item without designator", [](auto& o) { o.extraBomLines = {{bomItem("CAP-1U"), {}}}; },
         "CAP-1U: BomItem is empty (missing RefDes)", false},
        {"BOM item naming no AVL item", [](auto& o) { o.extraBomLines = {{bomItem("CAP-1U"), {"R1"}, false}}; },
         "BomItem CAP-1U: no AvlItem with the OEMDesignNumber", true, false},
        {"duplicate designators", [](auto& o) { o.extraBomLines = {{bomItem("RES-10K-ALT"), {"R1"}}}; },
         "BOM1: R1 - the RefDes is listed twice in the BOM", false},
        {"BOM items of one name", [](auto& o) { o.extraBomLines = {{bomItem("RES-10K"), {"R1"}}}; },
         "RES-10K - BomItem with the OEMDesignNumberRef is already defined", true},
        {"designator of no component", [](auto& o) { o.extraBomLines = {{bomItem("RES-10K-ALT"), {"R7"}}}; },
         "BOM BOM1: R7: Component with the RefDes is not defined", true, false},
        {"overlapping step repeats", [&](auto& o) { o.extraRepeats = {repeat("panel", "pcbdesign", 1, 1, 45.25)}; },
         "panel: copies of pcbdesign and pcbdesign repeated in the step overlap", false},
        {"a step repeating itself", [&](auto& o) { o.extraRepeats = {repeat("panel", "panel", 20, 20)}; },
         "panel - the StepRepeat would repeat the step panel inside itself", true},
        {"two steps repeating each other", [&](auto& o) { o.extraRepeats = {repeat("pcbdesign", "panel", 20, 20)}; },
         "pcbdesign - the StepRepeat would repeat the step panel inside itself", true},
    };
    for (const Case& c : cases) {
        // Each row runs under both settings, with its own directory, board and handler, so a
        // report or file from one run cannot satisfy the next.
        for (bool breakOnError : {false, true}) {
            tsn::test::TempDir dir;
            TestBoardOptions options;
            options.fullBoard = true;
            c.bad(options);
            TestBoard board(options);
            RecordingHandler handler(true, breakOnError);
            const auto path = dir / "bad.xml";
            ExportResult result = exportBoard(board, handler, path, board.contentInfo());
            // An export stops only when both hold. The undefined package under breakOnError stops
            // and answers false; the BOM item without a designator finishes and answers true even
            // then.
            const bool stopped = breakOnError && c.error;
            EXPECT_EQ(result.answer, !stopped) << c.name << " " << breakOnError << ": " << result.thrownText;
            // When the export stops, the report has to be the text of the thrown error; otherwise
            // it has to be among those the handler received.
            EXPECT_TRUE(stopped ? result.thrownText == c.report : handler.received(c.report))
                << c.name << " " << breakOnError << ": " << result.thrownText << "\n"
                << ::testing::PrintToString(handler.descriptions());
            if (result.file && tsn::test::haveTool("xmllint")) {
                // The second argument asks for the schema check as well. A stopped export is cut
                // short, so it need only be well-formed, and the same holds for the rows whose
                // reported references the schema's keys reject.
                EXPECT_EQ(lintErrors(path, !stopped && c.schemaValid), "") << c.name << " " << breakOnError;
            }
        }
    }
}
