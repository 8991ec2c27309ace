// Symbols from subcircuit headers: the TEMPLATE's PARAMS text, the optional pins, and one
// symbol per subcircuit written into a library that the tests' own reader reads.
#include "capture/part_editor/sym_from_subckt.h"

#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <map>

namespace capture {
namespace {

// Builds the smallest part the tests can derive from: the TEMPLATE text under test, a NOTE that
// must not reach the derived symbols, and one pin IN with number 1. The library test below counts
// on both the NOTE and the pin.
std::unique_ptr<symdef> templateSymbol(const char* templ) {
    auto s = std::make_unique<symdef>("TPL");
    s->addAttribute(new attribute("TEMPLATE", templ));
    s->addAttribute(new attribute("NOTE", "dropped"));
    s->appendPinDef(std::make_unique<pindef>("IN", 'n', "1"));
    return s;
}

TEST(symbolsFromSubcircuits, TheHeaderGivesParametersAndOptionalPins) {
    struct row {
        const char* id;
        const char* templ;
        const char* header;
        const char* expected;
        std::map<std::string, std::string> hidden;
    };
    // Each default lands in two places: R=1k becomes an attribute R holding 1k, and the template
    // gains ?R|R=@R||R=1k|, which names the attribute first and spells out the default second. An
    // optional pin such as VDD=VCC is kept as ipin(VDD) and stays out of PARAMS, as does the text:
    // entry T=x. X=a|b is left out because '|' delimits the fields of that template text, while Y
    // after it still goes in.
    const row cases[] = {
        {"params", "X^@REFDES %C %D @model", ".SUBCKT AMP IN OUT params: R=1k",
         "X^@REFDES %C %D @MODEL PARAMS: ?R|R=@R||R=1k|", {{"R", "1k"}}},
        {"no @MODEL mark", "X^@REFDES %C %D", ".SUBCKT AMP IN OUT params: R=1k", "X^@REFDES %C %D", {}},
        {"optional pins", "X^@REFDES @MODEL", ".SUBCKT AMP IN OUT optional: VDD=VCC params: G=2 text: T=x",
         "X^@REFDES @MODEL PARAMS: ?G|G=@G||G=2|", {{"ipin(VDD)", "VCC"}, {"G", "2"}}},
        {"a '|' in a parameter", "@MODEL", ".SUBCKT A B params: X=a|b Y=3", "@MODEL PARAMS: ?Y|Y=@Y||Y=3|",
         {{"Y", "3"}}},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        auto s = templateSymbol(c.templ);
        std::vector<std::string> skipped;
        applyModelHeader(*s, c.header, &skipped);
        EXPECT_EQ(s->attributeOfKind(akTEMPLATE)->value(), c.expected);
        // An empty map checks nothing here, so the row without a @MODEL mark only proves that the
        // template stays as it was.
        for (const auto& [name, value] : c.hidden) {
            attribute* a = s->attrs.findByName(name.c_str());
            // Must be fatal because the next line dereferences the pointer; a failure also ends
            // the remaining rows.
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->value(), value);
        }
        // The expected count hangs on the row's id text, so renaming that row means changing this
        // string too.
        EXPECT_EQ(skipped.size(), std::string(c.id) == "a '|' in a parameter" ? 1u : 0u);
    }
}

TEST(symbolsFromSubcircuits, OneSymbolPerSubcircuitIsWrittenIntoTheLibrary) {
    TSN_REQUIRE_PYTHON();
    tsn::test::TempDir dir;
    const std::string path = (dir / "models.slb").string();
    auto templ = templateSymbol("X^@REFDES %IN @MODEL");
    const std::map<std::string, std::string> headers = {{"OPA1", ".SUBCKT OPA1 IN params: GAIN=10"},
                                                        {"OPA2", ".SUBCKT OPA2 IN"}};
    // BAD NAME has no header, so the lookup returns nullopt for it. The call must still return 0
    // and write the other two symbols.
    ASSERT_EQ(makeSymbolsFromSubcircuits(*templ, {"OPA1", "OPA2", "BAD NAME"},
                                         [&](const std::string& n) -> std::optional<std::string> {
                                             auto it = headers.find(n);
                                             if (it == headers.end())
                                                 return std::nullopt;
                                             return it->second;
                                         },
                                         path),
              0);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "read_symbol_library.py").string(), path});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The pin line has to follow the symbol line directly, which ties IN to OPA1 and not to OPA2.
    EXPECT_NE(r.output.find("symbol OPA1 box 40 20\npin IN 1 n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("symbol OPA2 box 40 20"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("BAD"), std::string::npos) << r.output;

    symlib lib;
    zpath p;
    p.constructFromString(path);
    ASSERT_EQ(lib.load(p), 0);
    symdef* opa1 = nullptr;
    ASSERT_EQ(lib.findSymbol("OPA1", &opa1), 0);
    // PART and MODEL both take the subcircuit's name, and GAIN=10 from the header becomes an
    // attribute of its own.
    EXPECT_EQ(std::string(opa1->attrs.valueOfName("PART")), "OPA1");
    EXPECT_EQ(std::string(opa1->attrs.valueOfName("MODEL")), "OPA1");
    EXPECT_EQ(std::string(opa1->attrs.valueOfName("GAIN")), "10");
    EXPECT_EQ(std::string(opa1->attrs.valueOfName("TEMPLATE")), "X^@REFDES %IN @MODEL PARAMS: ?GAIN|GAIN=@GAIN||GAIN=10|");
    EXPECT_EQ(opa1->attrs.findByName("NOTE"), nullptr);
}

} // namespace
} // namespace capture
