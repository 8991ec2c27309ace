/*
 * Exercises how a part on the OPTIMIZER symbol turns its numbered attributes, such as name1 and
 * curval1, into an optParamList and back. Collecting reads the attributes into the list, applying
 * writes the list over attributes that exist, and both answer 0 for such a part and 1 for a plain
 * resistor. Changes are followed through the flags of the fixture's schematic sch. The later tests
 * replace entries of the shared dialog table with stubs and put the saved table back at the end,
 * so that the stubs do not reach other tests.
 */
#include "capture/item_dialogs.h"
#include "capture/opt_param.h"
#include "capture/part.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

using test::itemFixture;

class ModelItemsOptimizerParams : public ::testing::Test, protected itemFixture {
protected:
    symdef* optimizer = test::addSymbol(symbols, "OPTIMIZER", 'r', {}, {{akPART, "OPTIMIZER"}});

    part* placeOptimizer(std::initializer_list<std::pair<const char*, const char*>> values) {
        return test::placePartWith(pg, "OPTIMIZER", optimizer, values);
    }
    std::string own(const part* p, const char* name) {
        const attribute* a = p->findOwnAttribute(name);
        return a ? a->value() : "<none>";
    }
};

TEST_F(ModelItemsOptimizerParams, CollectStopsAtTheFirstNumberWithoutAName) {
    // There is no name3, so the walk ends there and name4 is not reached: two entries come back,
    // R1 and C1.
    part* p = placeOptimizer({{"name1", "R1"},
                              {"enable1", "Y"},
                              {"curval1", "1k"},
                              {"initval1", "2k"},
                              {"loval1", "100"},
                              {"hival1", "10k"},
                              {"tol1", "1%"},
                              {"name2", "C1"},
                              {"name4", "L1"}});
    optParamList params;
    // The stale entry must vanish, since collecting replaces the list and does not append to it.
    params.params.push_back({"stale", 9});
    ASSERT_EQ(p->collectOptimizerParams(params), 0);
    ASSERT_EQ(params.params.size(), 2u);
    const optParam& first = params.params[0];
    EXPECT_EQ(first.name, "R1");
    EXPECT_EQ(first.number, 1);
    EXPECT_TRUE(first.enabled);
    EXPECT_EQ(first.current + "|" + first.initial + "|" + first.low + "|" + first.high + "|" +
                  first.tolerance,
              "1k|2k|100|10k|1%");
    EXPECT_EQ(params.params[1].name, "C1");
    // C1 has no enable2 attribute, and a missing one reads as not enabled.
    EXPECT_FALSE(params.params[1].enabled);
}

TEST_F(ModelItemsOptimizerParams, ApplyWritesTheListAndClearsTheNumbersAfterIt) {
    // Numbers 4 to 7 have no attributes, so clearing name8 shows that applying, unlike collecting,
    // does not stop at the first gap.
    part* p = placeOptimizer({{"name1", "R1"},
                              {"curval1", "1k"},
                              {"enable1", ""},
                              {"name2", "C1"},
                              {"name3", "L1"},
                              {"enable3", ""},
                              {"tol3", "5%"},
                              {"name8", "X"},
                              {"enable8", "N"}});
    optParamList params;
    params.params.push_back({"R1", 1, true, "4k7"});
    params.params.push_back({"C1", 2, false});
    ASSERT_EQ(p->applyOptimizerParams(params), 0);
    EXPECT_EQ(own(p, "curval1"), "4k7");
    EXPECT_EQ(own(p, "enable1"), "Y");
    EXPECT_EQ(own(p, "name3"), "");
    EXPECT_EQ(own(p, "tol3"), "");
    // Clearing a number empties its name and tolerance but sets its enable attribute to "Y",
    // whether that was empty (number 3) or "N" (number 8).
    EXPECT_EQ(own(p, "enable3"), "Y");
    EXPECT_EQ(own(p, "name8"), "");
    EXPECT_EQ(own(p, "enable8"), "Y");
    EXPECT_EQ(own(p, "name5"), "<none>") << "a missing attribute is not created";
    EXPECT_EQ(sch.optimizerDirty, 1);
    EXPECT_NE(sch.stateBits & stateHeaderChanged, 0);
    EXPECT_EQ(sch.isModified(), 1);
}

TEST_F(ModelItemsOptimizerParams, ApplyingTheSameValuesMarksNothingButACaseChangeIsKept) {
    part* p = placeOptimizer({{"name1", "R1"}, {"enable1", "Y"}, {"curval1", "1m"}});
    optParamList params;
    params.params.push_back({"R1", 1, true, "1m"});
    ASSERT_EQ(p->applyOptimizerParams(params), 0);
    EXPECT_EQ(sch.optimizerDirty, 0);
    EXPECT_EQ(sch.stateBits & stateHeaderChanged, 0);

    // The parameter dialog takes a name or value as typed; the part must keep it so.
    params.params[0].name = "r1";
    // "1m" and "1M" differ in case alone, so a comparison that ignores case would drop this edit.
    params.params[0].current = "1M";
    ASSERT_EQ(p->applyOptimizerParams(params), 0);
    EXPECT_EQ(own(p, "name1"), "r1");
    EXPECT_EQ(own(p, "curval1"), "1M");
    EXPECT_EQ(sch.optimizerDirty, 1);
    EXPECT_EQ(p->setParamValue("name1", "r1"), 0) << "the same text is no change";
}

