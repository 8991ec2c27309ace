/*
 * Exercises the flat records directly, without a schematic: the names, ties and pin entries of a
 * net, the list that owns the nets, and the small lookup tables and attributes of a part. A netRef
 * leads to its net, and merging two nets redirects the refs of the absorbed one to the survivor. A
 * net's output name is chosen on the first outputName call and kept from then on, so names have to
 * be added before it. Name comparisons ignore case throughout.
 */
#include "capture/netlist/flat_net.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/flat_records.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>

namespace capture {
namespace {

TEST(FlatNet, NameListsGatherPlainNamesInFront) {
    flatNet n;
    n.addGlobalName("A");
    n.addGlobalName("X1.B");
    n.addGlobalName("C");
    // A plain name goes to the front and one with a path to the back: A, then A X1.B, then C A
    // X1.B.
    EXPECT_EQ(std::vector<std::string>(n.globalNames.begin(), n.globalNames.end()),
              (std::vector<std::string>{"C", "A", "X1.B"}));
    EXPECT_EQ(n.addGlobalName("c"), 0);   // present, ignoring case
    EXPECT_EQ(n.addGlobalName("U1:3"), 1); // never added
    EXPECT_EQ(n.globalNames.size(), 3u);
    EXPECT_EQ(n.addLabel("a"), 0); // a label already standing as a global name
    // The tie name sets a flag instead of joining the list, so it cannot be chosen as the net's
    // name later.
    n.addGlobalName("$d_hi");
    EXPECT_TRUE(n.flags & netflag::tiedHi);
    EXPECT_FALSE(n.hasGlobalName("$D_HI"));
}

TEST(FlatNet, OutputNameChoosesByTheRules) {
    struct {
        std::vector<std::string> globals, labels;
        const char* preferred;
        const char* expect;
        bool usedDefault;
    } cases[] = {
        {{}, {}, nullptr, "DEF", true},
        {{"U1:2"}, {}, nullptr, "DEF", true}, // a name with ':' is never kept, so none is usable
        {{"GND", "0"}, {}, nullptr, "0", false},
        {{"VCC"}, {"LBL"}, "PREF", "PREF", false},
        {{}, {"LBL", "X1.OTHER"}, nullptr, "LBL", false},
        {{"G1"}, {"L1"}, nullptr, "G1", false},
    };
    for (const auto& c : cases) {
        flatNet n;
        // The names are put straight into the lists, because addGlobalName would turn U1:2 away.
        // That way outputName itself has to pass over it and fall back on DEF.
        for (const auto& g : c.globals)
            n.globalNames.push_back(g);
        for (const auto& l : c.labels)
            n.labels.push_back(l);
        if (c.preferred)
            n.setPreferredName(c.preferred);
        bool used = false;
        EXPECT_EQ(n.outputName("DEF", &used), c.expect);
        EXPECT_EQ(used, c.usedDefault) << c.expect;
        // A second call with another default must not change the name, even where the first call
        // had to use its default.
        EXPECT_EQ(n.outputName("OTHER"), c.expect) << "the choice is cached";
    }
}

TEST(FlatNet, AbsorbMovesMembersNamesAndTies) {
    netList nets;
    auto a = nets.newNetWithRef();
    auto b = nets.newNetWithRef();
    a->net->addGlobalName("$D_HI");
    b->net->addGlobalName("$D_LO");
    b->net->addLabel("CLK");
    b->net->noteItem(12, 3);
    a->absorbNet(*b, 40, 1);
    flatNet* survivor = a->net;
    EXPECT_EQ(b->net, survivor);
    EXPECT_EQ(survivor->members.size(), 2u);
    EXPECT_TRUE((survivor->flags & netflag::tiedHi) && (survivor->flags & netflag::tiedLo));
    EXPECT_TRUE(survivor->hasLabel("clk"));
    EXPECT_EQ(survivor->generatedName(), "???") << "a named net answers its output name, none yet";
    survivor->outputName("NN_0001");
    EXPECT_EQ(survivor->generatedName(), "CLK");
    // The lowest item id of both nets is kept: 12, noted on the absorbed net, stays below the 40
    // given to absorbNet.
    EXPECT_EQ(survivor->minItemId, 12);
    EXPECT_EQ(nets.liveCount(), 1) << "the merged net is never visited, even before it is purged";
    // A schematic's own merged nets leave after its marker; those before it stay until all go.
    const netList::position marker = nets.addMarker();
    auto c = nets.newNetWithRef();
    auto d = nets.newNetWithRef();
    c->absorbNet(*d, 41, 1);
    nets.purgeMergedAfter(marker);
    // The marker counts as an entry. The list holds the first pair, the marker and c; d has left,
    // while the merged net in front of the marker is still there.
    EXPECT_EQ(nets.size(), 4u);
    EXPECT_EQ(*std::next(marker), c->net.get());
    EXPECT_EQ(d->net, c->net) << "a purged net still leads to the one it was merged into";
    nets.purgeMerged();
    // Now the earlier merged net goes too, leaving its survivor, the marker and c. Two of these
    // three are live nets.
    EXPECT_EQ(nets.size(), 3u);
    EXPECT_EQ(nets.liveCount(), 2);
}

// A net's pin entries are unique by part and pin ignoring case, however many it holds (a long
// list is searched through an index) and after it absorbed another net's entries; checked against
// a set of the names in lower case.
TEST(FlatNet, PinEntriesStayUniqueIgnoringCaseAtAnySize) {
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto spelled = [&random](std::string name) {
        // The cast to unsigned char matters because toupper is undefined for negative values,
        // which a plain char may hold.
        for (char& c : name)
            if (random() % 2)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    flatNet ground, other;
    std::set<std::pair<std::string, std::string>> groundKeys, otherKeys;
    for (int step = 0; step < 3000; ++step) {
        // Parts "r0".."r199" with pins "a" and "b"; part "r1" pin "0b" and part "r10" pin "b"
        // spell the same letters.
        const int number = static_cast<int>(random() % 200);
        const std::string part = "r" + std::to_string(number), pin = random() % 2 ? "a" : "b";
        // About a third of the first 600 entries go to the second net, so the two lists overlap by
        // the time one absorbs the other.
        const bool toOther = step < 600 && random() % 3 == 0;
        flatNet& net = toOther ? other : ground;
        auto& keys = toOther ? otherKeys : groundKeys;
        // The set is the reference: insert tells whether the key is new, and addPinEntry must
        // return an entry in exactly those cases and null otherwise.
        const bool fresh = keys.insert({part, pin}).second;
        EXPECT_EQ(net.addPinEntry(spelled(part), spelled(pin), nullptr) != nullptr, fresh)
            << part << ":" << pin;
        if (step == 600) {
            ground.absorb(other);
            groundKeys.insert(otherKeys.begin(), otherKeys.end());
            EXPECT_TRUE(other.pinEntries.empty());
        }
    }
    // No part got a pin 0b above, so R1:0B is new even if r10:b is present. A key made by simply
    // joining part and pin would confuse the two, as both spell r10b.
    EXPECT_EQ(ground.addPinEntry("R1", "0B", nullptr) != nullptr, !groundKeys.count({"r1", "0b"}));
    std::set<std::pair<std::string, std::string>> listed;
    for (const flatNet::pinEntry& e : ground.pinEntries) {
        std::string part = e.partName, pin = e.pinName;
        for (std::string* text : {&part, &pin})
            for (char& c : *text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        listed.insert({part, pin});
    }
    // Folded to lower case, the stored entries must give as many keys as the reference set, plus
    // the R1:0B just added.
    EXPECT_EQ(listed.size(), groundKeys.size() + 1);
}

TEST(FlatNet, GeneratedNameOfAnUnnamedNet) {
    flatNet n;
    n.noteItem(12, 3);
    // The item with the lowest id names the net, not the latest one: 12 is padded to four digits
    // and followed by its second number, 3. The path is read on each call, so setting it later
    // still changes the name.
    n.noteItem(40, 0);
    EXPECT_EQ(n.generatedName(), "$N_0012-3");
    n.path = "X1.";
    EXPECT_EQ(n.generatedName(), "X1.$N_0012-3");
}

TEST(FlatNet, FindOrCreateJoinsByGlobalName) {
    netList nets;
    flatNet* gnd = nets.findOrCreate("GND");
    EXPECT_EQ(nets.findOrCreate("gnd"), gnd);
}

TEST(FlatRecords, PinNetTableAndTriples) {
    flatPart block;
    pinGroup g;
    g.members.resize(1);
    g.members[0].name = "CLK";
    g.members[0].ref = std::make_unique<netRef>();
    block.groups.push_back(std::move(g));
    pinNetTable table(block);
    // The table answers with the part's own netRef and not a copy, so the pointer is good only
    // while the part's group keeps that member.
    EXPECT_EQ(table.findNet("clk"), block.groups[0].members[0].ref.get());
    EXPECT_EQ(table.findNet("D"), nullptr);
    flatPart empty;
    EXPECT_EQ(pinNetTable(empty).findNet("CLK"), nullptr);

    tripleSet set;
    EXPECT_EQ(set.appendUniqueTriple({1, 2, 3}), 1);
    EXPECT_EQ(set.appendUniqueTriple({1, 2, 3}), 0);
    for (int i = 0; i < 1000; ++i)
        set.appendUniqueTriple({i, -1, i % 7});
    // All three numbers count in the comparison. 999 % 7 is 5, so {999, -1, 5} is present and
    // {999, -1, 0} is not.
    EXPECT_TRUE(set.contains({999, -1, 999 % 7}));
    EXPECT_FALSE(set.contains({999, -1, 0}));
    // Emptied for the next page, the set starts afresh.
    set.clear();
    EXPECT_FALSE(set.contains({1, 2, 3}));
    EXPECT_EQ(set.appendUniqueTriple({1, 2, 3}), 1);
    EXPECT_EQ(set.appendUniqueTriple({1, 2, 3}), 0);
    EXPECT_EQ(set.size(), 1u);
    // A missing value stays missing and does not turn into an empty string.
    EXPECT_EQ(flatAttr("A", std::nullopt).value, std::nullopt);
}

TEST(FlatPart, AttributeAccessTreatsBlankValuesAsAbsent) {
    flatPart p;
    p.attrs.emplace_back("VALUE", std::string("   "));
    p.attrs.emplace_back("REFDES", std::string("R1"));
    // An attribute of blanks has no value to read but still exists, so hasAttribute says yes where
    // attribute and hasValue say no. setAttribute then overwrites it and returns 0; 1 means that a
    // new attribute was added.
    EXPECT_FALSE(p.attribute("value").has_value());
    EXPECT_TRUE(p.hasAttribute("value"));
    EXPECT_FALSE(p.hasValue("VALUE"));
    EXPECT_EQ(p.setAttribute("VALUE", "10k"), 0);
    EXPECT_EQ(p.setAttribute("TOL", "1%"), 1);
    EXPECT_EQ(p.attribute("VALUE"), "10k");
}

TEST(FlatPart, LocationTextTakesTheInstanceToken) {
    flatPart p;
    p.page = 2;
    p.itemId = 17;
    EXPECT_EQ(p.locationText(), "2;17:");
    // The quoted file name itself contains a space, so cutting at the first space would give the
    // wrong token. What is wanted is 1;4: after the closing quote, put in front of the part's own
    // 2;17:.
    p.location = "\"amp sch.sch\" 1;4:";
    EXPECT_EQ(p.locationText(), "1;4:2;17:");
}

} // namespace
} // namespace capture
