#include "opamp_files.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "tsn_test/support.h"
#include "two_level_files.h"

namespace capture::test {

namespace fs = std::filesystem;

fs::path sampleLibraryFolder() {
    return tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library";
}

analysisSet opampExampleSetups() {
    analysisSet set;
    set.op.present = true;
    set.ac.present = true;
    set.ac.enabled = 1;
    set.ac.sweepType = 3; // decade
    set.ac.text[0] = "10";
    set.ac.text[1] = "10";
    set.ac.text[2] = "100k";
    return set;
}

// The circuit, on the sample library's pin places (a symbol's pins sit relative to its origin):
// R at (x, y) has pin 1 at (x, y) and pin 2 at (x + 40, y); a source at (x, y) has + at (x, y)
// and - at (x, y + 40); the op-amp at (x, y) has IN- at (x, y), IN+ at (x, y + 20), OUT at
// (x + 60, y + 10), V+ at (x + 30, y - 10) and V- at (x + 30, y + 30); the ground's and the
// supply port's pins are at (x, y).
//
//   V1 (DC 0.1, AC 1) IN-0, R1 10k IN-INV, R2 100k INV-OUT, U1 IN- INV, IN+ 0, OUT OUT, V+ VCC,
//   V- 0; V2 (DC 15) VCC-0; RL 10k OUT-0. The gain is -R2/R1 = -10: OUT = -1 V.
std::string writeOpampExample(const std::string& folder) {
    const fs::path file = fs::path(folder) / "opamp.sch";
    fs::remove(file);
    schematic sch;
    if (sch.createNew(file.string().c_str()) != 0)
        return "cannot create " + file.string();
    sch.setLibraryLines({"sample [.slb , .plb]"});
    if (const int rc = sch.openListedLibraries())
        return "cannot open the sample library (" + std::to_string(rc) + ")";
    auto symbol = [&](const char* name) { return symbolRef{sch.findSymbol(name), name}; };
    const symbolRef resistor = symbol("R"), source = symbol("VSRC"), ground = symbol("GND_ANALOG"),
                    opamp = symbol("LM358"), supply = symbol("VCC");
    for (const symbolRef* r : {&resistor, &source, &ground, &opamp, &supply})
        if (!r->def)
            return "the sample library has no symbol " + r->name;
    page* pg = sch.addPage();
    pg->setPageName("Amplifier");
    pageDrawing d{pg};
    auto set = [&](part* p, const char* name, const char* value) {
        p->assignAttributes(nullptr, new attribute(name, value), d.pg, &sch);
        return p;
    };
    set(set(d.place(source, 100, 100, "V1"), "DC", "0.1"), "AC", "1");
    d.placePort(ground, 100, 200, "0");
    d.wire({100, 140}, {100, 200});
    set(d.place(resistor, 160, 100, "R1"), "VALUE", "10k");
    d.wire({100, 100}, {160, 100}, "IN");
    set(d.place(resistor, 260, 40, "R2"), "VALUE", "100k");
    d.place(opamp, 260, 100, "U1");
    d.wire({200, 100}, {240, 100}, "INV");
    d.wire({240, 100}, {260, 100});
    d.wire({240, 100}, {240, 40});
    d.wire({240, 40}, {260, 40});
    d.wire({300, 40}, {340, 40});
    d.wire({340, 40}, {340, 110});
    d.wire({320, 110}, {340, 110}, "OUT");
    d.placePort(supply, 290, 80, "VCC");
    d.wire({290, 80}, {290, 90});
    set(d.place(resistor, 380, 110, "RL"), "VALUE", "10k");
    d.wire({340, 110}, {380, 110});
    d.wire({420, 110}, {420, 200});
    set(d.place(source, 470, 100, "V2"), "DC", "15");
    d.placePort(supply, 470, 90, "VCC");
    d.wire({470, 90}, {470, 100});
    d.wire({470, 140}, {470, 200});
    // The ground line, one wire between each two joints.
    d.wire({100, 200}, {260, 200});
    d.wire({260, 200}, {290, 200});
    d.wire({290, 200}, {420, 200});
    d.wire({420, 200}, {470, 200});
    d.wire({260, 120}, {260, 200});
    d.wire({290, 130}, {290, 200});
    analysisSet setups = opampExampleSetups();
    designData(sch).analysis.setLines(setups.sectionLines());
    pg->markModified(1);
    if (const int rc = sch.save(file.string().c_str()))
        return "saving " + file.string() + " failed (" + std::to_string(rc) + ")";
    return {};
}

} // namespace capture::test
