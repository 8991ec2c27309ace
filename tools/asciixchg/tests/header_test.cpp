/*
 * Checks the design header record that the reader writes at *START, field by field. headerOf
 * copies the payload of the single Db record into a DbRec, and ProductSettings points the
 * environment at a temporary settings file for as long as it lives. With *USER the directives
 * decide the values. Without it, library defaults and the unit from the settings apply, and an
 * *INCH given in the text is overruled.
 */
#include "netlist_fixture.h"

#include "boarddb/db_rec.h"
#include "boarddb/errors.h"

#include <cstring>

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

// The design header record as it was written.
DbRec headerOf(const Conversion& c) {
    const std::vector<NamedRecord> headers = c.of(DbRecordKind::Db);
    DbRec h{};
    EXPECT_EQ(headers.size(), 1u);
    if (!headers.empty() && headers[0].payload.size() == sizeof h)
        std::memcpy(&h, headers[0].payload.data(), sizeof h);
    return h;
}

// An install root whose NimbPCB.ini holds the text, for the reader's settings.
class ProductSettings {
public:
    explicit ProductSettings(const std::string& ini) {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* home = std::getenv("TSN_HOME"))
            previous_ = home;
        tsn::test::writeFile(home_ / "Tessarine" / "1.1" / "NimbPCB.ini", ini);
        setenv("TSN_HOME", home_.path().c_str(), 1);
    }
    ~ProductSettings() {
        // A variable that was unset is removed again and not set to an empty string, which is why
        // previous_ is optional.
        if (previous_)
            setenv("TSN_HOME", previous_->c_str(), 1);
        else
            unsetenv("TSN_HOME");
    }

private:
    // Stays first among the members: config_ takes its path during construction, and reverse
    // destruction lets config_ go before the folder.
    tsn::test::TempDir home_{"asciixchg-home-"};
    // The installation's file stands as the user's own settings too.
    tsn::test::ScopedEnv config_{"XDG_CONFIG_HOME", home_.path().string()};
    std::optional<std::string> previous_;
};

using HeaderTest = NetlistTest;

TEST_F(HeaderTest, WithUserUnitsTheHeaderIsWhatTheDirectivesSay) {
    const Conversion c = convert("*USER 60\n*INCH 0.00001666666666666667\n*GRID 100\n*VGRID 50\n"
                                 "*OFFGRID NO\n*METRIC NO\n*CENTER 10 20\n*HEIGHT 30 99\n*WIDTH 40\n"
                                 "*BACKUPINTERVAL 5\n*BACKUPSWEEP YES\n*TIMEUSED 77\n*START\n*END\n");
    EXPECT_EQ(c.job.result, 1);
    const DbRec h = headerOf(c);
    EXPECT_EQ(h.resolution, 60);
    EXPECT_DOUBLE_EQ(h.inchesPerBase, 1.0 / 60000.0);
    // Grids are stored as written, 100 and not 100 * 60, unlike component positions and net
    // widths.
    EXPECT_EQ(h.gridDiv, 100);
    EXPECT_EQ(h.viaGrid, 50);
    EXPECT_EQ(h.flags, 0x0001); // OFFGRID NO sets its bit, METRIC NO sets none
    EXPECT_EQ(h.batchWindow[0], 10);
    EXPECT_EQ(h.batchWindow[1], 20);
    EXPECT_EQ(h.batchWindow[2], 30); // the second number of *HEIGHT is passed over
    EXPECT_EQ(h.batchWindow[3], 40);
    EXPECT_EQ(h.backupInterval, 5);
    EXPECT_EQ(h.backupAfterPass, 1);
    EXPECT_EQ(h.hostSetting228, 77);
    EXPECT_EQ(h.versionMajor, 10);
    EXPECT_EQ(h.versionMinor, 2);
    EXPECT_EQ(h.layerCount, 0); // no library defaults
    EXPECT_EQ(h.padstackCount, 0);
}

