// Packaging runs over lists of flat parts: which designator and gate every part ends with, what
// is reported, what the run answers, and what is written back.

#include "capture/netlist/netlist_log.h"
#include "capture/packaging/packaging_codes.h"
#include "packaging_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::packtest;

// The designator and gate a part ends with: its new values, else the ones it kept.
std::string outcome(const flatPart& p) {
    // A new value wins over the slot's. A part left without a gate shows as "U1" instead of
    // "U1:A", so a test can tell that no gate was assigned.
    std::string refdes = packagingEntry(p, "pkgref").value_or(slotValue(p, pkslot::pkgref));
    std::string gate = packagingEntry(p, "gate").value_or(slotValue(p, pkslot::gate));
    return gate.empty() ? refdes : refdes + ":" + gate;
}

class PackagingRun : public ::testing::Test {
protected:
    // The log instance outlives a single test but is given a pointer to this fixture's log, so
    // TearDown must detach it before the member is destroyed.
    void SetUp() override { netlistLog::instance().begin(&log); }
    void TearDown() override { netlistLog::instance().clear(); }

    std::vector<std::string> run(int mode, const packagingSettings& settings = {}) {
        // The answer goes to the member result, and the outcomes come back in list order, whatever
        // order the parts were numbered in.
        result = packageFlatParts(parts.list, mode, settings);
        std::vector<std::string> out;
        for (const auto& p : parts.list.parts)
            out.push_back(outcome(*p));
        return out;
    }

    messageLog log;
    partListBuilder parts;
    // Starts at -1 so that a test which forgot to run cannot pass a check for 0.
    int result = -1;
    std::unique_ptr<pkgdef> quad = makeQuadPackage();
    std::unique_ptr<pkgdef> single = makeSinglePackage();
    std::unique_ptr<pkgdef> mixed = makeMixedPackage();
};

using strings = std::vector<std::string>;

// U3 is reserved before the blanks are numbered: they get U1 and U2, then skip to U4, although the
// kept part is second in the list.
TEST_F(PackagingRun, KeptDesignatorsAndNewNumbers) {
    for (const char* ref : {"", "U3", "", ""})
        parts.add({.refdes = "U?", .pkgref = ref, .package = single.get(), .component = "R"});
    EXPECT_EQ(run(0), (strings{"U1", "U3", "U2", "U4"}));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(packagingEntry(*parts.list.parts[1], "pkgref")) << "a kept designator is not written again";
    EXPECT_TRUE(log.records.empty());
}

// The third part sits on page 2, so its count starts at 1 + 1 * 1999999 = 2000000. That number is
// taken, so it gets R2000001. The repeated R2000000 is kept and reported once, and R4000000000 is
// beyond a 32-bit integer yet survives unchanged.
TEST_F(PackagingRun, HugeNumbersAreKeptWithoutAHugeNumberSet) {
    parts.add({.refdes = "R?", .pkgref = "R4000000000", .symref = "R?", .package = single.get(), .component = "R"});
    parts.add({.refdes = "R?", .pkgref = "R2000000", .symref = "R?", .package = single.get(), .component = "R"});
    parts.add({.refdes = "R?", .symref = "R?", .package = single.get(), .page = 2, .component = "R"});
    parts.add({.refdes = "R?", .pkgref = "R2000000", .symref = "R?", .package = single.get(), .component = "R"});
    EXPECT_EQ(run(0, {.refStart = 1, .refPageStartInc = 1999999, .refSchStartInc = 0}),
              (strings{"R4000000000", "R2000000", "R2000001", "R2000000"}));
    EXPECT_EQ(loggedCodes(log), std::vector<int>{pkcode::duplicateRefdes}) << "a large number is still a used one";
}

// All five parts carry the same net on the shared pin, so nothing but the count of four gates
// forces the second device.
TEST_F(PackagingRun, QuadGatesFillOneDeviceBeforeTheNext) {
    for (int i = 0; i < 5; ++i)
        parts.add({.refdes = "U?", .package = quad.get(), .sharedNet = "VCC"});
    EXPECT_EQ(run(0), (strings{"U1:A", "U1:B", "U1:C", "U1:D", "U2:A"}));
    EXPECT_EQ(result, 0);
}

