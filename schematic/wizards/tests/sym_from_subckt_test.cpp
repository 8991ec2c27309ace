// Symbols from subcircuit headers: the TEMPLATE's PARAMS text and the optional pins. The
// sub-wizards' Finish is walked in sym_wiz_model_test.cpp.
#include "capture/wizards/sym_from_subckt.h"

#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include <gtest/gtest.h>

#include <map>

namespace capture {
namespace {

// Builds the smallest symbol the table below needs: one attribute carrying the row's template and
// a single pin. The caller owns the result, so each row starts from a fresh symbol.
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
    // In the first row R=1k gives "?R|R=@R||R=1k|", and the lower-case @model mark comes back as
    // @MODEL. Without that mark the template stays as it was. An optional node gives an attribute
    // instead of template text: VDD=VCC becomes ipin(VDD) with value VCC.
    const row cases[] = {
        {"params",
         "X^@REFDES %C %D @model",
         ".SUBCKT AMP IN OUT params: R=1k",
         "X^@REFDES %C %D @MODEL PARAMS: ?R|R=@R||R=1k|",
         {{"R", "1k"}}},
        {"no @MODEL mark", "X^@REFDES %C %D", ".SUBCKT AMP IN OUT params: R=1k", "X^@REFDES %C %D", {}},
        {"optional pins",
         "X^@REFDES @MODEL",
         ".SUBCKT AMP IN OUT optional: VDD=VCC params: G=2 text: T=x",
         "X^@REFDES @MODEL PARAMS: ?G|G=@G||G=2|",
         {{"ipin(VDD)", "VCC"}, {"G", "2"}}},
        {"a '|' in a parameter",
         "@MODEL",
         ".SUBCKT A B params: X=a|b Y=3",
         "@MODEL PARAMS: ?Y|Y=@Y||Y=3|",
         {{"Y", "3"}}},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        auto s = templateSymbol(c.templ);
        std::vector<std::string> skipped;
        applyModelHeader(*s, c.header, &skipped);
        EXPECT_EQ(s->attributeOfKind(akTEMPLATE)->value(), c.expected);
        // An empty map checks nothing here. The assertion on the pointer comes before its use, and
        // a failure ends the whole test, not just this row.
        for (const auto& [name, value] : c.hidden) {
            attribute* a = s->attrs.findByName(name.c_str());
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->value(), value);
        }
        // X=a|b holds the character that separates the fields of the PARAMS text, so X is left out
        // and reported while Y is still written.
        EXPECT_EQ(skipped.size(), std::string(c.id) == "a '|' in a parameter" ? 1u : 0u);
    }
}

} // namespace
} // namespace capture
