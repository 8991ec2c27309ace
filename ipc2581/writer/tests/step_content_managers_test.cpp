// The padstack, route, component, stackup and impedance managers, and the layer feature set's
// mended behaviours, driven directly on a writer object with a memory sink.

#include "element_managers.h"
#include "engine_fixture.h"
#include "ipc2581/export_errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ipc2581_test;
using namespace IPC2581ExportModule;
namespace S = IPC2581Structures;

namespace {

// A fixture with layers TOP and BOTTOM and the standard entry ROUND.
struct BoardFixture : EngineFixture {
    // Registers the names straight in the engine without writing anything, so output() holds just
    // what the manager under test writes and can be compared as a whole. With breakOnError set, a
    // report can surface as an exception instead of a refused element.
    explicit BoardFixture(bool breakOnError = false) : EngineFixture(S::UNITS_INCH, breakOnError) {
        engine.AddLayerName("TOP");
        engine.AddLayerName("BOTTOM");
        engine.StandardDictionary().State().ids.insert("ROUND");
    }
    bool has(const std::string& fragment) { return output().find(fragment) != std::string::npos; }
};

// Plating status 1 and a positive diameter keep the hole free of reports, so a test sees only the
// defect it adds itself. The span stays empty, which is accepted.
S::LayerHole* holeAt(const std::string& name, double x, double y, double diameter = 0.01) {
    S::LayerHole* hole = S::LayerHole::Create();
    hole->name = name;
    hole->diameter = diameter;
    hole->platingStatus = 1;
    hole->location = S::Point(x, y);
    return hole;
}

// The two coordinates differ, so swapped axes would show in the written Location. The shape may be
// null, for the test on missing geometry.
S::LayerPad* padOn(const std::string& layer, S::Shape* shape) {
    S::LayerPad* pad = S::LayerPad::Create();
    pad->layerRef = layer;
    pad->location = S::Point(1, 2);
    pad->feature = shape;
    return pad;
}

// A client whose layer-feature and route callbacks are given by the test.
struct StubFlow : IPC2581ExportAPI::ILayerFeatureDataFlow, IPC2581ExportAPI::IRouteDataFlow {
    // The callbacks start empty, and calling an empty std::function throws std::bad_function_call.
    // A test therefore has to fill each one that its path reaches.
    std::function<void(IPC2581ExportAPI::CLayerFeatureDataFlowManager*)> features;
    std::function<void(IPC2581ExportAPI::CLayerFeatureSetDataFlowManager*)> sets;
    std::function<IPC2581ExportAPI::ILayerFeatureDataFlow*()> routeFeatures;
    // Answers true whatever the callback did. The results of the calls on the manager have to be
    // checked inside the callback or through the reports.
    bool WriteLayerFeatures(IPC2581ExportAPI::CLayerFeatureDataFlowManager* mgr) override {
        features(mgr);
        return true;
    }
    bool WriteLayerFeatureSets(IPC2581ExportAPI::CLayerFeatureSetDataFlowManager* mgr) override {
        sets(mgr);
        return true;
    }
    // Null stands for a route without layer features. A route test can return the stub itself, as
    // it is a layer feature flow too.
    IPC2581ExportAPI::ILayerFeatureDataFlow* GetLayerFeatureDataFlow(IPC2581ExportAPI::CDataFlowManager*) override {
        return routeFeatures();
    }
    // Adds no routes, so Run() gets through without any and the test then calls AddRoute()
    // directly.
    bool WriteRoutes(IPC2581ExportAPI::CRouteDataFlowManager*) override { return true; }
};

S::LayerFeatureSetHeader onLayer(const std::string& layer) {
    S::LayerFeatureSetHeader header;
    header.layerRef = layer;
    return header;
}

} // namespace

