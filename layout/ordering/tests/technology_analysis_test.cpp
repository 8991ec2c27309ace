/*
 * Covers the ordering wizard from its rules up to its page flow. The first tests feed design
 * figures and a table-backed preset to AnalyzeDesignTechnology and look at single rows. The next
 * ones drive the technology page, which picks presets by name and combines the analysis with
 * quantity and lead time. The last ones walk the whole wizard through a rig that counts design
 * checks and can make them find errors or abort.
 */
#include "pcb/ordering/ordering_wizard.h"
#include "pcb/ordering/technology_analysis.h"
#include "pcb/ordering/technology_page.h"

#include "wizard_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::ordering;
using namespace ordering_test;

// Returns the first row with the label. An unknown label yields a static failing row, so the
// reference stays valid and the caller's expectations report the problem without a crash.
const AnalysisRow& row(const std::vector<AnalysisRow>& rows, const std::string& label) {
    for (const AnalysisRow& r : rows)
        if (r.label == label)
            return r;
    static AnalysisRow none{"missing", "", false, ""};
    return none;
}

TEST(TechnologyAnalysis, EachRowFollowsItsRule) {
    struct Case {
        const char* id;
        // Each case starts from a board that passes and changes just what its rule looks at, in
        // the design, the preset or both.
        std::function<void(DesignFigures&, FakePreset&)> change;
        const char* label;
        bool pass;
        const char* description;
        const char* value;
    };
    // Limits come from standardValues in mils and are shown in inches: 6 becomes 0.0060. In the
    // metric case the same limit is 0.1524 mm, shown as 0.152, and the spacing of 0.004 inch is
    // shown as 0.102.
    const Case cases[] = {
        {"plain board passes", [](DesignFigures&, FakePreset&) {}, "Min Trace Width", true, "", "0.0100 in"},
        {"too many layers", [](DesignFigures& d, FakePreset&) { d.copperLayers = 4; }, "Copper Layer Count", false,
         "Value exceeds 2 layers", "4"},
        {"narrow track", [](DesignFigures& d, FakePreset&) { d.minTraceWidth = 0.004; }, "Min Trace Width", false,
         "Value is less than 0.0060 inches", "0.0040 in"},
        {"no nets pass with the default width",
         [](DesignFigures& d, FakePreset&) {
             // Without nets the measured 0.001 must be ignored; judged on it, the row would fail
             // against 0.006. The default width of 0.012 is used and shown instead.
             d.hasNets = false;
             d.minTraceWidth = 0.001;
             d.defaultNetWidth = 0.012;
         },
         "Min Trace Width", true, "", "0.0120 in"},
        {"spacing not measured shows nothing", [](DesignFigures& d, FakePreset&) { d.spacingMeasured = false; },
         "Min Trace Spacing", true, "", ""},
        {"metric messages", [](DesignFigures& d, FakePreset&) { d.metric = true, d.minSpacing = 0.004; },
         "Min Trace Spacing", false, "Value is less than 0.152 millimeters", "0.102 mm"},
        {"empty drill table shows the limit",
         [](DesignFigures& d, FakePreset&) { d.drillTableEmpty = true, d.minHole = 0.001; }, "Min Hole Size", true,
         "", "0.0100 in"},
        {"area at the maximum up to 1e-12 passes",
         [](DesignFigures& d, FakePreset&) { d.boardArea = 200.0 + 1e-13; }, "Board Sq Area", true, "",
         "200.0000 in"},
        {"area over the maximum names it", [](DesignFigures& d, FakePreset&) { d.boardArea = 201; },
         "Board Sq Area", false, "Value exceeds 200.0000 inches", "201.0000 in"},
        {"narrow board names the minimum", [](DesignFigures& d, FakePreset&) { d.xExtent = 0.5; }, "X Dimension",
         false, "Value exceeds 1.0000 inches", "0.5000 in"},
        {"bottom smd against top only", [](DesignFigures& d, FakePreset& p) { d.smdSides = "Bottom", p.values()["SMD"] = "Top"; }, "SMDs", false,
         "SMDs check failed", "Bottom"},
        {"unused mask side gets a note", [](DesignFigures& d, FakePreset&) { d.maskSides = "Bottom"; },
         "Solder Mask Top", true, "This solder mask is not used", "Bottom"},
        {"bottom legend refused", [](DesignFigures& d, FakePreset&) { d.legendSides = "Two Sides"; },
         "Silkscreen Bottom", false, "Silkscreen check failed", "Two Sides"},
        {"blind vias against through only",
         [](DesignFigures& d, FakePreset&) { d.viaTechnology = "Through Holes,Blind/Buried Vias"; },
         "Via Technology", false, "Via technology check failed", "Through Holes,Blind/Buried Vias"},
        {"every via kind against through bbv micro",
         [](DesignFigures& d, FakePreset& p) {
             // Design and preset name the via kinds differently: "Blind/Buried Vias" has to match
             // "BBV", and "Microvias" has to match "Micro Vias".
             d.viaTechnology = "Through Holes,Blind/Buried Vias,Microvias";
             p.values()["Via Technology"] = "Through, BBV, Micro Vias";
         },
         "Via Technology", true, "", "Through Holes,Blind/Buried Vias,Microvias"},
        {"too many tools", [](DesignFigures& d, FakePreset&) { d.drillSizeCount = 21; },
         "Number of Drill Sizes (tools)", false, "Value exceeds 20 drill tools", "21"},
        {"no limit on tools",
         [](DesignFigures& d, FakePreset& p) {
             d.drillSizeCount = 900;
             // This text replaces the usual limit of 20, so 900 sizes pass.
             p.values()["Number of Drill Sizes (tools)"] = "No Limit";
         },
         "Number of Drill Sizes (tools)", true, "", "900"},
        {"cut-outs refused", [](DesignFigures& d, FakePreset&) { d.cutouts = true; },
         "Internal Slots and Cut Outs Allowed", false, "Internal cutouts are not allowed", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Design and preset are built afresh for each case, so one case's change cannot reach the
        // next.
        DesignFigures d = plainBoard();
        FakePreset preset(standardValues(2), nimbconfig::UnitsMils);
        c.change(d, preset);
        std::vector<AnalysisRow> rows;
        TechnologyAnalysisResult result;
        const int all = AnalyzeDesignTechnology(preset, rows, d, result);
        // A fatal check, because the row lookups after it make sense only on a full table.
        ASSERT_EQ(rows.size(), 15u);
        const AnalysisRow& r = row(rows, c.label);
        EXPECT_EQ(r.pass, c.pass);
        EXPECT_EQ(r.description, c.description);
        EXPECT_EQ(r.value, c.value);
        bool every = true;
        for (const AnalysisRow& x : rows)
            every = every && x.pass;
        // The return value must be 1 exactly when no row fails; the technology page compares it
        // with 1.
        EXPECT_EQ(all, every ? 1 : 0);
        // The result repeats the design's own cut-out figure, whether or not the preset allows
        // cut-outs.
        EXPECT_EQ(result.cutouts, d.cutouts ? 1 : 0);
    }
}

TEST(TechnologyAnalysis, PresetUnitsConvertToInches) {
    const double inchesPerMm = 1 / 25.4;
    DesignFigures d = plainBoard();
    d.minTraceWidth = 0.15 * inchesPerMm; // just under 0.152 mm
    // The three texts are one width in different units: 0.152 mm is 152 microns or 0.0152 cm.
    for (auto [units, width] : {std::pair{nimbconfig::UnitsMillimeters, "0.152"}, {nimbconfig::UnitsMicrons, "152"},
                                {nimbconfig::UnitsCentimeters, "0.0152"}}) {
        auto values = standardValues(2);
        values["Min Trace Width"] = width;
        // The remaining limits were written as mils and would mean something else in these units,
        // so they are removed and the trace width is tested alone.
        values.erase("Minimum Board Sq Area"), values.erase("Maximum Board Sq Area");
        values.erase("Minimum X Dimension"), values.erase("Maximum X Dimension");
        values.erase("Minimum Y Dimension"), values.erase("Maximum Y Dimension");
        values.erase("Min Trace Spacing"), values.erase("Min Hole Size");
        FakePreset preset(values, units);
        std::vector<AnalysisRow> rows;
        TechnologyAnalysisResult result;
        AnalyzeDesignTechnology(preset, rows, d, result);
        EXPECT_FALSE(row(rows, "Min Trace Width").pass) << units;
        d.minTraceWidth = 0.153 * inchesPerMm;
        // The same vector is passed again. The lookup returns the first match, so this passes only
        // if the analysis replaces the old rows and does not append to them.
        AnalyzeDesignTechnology(preset, rows, d, result);
        EXPECT_TRUE(row(rows, "Min Trace Width").pass) << units;
        // The design is shared by all the units, so the failing width is put back for the next
        // one.
        d.minTraceWidth = 0.15 * inchesPerMm;
    }
}

TEST(TechnologyPage, OffersTheSmallestStandardThatHoldsTheLayers) {
    Presets presets;
    // Five layers skip S4 and take S6, the first preset that holds them. Ten exceed every
    // standard, which leaves full feature as the single entry.
    for (auto [layers, offered] : {std::pair{2, "S2"}, {4, "S4"}, {5, "S6"}, {10, "FF"}}) {
        SCOPED_TRACE(layers);
        CPCBOrderingWizard_TechnologyPage page({"S2", "S4", "S6", "FF"}, presets.lookup());
        DesignFigures d = plainBoard();
        d.copperLayers = layers;
        ASSERT_TRUE(page.OnInitDialog(d));
        EXPECT_EQ(page.selectedName(), offered);
        EXPECT_EQ(page.offered().size(), layers > 6 ? 1u : 2u);
        EXPECT_EQ(page.offered().back().text, "Full Feature Technology");
    }
    // S2 would hold this two-layer board, yet the unknown second name still makes the page refuse
    // to start, and Next stays disabled.
    CPCBOrderingWizard_TechnologyPage missing({"S2", "nothing", "S6", "FF"}, presets.lookup());
    EXPECT_FALSE(missing.OnInitDialog(plainBoard()));
    EXPECT_FALSE(missing.nextEnabled());
}

TEST(TechnologyPage, QuantityAndLeadTimeDecideNext) {
    Presets presets;
    CPCBOrderingWizard_TechnologyPage page({"S2", "S4", "S6", "FF"}, presets.lookup());
    ASSERT_TRUE(page.OnInitDialog(plainBoard()));
    // The quantity the page starts with is already below the minimum of 5, so the user has to
    // enter one.
    EXPECT_EQ(page.quantityVerdict(), "Value is less than minimum quantity of 5 items");
    EXPECT_FALSE(page.nextEnabled());
    EXPECT_TRUE(page.resultsInRed());
    // A value of 500 passes because the preset's maximum is "None".
    page.setQuantityText("500");
    EXPECT_EQ(page.quantityVerdict(), "") << "no maximum";
    EXPECT_TRUE(page.nextEnabled());
    EXPECT_EQ(page.resultsText(), "Design complies with the manufacturer's requirements. OK to proceed.");
    // Clearing the field is not the same as typing 0: it is stored as -1, which fails the minimum.
    page.setQuantityText("");
    EXPECT_EQ(page.quantity(), -1);
    EXPECT_FALSE(page.nextEnabled());
    page.setQuantityText("10");
    // Item 1 is full feature. Its minimum lead time is 10 days, so 1 day is too short; 30 days
    // then exceeds its maximum of 21.
    page.selectOffered(1);
    page.setLeadTime(1);
    EXPECT_EQ(page.leadTimeVerdict(), "Value is less than minimum lead time of 10 days");
    EXPECT_FALSE(page.nextEnabled());
    page.setLeadTime(30);
    EXPECT_EQ(page.leadTimeVerdict(), "Value exceeds maximum lead time of 21 days");
}

TEST(TechnologyPage, AdvancedViasAskBeforeGoingOn) {
    Presets presets;
    DesignFigures d = plainBoard();
    // The text is what the via rule compares with the preset, and the flag marks the design as
    // needing a quotation. The test sets both so that they agree.
    d.viaTechnology = "Through Holes,Blind/Buried Vias";
    d.advancedVias = true;
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        CPCBOrderingWizard_TechnologyPage page({"S2", "S4", "S6", "FF"}, presets.lookup());
        ASSERT_TRUE(page.OnInitDialog(d));
        page.setQuantityText("10");
        EXPECT_FALSE(page.passed()) << "the standard preset refuses blind vias";
        std::string asked;
        bool close = false;
        // The callback notes the question and gives the scripted answer. The return value says
        // whether to move on, while close says whether the wizard should end; here the two must be
        // opposites.
        const bool go = page.CanGoNext(
            [&](const std::string& q) {
                asked = q;
                return yes;
            },
            close);
        EXPECT_NE(asked.find("pricing quotation(RFQ)?"), std::string::npos);
        EXPECT_EQ(go, yes);
        EXPECT_EQ(close, !yes);
        if (yes) {
            // Agreeing also switches the order from the standard preset to full feature, the
            // technology the quotation is for.
            EXPECT_EQ(page.selectedName(), "FF");
            EXPECT_TRUE(page.orderFullFeature());
        } else {
            EXPECT_FALSE(page.nextEnabled());
        }
    }
}

