/*
 * Checks how a renumbering pass treats open, numbered and user-typed designators in each mode, and
 * what it does with symbol templates that lack a '?' and with an empty schematic. Parts are placed
 * through one fixture helper and the passes run on the same schematic, so each pass starts from
 * the designators the one before left.
 */
#include "capture/part.h"
#include "capture/rev_record.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

struct renumberFixture : test::itemFixture {
    part* placeResistor(const char* designator) {
        auto* p = new part("R", resistor);
        p->id = pg->newItemId();
        p->addToPage(pg, nullptr);
        // Without a designator the part keeps what its symbol supplies, which the first test reads
        // as "R?".
        if (designator)
            p->setRefdes(designator);
        return p;
    }
};

std::string refdesOf(const part* p) {
    return p->getRefdes() ? p->getRefdes() : "";
}

TEST(ModelRenumbering, ModesReplaceWhatTheySay) {
    renumberFixture f;
    part* kept = f.placeResistor("R3");
    part* open = f.placeResistor(nullptr);
    part* typed = f.placeResistor("R9");
    typed->attrs->findByKind(akREFDES)->flags |= afChanged;
    ASSERT_EQ(refdesOf(open), "R?");

    EXPECT_EQ(f.sch.renumberRefdes(0, 1), 0);
    EXPECT_EQ(refdesOf(kept), "R3");
    EXPECT_EQ(refdesOf(open), "R1");
    EXPECT_EQ(refdesOf(typed), "R9");

    // Mode 1 counts from 1 again over the designators not typed by the user: R3 becomes R1, and
    // the R1 of the first pass becomes R2.
    EXPECT_EQ(f.sch.renumberRefdes(1, 1), 0);
    EXPECT_EQ(refdesOf(kept), "R1") << "a designator the pass gave is replaced in mode 1";
    EXPECT_EQ(refdesOf(open), "R2");
    EXPECT_EQ(refdesOf(typed), "R9") << "one the user typed stays";

    EXPECT_EQ(f.sch.renumberRefdes(2, 5), 0);
    EXPECT_EQ(refdesOf(kept), "R5");
    EXPECT_EQ(refdesOf(open), "R6");
    EXPECT_EQ(refdesOf(typed), "R7");
    EXPECT_EQ(f.sch.isModified(), 1);
}

TEST(ModelRenumbering, TemplatesWithoutMarksAndTheRevisionStamp) {
    renumberFixture f;
    f.resistor->attrs.findByKind(akREFDES)->setValue("J1");
    part* a = f.placeResistor("X?");
    part* b = f.placeResistor("X?");
    f.sch.renumberRefdes(2, 1);
    EXPECT_EQ(refdesOf(a), "J1");
    EXPECT_EQ(refdesOf(b), "J1");
    EXPECT_TRUE(f.sch.counters.counters.empty()) << "no counter is made for a template without '?'";

    f.resistor->attrs.findByKind(akREFDES)->setValue("");
    a->setRefdes("R?");
    f.sch.renumberRefdes(2, 1);
    EXPECT_EQ(refdesOf(a), "R?") << "an empty template leaves the item alone";

    schematic empty;
    EXPECT_EQ(empty.renumberRefdes(0, 1), 0);
    revRecord* stamp = empty.revisions.find('a', nullptr);
    ASSERT_NE(stamp, nullptr);
    // After a pass with nothing to number, the 'a' record carries a time but the schematic does
    // not count as modified.
    EXPECT_GT(stamp->time, 0);
    EXPECT_EQ(empty.isModified(), 0);
}

} // namespace
} // namespace capture
