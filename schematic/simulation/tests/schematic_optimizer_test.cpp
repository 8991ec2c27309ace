// The optimizer part of a design and the optimizer file beside its root.

#include "capture/opt_param.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/simulation/optimizer_params.h"
#include "capture/zpath.h"

#include "item_fixture.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Gives the tests a root design stored as amp.sch in a temporary directory, so its optimizer file
// is amp.opt there, and a symbol from which optimizer parts are placed.
class SchematicOptimizer : public ::testing::Test, protected test::itemFixture {
protected:
    SchematicOptimizer() {
        zpath p;
        p.constructFromString((dir / "amp.sch").string());
        sch.filePath = p.fullPath();
        // This flag is shared beyond one design object; left set by an earlier test, it would get
        // the first part here refused as a second one.
        optimizerPartSeen() = false;
    }
    part* placeOptimizer(std::initializer_list<std::pair<const char*, const char*>> values) {
        return test::placePartWith(pg, "OPTIMIZER", optimizer, values);
    }
    std::string value(const part* p, const char* name) {
        const attribute* a = p->findOwnAttribute(name);
        return a ? a->value() : "<none>";
    }
    tsn::test::TempDir dir;
    symdef* optimizer = test::addSymbol(symbols, "OPTIMIZER", 'r', {}, {{akPART, "OPTIMIZER"}});
};

TEST_F(SchematicOptimizer, TheFileKeepsThePartsParametersBetweenSessions) {
    part* p = placeOptimizer({{"name1", "R1"}, {"curval1", "1k"}, {"name2", "C1"}, {"name4", "L1"}});
    sch.stateBits &= ~stateOptimizerChanged; // as a design read from its file starts

    // No file yet: reading makes it due, and the write then makes it.
    EXPECT_EQ(sch.readOptimizerFile(*p), 0);
    EXPECT_NE(sch.stateBits & stateOptimizerChanged, 0);
    // Cleared before the next pass, since a part already seen makes a further one an error.
    optimizerPartSeen() = false;
    EXPECT_EQ(sch.writeOptimizerFile(*p), 0);
    EXPECT_EQ(sch.stateBits & stateOptimizerChanged, 0);
    optFileParams stored;
    ASSERT_EQ(optParamFile::read((dir / "amp.opt").string(), stored), 0);
    ASSERT_EQ(stored.size(), 2u) << "the names of 1 and 2; 4 follows a gap";
    EXPECT_EQ(stored[0].name, "R1");
    EXPECT_EQ(stored[0].current, "1k");

    // Another session: the part takes the file's values.
    stored[0].current = "4k7";
    ASSERT_EQ(optParamFile::write((dir / "amp.opt").string(), stored), 0);
    optimizerPartSeen() = false;
    EXPECT_EQ(sch.readOptimizerFile(*p), 0);
    EXPECT_EQ(value(p, "curval1"), "4k7");
}

// The first part read claims the design; after that both reading and writing the other answer
// 2905, which is also logged.
TEST_F(SchematicOptimizer, OnlyOnePartAtTheTopIsHonoured) {
    part* first = placeOptimizer({{"name1", "R1"}});
    part* second = placeOptimizer({{"name1", "R2"}});
    EXPECT_EQ(sch.readOptimizerFile(*first), 0);
    EXPECT_EQ(sch.readOptimizerFile(*second), 2905);
    EXPECT_EQ(sch.writeOptimizerFile(*second), 2905);
    ASSERT_FALSE(sch.getMessageLog()->records.empty());
    EXPECT_EQ(sch.getMessageLog()->records.back().code, 2905);

    schematic child;
    child.parent = &sch;
    // With the flag cleared, 2905 no longer applies, and the child is refused with 2906 for having
    // a parent.
    optimizerPartSeen() = false;
    EXPECT_EQ(child.readOptimizerFile(*second), 2906);
}

} // namespace
} // namespace capture
