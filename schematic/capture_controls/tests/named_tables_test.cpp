/*
 * Checks a three-level tree of named tables that is filled through setValue, which walks down the
 * path and makes the tables it doesn't find. Names match without regard to case, a child knows its
 * owner, and the table used last is compared first. The fixed cases check these rules one at a
 * time; the last test sends random paths through the tree and compares the result with a plain
 * map.
 */
#include "capture/capture_controls/named_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>

using namespace capture;

TEST(NamedTables, NamesMeetWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    namedTable1 t("BOM");
    EXPECT_EQ(t.setValue("R1", "X1", "TOL", "5%"), 0);
    // The same path in lower case meets the tables and the pair made above, so the value is
    // replaced and no second child appears.
    EXPECT_EQ(t.setValue("r1", "x1", "tol", "10%"), 0);
    ASSERT_EQ(t.children().size(), 1u);
    const namedTable2& r1 = *t.children()[0];
    EXPECT_EQ(r1.name(), "R1");
    ASSERT_EQ(r1.children().size(), 1u);
    const namedTable3& x1 = *r1.children()[0];
    EXPECT_EQ(x1.name(), "X1");
    ASSERT_EQ(x1.pairs().count(), 1);
    EXPECT_EQ(x1.pairs().at(0)->name, "TOL");
    EXPECT_EQ(x1.pairs().at(0)->value, "10%");
    EXPECT_EQ(x1.owner(), &r1);
    EXPECT_EQ(r1.owner(), &t);

    // An empty pair name still makes the tables on its path, and stores nothing.
    EXPECT_EQ(t.setValue("C5", "NEW", "", "x"), 0);
    ASSERT_NE(t.find("c5"), nullptr);
    ASSERT_NE(t.find("c5")->find("new"), nullptr);
    EXPECT_EQ(t.find("c5")->find("new")->pairs().count(), 0);
}

TEST(NamedTables, ChildrenKeepCreationOrderAndTheLastUsedOneIsTriedFirst) {
    namedTable2 t("R1", nullptr);
    t.setValue("A", "p", "1");
    t.setValue("B", "p", "2");
    t.setValue("A", "q", "3");
    ASSERT_EQ(t.children().size(), 2u);
    EXPECT_EQ(t.children()[0]->name(), "A");
    EXPECT_EQ(t.children()[1]->name(), "B");
    // The third call went back to A, so A is the one used last although B was created after it.
    EXPECT_EQ(t.lastUsed(), t.children()[0].get());
    // Asked for "a" right after "A": one comparison, no search.
    t.comparisons = 0;
    t.setValue("a", "r", "4");
    EXPECT_EQ(t.comparisons, 1);
}

TEST(NamedTables, CompareSubsetAsksOnlyForTheGivenPairs) {
    namedTable3 t("X1", nullptr);
    t.addPair("TOL", "5%");
    t.addPair("PKG", "0805");
    // Result 0 means that the listed pairs are all there with equal values; PKG, which the first
    // case doesn't list, makes no difference.
    struct row {
        const char* id;
        std::vector<std::pair<const char*, const char*>> list;
        int expected;
    } cases[] = {
        {"one pair, other case", {{"tol", "5%"}}, 0},
        {"empty list", {}, 0},
        {"value differs", {{"TOL", "10%"}}, 1},
        {"pair missing", {{"TOL", "5%"}, {"MFR", "x"}}, 1},
        {"value case ignored", {{"pkg", "0805"}, {"Tol", "5%"}}, 0},
    };
    for (const row& c : cases) {
        nameValueList list;
        for (auto& [n, v] : c.list)
            list.append(n, v);
        EXPECT_EQ(t.compareSubset(list), c.expected) << c.id;
    }
}

// Random paths against a plain map keyed by the lower-cased path: the same pairs, the values
// last set, and every name spelt as first created.
TEST(NamedTables, RandomPathsAgreeWithAMapKeyedByTheLowerCasePath) {
    std::mt19937 rng(92);
    const char* names[] = {"r1", "R1", "x", "X", "Tol", "TOL", "pkg", "", "c10", "C10"};
    auto pick = [&] { return std::string(names[rng() % 10]); };
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    namedTable1 t("top");
    std::map<std::string, std::string> expected, firstSpelling;
    for (int i = 0; i < 2000; ++i) {
        const std::string a = pick(), b = pick(), n = pick(), v = std::to_string(rng() % 50);
        ASSERT_EQ(t.setValue(a.c_str(), b.c_str(), n.c_str(), v.c_str()), 0);
        if (!n.empty()) {
            const std::string key = lower(a) + "/" + lower(b) + "/" + lower(n);
            expected[key] = v;
            // emplace leaves an existing key alone, so after Tol and then TOL the spelling stays
            // Tol while the value above is overwritten.
            firstSpelling.emplace(key, n);
        }
    }
    size_t pairs = 0;
    for (const auto& t2 : t.children())
        for (const auto& t3 : t2->children())
            for (const auto& p : t3->pairs()) {
                const std::string key = lower(t2->name()) + "/" + lower(t3->name()) + "/" + lower(p->name);
                // Must come before expected[key], which would add a missing key and so change the
                // size compared at the end.
                ASSERT_TRUE(expected.count(key)) << key;
                EXPECT_EQ(p->value, expected[key]) << key;
                EXPECT_EQ(p->name, firstSpelling[key]) << key;
                ++pairs;
            }
    // The loop shows that no stored pair is unexpected; the equal counts show that none is
    // missing.
    EXPECT_EQ(pairs, expected.size());
}
