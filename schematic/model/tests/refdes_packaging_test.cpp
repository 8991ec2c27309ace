#include "capture/annotation.h"
#include "capture/item_strings.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/scalar_array.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace capture {
namespace {

using test::addSymbol;
using test::itemFixture;
using test::valueOf;

class ModelItemsRefdesPackaging : public ::testing::Test, protected itemFixture {
protected:
    part* place(const char* name, symdef* sym) {
        auto* p = new part(name, sym);
        p->id = pg->newItemId();
        p->addToPage(pg, nullptr);
        return p;
    }
    static void setOwn(part* p, int kind, const char* value) {
        attribute* a = p->attrs->findByKind(kind);
        if (a && (a->flags & (afNotWritten | afFromSymbol))) {
            p->attrs->detach(a);
            a = nullptr;
        }
        if (!a) {
            a = new attribute(kind, "", 13);
            p->attrs->append(a);
        }
        a->setValue(value);
    }
    static std::string pinNumbers(const part* p) {
        std::string out;
        for (int i = 0; i < p->pinCount(); ++i) {
            const char* n = p->pinAtConst(i)->pinNumber();
            out += n ? n : "-";
            out += ' ';
        }
        return out;
    }
};

TEST_F(ModelItemsRefdesPackaging, ReferenceDesignatorFollowsPackageReferenceGateAndImplementation) {
    struct row {
        const char* impl;
        const char* expected;
    };
    const row rows[] = {{nullptr, "U3B"}, {"FILTER", "FILTER_U3B"}, {"XC4000", "U3B"}, {"", "U3B"}};
    for (const row& r : rows) {
        part* p = place("7400", nand);
        setOwn(p, akPKGREF, "U3");
        setOwn(p, akGATE, "B");
        if (r.impl)
            setOwn(p, akIMPL, r.impl);
        p->syncRefdesAndPkgRef(0);
        EXPECT_EQ(valueOf(p->attrs, akREFDES), r.expected) << (r.impl ? r.impl : "no IMPL");
        EXPECT_FALSE(p->attrs->findByKind(akREFDES)->flags & afFromSymbol)
            << "the REFDES became the part's own";
    }
}

TEST_F(ModelItemsRefdesPackaging, NumberingUsesTheSchematicCountersAndSparesChangedValues) {
    part* first = place("7400", nand);
    part* second = place("7400", nand);
    setOwn(first, akGATE, "A");
    first->setId(first->id, &sch.counters);
    second->setId(second->id, &sch.counters);
    EXPECT_EQ(valueOf(first->attrs, akPKGREF), "U1");
    EXPECT_EQ(valueOf(first->attrs, akREFDES), "U1A");
    EXPECT_EQ(valueOf(second->attrs, akPKGREF), "U2");

    second->attrs->findByKind(akPKGREF)->addFlags(afChanged);
    second->setId(second->id, &sch.counters);
    EXPECT_EQ(valueOf(second->attrs, akPKGREF), "U2") << "a changed PKGREF is not renumbered";

    part* r = place("R", resistor);
    r->epart::setId(r->id, &sch.counters);
    EXPECT_EQ(valueOf(r->attrs, akREFDES), "R1");
    r->attrs->findByKind(akREFDES)->addFlags(afChanged);
    r->epart::setId(r->id, &sch.counters);
    EXPECT_EQ(valueOf(r->attrs, akREFDES), "R1") << "a changed REFDES is not renumbered";
}

TEST_F(ModelItemsRefdesPackaging, BindingAPackageChoosesTypeGateAndPinNumbers) {
    part* p = place("7400", nand);
    p->setRefdes("U5");
    genericLibList libraries;
    sch.gatherPackageLibraries(libraries);
    p->bindPackage(&libraries, nullptr);
    ASSERT_NE(p->getPackage(), nullptr);
    EXPECT_EQ(valueOf(p->attrs, akPKGTYPE), "DIP14");
    EXPECT_EQ(valueOf(p->attrs, akGATE), "A");
    EXPECT_EQ(valueOf(p->attrs, akREFDES), "U5A");
    EXPECT_EQ(pinNumbers(p), "1 2 3 ");
    stringArray gates, types;
    EXPECT_EQ(p->listAllowedValues("GATE", &gates), 4);
    EXPECT_STREQ(gates.str(3), "D");
    EXPECT_EQ(p->listAllowedValues("PKGTYPE", &types), 1);
    EXPECT_STREQ(types.str(0), "DIP14");
    gates.deleteElements();
    types.deleteElements();
    EXPECT_EQ(p->setGate("B"), 0);
    EXPECT_EQ(pinNumbers(p), "4 5 6 ");
    EXPECT_EQ(valueOf(p->attrs, akREFDES), "U5B");
}

TEST_F(ModelItemsRefdesPackaging, PinSwapsExchangeOrCopyNumbers) {
    struct row {
        const char* name;
        const char* value;
        const char* numbers;
    };
    const row rows[] = {
        {"SWAP", "3 5", "5 3 7 "}, {"SWAPPIN1", "3 5", "5 5 7 "}, {"SWAP", " 3, 5", "5 3 7 "},
        {"SWAP", "3", "3 5 7 "},   {"SWAP", "3 9", "3 5 7 "},     {"MYSWAPPIN", "7,3", "3 5 3 "},
    };
    genericLibList libraries;
    sch.gatherPackageLibraries(libraries);
    // A part without a package swaps the numbers its symbol's pins carry (the same here).
    for (int i = 0; i < swapper->getPinCount(); ++i)
        swapper->pinDefAt(i)->setPinNumber(swapper->pinDefAt(i)->getName());
    for (const bool packaged : {true, false})
        for (const row& r : rows) {
            SCOPED_TRACE(packaged ? "packaged" : "numbered by the symbol");
            part* p = place("SW", swapper);
            if (packaged) {
                p->package = p->findPackageDef(&libraries, nullptr);
                ASSERT_NE(p->package, nullptr);
            }
            attribute* swap = p->attrs->adopt(std::make_unique<attribute>(r.name, r.value));
            // A swap that does not apply leaves an unpackaged part's pins to the symbol.
            const std::string numbers = packaged || std::string(r.numbers) != "3 5 7 " ? r.numbers : "- - - ";
            p->applyPinSwaps(0);
            EXPECT_EQ(pinNumbers(p), numbers) << r.name << "=" << r.value;
            p->applyPinSwaps(0);
            EXPECT_EQ(pinNumbers(p), numbers) << "applied twice";
            if (packaged) {
                EXPECT_EQ(p->hasPinNamed(p->pinDisplayName(0)), 1);
            }
            std::unique_ptr<schitem> copy(p->clone());
            EXPECT_EQ(pinNumbers(static_cast<part*>(copy.get())), numbers)
                << "a clone keeps the swapped numbers";
            // The swap taken away, the pins number as before it.
            p->attrs->erase(swap);
            p->applyPinSwaps(0);
            EXPECT_EQ(pinNumbers(p), packaged ? "3 5 7 " : "- - - ");
        }
}

TEST_F(ModelItemsRefdesPackaging, PackageReferenceWithBlanksIsRefused) {
    part* p = place("7400", nand);
    attribute spaced(akPKGREF, "U 1", 13), plain(akPKGREF, "U1", 13);
    int out = -1;
    EXPECT_EQ(p->checkAttributeValue(&spaced, nullptr, &out), itemerr::refdesWithSpaces);
    EXPECT_EQ(p->checkAttributeValue(&plain, nullptr, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST_F(ModelItemsRefdesPackaging, NetlistNameIsTheComponentOfThePackageReference) {
    part* p = place("7400", nand);
    char buffer[32];
    int err = -1;
    setOwn(p, akPKGREF, "");
    EXPECT_EQ(p->netlistName(buffer, sizeof buffer, &err), nullptr);
    setOwn(p, akPKGREF, "U12");
    ASSERT_NE(p->netlistName(buffer, sizeof buffer, &err), nullptr);
    EXPECT_STREQ(buffer, "COMPONENT U12");
    EXPECT_EQ(p->netlistName(buffer, 10, &err), nullptr) << "too small a buffer";
}

TEST_F(ModelItemsRefdesPackaging, HierarchicalPartFallsBackToItsDefaultViewAndNeedsAStarPcbView) {
    part* flat = place("R", resistor);
    EXPECT_EQ(flat->viewName("DEFAULT"), nullptr) << "no views at all";
    EXPECT_EQ(flat->hasDefaultView(), 0);

    symdef* block = addSymbol(symbols, "FILTER", 's', {}, {{akREFDES, "HB?"}, {akPART, "FILTER"}});
    block->setView("DEFAULT", "filter.sch");
    part* p = place("FILTER", block);
    setOwn(p, akPKGREF, "HB1");
    EXPECT_STREQ(p->viewName("PCB"), "filter.sch") << "a missing view falls back to DEFAULT";
    EXPECT_STREQ(p->viewName("default"), "filter.sch");
    char buffer[32];
    int err = 0;
    EXPECT_EQ(p->netlistName(buffer, sizeof buffer, &err), nullptr);
    EXPECT_EQ(err, itemerr::crossProbeHint) << "cross-probing goes through the child's port";
    block->setView("PCB", "*HB1");
    ASSERT_NE(p->netlistName(buffer, sizeof buffer, &err), nullptr);
    EXPECT_STREQ(buffer, "COMPONENT HB1");
    EXPECT_EQ(err, 0);
}

TEST_F(ModelItemsRefdesPackaging, RebindingToAnotherKindKeepsTheItemsOwnAttributes) {
    addSymbol(symbols, "LOGO", 'a', {}, {{akPART, "LOGO"}});
    part* p = place("R", resistor);
    p->attrs->append(new attribute("VALUE", "10k"));
    p->setSymbolName("LOGO");
    EXPECT_EQ(p->bindSymbol(&sch, pg, 1), itemerr::symbolTypesChanged);
    EXPECT_TRUE(p->hasFlag(itemflag::removed));
    ASSERT_EQ(pg->annotations.count(), 1);
    auto* replacement = static_cast<annotation*>(pg->annotations.items.head->item);
    EXPECT_EQ(replacement->id, p->id);
    EXPECT_EQ(valueOf(replacement->attrs, akPART), "LOGO") << "the new symbol's attributes are merged in";
    ASSERT_NE(replacement->findOwnAttribute("VALUE"), nullptr);
    EXPECT_EQ(replacement->findOwnAttribute("VALUE")->value(), "10k");
    ASSERT_FALSE(sch.log.records.empty());
    EXPECT_EQ(sch.log.records.back().code, itemerr::symbolTypesChanged);
    delete p;
}

TEST_F(ModelItemsRefdesPackaging, MissingSymbolIsReportedAndFallsBackToUnknown) {
    part* p = place("R", resistor);
    p->setSymbolName("NOSUCH");
    EXPECT_EQ(p->bindSymbol(&sch, pg, 1), itemerr::noUnknownSymbol);
    ASSERT_EQ(sch.log.records.size(), 2u);
    EXPECT_EQ(sch.log.records[0].code, itemerr::cannotFindSymbol);
    EXPECT_EQ(sch.log.records[0].text, "Cannot find symbol: NOSUCH");
    EXPECT_EQ(sch.log.records[1].code, itemerr::noUnknownSymbol);

    addSymbol(symbols, "UNKNOWN", 's', {"1", "2"}, {{akREFDES, "X?"}});
    EXPECT_EQ(p->bindSymbol(&sch, pg, 0), itemerr::symbolChanged);
    EXPECT_STREQ(p->getSymbol()->name(), "UNKNOWN");
}

TEST_F(ModelItemsRefdesPackaging, PartNameLosesItsSourceEndingOnlyWhenLonger) {
    symdef* cap = addSymbol(symbols, "CAP.SRC", 's', {}, {{akPART, "x"}, {akSOURCE, ".src"}});
    part named("CAP.SRC", cap);
    EXPECT_EQ(valueOf(named.attrs, akPART), "CAP");
    symdef* whole = addSymbol(symbols, ".src", 's', {}, {{akPART, "x"}, {akSOURCE, ".SRC"}});
    part same(".src", whole);
    EXPECT_EQ(valueOf(same.attrs, akPART), ".src");

    annotation a("CAP.SRC", cap);
    a.attachSymbolAttributes(nullptr, "CAP.SRC", cap, 0, nullptr);
    EXPECT_EQ(valueOf(a.attrs, akPART), "CAP.SRC") << "attaching uses the whole name";
}

TEST_F(ModelItemsRefdesPackaging, RebindingToANewSymbolRenumbersAndPackages) {
    part* p = place("R", resistor);
    p->attrs->append(new attribute("VALUE", "10k"));
    genericLibList libraries;
    sch.gatherPackageLibraries(libraries);
    const uint32_t before = p->id;

    ASSERT_EQ(p->rebind(&libraries, pg, "7400", nand, 0, &sch.counters), 0);
    EXPECT_EQ(p->getSymbol(), nand);
    EXPECT_EQ(p->pinCount(), 3);
    EXPECT_NE(p->id, before) << "a fresh part takes the schematic's next id";
    EXPECT_EQ(p->findOwnAttribute("VALUE"), nullptr) << "without keep the old attributes go";
    EXPECT_EQ(valueOf(p->attrs, akPART), "7400");
    EXPECT_EQ(valueOf(p->attrs, akPKGREF), "U1");
    EXPECT_EQ(valueOf(p->attrs, akREFDES), "U1A");
    EXPECT_EQ(pinNumbers(p), "1 2 3 ");
    EXPECT_EQ(pg->parts.count(), 1) << "taken off the page and put back";

    p->attrs->append(new attribute("VALUE", "fast"));
    ASSERT_EQ(p->rebind(&libraries, pg, "R", resistor, 1, nullptr), 0);
    ASSERT_NE(p->findOwnAttribute("VALUE"), nullptr) << "with keep the item's own attributes stay";
    EXPECT_EQ(p->findOwnAttribute("VALUE")->flags & (afEditable | afDeletable), afEditable | afDeletable);
    EXPECT_EQ(p->pinCount(), 2);
}

} // namespace
} // namespace capture
