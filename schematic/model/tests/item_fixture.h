#pragma once
// A schematic with one page and a small symbol and package library, shared by the item tests.

#include "capture/attr_list.h"
#include "capture/page.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/symbol_library.h"
#include "capture/symdef.h"

#include <memory>
#include <string>
#include <vector>

namespace capture::test {

inline symdef* addSymbol(genericLib& lib, const char* name, char type, std::vector<const char*> pinNames,
                         std::vector<std::pair<int, const char*>> kinds) {
    auto def = std::make_unique<symdef>(name, type);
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
    return lib.addSymbol(std::move(def));
}

struct itemFixture {
    genericLib symbols{"/lib/demo.slb"};
    genericLib packages{"/lib/demo.plb"};
    schematic sch;
    page* pg = nullptr;
    symdef* resistor = nullptr;
    symdef* titleBlock = nullptr;
    symdef* nand = nullptr;
    symdef* swapper = nullptr;

    itemFixture() {
        resistor = addSymbol(symbols, "R", 's', {"1", "2"}, {{akREFDES, "R?"}, {akPART, "R"}});
        titleBlock = addSymbol(symbols, "TITLEBLK", 'k', {}, {{akPAGENO, "1"}, {akPART, "TITLEBLK"}});
        nand = addSymbol(symbols, "7400", 's', {"A", "B", "Y"},
                         {{akREFDES, "U?"}, {akPKGREF, "U?"}, {akPART, "7400"}, {akGATETYPE, "NAND"}});
        swapper = addSymbol(symbols, "SW", 's', {"3", "5", "7"},
                            {{akREFDES, "S?"}, {akPART, "SW"}, {akPKGTYPE, "P"}});

        auto nandPackage = std::make_unique<pkgdef>("7400");
        nandPackage->gateTypes.push_back({"NAND", {"A", "B", "C", "D"}, {"A", "B", "Y"}});
        pkgdef::pinoutType dip{"DIP14", {}};
        const char* numbers[2][3] = {{"1", "2", "3"}, {"4", "5", "6"}};
        const char* pins[3] = {"A", "B", "Y"};
        for (int g = 0; g < 2; ++g)
            for (int p = 0; p < 3; ++p)
                dip.pins.push_back({g == 0 ? "A" : "B", pins[p], numbers[g][p]});
        nandPackage->pinouts.push_back(dip);
        packages.addPackage(std::move(nandPackage));

        auto swPackage = std::make_unique<pkgdef>("SW");
        swPackage->pinouts.push_back({"P", {{"", "3", "3"}, {"", "5", "5"}, {"", "7", "7"}}});
        packages.addPackage(std::move(swPackage));

        sch.symbolLibraries.add(&symbols);
        sch.packageLibraries.add(&packages);
        pg = sch.addPage();
    }
};

// The value of an attribute kind in an item's own list, "" when absent.
inline std::string valueOf(const attrList* list, int kind) {
    const char* v = list ? list->valueOfKind(kind) : nullptr;
    return v ? v : "";
}
inline std::string valueOf(const std::unique_ptr<attrList>& list, int kind) {
    return valueOf(list.get(), kind);
}

} // namespace capture::test
