#include "two_level_files.h"

#include "capture/attribute.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/wire.h"
#include "capture/zpath.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace capture::test {
namespace {

// The symbols as a designer draws them in the part editor, in the library's text: each body
// drawn, its texts placed beside it, the names and numbers of its pins where they are read
// (hidden where the body says it: a resistor's pins, a port's). A pin's connection point is
// its place less the symbol's origin, so the pages' wiring meets them where it always did.
const char* const kResistor = R"(*symbol R
d Resistor
@type p
@attributes
a 0 sp 9 0 0 -4 hln 100 REFDES=R?
a 0 s 0 0 0 0 hln 100 PKGREF=R?
a 0 sp 11 0 0 24 hln 100 PART=R
a 0 sp 0 0 0 0 hln 100 PKGTYPE=RC05
@pins
p 0 0 0 hln 100 1 z 0 10 h
a 0 s 13 0 -2 8 hrn 60 PIN=1
a 0 s 0 0 0 0 hln 100 ERC=x
p 0 0 0 hln 100 2 z 40 10 u
a 0 s 13 0 42 8 hln 60 PIN=2
a 0 s 0 0 0 0 hln 100 ERC=x
@graphics 40 20 0 10 10
r 0 10 5 30 15
v 0 0 10
10 10
;
v 0 30 10
40 10
;
)";

const char* const kCapacitor = R"(*symbol C
d Capacitor
@type p
@attributes
a 0 sp 9 0 0 -4 hln 100 REFDES=C?
a 0 s 0 0 0 0 hln 100 PKGREF=C?
a 0 sp 11 0 0 24 hln 100 PART=C
a 0 sp 0 0 0 0 hln 100 PKGTYPE=CK05
@pins
p 0 0 0 hln 100 1 z 0 10 h
a 0 s 13 0 -2 8 hrn 60 PIN=1
a 0 s 0 0 0 0 hln 100 ERC=x
p 0 0 0 hln 100 2 z 40 10 u
a 0 s 13 0 42 8 hln 60 PIN=2
a 0 s 0 0 0 0 hln 100 ERC=x
@graphics 40 20 0 10 10
v 0 0 10
17 10
;
v 0 23 10
40 10
;
v 0 17 2
17 18
;
v 0 23 2
23 18
;
)";

// A connector whose two pins come out of its right side, named inside the body.
const char* const kConnector = R"(*symbol CONN2
d Two-pin connector
@type p
@attributes
a 0 sp 9 0 4 -4 hln 100 REFDES=J?
a 0 s 0 0 0 0 hln 100 PKGREF=J?
a 0 sp 11 0 20 42 hrn 100 PART=CONN2
@pins
p 2 18 7 hrn 60 IN z 30 5 u
a 0 s 13 0 29 3 hln 60 PIN=1
a 0 s 0 0 0 0 hln 100 ERC=b
p 2 18 27 hrn 60 GND z 30 25 u
a 0 s 13 0 29 23 hln 60 PIN=2
a 0 s 0 0 0 0 hln 100 ERC=p
@graphics 30 30 30 5 10
r 0 2 0 20 30
v 0 20 5
30 5
;
v 0 20 25
30 25
;
)";

// The amplifier block: a triangle from its input to its output.
const char* const kAmplifier = R"(*symbol AMP
d Amplifier stage (block)
@type p
@attributes
a 0 sp 9 0 10 -4 hln 100 REFDES=X?
a 0 sp 11 0 10 54 hln 100 PART=AMP
@views
a 0 u 13 0 0 0 hln 100 DEFAULT=amp.sch
@pins
p 2 12 24 hln 60 IN z 0 20 h
a 0 s 13 0 -2 18 hrn 60 PIN=1
a 0 s 0 0 0 0 hln 100 ERC=i
p 0 0 0 hln 100 OUT z 60 20 u
a 0 s 13 0 62 18 hln 60 PIN=2
a 0 s 0 0 0 0 hln 100 ERC=o
@graphics 60 40 0 20 10
v 0 10 0
10 40
50 20
10 0
;
v 0 0 20
10 20
;
v 0 50 20
60 20
;
)";

const char* const kGround = R"(*symbol GND
d Ground port
@type g
@attributes
a 0 sr 12 0 14 12 hln 80 LABEL=GND
@pins
p 0 0 0 hln 100 GND z 10 0 d
a 0 s 0 0 0 0 hln 100 ERC=p
@graphics 20 10 10 0 12
v 0 10 0
10 6
;
v 0 0 6
20 6
;
v 0 5 8
15 8
;
v 0 8 10
12 10
;
)";

