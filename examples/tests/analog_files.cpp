#include "analog_files.h"

#include "capture/attr_list.h"
#include "capture/design_document.h"
#include "capture/pindef.h"
#include "capture/polyline.h"
#include "capture/schematic.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "capture/zrect.h"
#include "preamp_files.h"
#include "two_level_files.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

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

// Each text of the part that its symbol has too takes the symbol's place, size and layer; the
// source's DC and AC stand beside its body, below the designator, and a model name is hidden.
part* settled(part* p) {
    placeTextsAsTheSymbolHasThem(*p);
    const symdef* sym = p->getSymbol();
    if (!sym || !p->attrs)
        return p;
    int beside = 0;
    for (attribute* own : snapshotOf(p->attrs.get())) {
        const std::string name = own->str();
        const attribute* fromSymbol = sym->attrs.findByName(name.c_str());
        if (name == "DC" || name == "AC") {
            own->origin = {34, 26 + 10 * beside++};
            own->size = 80;
        } else if (name == "MODEL") {
            own->valueLayer = own->savedValueLayer = 0;
        } else if (fromSymbol && fromSymbol != own) {
            own->valueLayer = own->savedValueLayer = fromSymbol->valueLayer;
        }
    }
    return p;
}

part* withAttribute(schematic& sch, pageDrawing& d, part* p, const char* name, const char* value) {
    p->assignAttributes(nullptr, new attribute(name, value), d.pg, &sch);
    return settled(p);
}