TEST_F(ModelItemsOptimizerParams, OtherPartsAnswerOneAndKeepTheList) {
    part* p = new part("R", resistor);
    p->attrs->append(new attribute("name1", "R1"));
    p->addToPage(pg, nullptr);
    optParamList params;
    params.params.push_back({"kept", 1});
    // The answer 1 leaves both the list and the attributes alone, although this resistor does
    // carry a name1.
    EXPECT_EQ(p->collectOptimizerParams(params), 1);
    EXPECT_EQ(p->applyOptimizerParams(params), 1);
    ASSERT_EQ(params.params.size(), 1u);
    EXPECT_EQ(own(p, "name1"), "R1");
}

TEST_F(ModelItemsOptimizerParams, PropertiesOfAnOptimizerPartOpenTheParameterDialog) {
    itemDialogs& dialogs = installedItemDialogs();
    const itemDialogs saved = dialogs;
    // The stubs capture nothing, so they reach these two values as statics.
    static bool change = false;
    static schematic* seenRoot = nullptr;
    dialogs.editOptimizerParams = [](part* p, schematic* root, pageStore*, bool& changed) {
        seenRoot = root;
        // While change is false the && skips setParamValue, so curval1 stays "1k"; once it is
        // true, the nonzero answer of setParamValue reports the new "3k3".
        changed = change && p->setParamValue("curval1", "3k3") != 0;
        return kDialogOk;
    };
    dialogs.editAttributeList = [](schitem*, pageStore*, attrList&, const char*) { return kDialogCancel; };
    part* p = placeOptimizer({{"name1", "R1"}, {"curval1", "1k"}});
    sch.headerModified = 0;
    EXPECT_EQ(p->editProperties(&sch, pg, 0, 0), 0) << "OK without a change";
    EXPECT_EQ(seenRoot, &sch);
    EXPECT_EQ(sch.isModified(), 0);

    change = true;
    EXPECT_EQ(p->editProperties(&sch, pg, 0, 0), 1);
    EXPECT_EQ(own(p, "curval1"), "3k3");
    EXPECT_EQ(sch.isModified(), 1);

    seenRoot = nullptr;
    part* r = new part("R", resistor);
    r->addToPage(pg, nullptr);
    EXPECT_EQ(r->editProperties(&sch, pg, 0, 0), 0);
    EXPECT_EQ(seenRoot, nullptr) << "other parts edit their attributes";
    dialogs = saved;
}

TEST_F(ModelItemsOptimizerParams, PlacingRemovingAndEditingAnOptimizerPartMarkTheOptimizerFile) {
    schematic child(&sch);
    page* childPage = child.addPage();
    auto* p = new part("OPTIMIZER", optimizer);
    p->attrs->append(new attribute("name1", "R1"));
    p->addToPage(childPage, nullptr);
    EXPECT_NE(sch.stateBits & stateOptimizerChanged, 0) << "the root schematic writes the file";

    // Zeroed before the next step, so that the bit can only come from that step and not from the
    // placing above.
    sch.stateBits = 0;
    p->removeFromPage(childPage, nullptr);
    EXPECT_NE(sch.stateBits & stateOptimizerChanged, 0);
    p->addToPage(childPage, nullptr);

    itemDialogs& dialogs = installedItemDialogs();
    const itemDialogs saved = dialogs;
    // The stub answers OK without touching the attribute, which is already enough for
    // editAttribute to return 1 and raise the flag.
    dialogs.editAttribute = [](attribute*&, schitem*, schematic*, pageStore*) { return kDialogOk; };
    sch.stateBits = 0;
    attribute* name = p->findOwnAttribute("name1");
    int consumed = 0;
    EXPECT_EQ(p->editAttribute(&name, &consumed, &child, childPage, 0), 1);
    EXPECT_NE(sch.stateBits & stateOptimizerChanged, 0);

    sch.stateBits = 0;
    part* r = new part("R", resistor);
    r->addToPage(pg, nullptr);
    r->removeFromPage(pg, nullptr);
    EXPECT_EQ(sch.stateBits & stateOptimizerChanged, 0) << "other parts leave it";
    delete r;
    dialogs = saved;
    // Off the page first, so that the page keeps no pointer to a deleted part.
    p->removeFromPage(childPage, nullptr);
    delete p;
}

} // namespace
} // namespace capture
