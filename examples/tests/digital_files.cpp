#include "digital_files.h"

#include "capture/attribute.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "two_level_files.h"
#include "tsn_test/support.h"

#include <filesystem>

namespace capture::test {

namespace fs = std::filesystem;

// Pins of a part placed at (x, y): AND2 I0 at (x, y), I1 at (x, y + 40), O at (x + 60, y); INV
// I at (x, y), O at (x + 40, y); a port's pin at its place.
//
//   A ---- U1.I0
//   B ---- U1.I1      U1.O -- N1 -- U2.I      U2.O ---- Y
std::string writeDigitalExample(const std::string& folder, bool fpga) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "digital";
    if (!fs::equivalent(bundled, folder))
        fs::copy_file(bundled / "digital.slb", fs::path(folder) / "digital.slb", fs::copy_options::overwrite_existing);
    const fs::path file = fs::path(folder) / "digital.sch";
    fs::remove(file);
    schematic sch;
    if (sch.createNew(file.string().c_str()) != 0)
        return "cannot create " + file.string();
    sch.setLibraryLines({"digital [.slb]"});
    if (const int rc = sch.openListedLibraries())
        return "cannot open the library (" + std::to_string(rc) + ")";
    if (fpga) {
        sch.setAttributeValue("IMPL", "XC4000");
        sch.setAttributeValue("FAMILY", "XC4000");
    }
    page* pg = sch.addPage();
    pg->setPageName("Logic");
    pageDrawing d{pg};
    auto symbol = [&](const char* name) { return symbolRef{sch.findSymbol(name), name}; };
    const symbolRef andGate = symbol("AND2"), inverter = symbol("INV"), input = symbol("IPORT"),
                    output = symbol("OPORT");
    for (const symbolRef* r : {&andGate, &inverter, &input, &output})
        if (!r->def)
            return "the library has no symbol " + r->name;
    // Port A is placed on pad P12 of the device, U1 on a block of its own: parameters of the file.
    // The places are kept with the items, not shown on the page (they would stand on the
    // designators).
    const auto placeOn = [&](schitem* item, const char* where) {
        auto* loc = new attribute("LOC", where);
        loc->setLayers(0, 0);
        item->assignAttributes(nullptr, loc, pg, &sch);
    };
    placeOn(d.placePort(input, 100, 100, "A"), "P12");
    d.placePort(input, 100, 140, "B");
    placeOn(d.place(andGate, 200, 100, "U1"), "CLB_R1C1");
    d.place(inverter, 320, 100, "U2");
    d.placePort(output, 420, 100, "Y");
    d.wire({100, 100}, {200, 100});
    d.wire({100, 140}, {200, 140});
    d.wire({260, 100}, {320, 100}, "N1");
    d.wire({360, 100}, {420, 100});
    sch.translators.emplace_back("XILINX", "DEFAULT"); // the view the netlist reads blocks in
    pg->markModified(1);
    if (const int rc = sch.save(file.string().c_str()))
        return "saving " + file.string() + " failed (" + std::to_string(rc) + ")";
    return std::string();
}

} // namespace capture::test
