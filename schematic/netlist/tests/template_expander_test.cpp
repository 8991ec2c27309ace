/*
 * Checks the expansion of attribute references in a template: which characters introduce a
 * reference, where a value is looked up, and how errors, endless references and full buffers end
 * it. Expansion works in passes, since a value may hold references of its own; every test goes
 * through expand, which hands back the text and, on request, the status, while reports collect in
 * the fixture's log. Status and reports are compared separately because they can carry different
 * codes.
 */
#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_map_lookup.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

class TemplateExpander : public ::testing::Test {
protected:
    void SetUp() override {
        netlistLog::instance().begin(&log);
        part.run = &run;
        // EMPTY holds nothing, while BLANKED holds a reference that expands to nothing; the
        // conditional references treat the two differently.
        part.attrs = {{"REFDES", std::string("R3")}, {"VALUE", std::string("10k")}, {"PART", std::string("RES")},
                      {"EMPTY", std::string("")}, {"BLANKED", std::string("&MISSING")}};
    }
    void TearDown() override { netlistLog::instance().clear(); }
    // The size counts a terminator, so the default of 4096 allows 4095 characters.
    std::string expand(const std::string& templ, int* status = nullptr, size_t size = 4096) {
        std::string out;
        int s = part.expandTemplate(templ, out, size, map, nullptr);
        if (status)
            *status = s;
        return out;
    }
    std::vector<int> codes() const {
        std::vector<int> c;
        for (const auto& r : log.records)
            c.push_back(r.code);
        return c;
    }

    messageLog log;
    flatRunSettings run;
    flatPart part;
    const nameMapFile* map = nullptr;
};

TEST_F(TemplateExpander, ReferencesByTheirCharacters) {
    // The character after the name is the delimiter: ?IC/ IC=@IC//-/ finds no IC, skips the first
    // text and writes the second, a dash. ~ swaps the two choices, and # without a value drops the
    // whole remainder, which leaves 10k and a blank.
    struct {
        const char* templ;
        const char* out;
    } cases[] = {
        {"R^@REFDES", "R!R3"},
        {"@VALUE", "10k"},
        {"x&MISSING.y", "x.y"},
        {"?VALUE/ V=@VALUE/", " V=10k"},
        {"?TOL/ TOL=@TOL/", ""},
        {"?IC/ IC=@IC//-/", "-"},
        {"?VALUE/yes//no/", "yes"},
        {"~TOL/none/", "none"},
        {"~VALUE/none//some/", "some"},
        {"@VALUE #TC/ TC=@TC/ and the rest", "10k "},
        {"#VALUE/[@VALUE]/ end", "[10k] end"},
        {"?EMPTY/set//unset/", "unset"}, // an empty value is no value
        {"?BLANKED/set/", "set"},        // a value that expands to nothing still counts
        {"\\@VALUE", "@VALUE"},   // escaped, and nothing else was substituted in that pass
        {"a\\nb", "a\nb"},
        {"\"\\@VALUE\"", "\"\\10k\""}, // inside quotes the backslash is copied
        {"%A#B\\c", "%A#B\\c"},   // in a pin reference '#' and '\' are plain
        {"100% @VALUE", "100% 10k"},
        {"@1 @", "@1 @"},        // not a name: the character is literal
    };
    for (const auto& c : cases) {
        log.records.clear();
        EXPECT_EQ(expand(c.templ), c.out) << c.templ;
        EXPECT_TRUE(log.records.empty()) << c.templ;
    }
}

TEST_F(TemplateExpander, HierarchyPathAfterTheBang) {
    part.path = "X1.";
    EXPECT_EQ(expand("R^@REFDES"), "R!X1.R3");
    // part.path still holds the path of X1 here; a hierarchical run leaves it out.
    run.hierarchicalRoot = true;
    EXPECT_EQ(expand("R^@REFDES"), "R!R3");
}

// A missing value leaves a gap and expansion goes on: @TOL @VALUE gives a blank and 10k. The
// message names the part by its PART value RES, not by R3. The last row returns templateSyntax but
// logs endAfterBackslash.
TEST_F(TemplateExpander, ErrorsAreReportedAndTheRestExpanded) {
    struct {
        const char* templ;
        int status;
        int code;
        const char* text;
        const char* out;
    } cases[] = {
        {"@TOL @VALUE", nlcode::missingAttribute, nlcode::missingAttribute, "Part RES has no \"TOL\" attribute", " 10k"},
        {"?VALUE x/", nlcode::templateSyntax, nlcode::templateSyntax, "Bad separator ' ' (0x20)", " x/"},
        {"?VALUE", nlcode::templateSyntax, nlcode::templateSyntax, "End of string", ""},
        {"?VALUE/abc", nlcode::templateSyntax, nlcode::templateSyntax, "End of string", "/abc"},
        {"abc\\", nlcode::templateSyntax, nlcode::endAfterBackslash, "EOS after \\", "abc"},
    };
    for (const auto& c : cases) {
        log.records.clear();
        int status = 0;
        EXPECT_EQ(expand(c.templ, &status), c.out) << c.templ;
        EXPECT_EQ(status, c.status) << c.templ;
        ASSERT_EQ(log.records.size(), 1u) << c.templ;
        EXPECT_EQ(log.records[0].code, c.code);
        EXPECT_EQ(log.records[0].text, c.text);
    }
}