// A port whose label stands where its symbol has it, beside the body.
void placePort(pageDrawing& d, const symbolRef& sym, int32_t x, int32_t y, const char* label) {
    auto* p = new port(sym.name.c_str(), sym.def, "h", x, y, d.pg->newItemId(), d.pg);
    auto* a = new attribute(akLABEL, label, 14);
    if (const attribute* fromSymbol = sym.def->attrs.findByName("LABEL")) {
        a->origin = fromSymbol->origin;
        a->size = fromSymbol->size;
        a->hJust = fromSymbol->hJust;
    }
    p->assignAttributes(nullptr, a, d.pg, d.pg->owner);
    p->addToPage(d.pg, nullptr);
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

struct pinAt {
    const char* name;
    const char* number; // null: no number (ground and ports)
    int32_t x, y;       // in the symbol's box
    char erc;
};

struct symbolShape {
    const char* name;
    char type;
    int32_t width, height;
    zpoint origin;                           // where the part's place lands
    std::vector<pinAt> pins;                 // each with a short line to the body
    std::vector<std::string> attributes;     // symbol property records, as the library holds them
    std::vector<std::vector<zpoint>> lines;  // body lines
    std::vector<std::pair<zpoint, zpoint>> boxes;
    const char* defaultView = nullptr;
};

// A symbol of the library: a body, pins with their numbers beside them and their names and ERC
// letters hidden, the properties where `attributes` put them.
std::string addSymbol(symlib& lib, const symbolShape& shape) {
    auto def = std::make_unique<symdef>(shape.name);
    def->setType(shape.type);
    def->width = shape.width;
    def->height = shape.height;
    def->origin = shape.origin;
    for (const pinAt& p : shape.pins) {
        auto pin = std::make_unique<pindef>(p.name, 'z', p.number);
        pin->pos = {p.x, p.y};
        pin->setErcType(p.erc);
        pin->nameText.setLayer(0); // the pin's name is the netlist's; its number shows beside it
        pin->nameText.origin = {0, 0};
        if (attribute* erc = pin->attrs.findByName("ERC"))
            erc->valueLayer = erc->savedValueLayer = 0;
        if (attribute* number = pin->attrs.findByName("PIN")) {
            // beside the pin's end, outside the body: left of a left pin, right of the others
            const bool left = p.x == 0;
            number->valueLayer = number->savedValueLayer = 13;
            number->origin = {left ? p.x - 2 : p.x + 2, p.y - 2};
            number->hJust = left ? 'r' : 'l';
            number->size = 60;
        }
        def->appendPinDef(std::move(pin));
    }
    for (const std::string& line : shape.attributes) {
        int32_t err = 0;
        auto* a = new attribute(line.c_str(), err);
        if (err) {
            delete a;
            return "cannot read the property " + line;
        }
        def->addAttribute(a);
    }
    for (const auto& vertices : shape.lines) {
        auto line = std::make_unique<polyline>(10);
        for (const zpoint& v : vertices)
            line->addVertex(v);
        def->addGraphic(std::move(line));
    }
    for (const auto& [a, b] : shape.boxes)
        def->addGraphic(std::make_unique<zrect>(a.x, a.y, b.x, b.y, 10));
    if (shape.defaultView)
        def->setDefaultView(shape.defaultView);
    lib.adoptDefinition(std::move(def));
    return {};
}

// analog.slb: the symbols with their simulation templates. Where a part placed at (x, y) has its
// pins: R and C 1 at (x, y), 2 at (x + 40, y); a source's P at (x, y), N at (x, y + 40); the
// filter block's IN at (x, y), OUT at (x + 60, y); a ground's or port's pin at its place. The
// designator stands above the body, the value below it; what the designer need not see is on
// the hidden layer 0.
std::string writeAnalogLibrary(const fs::path& file) {
    fs::remove(file);
    symlib lib;
    lib.setPath(zpath(file.string()));
    auto twoPin = [](const char* name, const char* ref, const char* pkgtype, const char* value,
                     const char* letter) {
        symbolShape s{name, 'p', 40, 20, {0, 10}, {{"1", "1", 0, 10, 'x'}, {"2", "2", 40, 10, 'x'}}, {}, {}, {}};
        const std::string r = ref;
        s.attributes = {"a 0 sp 9 0 0 -4 hln 100 REFDES=" + r, "a 0 s 0 0 0 0 hln 100 PKGREF=" + r,
                        "a 0 sp 0 0 0 0 hln 100 PART=" + std::string(name),
                        "a 0 sp 0 0 0 0 hln 100 PKGTYPE=" + std::string(pkgtype),
                        "a 0 sp 13 0 14 20 hln 80 VALUE=" + std::string(value),
                        "a 0 s 0 0 0 0 hln 100 TEMPLATE=" + std::string(letter) + "^@REFDES %1 %2 ?MODEL/@MODEL/ @VALUE"};
        return s;
    };
    symbolShape resistor = twoPin("R", "R?", "RC05", "1k", "R");
    resistor.lines = {{{0, 10}, {10, 10}}, {{30, 10}, {40, 10}}};
    resistor.boxes = {{{10, 5}, {30, 15}}};
    symbolShape capacitor = twoPin("C", "C?", "CK05", "1n", "C");
    capacitor.lines = {{{0, 10}, {17, 10}}, {{23, 10}, {40, 10}}, {{17, 2}, {17, 18}}, {{23, 2}, {23, 18}}};
    symbolShape source{"VSRC",
                       'p',
                       40,
                       40,
                       {20, 0},
                       {{"P", "1", 20, 0, 'x'}, {"N", "2", 20, 40, 'x'}},
                       {"a 0 sp 9 0 34 14 hln 100 REFDES=V?", "a 0 s 0 0 0 0 hln 100 PKGREF=V?",
                        "a 0 sp 0 0 0 0 hln 100 PART=VSRC",
                        "a 0 s 0 0 0 0 hln 100 TEMPLATE=V^@REFDES %P %N ?DC/DC @DC/ ?AC/AC @AC/"},
                       {{{20, 0}, {20, 10}}, {{20, 30}, {20, 40}}, {{20, 13}, {20, 19}}, {{17, 16}, {23, 16}},
                        {{17, 25}, {23, 25}}},
                       {{{10, 10}, {30, 30}}}};
    symbolShape ground{"GND_ANALOG",
                       'g',
                       20,
                       20,
                       {10, 0},
                       {{"0", nullptr, 10, 0, 'p'}},
                       {"a 0 sr 3 0 21 12 hln 80 LABEL=0"},
                       {{{10, 0}, {10, 10}}, {{2, 10}, {18, 10}}, {{5, 14}, {15, 14}}, {{8, 18}, {12, 18}}},
                       {}};
    symbolShape filter{"RCLP",
                       'p',
                       60,
                       30,
                       {0, 15},
                       {{"IN", "1", 0, 15, 'i'}, {"OUT", "2", 60, 15, 'o'}},
                       {"a 0 sp 9 0 10 -4 hln 100 REFDES=X?", "a 0 sp 0 0 0 0 hln 100 PART=RCLP"},
                       {{{0, 15}, {10, 15}}, {{50, 15}, {60, 15}}, {{14, 8}, {26, 8}, {34, 22}, {46, 22}}},
                       {{{10, 0}, {50, 30}}},
                       "filter.sch"};
    symbolShape input{"IPORT",
                      'h',
                      30,
                      10,
                      {30, 5},
                      {{"P", nullptr, 30, 5, 'i'}},
                      {"a 0 sr 3 0 -2 3 hrn 100 LABEL=IN"},
                      {{{0, 0}, {20, 0}, {30, 5}, {20, 10}, {0, 10}, {0, 0}}},
                      {}};
    symbolShape output{"OPORT",
                       'h',
                       30,
                       10,
                       {0, 5},
                       {{"P", nullptr, 0, 5, 'o'}},
                       {"a 0 sr 3 0 32 3 hln 100 LABEL=OUT"},
                       {{{0, 5}, {10, 0}, {30, 0}, {30, 10}, {10, 10}, {0, 5}}},
                       {}};
    for (const symbolShape* s : {&resistor, &capacitor, &source, &ground, &filter, &input, &output})
        if (std::string e = addSymbol(lib, *s); !e.empty())
            return e;
    if (const int rc = lib.save())
        return "saving the library failed (" + std::to_string(rc) + ")";
    return {};
}

// The libraries the designs name: analog.slb written anew in the bundled folder, else both copied.
std::string prepareLibraries(const std::string& folder) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "analog";
    if (fs::equivalent(bundled, folder))
        return writeAnalogLibrary(bundled / "analog.slb");
    for (const char* name : {"analog.slb", "analog.lib"})
        fs::copy_file(bundled / name, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    return {};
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
    if (std::string e = prepareLibraries(folder); !e.empty())
        return e;
    auto set = [](schematic& sch, pageDrawing& d, part* p, const char* name, const char* value) {
        return withAttribute(sch, d, p, name, value);
    };
    std::string failed =
        writeDesign(folder, "filter.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
            placePort(d, s.input, 100, 100, "IN");
            set(sch, d, set(sch, d, d.place(s.resistor, 200, 100, "R3"), "VALUE", "1k"), "MODEL", "RFILM");
            set(sch, d, set(sch, d, d.place(s.capacitor, 280, 200, "C1"), "VALUE", "159.155n"), "MODEL",
                "CFILM");
            placePort(d, s.output, 320, 100, "OUT");
            placePort(d, s.ground, 320, 260, "0");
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
        placePort(d, s.ground, 100, 220, "0");

        set(sch, d, set(sch, d, d.place(s.source, 100, 300, "V2"), "DC", "0"), "AC", "1");
        settled(d.place(s.filter, 200, 300, "X1"));
        d.wire({100, 300}, {200, 300}, "IN");
        d.wire({260, 300}, {320, 300}, "OUT");
        d.wire({100, 340}, {100, 420});
        placePort(d, s.ground, 100, 420, "0");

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
    if (std::string e = prepareLibraries(folder); !e.empty())
        return e;
    std::string failed =
        writeDesign(folder, "filter.sch", [&](schematic& sch, pageDrawing& d, const symbols& s) {
            placePort(d, s.input, 100, 100, "IN");
            withAttribute(sch, d, d.place(s.resistor, 200, 100, "R3"), "VALUE", "1k");
            withAttribute(sch, d, d.place(s.resistor, 300, 100, "R4"), "VALUE", "1k");
            withAttribute(sch, d, d.place(s.capacitor, 380, 200, "C1"), "VALUE", "159.155n");
            placePort(d, s.output, 420, 100, "OUT");
            placePort(d, s.ground, 420, 260, "0");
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
        settled(d.place(s.filter, 200, 100, "X1"));
        settled(d.place(s.filter, 300, 100, "X2"));
        withAttribute(sch, d, d.place(s.resistor, 400, 100, "RL"), "VALUE", "1k");
        d.wire({100, 100}, {200, 100}, "VIN");
        d.wire({260, 100}, {300, 100}, "A");
        d.wire({360, 100}, {400, 100}, "B");
        d.wire({440, 100}, {440, 200});
        d.wire({100, 140}, {100, 200});
        d.wire({100, 200}, {440, 200});
        d.wire({100, 200}, {100, 220});
        placePort(d, s.ground, 100, 220, "0");
        sch.translators.emplace_back("ZUDUZI", "DEFAULT");
        analysisSet own = setups;
        designData(sch).analysis.setLines(own.sectionLines());
        return std::string();
    });
}

} // namespace capture::test
