/*
 * Checks which Attr records the *ATTR directives of a netlist produce. Each test appends
 * directives to the same small design, converts the whole and compares the numeric fields that
 * attributes() takes out of the records. Texts are not among those fields; they are checked
 * through the names that precede a record.
 */
#include "netlist_fixture.h"
#include "netlist_records.h"

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

// The order fixes the numbers the tests expect: U1 is component 1, U2 is component 2 and GND is
// net 1. The final line end lets a directive be appended directly.
const std::string kDesign = "*COMP U1 7400 U2 7400\n*NET \"GND\" U1.7\n";

struct AttrFields {
    int32_t key, ownerKind, secondKind, owner, second, valueNumber;
    bool operator==(const AttrFields&) const = default;
};

// Lets GoogleTest print the fields as numbers when a comparison fails.
std::ostream& operator<<(std::ostream& os, const AttrFields& a) {
    return os << "{" << a.key << ", " << a.ownerKind << ", " << a.secondKind << ", " << a.owner << ", "
              << a.second << ", " << a.valueNumber << "}";
}

std::vector<AttrFields> attributes(const Conversion& c) {
    std::vector<AttrFields> out;
    // The accessor's width has to match each field: 8 bits for key and kinds, 16 for the two ids,
    // 32 for the number.
    for (const NamedRecord& r : c.of(DbRecordKind::Attr))
        out.push_back({field8(r, AttrRec::key.offset), field8(r, AttrRec::majorKind.offset),
                       field8(r, AttrRec::minorKind.offset), field16(r, AttrRec::majorId.offset),
                       field16(r, AttrRec::minorId.offset), field32(r, AttrRec::number.offset)});
    return out;
}

using AttributesTest = NetlistTest;

TEST_F(AttributesTest, TheNetlistWritersForm) {
    const Conversion c =
        convertBody(kDesign + "*ATTR Key=\"AltSym\" \"Comp\" \"U2\" \"Count\" 2 \"LM358\" 0");
    EXPECT_EQ(c.job.result, 1);
    // The owner is 2 for U2, the second component, and the second id is the 2 after "Count".
    EXPECT_EQ(attributes(c), (std::vector<AttrFields>{{1, 10, 22, 2, 2, 0}}));
    EXPECT_EQ(c.of(DbRecordKind::Attr).at(0).names, std::vector<std::string>{"LM358"});
}

TEST_F(AttributesTest, MalformedOrUnresolvedAttributesWriteNothingAndReportNothing) {
    // Each case has one flaw: a component that does not exist, a missing last number, an unknown
    // key, an unknown kind of owner, and a setting name that is not known.
    const std::string cases[] = {
        "*ATTR Key=\"AltSym\" \"Comp\" \"U9\" \"Count\" 2 \"LM358\" 0",
        "*ATTR Key=\"AltSym\" \"Comp\" \"U1\" \"Count\" 2 \"LM358\"",
        "*ATTR Key=\"Nonsense\" \"Comp\" \"U1\" \"Count\" 2 \"LM358\" 0",
        "*ATTR Key=\"AltSym\" \"Part\" \"U1\" \"Count\" 2 \"LM358\" 0",
        "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"NOT_IN_SETTINGS\" \"x\"",
    };
    for (const std::string& body : cases) {
        const Conversion c = convertBody(kDesign + body);
        EXPECT_EQ(c.job.result, 1) << body;
        EXPECT_TRUE(attributes(c).empty()) << body;
    }
}

TEST_F(AttributesTest, NamedNetSettingsPerLayerAndVia) {
    const Conversion c = convertBody(
        kDesign + "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"WidthByLayer\" \"TOP=10,BOT=12\"\n"
                  "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"ThermalLayers\" \"TOP,GND\"\n"
                  "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"VIAPERNET\" \"VIA2\"");
    EXPECT_EQ(c.job.result, 1);
    // A list gives one record for each layer: widths 10 and 12 become 600 and 720, a factor of 60,
    // on layers 1 and 2. "TOP,GND" gives layers 1 and 3, and VIA2 gives second id 2.
    EXPECT_EQ(attributes(c), (std::vector<AttrFields>{{18, 11, 6, 1, 1, 600},
                                                      {18, 11, 6, 1, 2, 720},
                                                      {12, 11, 6, 1, 1, 1},
                                                      {12, 11, 6, 1, 3, 1},
                                                      {7, 11, 7, 1, 2, 1}}));
}

TEST_F(AttributesTest, UntranslatableListsAreWarnings) {
    const Conversion c = convertBody(
        kDesign + "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"THERMALLAYERS\" \"TOP,XX\"\n"
                  "*ATTR Key=\"Named\" \"Net\" \"GND\" \"Count\" \"WIDTHBYLAYER\" \"TOP=10,BOT=0\"");
    EXPECT_EQ(c.job.result, 1);
    // The two lists fail differently. The unknown layer XX discards its whole list, TOP included,
    // while a bad width drops only its own entry, so TOP=10 still gives 600.
    EXPECT_EQ(attributes(c), (std::vector<AttrFields>{{18, 11, 6, 1, 1, 600}}));
    EXPECT_NE(std::find(c.report.begin(), c.report.end(),
                        "Warning:Unable to translate layer name \"XX\" Use standard three letter nicknames "
                        "(TOP, BOT, IN1, etc.)"),
              c.report.end());
    EXPECT_NE(
        std::find(c.report.begin(), c.report.end(), "Warning:Unable to translate width per layer \"BOT=0\""),
        c.report.end());
}

TEST_F(AttributesTest, NamedComponentAttributeTakesItsNumberFromTheSettings) {
    // The build's NimbPCB.ini numbers VALUE as 3 in [SYMATTR].
    const Conversion c =
        convertBody(kDesign + "*ATTR Key=\"Named\" \"Comp\" \"U1\" \"Count\" \"Value\" \"10K\"");
    EXPECT_EQ(attributes(c), (std::vector<AttrFields>{{19, 10, 22, 1, 3, 0}}));
    EXPECT_EQ(c.of(DbRecordKind::Attr).at(0).names, std::vector<std::string>{"10K"});
}

} // namespace
} // namespace asciixchg::test
