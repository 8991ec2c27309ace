#include "preamp_files.h"

#include "capture/attr_list.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "tsn_test/support.h"
#include "two_level_files.h"

#include <filesystem>

namespace capture::test {

namespace fs = std::filesystem;

// The circuit: a coupling capacitor and a bias divider on page 1, a non-inverting stage on
// page 2, the output coupling and load on page 3; off-page connectors INP and AMPOUT join the
// pages, and the ports VCC and GND are global.
//
//   page 1 Input:     IN: C1.1, R6.1   INP: C1.2, R1.1, R2.1   R1.2 VCC   R2.2, R6.2 GND
//   page 2 Amplifier: INP: U1A.IN+   FB: U1A.IN-, R3.2, R4.1   AMPOUT: U1A.OUT, R4.2
//                     R3.1, U1A.V- GND   U1A.V+ VCC
//   page 3 Output:    AMPOUT: C2.1   OUT: C2.2, R5.1   R5.2 GND
//
// Where the pins of a part placed at (x, y) connect: R and C 1 at (x, y), 2 at (x + 40, y);
// LM358 IN- (x, y), IN+ (x, y + 20), OUT (x + 60, y + 10), V+ (x + 30, y - 10), V- (x + 30,
// y + 30); a port at (x, y). Wires end on pins or on each other, never cross a pin.
void placeTextsAsTheSymbolHasThem(part& p) {
    const symdef* sym = p.getSymbol();
    if (!sym || !p.attrs)
        return;
    for (attribute* own : snapshotOf(p.attrs.get())) {
        const attribute* fromSymbol = sym->attrs.findByName(own->str().c_str());
        if (!fromSymbol || fromSymbol == own)
            continue;
        own->origin = fromSymbol->origin;
        own->size = fromSymbol->size;
        own->orientation = fromSymbol->orientation;
        own->hJust = fromSymbol->hJust;
        own->vJust = fromSymbol->vJust;
    }
}

std::string writePreampExample(const std::string& folder) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "preamp";
    const fs::path file = fs::path(folder) / "preamp.sch";
    if (!fs::equivalent(bundled, folder))
        for (const char* library : {"preamp.slb", "preamp.plb"})
            fs::copy_file(bundled / library, fs::path(folder) / library, fs::copy_options::overwrite_existing);
    fs::remove(file);

    schematic sch;
    if (sch.createNew(file.string().c_str()) != 0)
        return "cannot create " + file.string();
    sch.setLibraryLines({"preamp [.slb,.plb]"});
    if (const int rc = sch.openListedLibraries())
        return "cannot open the libraries (" + std::to_string(rc) + ")";
    auto symbol = [&](const char* name) { return symbolRef{sch.findSymbol(name), name}; };
    const symbolRef resistor = symbol("R"), capacitor = symbol("C"), opamp = symbol("LM358"), vcc = symbol("VCC"),
                    ground = symbol("GND"), offPage = symbol("OFFPAGE"), title = symbol("TITLE");
    for (const symbolRef* s : {&resistor, &capacitor, &opamp, &vcc, &ground, &offPage, &title})
        if (!s->def)
            return "the library has no symbol " + s->name;

    // A part with its value and what the layout netlist needs: PART and the package type. Its
    // texts stand where its symbol has them (the designator above the body, the value below),
    // as the editor places them, so that "R1" and "100k" do not stand on top of each other.
    auto component = [&](part* p, const char* partName, const char* pkgtype, const char* value) {
        page* pg = nullptr;
        sch.loadPage(sch.pageCount(), &pg, 0); // parts are placed on the newest page
        p->assignAttributes(nullptr, new attribute(akPART, partName, 11), pg, &sch);
        p->assignAttributes(nullptr, new attribute(akPKGTYPE, pkgtype, 0), pg, &sch);
        if (value)
            p->assignAttributes(nullptr, new attribute("VALUE", value), pg, &sch);
        placeTextsAsTheSymbolHasThem(*p);
    };
    auto newPage = [&](const char* name) {
        page* pg = sch.addPage();
        pg->setPageName(name);
        auto* block = new part(title.name.c_str(), title.def, "h", 1300, 900, pg->newItemId(), pg);
        block->addToPage(pg, nullptr);
        return pageDrawing{pg};
    };

