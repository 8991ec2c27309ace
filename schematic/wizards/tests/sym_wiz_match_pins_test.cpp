// The pin matching page: terminals of a subcircuit from a vendor-style model library matched to
// the pins of an existing symbol, and the simulation netlist template that results.
#include "wizard_session.h"

#include "capture/attribute.h"
#include "capture/wizards/sym_wiz_match_pins.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

// Written the way vendors ship them: CRLF, "*$" separators, lower-case keywords, OPTIONAL nodes.
const char* referenceLibrary = "* Reference models\r\n"
                               "*$\r\n"
                               ".MODEL D1N4148 D(IS=2.52n)\r\n"
                               "*$\r\n"
                               "\r\n"
                               "* shunt reference\r\n"
                               ".subckt REF_X A K OPTIONAL: VREF=2.5\r\n"
                               "R1 A K 1\r\n"
                               ".ends\r\n"
                               ".SUBCKT REF_XL A K\r\n"
                               "R1 A K 2\r\n"
                               ".ENDS\r\n";

// Two visible pins, one hidden, one that floats unconnected (never listed).
std::unique_ptr<symdef> referenceSymbol(const char* templ = nullptr) {
    auto s = std::make_unique<symdef>("SHUNT");
    for (const char* name : {"IN", "OUT", "VR", "NC"}) {
        auto p = std::make_unique<pindef>(name, 'n', std::to_string(s->pins.size() + 1).c_str());
        p->hidden = std::string(name) == "VR";
        if (std::string(name) == "NC")
            p->setFloat('u');
        s->pins.push_back(std::move(p));
    }
    if (templ)
        s->addAttribute(new attribute(akTEMPLATE, templ, 13));
    return s;
}

std::string templateOf(const symdef& s) {
    const attribute* t = s.attributeOfKind(akTEMPLATE);
    return t ? t->value() : "(none)";
}

