// The sections of a document as a client meets them: layers, step attributes, datum and
// profile, the CAD header, and client failures inside a step.

#include "export_run.h"

#include <gtest/gtest.h>

using namespace ipc2581_test;

namespace {

struct SectionRun {
    ExportResult result;
    RecordingHandler handler;
    std::string xml() const { return result.file.value_or(""); }
    bool has(const std::string& fragment) const { return xml().find(fragment) != std::string::npos; }
};

SectionRun run(TestBoardOptions options) {
    tsn::test::TempDir dir;
    SectionRun r;
    TestBoard board(std::move(options));
    r.result = exportBoard(board, r.handler, dir / "board.xml", board.contentInfo());
    return r;
}

S::Layer layerNamed(const std::string& name) {
    S::Layer layer;
    layer.name = name;
    layer.layerFunction = 9;
    return layer;
}

} // namespace

TEST(SectionsTest, LayersAreCheckedRegisteredAndWrittenOnce) {
    S::Layer span = layerNamed("L9");
    span.context = 12;
    span.span.toLayer = "BOTTOM";
    span.drillTools.push_back(nullptr);
    TestBoardOptions options;
    options.extraLayers = {span, layerNamed("TOP"), layerNamed("")};
    SectionRun r = run(options);
    EXPECT_TRUE(r.result.answer);
    EXPECT_EQ(r.handler.descriptions(),
              (std::vector<std::string>{"Unexpected layer definition (the layerRef is not defined in Content): L9",
                                        "TOP - the layer is already defined", "Missing Name"}));
    EXPECT_TRUE(r.has("<Layer name=\"L9\" layerFunction=\"DOCUMENT\" side=\"NONE\" polarity=\"POSITIVE\">\n"
                      "<Span toLayer=\"BOTTOM\"/>\n</Layer>\n"));
    EXPECT_EQ(r.xml().find("context="), std::string::npos);
    EXPECT_EQ(r.xml().find("<Layer name=\"TOP\""), r.xml().rfind("<Layer name=\"TOP\""));
}

TEST(SectionsTest, StepAttributesDatumAndProfile) {
    S::IPC2581Attribute named;
    named.name = "pitch";
    named.type = 2;
    named.doubleValue = 0.05;
    S::IPC2581Attribute nameless;
    nameless.type = 1;
    TestBoardOptions options;
    options.stepAttributes = {nameless, named};
    options.datumAnswer = false;
    options.cutoutRadius = 0;
    SectionRun r = run(options);
    EXPECT_TRUE(r.result.answer);
    EXPECT_TRUE(r.has("<Step name=\"pcbdesign\">\n<DoubleAttribute name=\"pitch\" value=\"0.050000\"/>\n"
                      "<Datum x=\"0.0\" y=\"0.0\"/>\n<Profile>"));
    EXPECT_FALSE(r.has("<Cutout>"));
    ASSERT_EQ(r.handler.reports.size(), 2u);
    EXPECT_EQ(r.handler.reports[0].description, "pcbdesign Missing Attribute name");
    EXPECT_EQ(r.handler.reports[0].category, "Step export errors");
    EXPECT_EQ(r.handler.reports[1].description, "pcbdesign: Invalid Circle diameter: Radius = 0");
    EXPECT_EQ(r.handler.reports[1].category, "Step Profile export errors");
}

TEST(SectionsTest, AProfileWithoutOutlineIsReportedAndTheStepGoesOn) {
    SectionRun r = run({.profileOutline = false});
    EXPECT_TRUE(r.handler.received("pcbdesign: Missing geometry"));
    EXPECT_FALSE(r.has("<Profile>"));
    EXPECT_TRUE(r.has("<LayerFeature layerRef=\"TOP\">"));

    SectionRun refused = run({.profileAnswer = false});
    EXPECT_FALSE(refused.result.answer);
    EXPECT_TRUE(refused.has("<Datum x=\"0.500000\" y=\"0.250000\"/>\n</Step>"));
}

TEST(SectionsTest, AClientFailureInsideAStepIsReportedTwiceAndEndsTheExport) {
    SectionRun r = run({.faultAt = "GetPackageDataFlow", .fault = Fault::ThrowStd});
    EXPECT_FALSE(r.result.answer);
    ASSERT_EQ(r.handler.reports.size(), 2u);
    EXPECT_EQ(r.handler.reports[0].description, "pcbdesign: Unexpected dataflow error");
    EXPECT_EQ(r.handler.reports[0].category, "Package export errors");
    EXPECT_EQ(r.handler.reports[1].description, "Step export failure - disk");
    EXPECT_EQ(r.handler.reports[1].category, "Step export errors");
    EXPECT_TRUE(r.has("</Profile>\n</Step>\n</CadData>\n</Ecad>\n</IPC-2581>"));
}

TEST(SectionsTest, CadHeaderUnitsSurfaceFinishAndStackup) {
    SectionRun odd = run({.units = 5});
    EXPECT_TRUE(odd.has("<CadHeader units=\"\">"));

    SectionRun finish = run({.finishLayer = "L7"});
    EXPECT_TRUE(finish.handler.received(" - the layer is not defined L7"));
    EXPECT_TRUE(finish.has("<CadHeader units=\"INCH\"/>\n<CadData>"));

    SectionRun noStackup = run({.stackup = false});
    EXPECT_FALSE(noStackup.has("<Stackup"));
    EXPECT_TRUE(noStackup.has("</Layer>\n<Step name=\"pcbdesign\">"));

    SectionRun noLayers = run({.layers = false});
    EXPECT_TRUE(noLayers.handler.received("Missing layers data"));
    EXPECT_TRUE(noLayers.has("<CadData>\n<Step name=\"pcbdesign\">"));
}

TEST(SectionsTest, TheAttributeManagerNamesItsStep) {
    tsn::test::TempDir dir;
    TestBoard board;
    RecordingHandler handler;
    exportBoard(board, handler, dir / "b.xml", board.contentInfo());
    EXPECT_EQ(board.options().attributeContext, "pcbdesign");
}
