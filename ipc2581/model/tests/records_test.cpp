// Defaults and Clear of the document and CAD records, and the texts of their codes.

#include "ipc2581/cad_records.h"
#include "ipc2581/enum_texts.h"

#include <gtest/gtest.h>

using namespace IPC2581Structures;

TEST(RecordsTest, ClearBringsBackTheDefaults) {
    Enterprise e;
    // Any value other than the default will do here: the default is 1, not 0, so a Clear that
    // merely zeroed the field would fail.
    e.codeType = 2;
    e.Clear();
    EXPECT_EQ(e.codeType, 1);
    EXPECT_EQ(EnterpriseCodeTypeText(e.codeType), "DUNS");

    AvlItem item;
    item.header.name = "AVL";
    item.OEMDesignNumber = "X";
    // The flag decides whether the header goes as well: false empties the item's own fields and
    // keeps the header, true empties both.
    item.Clear(false);
    EXPECT_EQ(item.header.name, "AVL");
    EXPECT_TRUE(item.OEMDesignNumber.empty());
    item.Clear(true);
    EXPECT_TRUE(item.header.name.empty());

    Layer layer;
    layer.layerDesc = "D";
    layer.name = "TOP";
    layer.drillTools.push_back(DrillTool::Create());
    // Here the flag guards layerDesc; the name and the drill tools go either way.
    layer.Clear(false);
    EXPECT_EQ(layer.layerDesc, "D");
    EXPECT_TRUE(layer.name.empty());
    EXPECT_TRUE(layer.drillTools.empty());
    layer.Clear(true);
    EXPECT_TRUE(layer.layerDesc.empty());

    EXPECT_EQ(Hole().diameter, 0);
    EXPECT_EQ(Text().fontRef, "STANDARD");
    EXPECT_EQ(IPC2581Attribute().type, 0);

    DfxMeasurement m;
    m.value = 3;
    // The circle has no name, so the list owns it and Clear has to delete it, not just drop the
    // pointer.
    m.shapes.push_back(ShapeCircle::Create(1));
    m.Clear();
    EXPECT_EQ(m.value, 0);
    EXPECT_TRUE(m.shapes.empty());
}

// Codes without a text of their own do not share one fallback: category 30 gives an empty text,
// package type 49 gives OTHER and drill tool type 0 gives UNDEFINED. Neighbouring codes such as
// 35, 36 and 37 are listed together because a table shifted by one entry would then fail.
TEST(RecordsTest, CodeTexts) {
    const struct {
        // Holding strings makes the comparison one of text, not of pointers.
        std::string actual, expected;
    } cases[] = {
        {FunctionModeText(0), "FULL"},          {FunctionModeText(1), "FULL"},
        {FunctionModeText(3), "FABRICATION"},   {RoleFunctionText(9), "BILLTO"},
        {RoleFunctionText(0), "OTHER"},         {CertificationStatusText(0), "SELFTEST"},
        {CertificationCategoryText(7), "BOARDFABRICATION"}, {CertificationCategoryText(30), ""},
        {PackageTypeText(35), "SOJ"},           {PackageTypeText(36), "SOPIC"},
        {PackageTypeText(37), "SOT143"},        {PackageTypeText(48), "TRIMPOT_TH"},
        {PackageTypeText(49), "OTHER"},         {LayerFunctionText(0), "OTHER"},
        {LayerFunctionText(39), "COMPONENT_BOTTOM"}, {LayerSideText(7), "NONE"},
        {LayerContextText(12), "UNDEFINED"},    {BitUnitText(1), "INCHFRACTION"},
        {BitUnitText(4), "MILLIMETER"},         {DrillToolTypeText(0), "UNDEFINED"},
        {MarkingUsageText(9), ""},              {PlatingStatusText(3), "VIA"},
        {PlatingStatusText(2), "NONPLATED"},    {LineEndName(7), ""},
        {UnitsName(5), ""},                     {PinMountTypeText(1), "SURFACE_MOUNT_PIN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}