// Each case adds a sound padstack with hole H1 at (1, 1), then a second one whose hole breaks a
// rule. The second hole must vanish with a single report, while its padstack and pad are still
// written.
TEST(PadStackManagerTest, HoleChecksDropOnlyTheHole) {
    struct Case {
        const char* name;
        std::function<void(S::PadStack&)> second; // the second padstack's hole
        const char* report;
    };
    // The position case also has diameter 0 but expects the position report alone, so the position
    // is checked first and the first failure ends the checks. Its offset of 5e-10 lies within 1e-9
    // and counts as the same place. A negative diameter gets the same report as zero.
    const Case cases[] = {
        {"name taken", [](S::PadStack& p) { p.hole = holeAt("H1", 5, 5); }, "H1 - hole with the name is already defined"},
        {"missing name", [](S::PadStack& p) { p.hole = holeAt("", 5, 5); }, "Missing Name"},
        {"undefined span",
         [](S::PadStack& p) {
             p.hole = holeAt("H2", 5, 5);
             p.hole->span.toLayer = "INNER";
         },
         "Layer Span is not defined"},
        {"same position within 1e-9, zero diameter",
         [](S::PadStack& p) { p.hole = holeAt("H2", 1 + 5e-10, 1 + 5e-10, 0); },
         "H2: another hole at the position is already defined LayerSpan = ( - ), Pos = (1, 1)"},
        {"negative diameter", [](S::PadStack& p) { p.hole = holeAt("H2", 5, 5, -1); }, "Hole diameter is equal to zero"},
    };
    for (const Case& c : cases) {
        // A new fixture per case is needed, because hole names and positions are remembered from
        // one AddPadStack() call to the next.
        BoardFixture f;
        CPadStackDataFlowManagerImpl manager(f.engine, f.engine.Writer());
        S::PadStack first;
        first.hole = holeAt("H1", 1, 1);
        EXPECT_TRUE(manager.AddPadStack(first)) << c.name;
        S::PadStack second;
        c.second(second);
        // A valid pad, there to show that losing the hole does not take the rest of the padstack
        // with it.
        second.layerPads.push_back(padOn("TOP", S::ShapeReference::Create("ROUND")));
        EXPECT_TRUE(manager.AddPadStack(second)) << c.name;
        EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{c.report}) << c.name;
        const std::string xml = f.output();
        EXPECT_EQ(xml.find("name=\"H2\""), std::string::npos) << c.name << xml;
        // Catches the case of the taken name, where writing the second hole would put H1 into the
        // text twice.
        EXPECT_EQ(xml.find("name=\"H1\""), xml.rfind("name=\"H1\"")) << c.name << xml;
        EXPECT_NE(xml.find("<LayerPad layerRef=\"TOP\">"), std::string::npos) << c.name;
    }
}

// The counterpart to the refused holes: what is written, down to the last character, for a
// padstack with neither hole nor pads, for one with both, and for one with just a hole.
TEST(PadStackManagerTest, WrittenHolesAndPads) {
    BoardFixture f;
    CPadStackDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::PadStack empty;
    empty.net = "N1";
    EXPECT_TRUE(manager.AddPadStack(empty));
    S::PadStack stack;
    stack.hole = holeAt("H1", 1, 1);
    // An undefined status is mended rather than refused. It is reported, set to 1 in the caller's
    // own hole, as checked below, and written as PLATED.
    stack.hole->platingStatus = 0;
    stack.hole->span.toLayer = "BOTTOM";
    S::PadStack apart;
    apart.hole = holeAt("H3", 1 + 2e-9, 1); // 2e-9 apart is another position
    stack.layerPads.push_back(padOn("TOP", S::ShapeReference::Create("ROUND")));
    // A null entry in the pad list is skipped without a report.
    stack.layerPads.push_back(nullptr);
    EXPECT_TRUE(manager.AddPadStack(stack));
    EXPECT_TRUE(manager.AddPadStack(apart));
    EXPECT_EQ(stack.hole->platingStatus, 1);
    EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{"Undefined plating status"});
    // Numbers have two forms here: an exact 1 is written as 1.0, while 1 + 2e-9 takes six decimals
    // and becomes 1.000000. The two holes thus look alike in the file although they count as
    // different positions.
    EXPECT_EQ(f.output(),
              "<PadStack net=\"N1\"/>\n"
              "<PadStack>\n"
              "<LayerHole name=\"H1\" diameter=\"0.010000\" platingStatus=\"PLATED\" plusTol=\"0.0\" minusTol=\"0.0\" "
              "x=\"1.0\" y=\"1.0\">\n<Span toLayer=\"BOTTOM\"/>\n</LayerHole>\n"
              "<LayerPad layerRef=\"TOP\">\n<Location x=\"1.0\" y=\"2.0\"/>\n"
              "<StandardPrimitiveRef id=\"ROUND\"/>\n</LayerPad>\n"
              "</PadStack>\n"
              "<PadStack>\n"
              "<LayerHole name=\"H3\" diameter=\"0.010000\" platingStatus=\"PLATED\" plusTol=\"0.0\" minusTol=\"0.0\" "
              "x=\"1.000000\" y=\"1.0\">\n<Span/>\n</LayerHole>\n"
              "</PadStack>\n");
}