TEST(TechnologyPage, TheStandardSpecificationsListThePresetsPropertiesInTheDesignsUnits) {
    // The thickness of 62 mils is 0.0620 inch, or 1.5748 mm, shown with three decimals as 1.575.
    FakePreset preset({{"Material", "FR-4"}, {"Min Finished Thickness", "62"}, {"Controlled Impedance", "No"}},
                      nimbconfig::UnitsMils);
    for (const auto& [metric, thickness] : {std::pair{false, "0.0620 in"}, {true, "1.575 mm"}}) {
        const std::vector<TechSpecRow> rows = StandardTechSpecRows(&preset, metric);
        // The list has a fixed length: all 13 properties appear although this preset defines
        // three.
        ASSERT_EQ(rows.size(), 13u);
        EXPECT_EQ(rows[0].property, "Material");
        EXPECT_EQ(rows[0].value, "FR-4");
        EXPECT_EQ(rows[1].property, "Min Finished Thickness");
        EXPECT_EQ(rows[1].value, thickness);
        EXPECT_EQ(rows[2].value, "") << "a property the preset lacks is empty";
        EXPECT_EQ(rows[9].property, "Controlled Impeadance");
        EXPECT_EQ(rows[9].value, "No");
        EXPECT_EQ(rows[12].property, "UL Certification");
    }
    // A null preset gives no rows at all, unlike a preset that merely lacks properties.
    EXPECT_TRUE(StandardTechSpecRows(nullptr, false).empty());

    // Offered while a standard technology is selected, not for the full-feature one.
    Presets presets;
    CPCBOrderingWizard_TechnologyPage page({"S2", "S4", "S6", "FF"}, presets.lookup());
    ASSERT_TRUE(page.OnInitDialog(plainBoard()));
    EXPECT_TRUE(page.standardSpecsOffered());
    EXPECT_EQ(page.standardSpecRows().size(), 13u);
    // Full feature is the last offered entry, whether or not a standard precedes it.
    page.selectOffered(page.offered().size() - 1);
    EXPECT_FALSE(page.standardSpecsOffered());
}

