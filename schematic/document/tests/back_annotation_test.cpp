// Back annotation of a design: designators, gates and pins changed on the board recorded as
// target attributes, with the cross-reference entries kept in step.

#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"
#include "item_fixture.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <strings.h>

namespace capture {
namespace {

class BackAnnotation : public ::testing::Test {
protected:
    void SetUp() override {
        xrf = designData(fx.sch).xref.get();
        ASSERT_NE(xrf, nullptr);
        xrf->add({"1;1:", "U1", "A", "7400", "DIP14"});
        xrf->add({"1;2:", "U1", "B", "7400", "DIP14"});
        xrf->add({"1;3:", "U2", "A", "7400", "DIP14"});
        xrf->add({"1;4:", "R1", "", "R", ""});
        xrf->add({"1;5:", "X1", "", "NOSUCH", ""});
    }

    // The value of the key's target attribute of that name, "-" when there is none.
    std::string target(const std::string& key, const std::string& name) const {
        for (list2pNode* n = fx.sch.targets.head; n; n = n->next) {
            auto* t = static_cast<targetAttr*>(static_cast<attribute*>(n->item));
            if (t->isForTarget(key) && strcasecmp(t->name(), name.c_str()) == 0)
                return t->value();
        }
        return "-";
    }
    std::string entryOf(const std::string& refdesGate) const {
        std::string key;
        return xrf->findKey(refdesGate, key) == 0 ? key : "-";
    }
    std::vector<std::string> swapNames() const {
        std::vector<std::string> names;
        for (list2pNode* n = fx.sch.targets.head; n; n = n->next) {
            auto* t = static_cast<attribute*>(n->item);
            if (strncmp(t->name(), "SWAPPIN(", 8) == 0)
                names.push_back(std::string(t->name()) + "=" + t->value());
        }
        return names;
    }

    // The numbers of the pins A, B and Y of gate A (package numbers 1, 2, 3) once the part applies
    // the swap records: each record "<pin> <other>" gives the pin the package number of the other.
    std::string numbersAfterSwaps() const {
        std::map<std::string, std::string> numbers{{"A", "1"}, {"B", "2"}, {"Y", "3"}};
        const std::map<std::string, std::string> package = numbers;
        for (list2pNode* n = fx.sch.targets.head; n; n = n->next) {
            auto* t = static_cast<attribute*>(n->item);
            if (strncmp(t->name(), "SWAPPIN(", 8) != 0)
                continue;
            const std::string value = t->value();
            const size_t gap = value.find(' ');
            numbers[value.substr(0, gap)] = package.at(value.substr(gap + 1));
        }
        std::string text;
        for (const auto& [pin, number] : numbers)
            text += (text.empty() ? "" : " ") + pin + number;
        return text;
    }