// A pad that fails a check is dropped whole with one report. The padstack is still accepted and
// comes out as an empty element.
TEST(PadStackManagerTest, PadChecksInEveryFormat) {
    struct Case {
        const char* name;
        // A function and not a ready pad, so that the pad is created when its case runs.
        std::function<S::LayerPad*()> pad;
        const char* report;
    };
    const Case cases[] = {
        {"no layer", [] { return padOn("", S::ShapeCircle::Create(0.1)); }, "Missing layer reference"},
        {"unknown layer", [] { return padOn("INNER", S::ShapeCircle::Create(0.1)); }, "INNER - the layer is not defined"},
        {"no shape", [] { return padOn("TOP", nullptr); }, "Missing geometry"},
        {"dangling reference", [] { return padOn("TOP", S::ShapeReference::Create("SQUARE")); },
         "Undefined StandardPrimitiveRef:  SQUARE"},
        {"pin without RefDes",
         [] {
             // Layer and shape are valid in both pin cases, so the report can come from the pin
             // reference alone: first a pin without a component, then one whose component U9
             // nobody has registered.
             S::LayerPad* pad = padOn("TOP", S::ShapeReference::Create("ROUND"));
             pad->pinRef.pin = "1";
             return pad;
         },
         "Missing RefDes value"},
        {"pin of an unknown component",
         [] {
             S::LayerPad* pad = padOn("TOP", S::ShapeReference::Create("ROUND"));
             pad->pinRef.pin = "1";
             pad->pinRef.componentRef = "U9";
             return pad;
         },
         "U9: Component with the RefDes is not defined"},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        CPadStackDataFlowManagerImpl manager(f.engine, f.engine.Writer());
        S::PadStack stack;
        stack.layerPads.push_back(c.pad());
        EXPECT_TRUE(manager.AddPadStack(stack)) << c.name;
        EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{c.report}) << c.name;
        // The exact text shows that a refused pad leaves no trace, not even an opened LayerPad.
        EXPECT_EQ(f.output(), "<PadStack/>\n") << c.name;
    }
}

// Checks the order of the children: Xform, then Location, the shape, and the pin reference after
// it.
TEST(PadStackManagerTest, APinnedPadWritesItsPinReferenceLast) {
    BoardFixture f;
    // Without this name the pad would be dropped, as happens with U9 in the test above.
    f.engine.AddComponentName("U1");
    CPadStackDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::PadStack stack;
    S::LayerPad* pad = padOn("TOP", S::ShapeReference::Create("ROUND"));
    pad->pinRef.pin = "1";
    pad->pinRef.componentRef = "U1";
    pad->xform.AddRotation(90);
    stack.layerPads.push_back(pad);
    EXPECT_TRUE(manager.AddPadStack(stack));
    const std::string xml = f.output();
    EXPECT_LT(xml.find("<Xform"), xml.find("<Location"));
    EXPECT_LT(xml.find("<StandardPrimitiveRef"), xml.find("<PinRef componentRef=\"U1\" pin=\"1\"/>")) << xml;
}

// With breakOnError the missing hole name is thrown out of AddPadStack(). The PadStack element was
// already open by then, so it has to be closed while the exception passes; otherwise later output
// would land inside it.
TEST(PadStackManagerTest, ABreakingHoleReportLeavesThePadStackClosed) {
    BoardFixture f(true);
    CPadStackDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::PadStack stack;
    stack.net = "N";
    stack.hole = holeAt("", 1, 1);
    EXPECT_THROW(manager.AddPadStack(stack), CPadStackHoleExportErrExcpt);
    EXPECT_EQ(f.output(), "<PadStack net=\"N\"/>\n");
}