// The block's input: a flag pointing into the page, met from its right.
const char* const kInputPort = R"(*symbol IPORT
d Block input port
@type h
@attributes
a 0 sr 12 0 3 14 hln 80 LABEL=IN
@pins
p 0 0 0 hln 100 P z 40 10 u
a 0 s 0 0 0 0 hln 100 ERC=i
@graphics 40 20 40 10 12
v 0 0 0
20 0
30 10
20 20
0 20
0 0
;
v 0 30 10
40 10
;
)";

// The block's output: a flag pointing down, met from above.
const char* const kOutputPort = R"(*symbol OPORT
d Block output port
@type h
@attributes
a 0 sr 12 0 24 24 hln 80 LABEL=OUT
@pins
p 0 0 0 hln 100 P z 10 0 d
a 0 s 0 0 0 0 hln 100 ERC=o
@graphics 20 30 10 0 12
v 0 10 0
10 10
;
v 0 0 10
20 10
20 24
10 30
0 24
0 10
;
)";

// The stage of the deeper example: a box around its amplifier.
const char* const kStage = R"(*symbol STAGE
d Stage (block)
@type p
@attributes
a 0 sp 9 0 10 -4 hln 100 REFDES=M?
a 0 sp 11 0 10 44 hln 100 PART=STAGE
@views
a 0 u 13 0 0 0 hln 100 DEFAULT=mid.sch
@pins
p 2 12 22 hln 60 IN z 0 20 h
a 0 s 13 0 -2 18 hrn 60 PIN=1
a 0 s 0 0 0 0 hln 100 ERC=i
p 2 48 22 hrn 60 OUT z 60 20 u
a 0 s 13 0 62 18 hln 60 PIN=2
a 0 s 0 0 0 0 hln 100 ERC=o
@graphics 60 40 0 20 10
r 0 10 0 50 40
v 0 0 20
10 20
;
v 0 50 20
60 20
;
)";

// The library file of the bodies: its index counted from the bodies, no checksum yet (read as
// none), as a file written by hand; the library's own save then writes it whole.
std::string libraryText(const std::vector<const char*>& bodies) {
    std::string index, area;
    for (const char* body : bodies) {
        const std::string text(body);
        const std::string name = text.substr(8, text.find('\n') - 8);
        index +=
            "symloc " + name + " " + std::to_string(area.size()) + " " + std::to_string(text.size()) + "\n";
        area += text;
    }
    return "*version 16.6 0\n@index\n" + index + area;
}

symbolRef symbolOf(symlib& lib, const char* name) {
    symdef* def = nullptr;
    return {lib.findSymbol(name, &def) == 0 ? def : nullptr, name};
}

std::string saveDesign(schematic& sch, const std::string& file) {
    if (int rc = sch.save(file.c_str()))
        return "saving " + file + " failed (" + std::to_string(rc) + ")";
    return {};
}

} // namespace

