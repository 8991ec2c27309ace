/*
 * Checks how flattening packages one part: which stored designator and gate survive each packaging
 * mode, how package type and gate are chosen, and what is reported when attributes are missing or
 * disagree. The fixture binds one item to a two-gate package and collects the messages in its own
 * log; a test sets attributes on the item, then makes the flat part through build or, where the
 * configuration matters, through flattenDesign. Attributes must be set before that step, because
 * the flat part is made from them.
 */
#include "capture/cfg_registry.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/pkgdef.h"
#include "netlist_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

using namespace capture::fixture;

// A part bound to a two-gate package for the packaging runs (kind 0).
class packagedItem : public memItem {
public:
    // Answers from pkg, so the packageDefinition of the base class plays no part for these items.
    const pkgdef* package() const override { return pkg; }
    std::string symbolRefdes() const override { return "U"; }
    const pkgdef* pkg = nullptr;
};

class Packaging : public ::testing::Test {
protected:
    // NAND has gates A and B; pin IN1 is number 1 on A and 4 on B. A failed ASSERT here keeps the
    // test body from running with a half-built package.
    void SetUp() override {
        netlistLog::instance().begin(&log);
        pkg.addGate("NAND");
        ASSERT_EQ(pkg.addPinOutType("DIP14"), 0);
        ASSERT_EQ(pkg.addPin("IN1", "NAND"), 0);
        ASSERT_EQ(pkg.addGateToType("NAND", "B"), 0);
        ASSERT_EQ(pkg.setPinNumbers("IN1", {"1", "4"}, "NAND", "DIP14"), 0);
        pkg.addSharedPin("VCC");
        item.pkg = &pkg;
        item.itemId = 7;
        item.type = 'p';
    }
    void TearDown() override { netlistLog::instance().clear(); }
    std::unique_ptr<flatPart> build(int mode, int& error) {
        flattenContext ctx;
        ctx.kind = 0;
        ctx.packagingMode = mode;
        memDesign d;
        d.addFile("top.sch").addPage();
        return ctx.makeFlatPart(item, 1, "", "", nullptr, d.root(), error, nullptr);
    }
    // Appends without looking for an earlier attribute of that name, so a test that starts over
    // clears item.attrs first.
    void set(const char* name, const char* value, int flags = 0, bool target = false) {
        item.attrs.push_back({name, value, false, false, flags, target});
    }

    messageLog log;
    pkgdef pkg{"QUAD", nullptr, nullptr};
    packagedItem item;
};

// Mode 1 judges designator and gate apart: with 0x40 on PKGREF and 0x20 on GATE, U1 goes and A
// stays. In mode 0 the gate follows the designator: U1 keeps the unmarked A, U? drops it.
TEST_F(Packaging, StoredValuesKeptByMode) {
    struct {
        int mode;
        int refFlags;
        bool refTarget;
        const char* refValue;
        int gateFlags;
        const char* pkgref;
        const char* gate;
    } cases[] = {
        // Mode 0 keeps every designator that holds no '?', however it was set.
        {0, 0x20, false, "U1", 0, "U1", "A"}, // set on the instance
        {0, 0x40, false, "U1", 0, "U1", "A"}, // given by an earlier run and read from the file
        {0, 0x20 | 0x10, false, "U1", 0, "U1", "A"},
        {0, 0, true, "U1", 0, "U1", "A"},  // a target attribute
        {0, 0x20, false, "U?", 0, "", ""}, // never an unnumbered one
        // Mode 1 keeps those set on the instance, and only marked gates.
        {1, 0x20, false, "U1", 0x20, "U1", "A"},
        {1, 0x20, false, "U1", 0, "U1", ""},
        {1, 0x40, false, "U1", 0x20, "", "A"},    // a number an earlier run gave is given again
        {1, 0x20 | 0x10, false, "U1", 0, "", ""}, // the symbol's own
        {1, 0x20, false, "U?", 0, "", ""},
        {2, 0x20, true, "U1", 0x20, "", ""}, // mode 2 keeps none
    };
    for (const auto& c : cases) {
        item.attrs.clear();
        set("REFDES", "U1");
        set("PART", "7400");
        set("PKGREF", c.refValue, c.refFlags, c.refTarget);
        set("GATE", "A", c.gateFlags);
        int error = 0;
        auto p = build(c.mode, error);
        ASSERT_TRUE(p);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(p->attribute("PKGREF").value_or(""), c.pkgref) << c.mode << " " << c.refFlags;
        EXPECT_EQ(p->attribute("GATE").value_or(""), c.gate) << c.mode << " " << c.refFlags;
        EXPECT_EQ(p->attribute("PKGTYPE").value_or(""), "DIP14") << "chosen by the package";
        EXPECT_EQ(p->attribute("GATETYPE").value_or(""), "NAND") << "the package's only gate type";
        EXPECT_EQ(p->attribute("COMPONENT").value_or(""), "7400");
        EXPECT_EQ(p->attribute("SYMREF").value_or(""), "U");
    }
}