// The route element depends on its content: with no layer features the route is reported,
// AddRoute() answers false and nothing is written.
TEST(RouteManagerTest, ARouteStandsOnlyAroundItsLayerFeatures) {
    BoardFixture f;
    StubFlow flow;
    int featuresCalls = 0;
    // The counter makes the first AddRoute() get null and the later ones get the stub: the
    // post-increment yields 0 the first time, then 1 and 2.
    flow.routeFeatures = [&]() -> IPC2581ExportAPI::ILayerFeatureDataFlow* { return featuresCalls++ ? &flow : nullptr; };
    flow.features = [](auto* mgr) { mgr->AddLayerFeature(onLayer("TOP")); };
    flow.sets = [](auto* mgr) {
        S::LayerFeature feature;
        feature.feature = S::ShapeReference::Create("ROUND");
        mgr->AddFeatures(feature);
    };
    CRouteDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    // Run() must come first, as it gives the manager the flow that AddRoute() asks for layer
    // features.
    ASSERT_TRUE(manager.Run(&flow, "pcb"));
    EXPECT_FALSE(manager.AddRoute("GND")); // no layer features: nothing written
    EXPECT_TRUE(manager.AddRoute("GND"));
    EXPECT_TRUE(manager.AddRoute(""));
    EXPECT_EQ(f.handler.descriptions(),
              std::vector<std::string>{"GND - the route has no layer features and is not written"});
    const std::string xml = f.output();
    // Position 0 shows that the refused first route left nothing in front of this one.
    EXPECT_EQ(xml.find("<Route net=\"GND\">\n<LayerFeature layerRef=\"TOP\">"), 0u) << xml;
    // A route with an empty net name is written without a net attribute.
    EXPECT_NE(xml.find("<Route>\n<LayerFeature"), std::string::npos) << xml;
}

// An exception from the client counts as having no layer features: after the two reports about the
// failure comes the same one as for a null flow, and AddRoute() answers false without throwing.
TEST(RouteManagerTest, AFailingFeatureFlowIsReportedTwiceAndClosesNothingItDidNotOpen) {
    BoardFixture f;
    StubFlow flow;
    flow.routeFeatures = []() -> IPC2581ExportAPI::ILayerFeatureDataFlow* { throw std::runtime_error("lost"); };
    CRouteDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    ASSERT_TRUE(manager.Run(&flow, "pcb"));
    // An outer element that exposes a stray end tag. If AddRoute() closed a Route it had not
    // opened, the output could no longer be this one plain Step.
    f.engine.Writer().StartTag("Step");
    EXPECT_FALSE(manager.AddRoute("GND"));
    f.engine.Writer().EndTag("Step");
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"Unexpected dataflow error", "lost",
                                        "GND - the route has no layer features and is not written"}));
    EXPECT_EQ(f.output(), "<Step/>\n");
}

// Mends the same component step by step, so each call gets one check further than the call before.
TEST(ComponentManagerTest, ChecksAndElement) {
    BoardFixture f;
    f.engine.AddPackageName("P1");
    CComponentDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::Component c;
    EXPECT_FALSE(manager.AddComponent(c));
    c.refDes = "U1";
    c.layerRef = "";
    // The layer is empty here as well, but just the package is reported: the package is checked
    // before the layer, and the first failure ends the call.
    c.packageRef = "P2";
    EXPECT_FALSE(manager.AddComponent(c));
    c.packageRef = "P1";
    EXPECT_FALSE(manager.AddComponent(c));
    c.layerRef = "TOP";
    c.part = "74HC00";
    c.mountType = 5;
    c.standoff = 0.2;
    // An attribute without a name is reported and left out, and the component itself is still
    // written.
    S::IPC2581Attribute unnamed;
    c.attributes.push_back(unnamed);
    // This can succeed only because the refused calls before it did not register U1; the next call
    // fails because this one did.
    EXPECT_TRUE(manager.AddComponent(c));
    EXPECT_FALSE(manager.AddComponent(c));
    // The registered name is what a pad's pin reference is checked against, so components have to
    // be added before the pads that name them.
    EXPECT_TRUE(f.engine.IsComponentDefined("U1"));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"Missing RefDes value", "P2 - the package is not defined; Component: U1",
                                        " - the component layer is not defined; Component: U1",
                                        "U1: Missing Attribute name",
                                        "U1: Component with the RefDes is already defined"}));
    EXPECT_EQ(f.output(), "<Component refDes=\"U1\" packageRef=\"P1\" part=\"74HC00\" layerRef=\"TOP\" "
                          "mountType=\"OTHER\" standoff=\"0.200000\">\n<Location x=\"0.0\" y=\"0.0\"/>\n"
                          "</Component>\n");
}