TEST_F(HeaderTest, WithoutUserUnitsTheLibraryDefaultsAndTheSettingsUnitApply) {
    // The factor 0.5 is there to be ignored: without *USER the header must still say 1/60000 inch
    // per base unit.
    const DbRec english = headerOf(convert("*INCH 0.5\n*START\n*END\n"));
    EXPECT_EQ(english.resolution, 60);
    EXPECT_EQ(english.oldResolution, 60);
    EXPECT_EQ(english.displayResolution, 60);
    EXPECT_DOUBLE_EQ(english.inchesPerBase, 0.00001666666666666667);
    // The default grid is 25 user units: 25 * 60 = 1500.
    EXPECT_EQ(english.gridDiv, 1500);
    EXPECT_EQ(english.shapeGrid[1], 1500);
    EXPECT_EQ(english.layerCount, 0);
    EXPECT_EQ(english.viaPadstackCount, 0);
    EXPECT_EQ(english.padstackCount, 100); // a library default

    // Created only after the first conversion, so that one still ran with the English default.
    ProductSettings settings("[SCHGLOBAL]\nUNITS=1000\n");
    const DbRec metric = headerOf(convert("*START\n*END\n"));
    EXPECT_EQ(metric.resolution, 1000);
    EXPECT_TRUE(metric.flags & DbFlagMetric);
    // This is 1/25400000 inch, so a base unit is a millionth of a millimetre and the grid of
    // 1000000 below is 1 mm.
    EXPECT_DOUBLE_EQ(metric.inchesPerBase, 3.937007874016e-8);
    EXPECT_EQ(metric.gridDiv, 1000000);
    EXPECT_EQ(metric.placeGrid[0], 1000000);
}

TEST_F(HeaderTest, BadSettingsValuesAreWarningsAndKeepTheDefault) {
    // The bad entry stands between two good ones, and the warning must not fail the job.
    ProductSettings settings("[SCHGLOBAL]\nUNITS=1000\nOTHER=ten\nLATER=100\n");
    const Conversion c = convert("*START\n*END\n");
    EXPECT_EQ(c.job.result, 1);
    EXPECT_EQ(headerOf(c).resolution, 1000); // read up to the bad value
    EXPECT_NE(std::find(c.report.begin(), c.report.end(), "Warning:Attribute value must be an integer: ten"),
              c.report.end());
}

TEST_F(HeaderTest, InchFactorIsReadFromItsDigits) {
    EXPECT_DOUBLE_EQ(
        headerOf(convert("*USER 60\n*INCH 0.00001666666666666667\n*START\n*END\n")).inchesPerBase,
        1.0 / 60000.0);
    // A factor without a decimal point is refused, even though 5 is a valid number.
    const Conversion noFraction = convert("*USER 60\n*INCH 5\n*START\n*END\n");
    EXPECT_EQ(noFraction.job.result, 0);
    EXPECT_TRUE(noFraction.reportedError("Bad inch factor"));
}

TEST_F(HeaderTest, UserUnitsWithoutInchFactorWarnAndUseTheUsualFactor) {
    const Conversion c = convert("*USER 60\n*START\n*END\n");
    EXPECT_EQ(c.job.result, 1);
    EXPECT_DOUBLE_EQ(headerOf(c).inchesPerBase, 1.0 / 60000.0);
    // The text is compared whole and at its place, the second line of the report.
    EXPECT_EQ(c.report.at(1), "Warning:No *INCH before *START: 1/60000 inch per base unit is used");
}

TEST_F(HeaderTest, FileWithoutStartHoldsOnlyTheFrame) {
    // Without *START no design header is written, yet the job counts as a success.
    const Conversion c = convert("*COMMENT nothing here\n*END\n");
    EXPECT_EQ(c.job.result, 1);
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0].kind, DbRecordKind::Header);
    EXPECT_EQ(c.records[1].kind, DbRecordKind::Eof);
}

TEST_F(HeaderTest, SecondStartIsAnErrorAndWritesNoSecondHeader) {
    // convertBody already supplies one *START, so the body adds the second.
    const Conversion c = convertBody("*START");
    EXPECT_EQ(c.job.result, 0);
    EXPECT_TRUE(c.reportedError("*START may appear only once"));
    EXPECT_EQ(c.of(DbRecordKind::Db).size(), 1u);
}

TEST_F(HeaderTest, DirectivesAreCaseInsensitiveAndDebugWordsDoNotStopReading) {
    const Conversion c = convertBody("*debug COMP\n*comp U1 \"7400\"");
    EXPECT_EQ(c.job.result, 1);
    EXPECT_EQ(c.of(DbRecordKind::Comp).size(), 1u);
    EXPECT_EQ(DebugMode, 1);
    // DebugMode is global and was switched on by *debug, so it is put back for the tests that
    // follow in the same process.
    DebugMode = 0;
}

} // namespace
} // namespace asciixchg::test