TEST(FormatDesignValue, InchesAndMillimetres) {
    // The flags are, in order: value is an area, metric, and long unit names. Inches get four
    // decimals and millimetres three, so 0.008 inch (0.2032 mm) is shown as 0.203. One square inch
    // becomes 645.160.
    EXPECT_EQ(FormatDesignValue(false, 0.008, false, false), "0.0080 in");
    EXPECT_EQ(FormatDesignValue(false, 0.008, true, false), "0.203 mm");
    EXPECT_EQ(FormatDesignValue(false, 0.008, false, true), "0.0080 inches");
    EXPECT_EQ(FormatDesignValue(true, 1.0, true, true), "645.160 millimeters");
}

TEST(OrderingWizard, PagesGateNextAndTheFirstScanRunsOnce) {
    WizardRig rig;
    CPCBOrderingWizardDlg wizard(rig.env());
    // The wizard registers itself while it exists, so code elsewhere can find the running one.
    EXPECT_EQ(CPCBOrderingWizardDlg::current(), &wizard);
    wizard.OnInitDialog();
    // Next stays disabled on the first page until the user accepts.
    EXPECT_FALSE(wizard.nextEnabled());
    EXPECT_FALSE(wizard.prevEnabled());
    wizard.setAccepted(true);
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.page(), WizardPage::Drc);
    // Entering the check page for the first time starts the scan without a separate call.
    EXPECT_EQ(rig.checks, 1);
    EXPECT_TRUE(wizard.nextEnabled());
    EXPECT_EQ(wizard.drcResultText(), "No DRC Errors Detected!");
    // New settings make the old result stale, so Next closes until a rescan. Going back and
    // forward must not get round that, which the next steps test.
    wizard.changeDrcSettings();
    EXPECT_EQ(wizard.drcResultText(), "DRC checks modified, rescan required!");
    EXPECT_FALSE(wizard.nextEnabled());
    ASSERT_TRUE(wizard.back());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(rig.checks, 1) << "re-entering does not rescan";
    EXPECT_FALSE(wizard.nextEnabled());
    wizard.rescan();
    EXPECT_TRUE(wizard.nextEnabled());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.page(), WizardPage::Technology);
    EXPECT_FALSE(wizard.nextEnabled()) << "quantity 1 is below the minimum";
    wizard.technology().setQuantityText("10");
    // The quantity was set on the page object directly, so the wizard has to be told before its
    // own Next state follows.
    wizard.technologyChanged();
    ASSERT_TRUE(wizard.next());
    EXPECT_TRUE(wizard.finishShown());
    // Extraction belongs to entering the last page, so each entry repeats it and picks up changes
    // made on earlier pages.
    EXPECT_EQ(wizard.extractions(), 1);
    EXPECT_EQ(wizard.progressPercent(), 50);
    ASSERT_TRUE(wizard.back());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.extractions(), 2) << "coming back extracts again";
}

