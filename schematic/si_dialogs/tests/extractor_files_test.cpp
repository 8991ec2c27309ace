// The extractor's input and parameter files and its command, from a job and a settings file.
#include "capture/si_dialogs/extractor_files.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace capture {
namespace {

// Checks the texts built for the extractor: the input file, its parameter file, the translator
// line and the argument list. sampleJob gives a job whose lengths are readable, and the tests
// change fields of it or of an extractorConfig before building. The input file is mostly cut up
// with section, which picks out one keyword's lines, so the order of the other sections does not
// matter there; the parameter file is compared whole. Settings are set by hand, except in the last
// test, which reads them from an ini file.
siJob sampleJob() {
    siJob job;
    job.boardFile = "/boards/b.asc";
    job.boardStackFile = "/boards/b.bst";
    job.resultFile = "/boards/b.tln";
    job.crosstalk = {8, "20mils", "500mils", 2};
    job.external = 1;
    return job;
}

// The lines after a keyword, up to the next keyword line.
std::vector<std::string> section(const std::string& text, const std::string& keyword) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> out;
    bool inside = false;
    while (std::getline(in, line)) {
        // Testing for the end before storing, and setting inside last, keeps both the opening and
        // the closing keyword line out of the result. Blank lines inside the section are kept.
        if (!line.empty() && line[0] == '.' && line != keyword && inside)
            break;
        if (inside)
            out.push_back(line);
        if (line == keyword)
            inside = true;
    }
    return out;
}

TEST(ExtractorFiles, CriteriaAreMilsAndTheCoupledLengthIsAShareOfTheParallelRun) {
    struct row {
        const char* minCoupled;
        const char* parallel;
        const char* radius;
        double first, second, third;
    };
    // The criteria line holds the parallel run, the radius and the coupled length, in that order.
    // The last is a percentage of the first: 50 of 500 mils is 250, and an empty setting gives 0.
    const row rows[] = {
        {"", "500mils", "20mils", 500.0, 20.0, 0},
        {"50", "500mils", "20mils", 500.0, 20.0, 250.0},
        {"", " 1m", "0.5m", 39.371, 19.6855, 0}, // metres, a leading blank allowed
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.parallel);
        extractorConfig config;
        config.minCoupledLength = r.minCoupled;
        siJob job = sampleJob();
        job.crosstalk.minParallelLength = r.parallel;
        job.crosstalk.maxRadius = r.radius;
        const inputFileText file = buildInputFile(job, {"CLK"}, config);
        ASSERT_TRUE(file.badLengths.empty());
        const std::vector<std::string> criteria = section(file.text, ".CRITERIA");
        ASSERT_EQ(criteria.size(), 1u);
        std::istringstream numbers(criteria[0]);
        // A number missing from the line leaves its -1 in place, so a short line cannot pass for
        // the expected 0.
        double a = -1, b = -1, c = -1;
        numbers >> a >> b >> c;
        EXPECT_NEAR(a, r.first, 0.05);
        EXPECT_NEAR(b, r.second, 0.05);
        EXPECT_NEAR(c, r.third, 0.05);
    }
    extractorConfig config;
    siJob job = sampleJob();
    job.crosstalk.maxRadius = "wide";
    EXPECT_EQ(buildInputFile(job, {"CLK"}, config).badLengths, std::vector<std::string>{"wide"});
}

TEST(ExtractorFiles, NetsAndPinsGoToTheirSectionsWithTheFormatsSeparator) {
    extractorConfig config;
    siJob job = sampleJob();
    // A name with a colon is a pin, and only its first colon becomes the separator: U1:A:2 is
    // written U1.A:2.
    inputFileText file = buildInputFile(job, {"CLK", "U1:3", "DATA", "U1:A:2"}, config);
    EXPECT_EQ(section(file.text, ".NET NAME"), (std::vector<std::string>{"CLK", "DATA"}));
    EXPECT_EQ(section(file.text, ".PIN NAME"), (std::vector<std::string>{"U1.3", "U1.A:2"}));
    EXPECT_EQ(section(file.text, ".MODE"), std::vector<std::string>{"LIST_NETS"});
    EXPECT_EQ(section(file.text, ".MAX_CONDS"), std::vector<std::string>{"8"});

    config.refPinSeparator = "-";
    file = buildInputFile(job, {"U2:1"}, config);
    // A section without entries loses its keyword line as well.
    EXPECT_EQ(file.text.find(".NET NAME"), std::string::npos);
    EXPECT_EQ(section(file.text, ".PIN NAME"), std::vector<std::string>{"U2-1"});

    job.external = 0;
    job.crosstalk.crosstalkMode = 0;
    file = buildInputFile(job, {"CLK"}, config);
    EXPECT_EQ(section(file.text, ".MODE"), std::vector<std::string>{"VICTIM"});
    EXPECT_TRUE(buildInputFile(job, {}, config).noNames);
}

TEST(ExtractorFiles, TheTranslatorAndExtractorCommandsComeFromTheSettings) {
    extractorConfig config;
    config.parEx = "IEI";
    EXPECT_EQ(translatorLine(config), "kestran.exe /IEI -cr -inst\n");
    const inputFileText file = buildInputFile(sampleJob(), {"CLK"}, config);
    // The translator line brings its own newline here, which is why a blank line follows it in the
    // file.
    EXPECT_NE(file.text.find(".TRANSLATOR\nkestran.exe /IEI -cr -inst\n\n.OUTPUT_FILE\n"), std::string::npos);
    config.translatorCommand = "/opt/x/kestran";
    config.parEx = "PADS";
    EXPECT_EQ(translatorLine(config), "/opt/x/kestran -PADS -cr -inst");

    // The file is passed as one argument, so the blank in its name needs no quotes.
    EXPECT_EQ(extractorArgv(config, "/b/in put.pdx"),
              (std::vector<std::string>{"kestrin.exe", "/b/in put.pdx", "/FT", "/RC"}));
    // A configured command is words of its own: nothing a shell would read is interpreted.
    config.extractorCommand = "\"/opt/my tools/kestrin\" -q;rm";
    EXPECT_EQ(extractorArgv(config, "/b/x.pdx"),
              (std::vector<std::string>{"/opt/my tools/kestrin", "-q;rm", "/b/x.pdx", "/FT", "/RC"}));
}

TEST(ExtractorFiles, TheParameterFileFollowsTheSettingsFile) {
    tsn::test::TempDir dir{"capture-snf-"};
    const std::string ini = (dir.path() / "capture.ini").string();
    struct row {
        const char* settings;
        bool external;
        const char* expected;
    };
    // Excluded nets are read by number up to the first gap: NET3 is missing, so NET4=LOST is left
    // out. A radius that is not set keeps its default, 40 for vias and 60 for pins.
    const row rows[] = {
        {"", true, ".NOC\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n"},
        {"[KESTRIN EXCLUDENETS]\nNET1=GND\nNET2=VCC\nNET4=LOST\n[KESTRIN]\nVIA_RADIUS=12\nUSEPDIFAPN=on\n",
         false, ".IGN\nGND\nVCC\n.VIA_RADIUS 12\n.PIN_RADIUS 60\n.PDIF\nUSEAPN\n"},
        {"[KESTRIN]\nUSEPDIFAPN=yes\nPIN_RADIUS=7\n", true, ".NOC\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 7\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.settings);
        tsn::test::writeFile(ini, r.settings);
        siJob job = sampleJob();
        job.external = r.external;
        EXPECT_EQ(buildParameterFile(job, extractorConfig::read("PADS", ini)), r.expected);
    }
}

} // namespace
} // namespace capture
