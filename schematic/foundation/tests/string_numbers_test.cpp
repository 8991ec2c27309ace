// One number, one text: the string tables of every library of the program are read from the
// sources by check_string_numbers.py, and no message number may carry two texts (the table keeps
// whichever was registered last, so a box would read the other library's words).
#include "tsn_test/support.h"

#include <gtest/gtest.h>

TEST(StringTable, EveryMessageNumberHasOneText) {
    const auto checked = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "check_string_numbers.py").string(),
         (tsn::test::projectDir() / "schematic").string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}