TEST(SymbolWizardPinMatching, MatchesByKindMovesPinsAndWritesTheTemplate) {
    const std::vector<std::string> terminals{"A", "K", "VREF=2.5"};
    struct {
        const char* templ;
        std::vector<std::string> pinOrder;
        std::string written;
    } cases[] = {
        {nullptr, {"IN", "OUT", ">VR"}, "X^@REFDES %IN %OUT %VR @MODEL"},
        // An earlier template orders the pins and the default matching.
        {"X^@REFDES %OUT %IN %VR @MODEL", {"OUT", "IN", ">VR"}, "X^@REFDES %OUT %IN %VR @MODEL"},
        // A template naming a pin that is not there falls back to position.
        {"X^@REFDES %OUT %GONE @MODEL", {"OUT", "IN", ">VR"}, "X^@REFDES %OUT %IN %VR @MODEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ ? c.templ : "no template");
        auto sym = referenceSymbol(c.templ);
        pinMatchTable t;
        t.fill(*sym, terminals);
        EXPECT_EQ(t.pinNames, c.pinOrder);
        EXPECT_EQ(t.rows, (std::vector<std::string>{"A", "K", ">VREF=2.5"}));
        t.matchDefaults(*sym);
        EXPECT_EQ(t.writeTemplate(*sym), 3);
        EXPECT_EQ(templateOf(*sym), c.written);
        const attribute* ipin = sym->attrs.findByName("ipin(VR)");
        ASSERT_NE(ipin, nullptr);
        EXPECT_EQ(ipin->value(), "2.5");
    }

    auto sym = referenceSymbol("X^@REFDES %IN %OUT %VR @MODEL");
    pinMatchTable t;
    t.fill(*sym, terminals);
    // An ordinary terminal never takes a hidden pin, an optional one never a visible pin.
    EXPECT_FALSE(t.match(0, ">VR"));
    EXPECT_FALSE(t.match(2, "IN"));
    EXPECT_TRUE(std::none_of(t.rows.begin(), t.rows.end(), [](const std::string& r) {
        return r.find('\t') != std::string::npos;
    })) << "no terminal holds a pin";
    // A pin matched again leaves the terminal it had.
    EXPECT_TRUE(t.match(0, "IN"));
    EXPECT_TRUE(t.match(1, "IN"));
    EXPECT_EQ(t.rows[0], "A");
    EXPECT_EQ(t.rows[1], "K\tIN");
    // Not every pin matched: no template is left, not even the earlier one.
    EXPECT_EQ(t.writeTemplate(*sym), 1);
    EXPECT_EQ(templateOf(*sym), "(none)");
}

TEST(SymbolWizardPinMatching, SubcircuitTextIsCutFromTheLibraryLines) {
    const std::vector<std::string> lines{
        "*$",    ".MODEL D D()",       "*$",       "",     "* shunt", ".subckt REF_X A K", "R1 A K 1",
        ".ends", ".SUBCKT REF_XL A K", "R1 A K 2", ".ENDS"};
    int first = -1;
    EXPECT_EQ(subcircuitText(lines, "REF_X", &first),
              (std::vector<std::string>{"* shunt", ".subckt REF_X A K", "R1 A K 1", ".ends"}));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(subcircuitText(lines, "ref_xl", &first),
              (std::vector<std::string>{".SUBCKT REF_XL A K", "R1 A K 2", ".ENDS"}));
    EXPECT_EQ(first, 8);
    EXPECT_TRUE(subcircuitText(lines, "REF", &first).empty());
    // A subcircuit without its ".ends" shows at most 512 lines.
    std::vector<std::string> open{".subckt BIG 1 2"};
    open.resize(2000, "R 1 2 1");
    EXPECT_EQ(subcircuitText(open, "BIG").size(), 512u);
}

struct matchWizard : wizMgr {
    matchWizard(subcktGroup g, modLib* lib) : wizMgr(0, 0, 1), group(std::move(g)), index(lib) {}
    std::unique_ptr<mgrWizIf> firstPage() override {
        return std::make_unique<mgrWizMatchPins>(group, index, &symbol);
    }
    subcktGroup group;
    modLib* index;
    std::unique_ptr<symdef> symbol = referenceSymbol();
};

TEST(SymbolWizardPinMatching, PageWalkWithClicksAndTheUnmatchedWarning) {
    session s;
    tsn::test::TempDir dir;
    const fs::path model = dir / "vendor.lib";
    tsn::test::writeFile(model, referenceLibrary);
    const std::vector<subcktGroup> groups = groupSubcircuits(model.string());
    const auto ref = std::find_if(groups.begin(), groups.end(),
                                  [](const subcktGroup& g) { return g.names.front() == "REF_X"; });
    ASSERT_NE(ref, groups.end());
    modLib index(model.string());
    ASSERT_EQ(index.open(), 0);
    matchWizard wiz(*ref, &index);

    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.listText(403, 0), "* shunt reference");
        EXPECT_EQ(d.listText(403, d.listCount(403) - 1), ".ends");
        ASSERT_EQ(d.listCount(401), 3);
        // Row 0 selected: a hidden pin is refused, a visible one taken and the next row selected.
        d.listSelect(402, 2);
        d.command(402, notifycode::selectionChange);
        EXPECT_EQ(d.listText(401, 0), "A");
        d.listSelect(402, 0);
        d.command(402, notifycode::selectionChange);
        EXPECT_EQ(d.listText(401, 0), "A\tIN");
        EXPECT_EQ(d.listSelection(401), 1);
        EXPECT_EQ(d.listSelection(402), -1);
        d.command(wizid::next);
        EXPECT_NE(session::shown().find("Not all of the subcircuits terminals are matched"),
                  std::string::npos);
        EXPECT_EQ(d.listText(401, 1), "K");
        d.command(104);
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        EXPECT_EQ(s.host.shown.back(), "Symbol Wizard: Describe the symbol");
        d.command(wizid::finish);
    });
    EXPECT_EQ(wiz.run(), wizout::finish);
    EXPECT_EQ(templateOf(*wiz.symbol), "X^@REFDES %IN %OUT %VR @MODEL");
    EXPECT_EQ(wiz.symbol->attributeOfKind(akPART)->value(), "REF_X");
    EXPECT_EQ(wiz.symbol->attributeOfKind(akMODEL)->value(), "REF_X");
    EXPECT_EQ(wiz.symbol->attributeOfKind(akREFDES)->value(), "X?");
    EXPECT_EQ(wiz.symbol->attrs.findByName("ipin(VR)")->value(), "2.5");
}

} // namespace
} // namespace capture
