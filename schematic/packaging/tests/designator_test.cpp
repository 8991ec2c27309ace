// Reading designators against symbol templates, by mode.

#include "capture/netlist/netlist_log.h"
#include "capture/packaging/packaging_codes.h"
#include "packaging_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::packtest;

class DesignatorReading : public ::testing::Test {
protected:
    void SetUp() override { netlistLog::instance().begin(&log); }
    void TearDown() override { netlistLog::instance().clear(); }
    messageLog log;
};

TEST_F(DesignatorReading, PatternAndNumberByModeAndTemplate) {
    struct {
        int mode;
        const char* pkgref;
        const char* symref;
        int code;
        const char* pattern;
        int number;
        int reported; // 0 or the message reported while reading
    } cases[] = {
        {0, "U3", "U?", 0, "U?", 3, 0},
        {0, "u3", "U?", 0, "U?", 3, 0},      // the prefix is matched ignoring case
        {0, "", "U?", 0, "U?", 0, 0},        // needs a number
        {0, "U12A", "U?A", 0, "U?A", 12, 0}, // prefix and suffix around the number
        {0, "U3", "U1?2", 0, "U?", 3, 0},    // digits around the mark are not the pattern's
        {0, "R12", "U?", 0, "R", 12, 0},     // another base: a literal designator
        // A number text that is no number: the designator is kept whole, as a literal.
        {0, "U3X", "U?", pkcode::noNumber, "U3X", 0, 0},
        {1, "R1X", "R?", pkcode::noNumber, "R1X", 0, 0},
        {0, "", "J5", 0, "J", 5, 0},               // a template without mark is a literal
        {0, "", "J", pkcode::noNumber, "J", 0, 0}, // a literal without number
        {0, "123", "U?", pkcode::improperRefdes, "", 0, pkcode::noAlphaBase},
        {0, "", "", pkcode::improperRefdes, "", 0, pkcode::noRefTemplate},
        {0, "U3", "", 0, "U", 3, 0}, // no template: the designator itself
        {1, "", "U?", 0, "U?", 0, 0},
        {1, "U3", "U?", 0, "U?", 3, 0},
        {1, "", "", pkcode::improperRefdes, "", 0, pkcode::noRefTemplate},
        {2, "U3", "U?", 0, "U?", 0, 0}, // everything is numbered again
        {2, "", "J5", 0, "J5", 0, 0},   // the template as it stands
    };
    for (const auto& c : cases) {
        log.records.clear();
        partListBuilder parts;
        flatPart& part = parts.add({.refdes = "X1", .pkgref = c.pkgref, .symref = c.symref});
        const designatorReading r = refGroup::parseDesignator(c.mode, part);
        const std::string what = std::to_string(c.mode) + " '" + c.pkgref + "' '" + c.symref + "'";
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_EQ(r.pattern, c.pattern) << what;
        EXPECT_EQ(r.number, c.number) << what;
        if (c.reported) {
            ASSERT_EQ(log.records.size(), 1u) << what;
            EXPECT_EQ(log.records[0].code, c.reported) << what;
            EXPECT_NE(log.records[0].text.find("X1"), std::string::npos) << "the part's REFDES is named";
        } else {
            EXPECT_TRUE(log.records.empty()) << what;
        }
    }
}

TEST_F(DesignatorReading, ASecondReadingComesFromTheRecordedEntriesWithoutAReport) {
    partListBuilder parts;
    flatPart& bad = parts.add({.refdes = "X1", .pkgref = "123"});
    EXPECT_EQ(refGroup::parseDesignator(0, bad).code, pkcode::improperRefdes);
    EXPECT_EQ(refGroup::parseDesignator(0, bad).code, pkcode::noNumber) << "an unreadable part has no pattern";
    EXPECT_EQ(log.records.size(), 1u);

    flatPart& literal = parts.add({.refdes = "J", .pkgref = "", .symref = "J"});
    refGroup::parseDesignator(0, literal);
    const designatorReading again = refGroup::parseDesignator(0, literal);
    EXPECT_EQ(again.code, pkcode::noNumber);
    EXPECT_EQ(again.pattern, "J");

    flatPart& huge = parts.add({.refdes = "U9", .pkgref = "U99999999999999999999"});
    EXPECT_EQ(refGroup::parseDesignator(0, huge).number, INT_MAX) << "a number past the range saturates";
}

} // namespace
} // namespace capture