TEST(StackupManagerTest, GroupsAreUniqueAddUpAndAreNotLayers) {
    BoardFixture f;
    CLayerStackUpDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    S::StackUpGroup group;
    group.name = "G1";
    // The single layer below has a thickness of 0.02, so the sum misses the group's 0.05 and
    // raises the warning.
    group.thickness = 0.05;
    auto* layer = S::StackUpLayer::Create();
    layer->layerOrGroupRef = "TOP";
    layer->thickness = 0.02;
    layer->coating = "ENIG";
    // The second coating has no attribute of its own in the output; it goes into the comment.
    layer->coating2 = "OSP";
    group.layers.push_back(layer);
    EXPECT_FALSE(manager.AddStackupGroup(group)); // written, with the thickness warning
    // The first call answered false too, yet its group counts as defined. A false answer here does
    // not mean that the name is still free.
    EXPECT_FALSE(manager.AddStackupGroup(group));
    S::StackUpGroup unnamed;
    EXPECT_FALSE(manager.AddStackupGroup(unnamed));
    // Group names are kept apart from layer names, so a reference to a layer cannot be met by a
    // group.
    EXPECT_FALSE(f.engine.IsLayerDefined("G1"));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"G1 - the thicknesses of the layers do not add up to the group's thickness",
                                        "G1 - group with the name is already defined", "Missing StackUpGroup name"}));
    EXPECT_NE(f.output().find("coating=\"ENIG\" comment=\"OSP\""), std::string::npos);
}

// Whatever geometry the client gives, the element gets a child: a polyline if one is usable,
// otherwise a Location at the origin. AddStackupImpedance() answers true in each case, so rejected
// geometry shows in the reports alone.
TEST(StackupManagerTest, AnImpedanceHoldsOneChild) {
    struct Case {
        const char* name;
        std::function<void(S::StackUpImpedance&)> fill;
        std::vector<std::string> reports;
        const char* child;
    };
    // Builds a simple shape holding one polyline through the given points, with a line width and a
    // round end.
    const auto line = [](std::initializer_list<std::pair<double, double>> points) {
        S::ShapeSimple* shape = S::ShapeSimple::Create();
        S::Polyline* polyline = S::Polyline::Create();
        for (auto [x, y] : points)
            polyline->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
        shape->geometries.push_back(polyline);
        shape->lineDesc.lineWidth = 0.01;
        shape->lineDesc.lineEnd = S::ROUND;
        return shape;
    };
    // Two points are too few for a polyline and three are enough. Of two good polylines the second
    // is reported and not written. An impedance without geometry falls back to the Location with
    // no report at all.
    const Case cases[] = {
        {"empty", [](auto&) {}, {}, "<Location x=\"0.0\" y=\"0.0\"/>"},
        {"circle", [](auto& i) { i.lines.push_back(S::ShapeCircle::Create(1)); }, {"Geometry is not UserPrimitive Simple"},
         "<Location"},
        {"two points", [&](auto& i) { i.lines.push_back(line({{0, 0}, {1, 0}})); }, {"Missing PolyStep geometry"},
         "<Location"},
        {"two polylines",
         [&](auto& i) {
             i.lines.push_back(line({{0, 0}, {1, 0}, {1, 1}}));
             i.lines.push_back(line({{0, 0}, {2, 0}, {2, 2}}));
         },
         {"StackupImpedance holds one geometry; a further Polyline is not written"},
         "<Polyline>\n<PolyBegin x=\"0.0\" y=\"0.0\"/>"},
        {"contour circle", [](auto& i) { i.contours.push_back(S::ShapeCircle::Create(1)); }, {"Unsupported geometry type"},
         "<Location"},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        CLayerStackUpImpedanceDataFlowManagerImpl manager(f.engine, f.engine.Writer());
        S::StackUpImpedance impedance;
        c.fill(impedance);
        EXPECT_TRUE(manager.AddStackupImpedance(impedance)) << c.name;
        EXPECT_EQ(f.handler.descriptions(), c.reports) << c.name;
        const std::string xml = f.output();
        // Matching at position 0 fixes the attributes as well as the first child that follows
        // them.
        EXPECT_EQ(xml.find("<StackupImpedance value=\"0.0\" type=\"NONE\" tolPlus=\"0.0\" tolMinus=\"0.0\" "
                           "introduction=\"\">\n" +
                           std::string(c.child)),
                  0u)
            << c.name << xml;
        // Guards against a fallback Location written once for each rejected shape.
        EXPECT_EQ(xml.find("<Location"), xml.rfind("<Location")) << c.name;
    }
}

