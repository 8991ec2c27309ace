#include "analog_files.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "two_level_files.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <functional>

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

namespace {

struct symbols {
    symbolRef resistor, capacitor, source, ground, filter, input, output;
};

// The symbols of analog.slb the designs place; "" or the one that is missing.
std::string findSymbols(schematic& sch, symbols& s) {
    auto symbol = [&](const char* name) { return symbolRef{sch.findSymbol(name), name}; };
    s = {symbol("R"),    symbol("C"),     symbol("VSRC"), symbol("GND_ANALOG"),
         symbol("RCLP"), symbol("IPORT"), symbol("OPORT")};
    for (const symbolRef* r :
         {&s.resistor, &s.capacitor, &s.source, &s.ground, &s.filter, &s.input, &s.output})
        if (!r->def)
            return "the library has no symbol " + r->name;
    return {};
}

part* withAttribute(schematic& sch, pageDrawing& d, part* p, const char* name, const char* value) {
    p->assignAttributes(nullptr, new attribute(name, value), d.pg, &sch);
    return p;
}

// Writes one design of one page over analog.slb, drawn by `draw` with the library's symbols.
std::string writeDesign(const fs::path& folder, const char* name,
                        const std::function<std::string(schematic&, pageDrawing&, const symbols&)>& draw) {
    const fs::path file = folder / name;
    fs::remove(file);
    schematic sch;
    if (sch.createNew(file.string().c_str()) != 0)
        return "cannot create " + file.string();
    sch.setLibraryLines({"analog [.slb]"});
    if (const int rc = sch.openListedLibraries())
        return "cannot open the library (" + std::to_string(rc) + ")";
    page* pg = sch.addPage();
    pg->setPageName("Analog");
    pageDrawing d{pg};
    symbols s;
    if (std::string e = findSymbols(sch, s); !e.empty())
        return e;
    if (std::string e = draw(sch, d, s); !e.empty())
        return e;
    pg->markModified(1);
    if (const int rc = sch.save(file.string().c_str()))
        return "saving " + file.string() + " failed (" + std::to_string(rc) + ")";
    return std::string();
}

void copyLibraries(const std::string& folder) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "analog";
    if (!fs::equivalent(bundled, folder))
        for (const char* name : {"analog.slb", "analog.lib"})
            fs::copy_file(bundled / name, fs::path(folder) / name, fs::copy_options::overwrite_existing);
}

} // namespace

