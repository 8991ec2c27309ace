/*
 * Builds the libraries, schematic and page that the item tests start from, all within the
 * itemFixture constructor. Symbols and packages are filled first, then both libraries are handed
 * to the schematic, which shares them through shared_ptr, and last the page is added. The raw
 * symbol and page pointers are only views: the libraries and the schematic own what they point to.
 */
#pragma once
// A schematic with one page and a small symbol and package library, shared by the item tests.

#include "capture/attr_list.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/liblist.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <memory>
#include <string>
#include <vector>

namespace capture::test {

// Builds a symbol whose pins lie 10 apart on y = 0, so a three-pin symbol has them at x = 0, 10
// and 20. Ownership moves into the library; the pointer must therefore come from adoptDefinition,
// as def is empty after the move.
inline symdef* addSymbol(const std::shared_ptr<symlib>& lib, const char* name, char type,
                         std::vector<const char*> pinNames, std::vector<std::pair<int, const char*>> kinds) {
    auto def = std::make_unique<symdef>(name);
    def->setType(type);
    def->width = 40;
    def->height = 20;
    int x = 0;
    for (const char* pin : pinNames) {
        auto p = std::make_unique<pindef>(pin, 'l');
        p->pos = {x, 0};
        x += 10;
        def->appendPinDef(std::move(p));
    }
    for (auto& [kind, value] : kinds)
        def->addAttribute(new attribute(kind, value, 13));
    return static_cast<symdef*>(lib->adoptDefinition(std::move(def)));
}

// A part of the symbol with the given attributes of its own, added to the page.
inline part* placePartWith(page* pg, const char* name, symdef* sym,
                           std::initializer_list<std::pair<const char*, const char*>> values) {
    // The given values are appended behind what the symbol already supplies, and before the part
    // joins the page.
    part* p = new part(name, sym);
    for (auto& [attrName, value] : values)
        p->attrs->append(new attribute(attrName, value));
    p->addToPage(pg, nullptr);
    return p;
}

struct itemFixture {
    // Declared before sch, so that the libraries are destroyed after the schematic that refers to
    // them.
    std::shared_ptr<symlib> symbols = std::make_shared<symlib>();
    std::shared_ptr<pkglib> packages = std::make_shared<pkglib>();
    schematic sch;
    page* pg = nullptr;
    symdef* resistor = nullptr;
    symdef* titleBlock = nullptr;
    symdef* nand = nullptr;
    symdef* swapper = nullptr;

    itemFixture() {
        symbols->setPath(zpath("\\lib\\demo.slb"));
        packages->setPath(zpath("\\lib\\demo.plb"));
        resistor = addSymbol(symbols, "R", 's', {"1", "2"}, {{akREFDES, "R?"}, {akPART, "R"}});
        titleBlock = addSymbol(symbols, "TITLEBLK", 'k', {}, {{akPAGENO, "1"}, {akPART, "TITLEBLK"}});
        nand = addSymbol(symbols, "7400", 's', {"A", "B", "Y"},
                         {{akREFDES, "U?"}, {akPKGREF, "U?"}, {akPART, "7400"}, {akGATETYPE, "NAND"}});
        // PKGTYPE "P" names the one package type that the SW package below defines, and the shared
        // name SW ties symbol and package together.
        swapper = addSymbol(symbols, "SW", 's', {"3", "5", "7"},
                            {{akREFDES, "S?"}, {akPART, "SW"}, {akPKGTYPE, "P"}});

        // A quad NAND in DIP14, its pins numbered as on the board.
        auto nandPackage = std::make_unique<pkgdef>("7400", nullptr, nullptr);
        nandPackage->addGate("NAND")->setGatesFromText("A,B,C,D");
        nandPackage->addPinOutType("DIP14");
        // One row for each gate, one column for each of the pins A, B and Y: pin Y of gate C is
        // numbers[2][2], "8".
        const char* numbers[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"9", "10", "8"}, {"12", "13", "11"}};
        const char* gates[4] = {"A", "B", "C", "D"};
        const char* pins[3] = {"A", "B", "Y"};
        for (int p = 0; p < 3; ++p) {
            // The pin has to exist before its number can be set for each gate.
            nandPackage->addPin(pins[p], "NAND");
            for (int g = 0; g < 4; ++g)
                nandPackage->setPinNumber(pins[p], gates[g], numbers[g][p], "NAND", "DIP14");
        }
        nandPackage->validate(nullptr);
        packages->adoptDefinition(std::move(nandPackage));

        // A switch without gates: its pins are shared pins of its one package type.
        auto swPackage = std::make_unique<pkgdef>("SW", nullptr, nullptr);
        swPackage->addPinOutType("P");
        for (const char* pin : {"3", "5", "7"}) {
            swPackage->addSharedPin(pin);
            // Name and number are equal here, so pin "5" also has number "5".
            swPackage->setSharedNumber(pin, pin, "P");
        }
        packages->adoptDefinition(std::move(swPackage));

        sch.symbolLibraries.append(symbols);
        sch.packageLibraries.append(packages);
        pg = sch.addPage();
    }
};

// The value of an attribute kind in an item's own list, "" when absent.
inline std::string valueOf(const attrList* list, int kind) {
    // A std::string must not be built from a null pointer, so a missing list or kind becomes "".
    // Callers can't tell that from an attribute that is present but empty.
    const char* v = list ? list->valueOfKind(kind) : nullptr;
    return v ? v : "";
}
// Lets tests pass an item's attrs member directly; symbols hold their list by value and use the
// pointer overload.
inline std::string valueOf(const std::unique_ptr<attrList>& list, int kind) {
    return valueOf(list.get(), kind);
}

} // namespace capture::test