TEST_F(PackagingRun, NumberedPartsClaimTheirDevicesFirstThenGivenGatesThenTheRest) {
    // U5 opens its device at A; a part of gate C takes C of U5; a second gate C finds none free
    // and opens U1; the parts without gate fill U5's free gates, then U1's.
    for (const char* ref : {"", "U5", "", "", "", ""})
        parts.add({.refdes = "U?", .pkgref = ref, .package = quad.get()});
    // The loop gave the parts no gates, so the third and sixth get theirs here. The sixth is
    // placed before the fifth, which is why the fifth joins the already opened U1 at gate A.
    parts.list.parts[2]->attrs[pkslot::gate].value = "C";
    parts.list.parts[5]->attrs[pkslot::gate].value = "C";
    EXPECT_EQ(run(0), (strings{"U5:B", "U5:A", "U5:C", "U5:D", "U1:A", "U1:C"}));
    EXPECT_EQ(result, 0);
}

// Page 3 starts at 1 + 2 * 100 = 201 and its second part gets 202, while page 1 starts at 1. The
// part one level down, on page 1, starts at 1 + 1000 = 1001.
TEST_F(PackagingRun, ThePageStartIncrementAndTheLevelIncrement) {
    parts.add({.refdes = "R?", .symref = "R?", .package = single.get(), .page = 3, .component = "R"});
    parts.add({.refdes = "R?", .symref = "R?", .package = single.get(), .page = 1, .component = "R"});
    parts.add({.refdes = "R?", .symref = "R?", .package = single.get(), .page = 3, .component = "R"});
    // The block serves just as a parent that puts the child one level down. It is not in the list,
    // so it has no outcome, and it must outlive the run because the child points to it.
    flatPart block;
    flatPart& child = parts.add({.refdes = "R?", .symref = "R?", .package = single.get(), .component = "R"});
    child.parent = &block;
    EXPECT_EQ(run(0, {.refStart = 1, .refPageStartInc = 100, .refSchStartInc = 1000}),
              (strings{"R201", "R1", "R202", "R1001"}));
}

TEST_F(PackagingRun, ConflictsAndUnreadableDesignators) {
    // A report does not always change the answer: two given gates A log duplicateGate and still
    // answer 0, while a fifth part for the four gates of U1 answers with that code. In that case
    // gates go out from the last part to the first, so the first one is left without.
    struct {
        const char* name;
        std::vector<partSpec> specs;
        int result;                 // what the run answers
        std::vector<int> reported;  // the codes logged, in order
        strings outcomes;
    } cases[] = {
        {"two gates A of U1 while grouping",
         {{.refdes = "U1", .pkgref = "U1", .gate = "A"}, {.refdes = "U1", .pkgref = "U1", .gate = "A"}},
         0,
         {pkcode::duplicateGate},
         {"U1:A", "U1:A"}},
        {"two single-gate parts R1",
         {{.refdes = "R1", .pkgref = "R1", .symref = "R?", .component = "R"},
          {.refdes = "R1", .pkgref = "R1", .symref = "R?", .component = "R"}},
         0,
         {pkcode::duplicateRefdes},
         {"R1", "R1"}},
        {"a fifth gate of U1 while numbering",
         {{.refdes = "U1", .pkgref = "U1"}, {.refdes = "U1", .pkgref = "U1"}, {.refdes = "U1", .pkgref = "U1"},
          {.refdes = "U1", .pkgref = "U1"}, {.refdes = "U1", .pkgref = "U1"}},
         pkcode::duplicateGate,
         {pkcode::duplicateGate},
         {"U1", "U1:D", "U1:C", "U1:B", "U1:A"}},
        {"a designator of digits only",
         {{.refdes = "123", .pkgref = "123"}, {.refdes = "U?"}},
         0,
         {pkcode::noAlphaBase},
         {"123", "U1:A"}},
        {"no template and no designator",
         {{.refdes = "X", .symref = ""}},
         0,
         {pkcode::noRefTemplate},
         {""}},
        {"two gate types and no GATETYPE",
         {{.refdes = "U?", .component = "MIX"}},
         pkcode::noGateType,
         {pkcode::noGateType},
         {"U1"}},
        {"a gate type the package does not have",
         {{.refdes = "U?", .component = "MIX", .gateType = "XOR"}},
         pkcode::invalidGateType,
         {pkcode::invalidGateType},
         {"U1"}},
        {"a given gate under another gate type",
         {{.refdes = "U?", .gate = "A", .component = "MIX", .gateType = "INV"}},
         pkcode::improperGateType,
         {pkcode::improperGateType},
         {"U1:A"}},
    };
    for (auto& c : cases) {
        // One log serves all the cases, so the records of the previous case must go before the
        // codes are compared.
        log.records.clear();
        partListBuilder fresh;
        // The spec is copied because its package is filled in below: the table leaves it null, and
        // the component picks it, "R" the single, "MIX" the mixed and anything else the quad.
        for (partSpec spec : c.specs) {
            if (!spec.package)
                spec.package = spec.component == "R" ? single.get() : spec.component == "MIX" ? mixed.get() : quad.get();
            fresh.add(spec);
        }
        // run works on the fixture's list, so the new list is swapped in; the previous case's
        // parts are destroyed with fresh at the end of the pass.
        std::swap(parts, fresh);
        EXPECT_EQ(run(0), c.outcomes) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(loggedCodes(log), c.reported) << c.name;
    }
}