std::string writeTwoLevelExample(const std::string& folder, bool deeper) {
    namespace fs = std::filesystem;
    const std::string libraryFile = (fs::path(folder) / "twolevel.slb").string();
    const std::string ampFile = (fs::path(folder) / "amp.sch").string();
    const std::string topFile = (fs::path(folder) / "top.sch").string();
    const std::string midFile = (fs::path(folder) / "mid.sch").string();
    const std::string deepFile = (fs::path(folder) / "deep.sch").string();
    for (const std::string& f : {libraryFile, ampFile, topFile, midFile, deepFile})
        fs::remove(f);

    std::vector<const char*> bodies{kResistor, kCapacitor, kConnector, kAmplifier,
                                    kGround,   kInputPort, kOutputPort};
    if (deeper)
        bodies.push_back(kStage);
    // Read from a text of its own and written by the library as twolevel.slb (a file written
    // over would leave its backup beside it).
    const std::string handWritten = libraryFile + ".in";
    { std::ofstream(handWritten, std::ios::binary) << libraryText(bodies); }
    auto lib = std::make_shared<symlib>();
    zpath sourcePath, libraryPath;
    sourcePath.constructFromString(handWritten);
    libraryPath.constructFromString(libraryFile);
    if (int rc = lib->load(sourcePath))
        return "reading the library failed (" + std::to_string(rc) + ")";
    const symbolRef resistor = symbolOf(*lib, "R"), capacitor = symbolOf(*lib, "C"),
                    connector = symbolOf(*lib, "CONN2"), amplifier = symbolOf(*lib, "AMP"),
                    ground = symbolOf(*lib, "GND"), input = symbolOf(*lib, "IPORT"),
                    output = symbolOf(*lib, "OPORT");
    const symbolRef stage = deeper ? symbolOf(*lib, "STAGE") : symbolRef{};
    for (const symbolRef* sym : {&resistor, &capacitor, &connector, &amplifier, &ground, &input, &output})
        if (!sym->def)
            return "the library has no " + sym->name;
    if (deeper && !stage.def)
        return "the library has no STAGE";
    lib->setPath(libraryPath);
    lib->modified = true;
    const int saved = lib->save();
    fs::remove(handWritten);
    if (saved)
        return "saving the library failed (" + std::to_string(saved) + ")";

    auto newDesign = [&](schematic& sch, const std::string& file) -> page* {
        if (sch.createNew(file.c_str()) != 0)
            return nullptr;
        // The design names its library by the "@libraries" line alone, found beside it when it is
        // read; the parts hold their symbols already.
        sch.setLibraryLines({"twolevel [.slb]"});
        return sch.addPage();
    };
    // A design of one page drawn by `draw`, saved to its file.
    auto writeDesign = [&](const std::string& file,
                           const std::function<void(pageDrawing&)>& draw) -> std::string {
        schematic sch;
        page* pg = newDesign(sch, file);
        if (!pg)
            return "cannot create " + file;
        pageDrawing d{pg};
        draw(d);
        pg->markModified(1);
        return saveDesign(sch, file);
    };

    // The amplifier: IN - R1 - (MID, to OUT) - R2 - C1 - GND.
    const auto drawAmplifier = [&](pageDrawing& d) {
        d.placePort(input, 100, 100, "IN");
        d.place(resistor, 200, 100, "R1");
        d.place(resistor, 320, 100, "R2");
        d.place(capacitor, 440, 100, "C1");
        d.placePort(ground, 560, 100, "GND");
        d.placePort(output, 280, 200, "OUT");
        d.wire({100, 100}, {200, 100});
        d.wire({240, 100}, {320, 100}, "MID");
        d.wire({280, 100}, {280, 200});
        d.wire({360, 100}, {440, 100});
        d.wire({480, 100}, {560, 100});
    };
    if (std::string e = writeDesign(ampFile, drawAmplifier); !e.empty())
        return e;
    // The root: J1 - SIG - X1 - X2 - OUT - R9 - GND, and J1's ground pin to GND.
    const auto drawTop = [&](pageDrawing& d) {
        d.place(connector, 100, 100, "J1");
        d.place(amplifier, 200, 100, "X1");
        d.place(amplifier, 340, 100, "X2");
        d.place(resistor, 480, 100, "R9");
        d.placePort(ground, 600, 200, "GND");
        d.wire({100, 100}, {200, 100}, "SIG");
        d.wire({260, 100}, {340, 100});
        d.wire({400, 100}, {480, 100}, "OUT");
        d.wire({520, 100}, {600, 100});
        d.wire({600, 100}, {600, 200});
        d.wire({100, 120}, {100, 200});
        d.wire({100, 200}, {600, 200});
    };
    if (std::string e = writeDesign(topFile, drawTop); !e.empty())
        return e;
    if (!deeper)
        return {};
    // A third level: deep.sch holds the stage M1, whose mid.sch holds the amplifier Y1.
    const auto drawStage = [&](pageDrawing& d) {
        d.placePort(input, 100, 100, "IN");
        d.place(amplifier, 200, 100, "Y1");
        d.placePort(output, 340, 100, "OUT");
        d.wire({100, 100}, {200, 100});
        d.wire({260, 100}, {340, 100});
    };
    if (std::string e = writeDesign(midFile, drawStage); !e.empty())
        return e;
    const auto drawDeep = [&](pageDrawing& d) {
        d.place(connector, 100, 100, "J1");
        d.place(stage, 200, 100, "M1");
        d.placePort(ground, 300, 200, "GND");
        d.wire({100, 100}, {200, 100}, "SIG");
        d.wire({260, 100}, {300, 100}, "OUT");
        d.wire({100, 120}, {100, 200});
        d.wire({100, 200}, {300, 200});
    };
    if (std::string e = writeDesign(deepFile, drawDeep); !e.empty())
        return e;
    return {};
}

} // namespace capture::test
