/*
 * Checks three services around a schematic: turning a tool's command text into arguments and
 * starting it with a file, reading a bias-point results file into a cache looked up by name, and
 * the root schematic's keeping of that cache until a rebuild. The results files are composed by a
 * small byte builder and reach the cache either as a stream or as a file beside the schematic.
 */
#include "capture/bias_point_cache.h"
#include "capture/cfg_keys.h"
#include "capture/eng_format.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/zpath.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace capture {
namespace {

using argvList = std::vector<std::string>;

TEST(ModelServicesToolLaunch, CommandTextsBecomeArgumentVectors) {
    struct row {
        const char* command;
        const char* file;
        argvList argv;
    };
    // The first %f or %F takes the file name whole, without a second split at blanks or quotes,
    // and text behind it stays attached: "%file" with x.txt gives "x.txtile". A later %f stays as
    // it is. Without a placeholder the file is added at the end, unless it is empty.
    const row rows[] = {
        {"editor -n %f -x", "a b.txt", {"editor", "-n", "a b.txt", "-x"}},
        {"editor %file", "x.txt", {"editor", "x.txtile"}},
        {"viewer -r", "w.dat", {"viewer", "-r", "w.dat"}},
        {"viewer -r", "", {"viewer", "-r"}},
        {"\"/opt/my tools/ed\" %F %f", "p;q\"r", {"/opt/my tools/ed", "p;q\"r", "%f"}},
        {"ed \"two words\"\t-y\n%f", "$(id)", {"ed", "two words", "-y", "$(id)"}},
        {"", "x", {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(toolCommandArgv(r.command, r.file), r.argv) << r.command;
}

TEST(ModelServicesToolLaunch, AFileNameStaysOneArgumentAndAMissingProgramIsReported) {
    const tsn::test::TempDir folder("capture-launch-");
    // The name holds a semicolon, blanks, quotes and "$( )", which a shell would act on. Finding
    // exactly one file in the folder afterwards shows that the name went to the program unchanged.
    const std::string target = (folder / "odd; name \"q\" $(x).txt").string();
    EXPECT_EQ(launchToolWithFile("touch %f", target), 1);
    // A started program need not have finished when the launch returns, so the file is waited for.
    EXPECT_TRUE(tsn::test::waitUntil([&] { return std::filesystem::exists(target); }))
        << "touch received the whole name as one argument";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "and nothing else was made of it";

    // A program that will not start is told as the dialogs tell it, naming the program (and
    // leaves message 415 its own text for everybody else).
    errorReporter::takeLastShown();
    EXPECT_EQ(launchToolWithFile("no-such-editor-here -n %f", "a"), 0);
    EXPECT_NE(errorReporter::takeLastShown().find("Can't find file: no-such-editor-here"), std::string::npos);
    // A path that does not exist answers 0 like the bare name above, but with a different message.
    EXPECT_EQ(launchToolWithFile("/nonexistent/program/xyz %f", "a"), 0);
    EXPECT_NE(errorReporter::takeLastShown().find("Path not found"), std::string::npos);
    EXPECT_STREQ(resText(415), "Path not found");
}

// A bias-point file made byte by byte.
struct biasFile {
    // Twelve header bytes come first and the constructor adds the title, so a fresh builder
    // already holds a readable file without records.
    std::string b = std::string(12, '\0');
    biasFile() { string("title"); }
    biasFile& string(const std::string& s) {
        // The length goes into a single byte before the characters, so a string has to be shorter
        // than 256 to be counted right.
        b += static_cast<char>(s.size());
        b += s;
        return *this;
    }
    biasFile& real(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // The lowest byte goes first whatever the byte order of the machine running the test.
        for (int i = 0; i < 8; ++i)
            b += static_cast<char>((bits >> (8 * i)) & 0xff);
        return *this;
    }
    biasFile& record(char kind, const std::string& name, double v) {
        b += kind;
        return string(name).real(v);
    }
    // A level is one character where the other records hold eight bytes, so a reader must go by
    // the kind letter to find where the next record starts.
    biasFile& level(const std::string& name, char l) {
        b += 's';
        string(name);
        b += l;
        return *this;
    }
};

TEST(ModelServicesBiasPoints, RecordsOfTheResultsFile) {
    biasPointCache cache("", 4);
    EXPECT_EQ(cache.loaded, 0) << "no file, nothing loaded";
    std::istringstream empty(biasFile().b);
    EXPECT_EQ(cache.read(empty), 1) << "only the header and the title";
    EXPECT_TRUE(cache.entries.empty());

    biasFile f;
    // Kinds 'n' and 'N' give voltages and 'p' a current. The 'w' record makes no entry, but its
    // name and value still have to be read past, or the records behind it would be misread.
    f.record('n', "OUT", 2.5)
        .record('w', "skip", 1.0)
        .record('N', "out", -1e-3)
        .record('p', "X1.R1:1", 1.5e-6);
    f.level("D0", '1');
    f.b += 'n';
    f.b += '\x80'; // a name of length 0x80 reads as NULL
    f.real(0.0);
    std::istringstream in(f.b);
    EXPECT_EQ(cache.read(in), 1);
    biasEntry out;
    ASSERT_EQ(cache.lookup("Out", out), 1);
    ASSERT_EQ(out.values.size(), 2u) << "OUT and out share one entry, in file order";
    EXPECT_EQ(out.values[0].valueText, formatEngString(2.5, 'V', 4));
    EXPECT_EQ(out.values[1].valueText, formatEngString(-1e-3, 'V', 4));
    EXPECT_EQ(out.values[0].unit, "V");
    ASSERT_EQ(cache.lookup("x1.r1:1", out), 1);
    EXPECT_EQ(out.values[0].isCurrent, 1);
    EXPECT_EQ(out.values[0].unit, "I");
    ASSERT_EQ(cache.lookup("D0", out), 1);
    EXPECT_EQ(out.values[0].valueText, "1");
    EXPECT_EQ(out.values[0].unit, "LVL");
    EXPECT_EQ(cache.lookup("NULL", out), 1);
    EXPECT_EQ(cache.lookup("skip", out), 0);

    // Header and title take 12 + 6 = 18 bytes, so cutting at 20 leaves a record's kind and name
    // length without the name. The second input ends in a lone 'q' record letter, and the third is
    // shorter than the header.
    for (const std::string& bad :
         {biasFile().record('n', "A", 1.0).b.substr(0, 20), biasFile().b + "q", std::string(5, '\0')}) {
        biasPointCache c("", 4);
        std::istringstream s(bad);
        EXPECT_EQ(c.read(s), 0);
    }
}

TEST(ModelServicesBiasPoints, TheRootSchematicKeepsItsCache) {
    const tsn::test::TempDir folder("capture-bias-");
    schematic root;
    zpath p;
    p.constructFromString((folder / "amp.sch").string());
    root.filePath = p.fullPath();
    EXPECT_EQ(root.biasCache(false), nullptr) << "no results file";
    // The results file is looked for beside the schematic, under its name with another extension;
    // amp.sch itself is never created.
    tsn::test::writeFile(folder / "amp.1op", biasFile().record('n', "OUT", 3.3).b);
    // The digits are set before the cache is first built, because the cache takes its precision
    // from them.
    root.setBiasDigits(3);
    EXPECT_EQ(root.biasDigits(), 3);
    biasPointCache* cache = root.biasCache(false);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->precision, 3);
    EXPECT_EQ(root.biasCache(false), cache) << "kept until a rebuild is asked for";

    tsn::test::writeFile(folder / "amp.1op", "broken");
    // A failed rebuild answers null and not the earlier cache, so a pointer obtained before a
    // rebuild must not be relied on after it.
    EXPECT_EQ(root.biasCache(true), nullptr) << "a cache that could not be read is dropped";

    // The valid range is 2 to 16 inclusive, tried at both ends and one step outside each.
    for (const auto& [digits, valid] :
         std::vector<std::pair<unsigned, bool>>{{1, false}, {2, true}, {16, true}, {17, false}}) {
        biasDisplayOptions options;
        options.digits = digits;
        EXPECT_EQ(options.digitsValid(), valid) << digits;
    }
}

} // namespace
} // namespace capture