// Two layer features on the same layer give two sets. The first holds a plain feature; the second
// starts with an attribute, which must not slip into the set before it.
TEST(LayerFeatureSetTest, SetAttributesOpenTheirOwnSetAndSlotsReportWhatTheyDrop) {
    BoardFixture f;
    StubFlow flow;
    // Counts the calls of the set callback, one for each AddLayerFeature(), so that the first and
    // the second set get different content.
    int call = 0;
    flow.features = [](auto* mgr) {
        mgr->AddLayerFeature(onLayer("TOP"));
        mgr->AddLayerFeature(onLayer("TOP"));
    };
    flow.sets = [&](auto* mgr) {
        if (call++ == 0) {
            S::LayerFeature feature;
            feature.feature = S::ShapeReference::Create("ROUND");
            EXPECT_TRUE(mgr->AddFeatures(feature));
            return;
        }
        S::IPC2581Attribute attribute;
        attribute.name = "note";
        attribute.type = S::IPC2581Attribute::TEXT_ATTRIBUTE;
        attribute.textValue = "second";
        // Comes before any feature of this set, so the attribute itself has to open the Set
        // element.
        EXPECT_TRUE(mgr->WriteSetAttributes(attribute));
        S::Slot slot;
        slot.name = "S1";
        slot.shapes.push_back(S::ShapeCircle::Create(0.1));
        // A false answer here does not mean that the slot is missing. The circle is reported and
        // dropped, and S1 is still written, without a shape.
        EXPECT_FALSE(mgr->AddSlot(slot));
        S::Pad pad;
        // A reference that is not in the dictionary. The pad's location is left at its default, so
        // the report places it at (0, 0).
        pad.feature = S::ShapeReference::Create("MISSING");
        EXPECT_FALSE(mgr->AddPad(pad));
    };
    CLayerFeatureDataFlowManagerImpl manager(f.engine, f.engine.Writer());
    EXPECT_TRUE(manager.Run(&flow, "pcb"));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"S1: Geometry is not UserPrimitive Simple",
                                        "Layer = TOP, Pad pos = (0, 0): Undefined StandardPrimitiveRef:  MISSING"}));
    const std::string xml = f.output();
    // Searches from one character past the first Set, which gives the start of the second; the
    // attribute has to lie behind it.
    const auto secondSet = xml.find("<Set>", xml.find("<Set>") + 1);
    ASSERT_NE(secondSet, std::string::npos) << xml;
    EXPECT_LT(secondSet, xml.find("<Attribute")) << xml;
    // The self-closing element confirms that no part of the refused circle was written. The
    // plating status was never set and comes out as NONPLATED.
    EXPECT_NE(xml.find("<Slot name=\"S1\" platingStatus=\"NONPLATED\" plusTol=\"0.0\" minusTol=\"0.0\"/>"),
              std::string::npos)
        << xml;
}