    pageDrawing input = newPage("Input");
    component(input.place(capacitor, 200, 100, "C1"), "C", "C0805", "1u");
    component(input.place(resistor, 300, 100, "R1"), "R", "R0805", "100k");
    component(input.place(resistor, 300, 200, "R2"), "R", "R0805", "100k");
    component(input.place(resistor, 100, 200, "R6"), "R", "R0805", "1M");
    input.wire({100, 100}, {200, 100}, "IN");
    input.wire({100, 100}, {100, 200});
    input.wire({240, 100}, {300, 100});
    input.wire({300, 100}, {300, 200});
    input.wire({300, 200}, {300, 250});
    input.placePort(offPage, 300, 250, "INP");
    input.wire({340, 100}, {400, 100});
    input.wire({400, 100}, {400, 60});
    input.placePort(vcc, 400, 60, "VCC");
    input.wire({340, 200}, {400, 200});
    input.wire({400, 200}, {400, 350});
    input.wire({140, 200}, {140, 350});
    input.wire({140, 350}, {400, 350});
    input.wire({400, 350}, {400, 380});
    input.placePort(ground, 400, 380, "GND");

    pageDrawing amplifier = newPage("Amplifier");
    part* u1 = amplifier.place(opamp, 300, 200, "U1");
    component(u1, "LM358", "DIP8", nullptr);
    u1->assignAttributes(nullptr, new attribute(akGATE, "A", 0), amplifier.pg, &sch);
    component(amplifier.place(resistor, 180, 300, "R3"), "R", "R0805", "10k");
    component(amplifier.place(resistor, 280, 100, "R4"), "R", "R0805", "47k");
    amplifier.wire({300, 220}, {300, 270});
    amplifier.placePort(offPage, 300, 270, "INP");
    amplifier.wire({300, 200}, {280, 200}, "FB");
    amplifier.wire({280, 200}, {280, 100});
    amplifier.wire({280, 200}, {280, 300});
    amplifier.wire({280, 300}, {220, 300});
    amplifier.wire({320, 100}, {400, 100});
    amplifier.wire({400, 100}, {400, 210});
    amplifier.wire({360, 210}, {400, 210});
    amplifier.wire({400, 210}, {500, 210});
    amplifier.placePort(offPage, 500, 210, "AMPOUT");
    amplifier.wire({330, 190}, {330, 160});
    amplifier.placePort(vcc, 330, 160, "VCC");
    amplifier.wire({180, 300}, {180, 400});
    amplifier.wire({330, 230}, {330, 400});
    amplifier.wire({180, 400}, {330, 400});
    amplifier.wire({330, 400}, {330, 430});
    amplifier.placePort(ground, 330, 430, "GND");

    pageDrawing output = newPage("Output");
    component(output.place(capacitor, 200, 100, "C2"), "C", "C0805", "10u");
    component(output.place(resistor, 300, 200, "R5"), "R", "R0805", "1k");
    output.placePort(offPage, 100, 100, "AMPOUT");
    output.wire({100, 100}, {200, 100});
    output.wire({240, 100}, {300, 100}, "OUT");
    output.wire({300, 100}, {300, 200});
    output.wire({340, 200}, {400, 200});
    output.wire({400, 200}, {400, 250});
    output.placePort(ground, 400, 250, "GND");

    for (int n = 1; n <= sch.pageCount(); ++n) {
        page* pg = nullptr;
        if (sch.loadPage(n, &pg, 0) == 0 && pg)
            pg->markModified(1);
    }
    if (const int rc = sch.save(file.string().c_str()))
        return "saving " + file.string() + " failed (" + std::to_string(rc) + ")";
    return {};
}

} // namespace capture::test
