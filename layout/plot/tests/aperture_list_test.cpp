// Aperture list files: written, read back into a design without apertures, and faulty lists
// refused whole with every faulty line logged.
#include "plot_fixture.h"

#include "pcb/plot/aperture_list.h"
#include "pcb/plot/post_process.h"

#include "platform/atomic_file.h"

#include "boarddb/app_rec.h"
#include "boarddb/apertures.h"
#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include "tsn_test/support.h"

#include <cstring>

namespace {

using namespace plottest;
using namespace boarddb;
namespace fs = std::filesystem;

class ApertureListTest : public PlotTest {};

// The part of an aperture record these tests set and compare. Initialisers are positional: D-code,
// kind, shape, width, height. apertures() does not fill flags, which stays 0 in what it returns.
struct App {
    int16_t dCode;
    uint8_t kind, shape;
    int32_t width, height;
    int16_t flags = 0;
};

void addAperture(const App& a) {
    // Zeroed first, so that record bytes outside the six fields set below are not stack garbage.
    uint8_t r[AppRec::size] = {};
    setField(r, AppRec::dCode, a.dCode);
    setField(r, AppRec::appKind, a.kind);
    setField(r, AppRec::shape, a.shape);
    setField(r, AppRec::width, a.width);
    setField(r, AppRec::height, a.height);
    setField(r, AppRec::flags, a.flags);
    DbAppPut(DbAppCreate(), r);
}

// Reads the header afresh on each call, so the result follows records added or refused since the
// last one. Record numbers start at 1, so record i lands at index i - 1.
std::vector<App> apertures() {
    DbRec h{};
    DbGet(&h);
    std::vector<App> v;
    for (int32_t i = 1; i <= h.apertureCount; ++i) {
        uint8_t r[AppRec::size];
        DbAppGet(i, r);
        v.push_back({getField(r, AppRec::dCode), getField(r, AppRec::appKind), getField(r, AppRec::shape),
                     getField(r, AppRec::width), getField(r, AppRec::height)});
    }
    return v;
}

// AppListOut takes its folder and base name from this global: board.qel leads to board.APP beside
// it.
void setSaveName(const std::string& name) {
    std::strncpy(SaveFilename, name.c_str(), 255);
}

TEST_F(ApertureListTest, AWrittenListReadsBackAsFlashesOfTheReadShapes) {
    tsn::test::TempDir dir("plot-app-");
    // This precision reappears as "Precision 2.3" in the first line of the written list.
    pcb::postProcessSettings().precision = 2.3;
    pcb::PostProcessDefaults();
    DbRec h{};
    DbGet(&h);
    // The thermal D14 depends on these two defaults: the first widens its inner diameter, the
    // second sets the ring around it.
    h.defaultDims[0] = mil(10), h.defaultDims[1] = mil(12);
    DbPut(&h);
    addAperture({10, 2, 1, mil(60), mil(60)});
    addAperture({11, 2, 4, mil(80), mil(40)});
    addAperture({12, 2, 5, mil(70), mil(30)});   // oval: written as oblong
    addAperture({13, 1, 2, mil(10), mil(10)});   // a draw record: written round
    addAperture({14, 2, 6, mil(50), mil(50)});   // thermal: outer and inner diameters
    addAperture({15, 2, 7, mil(100), mil(100)}); // donut: 0.024 inch ring taken off
    setSaveName((dir / "board.qel").string());
    std::string file;
    ASSERT_EQ(pcb::AppListOut(file), 1);
    EXPECT_EQ(fs::path(file).filename(), "board.APP");
    const std::string text = tsn::test::readFile(file);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the author's name open.
    EXPECT_EQ(text.rfind("# Format Gerber, Precision 2.3\n#\n# Author: ", 0), 0u) << text;
    EXPECT_NE(text.find("D13   Round     0.01000  0.01000   TH      0    0.0000      D13      0\n"), std::string::npos)
        << text;

    // A fresh database without the six apertures, so whatever is found after the read came from
    // the file.
    CreateDatabase("APPREAD");
    DbInit();
    ASSERT_EQ(pcb::AppListIn(file), 1);
    const std::vector<App> back = apertures();
    ASSERT_EQ(back.size(), 6u);
    // Inner diameter of the thermal: 50 + 2 * 10 = 70 mils. The outer one adds the second default
    // on both sides: 70 + 2 * 12 = 94 mils.
    const int32_t ring = mil(50) + 2 * mil(10);
    const App want[] = {{10, 2, 1, mil(60), mil(60)}, {11, 2, 4, mil(80), mil(40)},
                        {12, 2, 3, mil(70), mil(30)}, {13, 2, 1, mil(10), mil(10)},
                        {14, 2, 6, ring + 2 * mil(12), ring},  {15, 2, 7, mil(100), mil(100) - mil(24)}};
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].dCode, want[i].dCode) << i;
        // Compared with the literal 2 because the list does not carry the draw kind: D13 went out
        // as kind 1 and comes back as a flash.
        EXPECT_EQ(back[i].kind, 2) << i;
        EXPECT_EQ(back[i].shape, want[i].shape) << i;
        EXPECT_EQ(back[i].width, want[i].width) << i;
        EXPECT_EQ(back[i].height, want[i].height) << i;
    }
}

