// Packaging whole designs read through the netlister's in-memory source: the hierarchy gives
// every instance its own designator and gate, and the results land in the design's targets.

#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/packaging/package_design.h"
#include "capture/packaging/packaging_codes.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"
#include "netlist_fixture.h"
#include "packaging_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::fixture;
using namespace capture::packtest;

// A placed part bound to a package, with its symbol's designator template.
class packagedItem : public memItem {
public:
    const pkgdef* package() const override { return pkg; }
    std::string symbolRefdes() const override { return symref; }
    const pkgdef* pkg = nullptr;
    std::string symref;
};

// A part of the page turned into a packaged one (before anything connects to it).
memItem& packagedPart(memPage& pg, const std::vector<std::string>& pins, const pkgdef* pkg, const std::string& symref,
                      const std::string& component) {
    memItem& base = pg.part(symref, pins);
    auto made = std::make_unique<packagedItem>();
    static_cast<memItem&>(*made) = base;
    made->pkg = pkg;
    made->symref = symref;
    made->attr("COMPONENT", component);
    for (auto& owned : pg.items)
        if (owned.get() == &base) {
            for (auto& listed : pg.partItems)
                if (listed == &base)
                    listed = made.get();
            owned = std::move(made);
            return *owned;
        }
    return base;
}

// "<target>|<name>" -> value of every target attribute of the design.
std::map<std::string, std::string> targetsOf(const schematic& design) {
    std::map<std::string, std::string> out;
    for (const list2pNode* n = design.targets.head; n; n = n->next) {
        const auto* t = static_cast<const targetAttr*>(static_cast<const attribute*>(n->item));
        out[t->targetPath() + "|" + t->name()] = t->value();
    }
    return out;
}

class PackageDesign : public ::testing::Test {
protected:
    void TearDown() override { netlistLog::instance().clear(); }

    std::unique_ptr<pkgdef> quad = makeQuadPackage();
    std::unique_ptr<pkgdef> res = makeSinglePackage();
    void SetUp() override { design.translators = {{"Layout", "SCHEMATIC"}}; } // blocks expand through this view

    memDesign source;
    schematic design;
    translatorDef layout{"Layout"};
};

TEST_F(PackageDesign, EveryInstanceGetsItsOwnDesignatorAndGate) {
    memPage& top = source.addFile("top.sch").addPage();
    top.block("X1", "amp.sch", {});
    top.block("X2", "amp.sch", {});
    memItem& nand = packagedPart(top, {"IN", "VCC"}, quad.get(), "U?", "7400");
    packagedPart(top, {"1", "2"}, res.get(), "R?", "RES");
    top.connect(nand, 1, top.port('g', "VDD"), 0);

    memPage& amp = source.addFile("amp.sch").addPage();
    memItem& n1 = packagedPart(amp, {"IN", "VCC"}, quad.get(), "U?", "7400");
    memItem& n2 = packagedPart(amp, {"IN", "VCC"}, quad.get(), "U?", "7400");
    packagedPart(amp, {"1", "2"}, res.get(), "R?", "RES");
    memItem& vcc = amp.port('g', "VCC");
    amp.connect(n1, 1, vcc, 0);
    amp.connect(n2, 1, vcc, 0);

    // The level increment puts the block's parts at 101 on; the gates of both instances share
    // one device, as their shared pin is on one net, and the root's gate (on VDD) does not.
    const int result = packageFlattened(source.root(), design, 0, layout,
                                        {.refStart = 1, .refPageStartInc = 0, .refSchStartInc = 100});
    EXPECT_TRUE(result == 0 || result == nlcode::warnings) << result;
    const std::map<std::string, std::string> expected = {
        {"1;1:1;1:|PKGREF", "U101"}, {"1;1:1;1:|GATE", "A"}, {"1;1:1;1:|PKGTYPE", "DIP14"},
        {"1;1:1;2:|PKGREF", "U101"}, {"1;1:1;2:|GATE", "B"}, {"1;1:1;2:|PKGTYPE", "DIP14"},
        {"1;2:1;1:|PKGREF", "U101"}, {"1;2:1;1:|GATE", "C"}, {"1;2:1;1:|PKGTYPE", "DIP14"},
        {"1;2:1;2:|PKGREF", "U101"}, {"1;2:1;2:|GATE", "D"}, {"1;2:1;2:|PKGTYPE", "DIP14"},
        {"1;3:|PKGREF", "U1"},       {"1;3:|GATE", "A"},     {"1;3:|PKGTYPE", "DIP14"},
        {"1;1:1;3:|PKGREF", "R101"}, {"1;1:1;3:|PKGTYPE", "AXIAL"},
        {"1;2:1;3:|PKGREF", "R102"}, {"1;2:1;3:|PKGTYPE", "AXIAL"},
        {"1;4:|PKGREF", "R1"},       {"1;4:|PKGTYPE", "AXIAL"},
    };
    EXPECT_EQ(targetsOf(design), expected);
    EXPECT_TRUE(design.stateBits & stateHeaderChanged);

    // Packaging again changes the values in place: one attribute per target and name.
    const int before = design.targets.count();
    packageFlattened(source.root(), design, 0, layout, {});
    EXPECT_EQ(design.targets.count(), before);
    EXPECT_EQ(targetsOf(design).at("1;1:1;1:|PKGREF"), "U1");
}