    test::itemFixture fx;
    xrfFile* xrf = nullptr;
};

TEST_F(BackAnnotation, ErrorsComeBackAsCodes) {
    schematic bare; // a design without document data has no cross-reference object
    struct {
        const char* what;
        std::function<int()> call;
        int code;
    } cases[] = {
        {"no cross-reference object", [&] { return bare.hasXref(); }, docerr::noXrefFile},
        {"no object: attribute", [&] { return bare.backAnnotateAttribute("PKGREF", "U1", "U1", "A", false); },
         docerr::noXrefFile},
        {"no object: swap", [&] { return bare.swapRefdes("U1", "A", "U2", "A", false); }, docerr::noXrefFile},
        {"no object: load", [&] { return bare.loadXref(); }, docerr::noXrefFile},
        {"no object: begin", [&] { return bare.beginBackAnnotation(); }, docerr::noXrefFile},
        {"no object: commit", [&] { return bare.commitSwapRecords(); }, docerr::noXrefFile},
        {"unknown designator and gate", [&] { return fx.sch.backAnnotateAttribute("PKGREF", "U9", "U7", "A", false); },
         docerr::noXrefEntry},
        {"unknown designator", [&] { return fx.sch.backAnnotateAttribute("VALUE", "1k", "R7", "", false); },
         docerr::noXrefEntry},
        {"pins of two gates", [&] { return fx.sch.recordPinSwap("1", "4", "U1", ""); }, docerr::pinsOfOneGate},
        {"no package and no symbol", [&] { return fx.sch.recordPinSwap("1", "2", "X1", ""); },
         docerr::cannotFindSymbol},
        {"a gate swap within one gate", [&] { return fx.sch.recordGateSwap("1", "2", "U1"); }, docerr::pinsOfOneGate},
        {"a gate swap without package", [&] { return fx.sch.recordGateSwap("1", "2", "R1"); }, docerr::pinsOfOneGate},
        {"gates between a part without package",
         [&] { return fx.sch.swapGatesBetweenParts("U1", "1", "R1", "1"); }, docerr::pinsOfOneGate},
        {"a swap with an unknown gate", [&] { return fx.sch.swapRefdes("U1", "Z", "U2", "A", false); },
         docerr::noXrefEntry},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.call(), c.code) << c.what;
    EXPECT_EQ(bare.documentData, nullptr) << "asking made nothing";
    EXPECT_EQ(fx.sch.hasXref(), 0);
    EXPECT_EQ(target("1;1:", "PKGREF"), "-") << "a refused call records nothing";
}

TEST_F(BackAnnotation, LoadingReadsTheFileOnceAndReportsADamagedOne) {
    tsn::test::TempDir dir;
    schematic design;
    design.filePath = (dir.path() / "top.sch").string();
    xrfFile& own = *designData(design).xref;
    EXPECT_EQ(design.loadXref(), docerr::noXrefFile) << "no file";
    tsn::test::writeFile(dir.path() / "top.xrf", "");
    EXPECT_EQ(design.loadXref(), docerr::noXrefFile) << "an empty file";
    tsn::test::writeFile(dir.path() / "top.xrf", "1;1:\tU1:A\t7400\tDIP14\nbroken\n");
    EXPECT_EQ(design.loadXref(), docerr::badXrefLine);
    own.clear();
    tsn::test::writeFile(dir.path() / "top.xrf", "1;1:\tU1:A\t7400\tDIP14\n");
    ASSERT_EQ(design.loadXref(), 0);
    // A netlist run writes the file anew: unchanged entries follow it, and a save leaves it.
    tsn::test::writeFile(dir.path() / "top.xrf", "1;1:\tU2:A\t7400\tDIP14\n");
    ASSERT_EQ(design.loadXref(), 0);
    EXPECT_EQ(own.keysOf("U2").size(), 1u);
    zpath xrfPath;
    xrfPath.constructFromText(design.companionFileName(".xrf"));
    tsn::test::writeFile(dir.path() / "top.xrf", "1;1:\tU3:A\t7400\tDIP14\n");
    ASSERT_EQ(own.save(xrfPath), 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"), "1;1:\tU3:A\t7400\tDIP14\n");

    // Changed entries are the working copy: not read over, and written by the save.
    ASSERT_EQ(design.loadXref(), 0);
    ASSERT_EQ(own.reassign("1;1:", "U5", "A"), 0);
    EXPECT_EQ(design.loadXref(), 0);
    EXPECT_EQ(own.keysOf("U5").size(), 1u);
    EXPECT_EQ(design.writeXref(), 0);
    EXPECT_EQ(own.entries.size(), 1u) << "replaced entries are dropped";
    ASSERT_EQ(own.save(xrfPath), 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"), "1;1:\tU5:A\t7400\tDIP14\n");
}

TEST_F(BackAnnotation, AttributesByGateAndByDesignator) {
    ASSERT_EQ(fx.sch.backAnnotateAttribute("PKGREF", "U7", "U1", "A", false), 0);
    EXPECT_EQ(target("1;1:", "PKGREF"), "U7");
    EXPECT_EQ(entryOf("U7A"), "1;1:") << "the entry follows the new designator";
    EXPECT_TRUE(fx.sch.stateBits & stateHeaderChanged);
    EXPECT_TRUE(fx.sch.viewFilesStale);

    ASSERT_EQ(fx.sch.backAnnotateAttribute("GATE", "C", "U2", "A", false), 0);
    EXPECT_EQ(entryOf("U2C"), "1;3:");

    // Deferred without a gate: every instance of U1 (now only B) changes its target at once, its
    // entry only when the records are committed.
    ASSERT_EQ(fx.sch.backAnnotateAttribute("PKGREF", "U8", "U1", "", true), 0);
    EXPECT_EQ(target("1;2:", "PKGREF"), "U8");
    EXPECT_EQ(entryOf("U1B"), "1;2:");
    ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
    EXPECT_EQ(entryOf("U8B"), "1;2:") << "the committed record keeps the entry's gate";

    ASSERT_EQ(fx.sch.backAnnotateAttribute("VALUE", "10k", "R1", "", false), 0);
    EXPECT_EQ(target("1;4:", "VALUE"), "10k");
    for (list2pNode* n = fx.sch.targets.head; n; n = n->next)
        EXPECT_TRUE(static_cast<attribute*>(n->item)->flags & targetorigin::fromBackAnnotation);
}

TEST_F(BackAnnotation, PinSwapsChainAndWaitForTheCommit) {
    // Package pins 1 and 2 are the pins A and B of gate A.
    ASSERT_EQ(fx.sch.recordPinSwap("1", "2", "U1", ""), 0);
    EXPECT_TRUE(swapNames().empty()) << "new swaps wait for the commit";
    ASSERT_EQ(fx.sch.beginBackAnnotation(), 0);
    EXPECT_TRUE(swapNames().empty()) << "a new back annotation drops what the last one did not commit";

    ASSERT_EQ(fx.sch.recordPinSwap("A", "B", "U1", "A"), 0);
    ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
    EXPECT_EQ(swapNames(), (std::vector<std::string>{"SWAPPIN(B, A)=A B", "SWAPPIN(A, B)=B A"}));
    EXPECT_EQ(numbersAfterSwaps(), "A2 B1 Y3") << "the two pins exchange their numbers";

    // A holds B's number now; swapping B with Y moves the pin that holds it, A, and Y takes B's.
    ASSERT_EQ(fx.sch.recordPinSwap("B", "Y", "U1", "A"), 0);
    ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
    EXPECT_EQ(swapNames(), (std::vector<std::string>{"SWAPPIN(A, B)=B A", "SWAPPIN(Y, A)=A Y", "SWAPPIN(B, Y)=Y B"}));
    EXPECT_EQ(numbersAfterSwaps(), "A3 B1 Y2");
    EXPECT_EQ(fx.sch.releasedTargets.size(), 1u) << "the replaced swap stays the design's";

    ASSERT_EQ(fx.sch.recordPinSwap("A", "a", "U1", "A"), 0);
    EXPECT_TRUE(designData(fx.sch).newSwapTargets.empty()) << "a pin swapped with itself records nothing";
    ASSERT_EQ(fx.sch.beginBackAnnotation(), 0);
    EXPECT_EQ(fx.sch.releasedTargets.size(), 1u) << "a version kept for undo may still hold it";
}

// A board's swap file often swaps one gate's pins several times; committed once at the end,
// the swaps must chain exactly as if each had been committed alone. The expected numbers come
// from moving the package numbers themselves: each swap exchanges the numbers of the pins that
// now hold the two pins' numbers of the start.
TEST_F(BackAnnotation, SeveralPinSwapsOfOneGateInOneRunChain) {
    const std::vector<std::vector<std::pair<std::string, std::string>>> runs = {
        {{"A", "B"}, {"B", "Y"}},
        {{"A", "B"}, {"B", "A"}},
        {{"A", "B"}, {"A", "B"}},
        {{"A", "B"}, {"B", "Y"}, {"Y", "A"}},
        {{"B", "Y"}, {"A", "B"}, {"A", "Y"}, {"B", "Y"}},
    };
    for (const auto& swaps : runs) {
        std::map<std::string, std::string> numbers{{"A", "1"}, {"B", "2"}, {"Y", "3"}};
        const std::map<std::string, std::string> atStart = numbers;
        std::string what;
        for (const auto& [p, q] : swaps) {
            what += p + q + " ";
            std::string* holdsP = nullptr;
            std::string* holdsQ = nullptr;
            for (auto& [pin, number] : numbers) {
                if (number == atStart.at(p))
                    holdsP = &number;
                else if (number == atStart.at(q))
                    holdsQ = &number;
            }
            if (holdsP && holdsQ)
                std::swap(*holdsP, *holdsQ);
            ASSERT_EQ(fx.sch.recordPinSwap(p, q, "U1", "A"), 0) << what;
        }
        std::string expected;
        for (const auto& [pin, number] : numbers)
            expected += (expected.empty() ? "" : " ") + pin + number;
        ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
        EXPECT_EQ(numbersAfterSwaps(), expected) << what;

        // Undo the run's records for the next one.
        ASSERT_EQ(fx.sch.beginBackAnnotation(), 0);
        for (list2pNode* n = fx.sch.targets.head; n;) {
            list2pNode* next = n->next;
            auto* item = static_cast<attribute*>(n->item); // removing it frees the node
            fx.sch.targets.remove(item);
            delete item;
            n = next;
        }
    }

    // The steps of a rotation move one number each, all from the numbers the run began with:
    // B takes A's, Y takes B's, A takes Y's.
    for (const auto& [p, q] : {std::pair{"A", "B"}, std::pair{"B", "Y"}, std::pair{"Y", "A"}})
        ASSERT_EQ(fx.sch.recordPinSwap(p, q, "U1", "A", true), 0);
    ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
    EXPECT_EQ(numbersAfterSwaps(), "A3 B1 Y2");
}

TEST_F(BackAnnotation, GateSwapsWithinAndBetweenDevices) {
    // Pins 1 (gate A) and 4 (gate B) of U1: the two instances trade gates.
    ASSERT_EQ(fx.sch.recordGateSwap("1", "4", "U1"), 0);
    EXPECT_EQ(target("1;1:", "GATE"), "B");
    EXPECT_EQ(target("1;2:", "GATE"), "A");
    EXPECT_EQ(entryOf("U1B"), "1;1:");
    EXPECT_EQ(entryOf("U1A"), "1;2:");

    // Pin 4 of U1 (gate B, now the instance 1;1:) and pin 1 of U2 (gate A) trade devices.
    ASSERT_EQ(fx.sch.swapGatesBetweenParts("U1", "4", "U2", "1"), 0);
    EXPECT_EQ(target("1;1:", "PKGREF"), "U2");
    EXPECT_EQ(target("1;1:", "GATE"), "A");
    EXPECT_EQ(target("1;3:", "PKGREF"), "U1");
    EXPECT_EQ(target("1;3:", "GATE"), "B");
    EXPECT_EQ(entryOf("U2A"), "1;1:");
    EXPECT_EQ(entryOf("U1B"), "1;3:");

    // Deferred: only the first instance changes now; its entry moves with the commit.
    ASSERT_EQ(fx.sch.swapRefdes("U1", "A", "U9", "", true), docerr::noXrefEntry);
    ASSERT_EQ(fx.sch.swapRefdes("U1", "A", "U2", "A", true), 0);
    EXPECT_EQ(target("1;2:", "PKGREF"), "U2");
    EXPECT_EQ(entryOf("U1A"), "1;2:");
    ASSERT_EQ(fx.sch.beginBackAnnotation(), 0);
    EXPECT_EQ(entryOf("U1A"), "-");
}

TEST_F(BackAnnotation, AGateSwappedIntoAnUnusedSectionMovesTheUsedOne) {
    // The board swapped U2's gate A with its gate B, which no part draws: the layout program
    // writes the exchange once from each side, and only the drawn part moves.
    ASSERT_EQ(fx.sch.swapRefdes("U2", "B", "U2", "A", true), 0) << "nothing draws U2B: nothing to move";
    EXPECT_EQ(target("1;3:", "GATE"), "-");
    ASSERT_EQ(fx.sch.swapRefdes("U2", "A", "U2", "B", true), 0);
    EXPECT_EQ(target("1;3:", "PKGREF"), "U2");
    EXPECT_EQ(target("1;3:", "GATE"), "B");
    ASSERT_EQ(fx.sch.commitSwapRecords(), 0);
    EXPECT_EQ(entryOf("U2B"), "1;3:");
    EXPECT_EQ(entryOf("U2A"), "-");
    // Applied at once: the drawn side moves into the unused one.
    ASSERT_EQ(fx.sch.swapRefdes("U2", "C", "U2", "B", false), 0);
    EXPECT_EQ(target("1;3:", "GATE"), "C");
    EXPECT_EQ(entryOf("U2C"), "1;3:");
    // A gate the package does not have, or a part nothing knows, is still refused.
    EXPECT_EQ(fx.sch.swapRefdes("U2", "Z", "U2", "C", true), docerr::noXrefEntry);
    EXPECT_EQ(fx.sch.swapRefdes("U7", "A", "U2", "C", true), docerr::noXrefEntry);
}

TEST_F(BackAnnotation, PackagingValuesAreKeptOncePerInstanceAndCanBeTakenBack) {
    // Packaging writes by kind; a second run changes the value in place, and undoing packaging
    // takes the values out again.
    ASSERT_EQ(fx.sch.setTargetByKind("1;1:", akPKGREF, "U1"), 0);
    ASSERT_EQ(fx.sch.setTargetByKind("1;1:", akPKGREF, "U4"), 0);
    ASSERT_EQ(fx.sch.setTargetByKind("1;1:", akGATE, "B"), 0);
    EXPECT_EQ(fx.sch.targets.count(), 2);
    EXPECT_EQ(target("1;1:", "PKGREF"), "U4");
    ASSERT_EQ(fx.sch.removePackagingTargets(), 0);
    EXPECT_EQ(fx.sch.targets.count(), 0);
}

} // namespace
} // namespace capture
