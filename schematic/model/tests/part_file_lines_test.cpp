/*
 * Checks how a part's pin lines are written to a file, which error codes come back when they
 * cannot be, and how orientation letters map to rotation and mirroring. The fixture supplies the
 * symbols and page, and a temporary folder holds the files. Each written file is closed before it
 * is read back and compared as text. The error cases count as much as the text, since a failed
 * write can leave lines behind.
 */
#include "capture/annotation.h"
#include "capture/basepart.h"
#include "capture/item_strings.h"
#include "capture/jconn_array.h"
#include "capture/message_log.h"
#include "capture/part.h"
#include "capture/zfile.h"

#include "item_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <string>
#include <utility>
#include <vector>

namespace capture {
namespace {

using test::addSymbol;
using test::itemFixture;

class ModelItemsPartFileLines : public ::testing::Test, protected itemFixture {
protected:
    tsn::test::TempDir folder{"capture-part-lines-"};
    std::string path(const char* suffix) const { return (folder / (std::string("page") + suffix)).string(); }
    static std::string slurp(const std::string& file) { return tsn::test::tryReadFile(file).value_or(""); }
};

TEST_F(ModelItemsPartFileLines, JunctionSideLinesNameThePinOrItsBusMembers) {
    // The names pick the line form: a plain pin gives one "+" line, while "D[0:1]" and "*Q" are
    // written with a line for each member.
    symdef* pins = addSymbol(symbols, "PINS", 's', {"A", "D[0:1]", "*Q", "VCC"}, {{akREFDES, "U?"}});
    pins->pinDefAt(3)->implicit = true;
    part p("PINS", pins, "h", 0, 0, 17, pg);
    struct row {
        std::vector<std::pair<int, int>> entries;
        const char* text;
        int result;
    };
    // A member of -1 stands for the pin as a whole. The rows with dataCorruption still expect the
    // header and first member in the file, because lines go out before the bad entry is met; a bad
    // pin offset or an empty side writes nothing.
    const row rows[] = {
        {{{0, -1}}, "+ p 17 A\n", 0},
        {{{3, -1}}, "+ i 17 VCC\n", 0},
        {{{1, 0}, {1, 1}}, "+ P 17 D[0:1]\n D[0]\n D[1]\n", 0},
        {{{2, 0}, {2, 1}}, "+ P 17 *Q\n *Q\n *Q\n", 0},
        {{{1, 0}, {1, -1}}, "+ P 17 D[0:1]\n D[0]\n", itemerr::dataCorruption},
        {{{1, 0}, {1, 5}}, "+ P 17 D[0:1]\n D[0]\n \n", itemerr::dataCorruption},
        {{{-1, -1}}, "", itemerr::badPinOffset},
        {{{9, -1}}, "", itemerr::badPinOffset},
        {{}, "", itemerr::badPinOffset},
    };
    int n = 0;
    for (const row& r : rows) {
        jconnArray side;
        for (auto [pin, member] : r.entries)
            side.appendEntry(pin, member);
        const std::string file = path((".j" + std::to_string(n++)).c_str());
        {
            // The inner scope ends the stream's life, and close() is asserted first so that
            // buffered text is on disk before slurp reads it.
            zfile out(file, "w");
            EXPECT_EQ(p.writeExtraLines(&out, &side), r.result) << r.text;
            ASSERT_EQ(out.close(), 0);
        }
        EXPECT_EQ(slurp(file), r.text);
    }
}

TEST_F(ModelItemsPartFileLines, WritingWithoutSymbolOrToAFileThatRefusesFails) {
    // The stream is null too, so the missing symbol has to be noticed before anything is written.
    part orphan("GONE", nullptr, "h", 0, 0, 1, nullptr);
    EXPECT_EQ(orphan.writeLine(nullptr), itemerr::noSymbolDefinition);

    const std::string file = path(".ro");
    tsn::test::writeFile(file, "x\n");
    zfile readOnly(file, "r");
    part p("R", resistor, "h", 0, 0, 1, nullptr);
    EXPECT_NE(p.writeLine(&readOnly), 0);
    annotation a("TITLEBLK", titleBlock, "h", 0, 0, 2);
    EXPECT_NE(a.writeLine(&readOnly), 0);
}

TEST(ModelItemsOrientation, LettersReadAndWriteBothWays) {
    struct row {
        const char* text;
        int32_t rotation;
        int mirrored;
    };
    const row rows[] = {{"h", 0, 0},    {"v", 900, 0},  {"u", 1800, 0}, {"d", 2700, 0},
                        {"U", 1800, 1}, {"D", 2700, 1}, {"x", 0, 0},    {nullptr, 0, 0}};
    for (const row& r : rows) {
        // Starting from -1 shows that parseOrientation sets both outputs, even for null or an
        // unknown letter, where they become 0.
        int32_t rotation = -1;
        int mirrored = -1;
        parseOrientation(r.text, rotation, mirrored);
        EXPECT_EQ(rotation, r.rotation) << (r.text ? r.text : "null");
        EXPECT_EQ(mirrored, r.mirrored) << (r.text ? r.text : "null");
    }
    EXPECT_EQ(orientationLetter(2700, 1), 'D');
    // Rotations are in tenths of a degree: a full turn of 3600 and a value between quarter turns,
    // 450, both give 'h'.
    EXPECT_EQ(orientationLetter(3600, 0), 'h');
    EXPECT_EQ(orientationLetter(450, 0), 'h');
}

} // namespace
} // namespace capture
