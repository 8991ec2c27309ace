/*
 * Builds the small design the writer tests share, and flattens it for them. The constructor places
 * the parts on one page, gives them their attributes and package, then joins their pins by
 * position in each part's pin list. Both 7400 gates point at the one package object that the
 * design owns, so the design has to outlive its parts' use. Tests may change the parts before
 * calling flatten, which reads the source anew each time.
 */
#include "writer_test_design.h"

#include "capture/gate_desc.h"

#include <stdexcept>

namespace capture::writertest {

std::unique_ptr<pkgdef> makeQuadNand() {
    auto p = std::make_unique<pkgdef>("7400", nullptr, nullptr);
    p->addGate("NAND")->setGatesFromText("A,B,C,D");
    p->totalGates = 4;
    // Results are gathered with a plain OR, which does not short-circuit, so each call runs and
    // one nonzero result is enough to throw below.
    int bad = p->addPinOutType("DIP14");
    bad |= p->addPin("IN1", "NAND") | p->addPin("IN2", "NAND") | p->addPin("OUT", "NAND");
    // The position in each list is the gate: the second entries 4, 5 and 6 belong to gate B and
    // match the numbers given to U1B.
    bad |= p->setPinNumbers("IN1", {"1", "4", "9", "12"}, "NAND", "DIP14");
    bad |= p->setPinNumbers("IN2", {"2", "5", "10", "13"}, "NAND", "DIP14");
    bad |= p->setPinNumbers("OUT", {"3", "6", "8", "11"}, "NAND", "DIP14");
    bad |= p->addPinOutType("SO14");
    bad |= p->addSharedPin("VCC") | p->addSharedPin("GND");
    bad |= p->setSharedNumber("VCC", "14", "DIP14") | p->setSharedNumber("GND", "7", "DIP14");
    if (bad)
        throw std::runtime_error("the test package could not be built");
    return p;
}

sampleDesign::sampleDesign(const std::string& folder) : designPath(folder + "/design.sch") {
    page = &source.addFile(designPath).addPage();
    j1 = &addPart("J1", {"IN", "GND"}, {"1", "2"});
    j1->attr("COMPONENT", "CONN2").attr("PKGTYPE", "HDR2");
    u1a = &addPart("U1A", {"IN1", "IN2", "OUT"}, {"1", "2", "3"});
    u1a->attr("PKGREF", "U1").attr("GATE", "A").attr("PKGTYPE", "DIP14").attr("COMPONENT", "7400");
    u1a->packageDefinition = quad.get();
    u1b = &addPart("U1B", {"IN1", "IN2", "OUT"}, {"4", "5", "6"});
    u1b->attr("PKGREF", "U1").attr("GATE", "B").attr("PKGTYPE", "DIP14").attr("COMPONENT", "7400");
    u1b->packageDefinition = quad.get();
    r1 = &addPart("R1", {"1", "2"}, {"1", "2"});
    r1->attr("COMPONENT", "RES").attr("PKGTYPE", "RES400");
    c1 = &addPart("C1", {"1", "2"}, {"1", "2"});
    c1->attr("PART", "CAP");
    fixture::memItem& gnd = page->port('g', "GND");
    page->connect(*j1, 0, *u1a, 0, "IN");
    page->connect(*u1a, 2, *u1b, 0, "MID");
    page->connect(*u1a, 1, *u1b, 1, "EN");
    page->connect(*u1b, 2, *r1, 0, "OUT");
    page->connect(*r1, 1, *c1, 0);
    page->connect(*c1, 1, gnd, 0);
    page->connect(*j1, 1, gnd, 0);
}

fixture::memItem& sampleDesign::addPart(const std::string& refdes, const std::vector<std::string>& pins,
                                        const std::vector<std::string>& numbers) {
    fixture::memItem& item = page->part(refdes, pins);
    // Stops at the shorter list, so surplus numbers are ignored and pins beyond the numbers keep
    // what they had.
    for (size_t i = 0; i < numbers.size() && i < item.pinList.size(); ++i)
        item.pinList[i].number = numbers[i];
    return item;
}

int sampleDesign::flatten(flatDesign& out) {
    flattenOptions options;
    options.kind = 3;
    return flattenDesign(source.root(), options, out);
}

std::unique_ptr<translatorDef> layoutFormat(const char* name, const char* extension) {
    auto def = std::make_unique<translatorDef>(name);
    def->ext = extension;
    // Has to agree with the kind that flatten passes.
    def->kind = 3;
    return def;
}

} // namespace capture::writertest