TEST_F(TemplateExpander, SelfReferenceEndsTheExpansionWithOneReport) {
    part.setAttribute("VALUE", "@VALUE");
    int status = 0;
    expand("V=@VALUE", &status);
    EXPECT_EQ(status, nlcode::missingAttribute);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].code, nlcode::missingAttribute);
    EXPECT_EQ(log.records[0].text, "VALUE");

    // Through another attribute: A refers to B, B to A.
    log.records.clear();
    // A gives @B and B gives x@A, so each round would add an x without end; the ring must be
    // reported once, not once per round.
    part.attrs.emplace_back("A", std::string("@B"));
    part.attrs.emplace_back("B", std::string("x@A"));
    expand("@A", &status);
    EXPECT_EQ(status, nlcode::missingAttribute);
    EXPECT_EQ(codes(), std::vector<int>{nlcode::missingAttribute});
}

TEST_F(TemplateExpander, AnExpansionThatNeverEndsIsStopped) {
    // Each pass turns the escaped reference back into a reference.
    part.attrs.emplace_back("LOOP", std::string("\\@LOOP"));
    int status = 0;
    // One pass yields the escaped \@LOOP, the next drops the backslash and leaves @LOOP again, so
    // the text never settles. The status is the same as for a direct self-reference.
    expand("@LOOP", &status);
    EXPECT_EQ(status, nlcode::missingAttribute);
    EXPECT_EQ(codes(), std::vector<int>{nlcode::missingAttribute});
}

TEST_F(TemplateExpander, BufferLimitsAreKeptAndReported) {
    // Values that grow a pass past its 4095 characters.
    part.attrs.emplace_back("BIG", std::string(1000, 'x'));
    int status = 0;
    // Four values make 4000 characters; the fifth would give 5000, so it is left out whole and not
    // cut to fit.
    std::string out = expand("@BIG@BIG@BIG@BIG@BIG", &status);
    EXPECT_EQ(status, nlcode::bufferOverflow);
    EXPECT_EQ(out.size(), 4000u) << "the insertion that would overflow is dropped";
    EXPECT_EQ(codes(), std::vector<int>{nlcode::bufferOverflow});

    // Plain text past the limit: cut at 4095, reported once.
    log.records.clear();
    out = expand(std::string(5000, 'y'), &status);
    EXPECT_EQ(status, nlcode::bufferOverflow);
    EXPECT_EQ(out.size(), 4095u);
    EXPECT_FALSE(log.records.empty());

    // The caller's smaller buffer: the output is cut to it and reported.
    log.records.clear();
    // Size 8 leaves seven characters before the terminator, which is exactly the length of "10k
    // and".
    out = expand("@VALUE and more", &status, 8);
    EXPECT_EQ(status, nlcode::bufferOverflow);
    EXPECT_EQ(out, "10k and");

    // A value longer than the 1024-character value buffer is cut there and reported.
    log.records.clear();
    part.attrs.emplace_back("LONG", std::string(1500, 'z'));
    // 1500 characters would fit into a pass, so it is the value buffer that cuts to 1023.
    out = expand("@LONG", &status);
    EXPECT_EQ(status, nlcode::bufferOverflow);
    EXPECT_EQ(out.size(), 1023u);
}

TEST_F(TemplateExpander, InheritsFromTheBlockAndFromParameters) {
    flatPart block;
    block.run = &run;
    block.attrs = {{"GAIN", std::string("20")}, {"REFDES", std::string("X1")}};
    part.parent = &block;
    part.schematicName = "amp";
    EXPECT_EQ(expand("G=@GAIN"), "G=20");

    // Only BW in capitals is answered, yet @bw finds it: the name is put in capitals before the
    // call.
    run.parameter = [](const std::string& schematic, const std::string& name) -> std::optional<std::string> {
        if (schematic == "amp" && name == "BW")
            return std::string("1MEG");
        return std::nullopt;
    };
    EXPECT_EQ(expand("@bw"), "1MEG") << "the block has no BW: the default";
    block.attrs.emplace_back("BW", std::string("5MEG"));
    EXPECT_EQ(expand("@BW"), "5MEG") << "the block's value of a parameter";
    // A hierarchical run writes the parameter by name in braces and not its value 5MEG; kind 6
    // writes the bare name.
    run.hierarchicalRoot = true;
    EXPECT_EQ(expand("@BW"), "{BW}");
    run.kind = 6;
    run.hierarchicalRoot = false;
    EXPECT_EQ(expand("@BW"), "BW");
}

// Knows two values and gives three kinds of answer: a new text for 10k, an empty text for RES, and
// no entry for the rest.
class upperMap : public nameMapFile {
public:
    std::optional<std::string> lookup(const std::string& value) const override {
        if (value == "10k")
            return std::string("R10K");
        if (value == "RES")
            return std::string("");
        return std::nullopt;
    }
};

TEST_F(TemplateExpander, BackquotedReferencesGoThroughTheNameMap) {
    upperMap m;
    map = &m;
    EXPECT_EQ(expand("@`VALUE"), "R10K");
    EXPECT_EQ(expand("?`PART/has//none/"), "none") << "an empty mapped value is no value";
    // Without the backquote PART is judged by its own value RES, which is not empty.
    EXPECT_EQ(expand("?PART/has//none/"), "has");
}

} // namespace
} // namespace capture