// A part without a package type takes the package's type in the class packaging prefers, by
// the configuration's PACKAGE TYPES and PACKAGE CLASS ORDER; without them the first type.
TEST_F(Packaging, TheDefaultPackageTypeFollowsTheConfiguredClassOrder) {
    ASSERT_EQ(pkg.addPinOutType("SO14"), 0);
    ASSERT_EQ(pkg.setPinNumbers("IN1", {"1", "4"}, "NAND", "SO14"), 0);
    set("REFDES", "U?");
    set("PART", "7400");
    set("PKGREF", "U?");
    tsn::test::TempDir dir("capture-package-classes-");
    // The registry is shared by the whole process, so the path of its current file is noted here
    // to load it again after the cases.
    const std::string was = cfgRegistry::global().filePath();
    // In the third row so14 and SO14 name the same type and the earlier pair counts, so SO14 is
    // THT; DIP14 has no class there and loses although it was added first. The empty row falls
    // back to the first type.
    const struct {
        const char* settings;
        const char* chosen;
    } cases[] = {
        {"[PACKAGE TYPES]\nDIP14=THT\nSO14=SMD\n[PACKAGE CLASS ORDER]\nSMD=\nTHT=\n", "SO14"},
        {"[PACKAGE TYPES]\nDIP14=THT\nSO14=SMD\n[PACKAGE CLASS ORDER]\nTHT=\nSMD=\n", "DIP14"},
        {"[PACKAGE TYPES]\nso14=THT\nSO14=SMD\n[PACKAGE CLASS ORDER]\nTHT=\n", "SO14"}, // first pair
        {"", "DIP14"},
    };
    for (const auto& c : cases) {
        const auto file = dir.path() / "NimbCapture.ini";
        tsn::test::writeFile(file, c.settings);
        cfgRegistry::global().load(file.string().c_str(), "Brevane");
        memDesign d;
        d.addFile("top.sch").addPage().partItems.push_back(&item);
        flattenOptions options;
        options.kind = 0;
        options.log = &log;
        flatDesign flat;
        flattenDesign(d.root(), options, flat);
        ASSERT_EQ(flat.parts.size(), 1u) << c.settings;
        EXPECT_EQ(flat.parts.parts.front()->attribute("PKGTYPE").value_or(""), c.chosen) << c.settings;
    }
    if (was.empty())
        cfgRegistry::global().init();
    else
        cfgRegistry::global().load(was.c_str(), "Brevane");
}

// No GATE is given at first: number 4 is the second entry of IN1, so the gate must be B. The
// second run states A beside the same pin number, which belongs to B, and gets gateMismatch.
TEST_F(Packaging, PinAttributesImplyTheGate) {
    set("REFDES", "U1");
    set("COMPONENT", "7400");
    set("pin(IN1)", "4");
    int error = 0;
    auto p = build(0, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(p->attribute("GATE").value_or(""), "B");

    item.attrs.clear();
    set("REFDES", "U1");
    set("COMPONENT", "7400");
    set("GATE", "A", 0x20);
    set("pin(IN1)", "4");
    p = build(0, error);
    EXPECT_EQ(error, nlcode::gateMismatch);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().code, nlcode::gateMismatch);
}

TEST_F(Packaging, APartWithoutPartOrComponentIsNoname) {
    set("REFDES", "U3");
    int error = 0;
    auto p = build(0, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->attribute("COMPONENT").value_or(""), "noname");
    // Exactly one record: the missing name is reported as a warning and the part is still made,
    // with noname standing in.
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "No PART or COMPONENT attribute  U3");
    EXPECT_TRUE(log.records[0].warning);
}

TEST_F(Packaging, SharedPinsBecomeAttributes) {
    set("REFDES", "U1");
    set("PART", "7400");
    int error = 0;
    auto p = build(0, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->addSharedPins(), 0);
    bool found = false;
    // The pin must turn up in extraAttrs under the name shared(VCC); its value is not looked at.
    for (const flatAttr& a : p->extraAttrs)
        found = found || a.name == "shared(VCC)";
    EXPECT_TRUE(found);
}

} // namespace
} // namespace capture