// Each faulty line follows a good D11 line, so a reader that stored lines as it went would leave a
// second record behind. The design's only aperture is D10, 60 mils round.
TEST_F(ApertureListTest, AFaultyListChangesNothing) {
    tsn::test::TempDir dir("plot-appbad-");
    addAperture({10, 2, 1, mil(60), mil(60)});
    const std::string good = "D11   Round     0.06000  0.06000   TH      0    0.0000      D11     0\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // A valid line has nine fields. Each case spoils one thing, such as the last field dropped for
    // "eight fields", or 69 characters padded with 230 blanks and an x to reach 300.
    const Case cases[] = {
        {"metric", "%METRIC\n" + good},
        {"lower-case d", "d12   Round     0.06000  0.06000   TH      0    0.0000      D12     0\n"},
        {"eight fields", "D12   Round     0.06000  0.06000   TH      0    0.0000      D12\n"},
        {"unknown shape", "D12   Circle     0.06000  0.06000   TH      0    0.0000      D12     0\n"},
        {"D-code below 10", "D9   Round     0.06000  0.06000   TH      0    0.0000      D9     0\n"},
        {"D-code above 2001", "D70000   Round     0.06000  0.06000   TH      0    0.0000      D1     0\n"},
        {"width not a number", "D12   Round     wide  0.06000   TH      0    0.0000      D12     0\n"},
        {"a line of 300 characters", "D12   Round     0.06000  0.06000   TH      0    0.0000      D12     0" +
                                         std::string(230, ' ') + "x\n"},
        // Sizes the records cannot hold: below 0, or clamped to the largest integer.
        {"negative width", "D12   Round     -0.06000  0.06000   TH      0    0.0000      D12     0\n"},
        {"negative height of a design's D-code",
         "D10   Oblong     0.06000  -0.0001   TH      0    0.0000      D10     0\n"},
        {"40 000 inches", "D12   Square     40000.0  40000.0   TH      0    0.0000      D12     0\n"},
    };
    for (const Case& c : cases) {
        const fs::path f = dir / "bad.app";
        tsn::test::writeFile(f, "# header\n" + good + c.text);
        EXPECT_EQ(pcb::AppListIn(f.string()), 0) << c.name;
        // Stops the test on a wrong count, since the next check indexes the first record.
        ASSERT_EQ(apertures().size(), 1u) << c.name;
        // Catches the case that names D10 itself: its negative height must not reach the existing
        // record.
        EXPECT_EQ(apertures()[0].height, mil(60)) << c.name;
    }
    EXPECT_EQ(pcb::AppListIn((dir / "none.app").string()), 0);
    // The design holds at most 2000 aperture records: new lines past that fail the read.
    std::string many;
    // With D10 already held, 2000 further lines make 2001 records, one past the limit. D12 is not
    // in the design, and its repeats within the list are expected to count separately.
    for (int i = 0; i < 2000; ++i)
        many += "D12   Round     0.01000  0.01000   TH      0    0.0000      D12     0\n";
    tsn::test::writeFile(dir / "many.app", many);
    EXPECT_EQ(pcb::AppListIn((dir / "many.app").string()), 0);
    EXPECT_EQ(apertures().size(), 1u);
    // An accepted list: imperial in lower case with further words, shape words in any case.
    tsn::test::writeFile(dir / "ok.app", "%imperial units\n" + good +
                                             "D10   SQUARE     0.05000  0.05000   TH      0    0.0000      D10     0\n");
    EXPECT_EQ(pcb::AppListIn((dir / "ok.app").string()), 1);
    const std::vector<App> v = apertures();
    // Two records, not three: D10 is matched by its D-code and overwritten in place, while D11 is
    // added. D10 therefore stays first although the file names D11 first.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].shape, 2) << "the design's D10 was overwritten";
    EXPECT_EQ(v[1].dCode, 11);
}

TEST_F(ApertureListTest, AListThatCannotBeWrittenIsReportedAndLeavesTheOldFile) {
    tsn::test::TempDir dir("plot-appfail-");
    addAperture({10, 2, 1, mil(60), mil(60)});
    setSaveName((dir / "board.qel").string());
    tsn::test::writeFile(dir / "board.APP", "old");
    std::string file;
    {
        // The fault lasts as long as this object, so the inner block confines it to the one write.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Write);
        EXPECT_EQ(pcb::AppListOut(file), 0);
    }
    // The old text must survive whole, which also rules out a partly written list under the final
    // name.
    EXPECT_EQ(tsn::test::readFile(dir / "board.APP"), "old");
}

} // namespace