// The third part returns to U1 since its net matches the one there; a device with a different net
// is passed over, not closed.
TEST_F(PackagingRun, SharedPinsOnDifferentNetsNeverShareADevice) {
    parts.add({.refdes = "U?", .package = quad.get(), .sharedNet = "VCC"});
    parts.add({.refdes = "U?", .package = quad.get(), .sharedNet = "VDD"});
    parts.add({.refdes = "U?", .package = quad.get(), .sharedNet = "VCC"});
    EXPECT_EQ(run(0), (strings{"U1:A", "U2:A", "U1:B"}));
}

TEST_F(PackagingRun, GatesFromTwoPackageDefinitionsAreWarnedAndStillShareTheDevice) {
    // Same name and same contents as quad but a separate object, so the warning depends on which
    // definition a part points to, not on the name.
    auto other = makeQuadPackage();
    parts.add({.refdes = "U1", .pkgref = "U1", .gate = "A", .package = quad.get()});
    parts.add({.refdes = "U1", .pkgref = "U1", .gate = "B", .package = other.get()});
    EXPECT_EQ(run(0), (strings{"U1:A", "U1:B"}));
    EXPECT_EQ(result, 0);
    // An assertion, because the lines after it index the first record.
    ASSERT_EQ(loggedCodes(log), std::vector<int>{pkcode::differentPackages});
    EXPECT_TRUE(log.records[0].warning);
    EXPECT_EQ(log.records[0].text,
              "Part 'U1' and 'U1' are both '7400's but use different package definions (none and none)");
}

TEST_F(PackagingRun, WriteBackStoresDesignatorsGatesAndPackagingEntriesPerInstance) {
    flatPart& a = parts.add({.refdes = "U?", .package = quad.get()});
    a.location = "\"top.sch\" 1;4:";
    // These two extra entries are expected in the write-back, the pin entry even with its empty
    // value.
    a.extraAttrs.emplace_back("PKGTYPE", "DIP14");
    a.extraAttrs.emplace_back("pin(IN1)", "");
    parts.add({.refdes = "U?", .package = quad.get()});
    flatPart& kept = parts.add({.refdes = "U7", .pkgref = "U7", .package = quad.get(), .component = "7408"});
    flatPart& block = parts.add({.refdes = "X1"});
    // Without the packaged flag the part gets neither designator nor gate, so its outcome is empty
    // and nothing is written for it.
    block.flags &= ~partflag::packaged;
    ASSERT_EQ(run(0), (strings{"U1:A", "U1:B", "U7:A", ""}));

    targetRecorder out;
    EXPECT_EQ(writePackagingTargets(parts.list, out), 0);
    const std::string t1 = a.locationText(), t2 = parts.list.parts[1]->locationText(), t3 = kept.locationText();
    // The whole map is compared, so an unexpected write fails too. The second part also has DIP14
    // in its PKGTYPE slot, but without an extra entry it is not written back.
    std::map<std::string, std::string> expected = {
        {t1 + "|PKGREF", "U1"}, {t1 + "|GATE", "A"}, {t1 + "|PKGTYPE", "DIP14"}, {t1 + "|pin(IN1)", ""},
        {t2 + "|PKGREF", "U1"}, {t2 + "|GATE", "B"},
        {t3 + "|GATE", "A"}, // a kept designator: only its new gate
    };
    EXPECT_EQ(out.values, expected);
}

} // namespace
} // namespace capture