// The circuit. Pins of a part placed at (x, y): R and C 1 at (x, y), 2 at (x + 40, y); a source's
// P at (x, y) and N at (x, y + 40); the filter block's IN at (x, y) and OUT at (x + 60, y); a port's
// pin at its place.
//
//   analog.sch  divider: V1 (DC 10) VIN-0, R1 10k VIN-MID, R2 4.7k MID-0
//               filter:  V2 (AC 1) IN-0, X1 (the block filter.sch) IN-OUT
//   filter.sch  IN - R3 1k (RFILM) - OUT, C1 159.155n (CFILM) OUT-0: a corner at 1 kHz
std::string writeAnalogExample(const std::string& folder) {
    copyLibraries(folder);
    auto set = [](schematic& sch, pageDrawing& d, part* p, const char* name, const char* value) {
        return withAttribute(sch, d, p, name, value);
    };
    std::string failed =
        writeDesign(folder, "filter.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
            d.placePort(s.input, 100, 100, "IN");
            set(sch, d, set(sch, d, d.place(s.resistor, 200, 100, "R3"), "VALUE", "1k"), "MODEL", "RFILM");
            set(sch, d, set(sch, d, d.place(s.capacitor, 280, 200, "C1"), "VALUE", "159.155n"), "MODEL",
                "CFILM");
            d.placePort(s.output, 320, 100, "OUT");
            d.placePort(s.ground, 320, 260, "0");
            d.wire({100, 100}, {200, 100});
            d.wire({240, 100}, {320, 100});
            d.wire({280, 100}, {280, 200});
            d.wire({320, 200}, {320, 260});
            return std::string();
        });
    if (!failed.empty())
        return failed;
    return writeDesign(folder, "analog.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
        set(sch, d, d.place(s.source, 100, 100, "V1"), "DC", "10");
        set(sch, d, d.place(s.resistor, 200, 100, "R1"), "VALUE", "10k");
        set(sch, d, d.place(s.resistor, 300, 100, "R2"), "VALUE", "4.7k");
        d.wire({100, 100}, {200, 100}, "VIN");
        d.wire({240, 100}, {300, 100}, "MID");
        d.wire({340, 100}, {340, 200});
        d.wire({100, 140}, {100, 200});
        d.wire({100, 200}, {340, 200});
        d.wire({100, 200}, {100, 220});
        d.placePort(s.ground, 100, 220, "0");

        set(sch, d, set(sch, d, d.place(s.source, 100, 300, "V2"), "DC", "0"), "AC", "1");
        d.place(s.filter, 200, 300, "X1");
        d.wire({100, 300}, {200, 300}, "IN");
        d.wire({260, 300}, {320, 300}, "OUT");
        d.wire({100, 340}, {100, 420});
        d.placePort(s.ground, 100, 420, "0");

        sch.translators.emplace_back("ZUDUZI", "DEFAULT"); // the simulator netlist reads the blocks' default view
        analysisSet setups = analogExampleSetups();
        designData(sch).analysis.setLines(setups.sectionLines());
        return std::string();
    });
}

// The chain over the same library (pins placed as above):
//
//   chain.sch   V1 (DC 10) VIN-0, X1 VIN-A, X2 A-B (both the block filter.sch), RL 1k B-0
//   filter.sch  IN - R3 1k - MID - R4 1k - OUT, C1 159.155n OUT-0
std::string writeFilterChain(const std::string& folder, const analysisSet& setups) {
    copyLibraries(folder);
    std::string failed =
        writeDesign(folder, "filter.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
            d.placePort(s.input, 100, 100, "IN");
            withAttribute(sch, d, d.place(s.resistor, 200, 100, "R3"), "VALUE", "1k");
            withAttribute(sch, d, d.place(s.resistor, 300, 100, "R4"), "VALUE", "1k");
            withAttribute(sch, d, d.place(s.capacitor, 380, 200, "C1"), "VALUE", "159.155n");
            d.placePort(s.output, 420, 100, "OUT");
            d.placePort(s.ground, 420, 260, "0");
            d.wire({100, 100}, {200, 100});
            d.wire({240, 100}, {300, 100}, "MID");
            d.wire({340, 100}, {420, 100});
            d.wire({380, 100}, {380, 200});
            d.wire({420, 200}, {420, 260});
            return std::string();
        });
    if (!failed.empty())
        return failed;
    return writeDesign(folder, "chain.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
        withAttribute(sch, d, d.place(s.source, 100, 100, "V1"), "DC", "10");
        d.place(s.filter, 200, 100, "X1");
        d.place(s.filter, 300, 100, "X2");
        withAttribute(sch, d, d.place(s.resistor, 400, 100, "RL"), "VALUE", "1k");
        d.wire({100, 100}, {200, 100}, "VIN");
        d.wire({260, 100}, {300, 100}, "A");
        d.wire({360, 100}, {400, 100}, "B");
        d.wire({440, 100}, {440, 200});
        d.wire({100, 140}, {100, 200});
        d.wire({100, 200}, {440, 200});
        d.wire({100, 200}, {100, 220});
        d.placePort(s.ground, 100, 220, "0");
        sch.translators.emplace_back("ZUDUZI", "DEFAULT");
        analysisSet own = setups;
        designData(sch).analysis.setLines(own.sectionLines());
        return std::string();
    });
}

} // namespace capture::test
