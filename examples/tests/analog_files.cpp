#include "analog_files.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "two_level_files.h"
#include "tsn_test/support.h"

#include <filesystem>

namespace capture::test {

namespace fs = std::filesystem;

analysisSet analogExampleSetups() {
    analysisSet set;
    set.op.present = true;
    set.dc.present = true;
    set.dc.primary.enabled = 1;
    set.dc.primary.sweepType = 0;    // linear
    set.dc.primary.variableKind = 0; // a voltage source
    set.dc.primary.text[0] = "V1";
    set.dc.primary.text[4] = "0";
    set.dc.primary.text[5] = "10";
    set.dc.primary.text[6] = "1";
    set.ac.present = true;
    set.ac.enabled = 1;
    set.ac.sweepType = 3; // decade
    set.ac.text[0] = "50";
    set.ac.text[1] = "10";
    set.ac.text[2] = "100k";
    set.tran.present = true;
    set.tran.enabled = 1;
    set.tran.text[0] = "0ns";
    set.tran.text[1] = "5ms";
    set.incl.libraries.push_back("analog.lib");
    return set;
}

// The circuit. Pins of a part placed at (x, y): R and C 1 at (x, y), 2 at (x + 40, y); a source's
// P at (x, y) and N at (x, y + 40); a ground port's pin at its place.
//
//   divider:  V1 (DC 10) VIN-0, R1 10k VIN-MID, R2 4.7k MID-0
//   filter:   V2 (AC 1)  IN-0,  R3 1k (RFILM) IN-OUT, C1 159.155n (CFILM) OUT-0: a corner at 1 kHz
std::string writeAnalogExample(const std::string& folder) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "analog";
    const fs::path file = fs::path(folder) / "analog.sch";
    if (!fs::equivalent(bundled, folder))
        for (const char* name : {"analog.slb", "analog.lib"})
            fs::copy_file(bundled / name, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    fs::remove(file);

    schematic sch;
    if (sch.createNew(file.string().c_str()) != 0)
        return "cannot create " + file.string();
    sch.setLibraryLines({"analog [.slb]"});
    if (const int rc = sch.openListedLibraries())
        return "cannot open the library (" + std::to_string(rc) + ")";
    auto symbol = [&](const char* name) { return symbolRef{sch.findSymbol(name), name}; };
    const symbolRef resistor = symbol("R"), capacitor = symbol("C"), source = symbol("VSRC"),
                    ground = symbol("GND_ANALOG");
    for (const symbolRef* s : {&resistor, &capacitor, &source, &ground})
        if (!s->def)
            return "the library has no symbol " + s->name;

    page* pg = sch.addPage();
    pg->setPageName("Analog");
    pageDrawing d{pg};
    auto set = [&](part* p, const char* name, const char* value) {
        p->assignAttributes(nullptr, new attribute(name, value), pg, &sch);
        return p;
    };

    part* v1 = d.place(source, 100, 100, "V1");
    set(v1, "DC", "10");
    set(d.place(resistor, 200, 100, "R1"), "VALUE", "10k");
    set(d.place(resistor, 300, 100, "R2"), "VALUE", "4.7k");
    d.wire({100, 100}, {200, 100}, "VIN");
    d.wire({240, 100}, {300, 100}, "MID");
    d.wire({340, 100}, {340, 200});
    d.wire({100, 140}, {100, 200});
    d.wire({100, 200}, {340, 200});
    d.wire({100, 200}, {100, 220});
    d.placePort(ground, 100, 220, "0");

    part* v2 = d.place(source, 100, 300, "V2");
    set(v2, "DC", "0");
    set(v2, "AC", "1");
    part* r3 = set(d.place(resistor, 200, 300, "R3"), "VALUE", "1k");
    set(r3, "MODEL", "RFILM");
    part* c1 = set(d.place(capacitor, 300, 300, "C1"), "VALUE", "159.155n");
    set(c1, "MODEL", "CFILM");
    d.wire({100, 300}, {200, 300}, "IN");
    d.wire({240, 300}, {300, 300}, "OUT");
    d.wire({340, 300}, {340, 400});
    d.wire({100, 340}, {100, 400});
    d.wire({100, 400}, {340, 400});
    d.wire({100, 400}, {100, 420});
    d.placePort(ground, 100, 420, "0");

    pg->markModified(1);
    analysisSet setups = analogExampleSetups();
    designData(sch).analysis.setLines(setups.sectionLines());
    if (const int rc = sch.save(file.string().c_str()))
        return "saving " + file.string() + " failed (" + std::to_string(rc) + ")";
    return {};
}

} // namespace capture::test