TEST(OrderingWizard, ErrorsAndAbortsKeepTheWizardOnTheCheck) {
    WizardRig rig;
    rig.markers = 2;
    {
        // The inner block ends this wizard before the check on current(), which must then be null,
        // and before the second wizard is created.
        CPCBOrderingWizardDlg wizard(rig.env());
        wizard.OnInitDialog();
        wizard.setAccepted(true);
        wizard.next();
        EXPECT_EQ(wizard.drcResultText(), "Errors Detected!");
        EXPECT_TRUE(wizard.drcButtonsEnabled());
        EXPECT_FALSE(wizard.next());
        // Opening the errors pane ends the wizard as cancelled and names marker 0 as the one to
        // show. A plain cancel, tested at the end, leaves -1.
        wizard.openErrorsPane();
        EXPECT_EQ(wizard.result(), WizardResult::Cancel);
        EXPECT_EQ(wizard.errorsPaneMarker(), 0);
    }
    EXPECT_EQ(CPCBOrderingWizardDlg::current(), nullptr);
    rig.markers = 0;
    // With no markers but an aborted scan, a missing error must not be taken for a pass.
    rig.abortScan = true;
    CPCBOrderingWizardDlg wizard(rig.env());
    wizard.OnInitDialog();
    wizard.setAccepted(true);
    wizard.next();
    EXPECT_FALSE(wizard.nextEnabled()) << "an aborted scan never clears the design";
    EXPECT_EQ(wizard.drcResultText(), "DRC aborted, rescan required!");
    // Escape during a rescan: the check stops at the next step and says so; the next whole scan
    // clears the design.
    rig.abortScan = false;
    int asked = 0;
    std::vector<int> shown;
    // Answers yes on the fifth call alone. The counter is not reset, so the later rescan continues
    // from 6 and runs to the end.
    wizard.abortRequested = [&] { return ++asked == 5; };
    wizard.onDrcProgress = [&](int percent) { shown.push_back(percent); };
    wizard.rescan();
    EXPECT_EQ(asked, 5);
    // Progress is reported as often as the abort question is asked, including the step at which
    // the scan stops.
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_TRUE(wizard.drcAborted());
    EXPECT_LT(wizard.drcProgress(), 100);
    EXPECT_EQ(wizard.drcResultText(), "DRC aborted, rescan required!");
    EXPECT_FALSE(wizard.nextEnabled());
    // A complete scan must clear the aborted state and bring progress to 100, or Next would stay
    // disabled.
    wizard.rescan();
    EXPECT_FALSE(wizard.drcAborted());
    EXPECT_EQ(wizard.drcProgress(), 100);
    EXPECT_EQ(wizard.drcResultText(), "No DRC Errors Detected!");
    EXPECT_TRUE(wizard.nextEnabled());
    EXPECT_EQ(wizard.result(), WizardResult::Running) << "Escape stopped the check, not the wizard";
    wizard.OnCancel();
    EXPECT_EQ(wizard.errorsPaneMarker(), -1);
}

TEST(OrderingWizard, WithoutADesignNothingIsOrdered) {
    WizardRig rig;
    OrderingEnvironment env = rig.env();
    env.haveDesign = false;
    // The environment is moved into the wizard, so env must not be used after this point.
    CPCBOrderingWizardDlg wizard(std::move(env));
    wizard.OnInitDialog();
    wizard.setAccepted(true);
    wizard.next();
    // Without a design, entering the check page does not run the check, and Next stays disabled.
    EXPECT_EQ(rig.checks, 0);
    EXPECT_FALSE(wizard.nextEnabled());
    // OK still closes the wizard with its normal result, but no order is created and no quotation
    // page is opened.
    wizard.OnOK();
    EXPECT_EQ(wizard.result(), WizardResult::Ok);
    EXPECT_TRUE(rig.browsed.empty());
    EXPECT_EQ(wizard.lastOrder(), nullptr);
}

} // namespace