TEST_F(PackageDesign, ANumberingErrorWritesNothingBack) {
    memPage& top = source.addFile("top.sch").addPage();
    for (int i = 0; i < 5; ++i) {
        memItem& u = packagedPart(top, {"IN"}, quad.get(), "U?", "7400");
        u.attrs.push_back({"PKGREF", "U1", false, false, 0, true}); // a stored designator: kept
    }
    EXPECT_EQ(packageFlattened(source.root(), design, 0, layout, {}), pkcode::duplicateGate);
    EXPECT_EQ(design.targets.count(), 0);
    bool reported = false;
    for (const logRecord& r : design.getMessageLog()->records)
        reported = reported || r.code == pkcode::duplicateGate;
    EXPECT_TRUE(reported);
}

TEST_F(PackageDesign, AFailedFlatteningEndsTheRunBeforeGrouping) {
    memPage& top = source.addFile("top.sch").addPage();
    top.block("X1", "missing.sch", {});
    packagedPart(top, {"1"}, res.get(), "R?", "RES");
    const int result = packageFlattened(source.root(), design, 0, layout, {});
    EXPECT_NE(result, 0);
    EXPECT_NE(result, nlcode::warnings);
    EXPECT_EQ(design.targets.count(), 0);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The write-back finds a design's targets as its own look-up does (a live one of the path and
// kind or name, pending ones first, superseded ones never) and adds the rest, each once.
TEST(PackagingTargets, WritesFindTheLiveTargetOfThePathOrAddOne) {
    schematic design;
    auto* superseded = new targetAttr("1;5:", akPKGREF, "U1");
    superseded->markSuperseded();
    design.targets.append(superseded);
    auto* kept = new targetAttr("1;5:", akGATE, "A");
    design.targets.append(kept);
    auto* pending = new targetAttr("1;6:", "VALUE", "1k");
    design.pendingTargets.append(pending);
    {
        schematicTargets targets(design);
        EXPECT_EQ(targets.setByKind("1;5:", akPKGREF, "U7"), 0);
        EXPECT_EQ(targets.setByKind("1;5:", akPKGREF, "U8"), 0);
        EXPECT_EQ(targets.setByKind("1;5:", akGATE, "B"), 0);
        EXPECT_EQ(targets.setByName("1;6:", "value", "2k"), 0);
        EXPECT_EQ(targets.setByName("1;7:", "VALUE", "3k"), 0);
    }
    std::vector<std::string> lines;
    for (list2pNode* n = design.targets.head; n; n = n->next) {
        auto* t = static_cast<targetAttr*>(static_cast<attribute*>(n->item));
        lines.push_back(t->targetPath() + " " + t->name() + "=" + t->value() + (t->superseded ? " (superseded)" : ""));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1;5: PKGREF=U1 (superseded)", "1;5: GATE=B", "1;5: PKGREF=U8",
                                               "1;7: VALUE=3k"}));
    EXPECT_EQ(std::string(pending->value()), "2k");
    EXPECT_TRUE(design.isModified());
    design.pendingTargets.clear();
    delete pending;
}

} // namespace
} // namespace capture
