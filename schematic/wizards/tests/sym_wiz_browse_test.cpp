// The existing-symbol sub-wizard: the browser over a work library and a second library, its
// name pattern and validity texts, then pin matching and the description, written into the
// work library and read back.
#include "wizard_session.h"

#include "capture/attribute.h"
#include "capture/wizards/sym_wiz_browse.h"
#include "capture/wizards/sym_wiz_match_pins.h"
#include "capture/wizards/sym_wiz_pins.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

const char* shuntLibrary = "*$\r\n"
                           ".subckt REF_X A K OPTIONAL: VREF=2.5\r\n"
                           "R1 A K 1\r\n"
                           ".ends\r\n";

// A symbol with visible and hidden pins on a 10-unit grid.
std::unique_ptr<symdef> symbolWith(const char* name, int visible, int hidden, const char* description = "") {
    auto s = std::make_unique<symdef>(name);
    s->description = description;
    for (int i = 0; i < visible + hidden; ++i) {
        auto p = std::make_unique<pindef>(("P" + std::to_string(i + 1)).c_str(), 'n',
                                          std::to_string(i + 1).c_str());
        p->moveTo(zpoint{0, 10 * (i + 1)});
        pindef* pin = p.get();
        s->appendPinDef(std::move(p));
        if (i >= visible)
            setPinHiddenNet(*s, *pin, "VCC");
    }
    return s;
}

void store(const fs::path& library, std::vector<std::unique_ptr<symdef>> symbols) {
    std::vector<const symdef*> all;
    for (const auto& s : symbols)
        all.push_back(s.get());
    ASSERT_EQ(storeWizardSymbols(all, library.string()), 0);
}

TEST(SymbolWizardExistingSymbol, BrowsePatternValidityMatchAndWrite) {
    session s;
    tsn::test::TempDir dir;
    const fs::path model = dir / "shunt.lib";
    tsn::test::writeFile(model, shuntLibrary);
    const fs::path work = dir / "work.slb";
    const fs::path other = dir / "parts.slb";
    store(work, [] {
        std::vector<std::unique_ptr<symdef>> v;
        v.push_back(symbolWith("7400", 3, 0, "work copy"));
        return v;
    }());
    store(other, [] {
        std::vector<std::unique_ptr<symdef>> v;
        v.push_back(symbolWith("7400", 2, 1, "library copy"));
        v.push_back(symbolWith("7432", 2, 1, "quad or"));
        v.push_back(symbolWith("LM385", 2, 0, "reference"));
        return v;
    }());
    modLib index(model.string());
    ASSERT_EQ(index.open(), 0);
    const std::vector<subcktGroup> groups = groupSubcircuits(model.string());
    ASSERT_EQ(groups.size(), 1u);
    existingSymbolSubWiz wiz({"REF_X"}, groups[0], &index, work.string(), {other.string()});

    s.host.push([&](dialog& d) {
        auto& page = dynamic_cast<mgrWizSymBrowse&>(*wiz.top());
        // One row per name, sorted, the work library's namesake first.
        ASSERT_EQ(page.rows.size(), 3u);
        EXPECT_EQ(d.getItemText(610), "Make sure it has 2 pins and 1 hidden pins.");
        EXPECT_FALSE(d.isItemEnabled(wizid::next));
        d.setItemText(301, "74*");
        d.command(301, notifycode::change);
        EXPECT_EQ(d.listCount(401), 2);
        EXPECT_EQ(d.getItemText(602), "Partial List - 74*");
        // 7400 comes from the work library: three visible pins, none hidden.
        EXPECT_EQ(d.getItemText(302), "work copy");
        EXPECT_FALSE(d.isItemEnabled(wizid::next));
        EXPECT_EQ(d.getItemText(611),
                  "The selected symbol is invalid. It has\n  3 pins and\n  0 hidden pins.");
        d.setItemText(301, "*");
        d.command(301, notifycode::change);
        EXPECT_EQ(d.getItemText(602), "Full List");
        d.command(1000);
        ASSERT_EQ(d.listCount(401), 1);
        EXPECT_EQ(d.listText(401, 0), "7432");
        EXPECT_EQ(d.getItemText(611), "The selected symbol is valid.");
        EXPECT_EQ(d.getItemText(304), other.string());
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        EXPECT_EQ(s.host.shown.back(), "Symbol Wizard: Match subcircuit terminals to symbol pins");
        d.command(wizid::back);
    });
    s.host.push([&](dialog& d) {
        // Back shows the browser as it was left.
        EXPECT_EQ(d.getItemText(301), "7432");
        EXPECT_TRUE(d.isItemEnabled(wizid::next));
        d.command(wizid::next);
    });
    s.host.push([](dialog& d) {
        d.command(104);
        d.command(wizid::next);
    });
    s.host.push([](dialog& d) {
        d.setItemText(301, "shunt reference");
        d.command(wizid::finish);
    });
    ASSERT_EQ(wiz.run(), wizout::finish);

    symlib lib;
    zpath where;
    where.constructFromString(work.string());
    ASSERT_EQ(lib.load(where), 0);
    symdef* made = nullptr;
    ASSERT_EQ(lib.findSymbol("REF_X", &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->description, "shunt reference");
    ASSERT_NE(made->attributeOfKind(akTEMPLATE), nullptr);
    EXPECT_EQ(made->attributeOfKind(akTEMPLATE)->value(), "X^@REFDES %P1 %P2 %P3 @MODEL");
    EXPECT_EQ(made->attributeOfKind(akMODEL)->value(), "REF_X");
    ASSERT_NE(made->attrs.findByName("ipin(P3)"), nullptr);
    EXPECT_EQ(made->attrs.findByName("ipin(P3)")->value(), "2.5");
    // The work library's own symbol is still there.
    symdef* kept = nullptr;
    EXPECT_EQ(lib.findSymbol("7400", &kept), 0);
}

} // namespace
} // namespace capture
