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
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace capture::test {
namespace {

struct pinAt {
    const char* name;
    int32_t x, y;
    char erc;
};

symbolRef makeSymbol(symlib& lib, const char* name, char type, const std::vector<pinAt>& pins,
                     const std::vector<std::pair<int, const char*>>& attributes,
                     const char* defaultView = nullptr) {
    auto def = std::make_unique<symdef>(name);
    def->setType(type);
    def->width = 60;
    def->height = 20;
    int number = 1;
    for (const pinAt& p : pins) {
        const std::string shown = std::to_string(number++);
        auto pin =
            std::make_unique<pindef>(p.name, 'z', type == 'g' || type == 'h' ? nullptr : shown.c_str());
        pin->pos = {p.x, p.y};
        pin->setErcType(p.erc);
        def->appendPinDef(std::move(pin));
    }
    for (const auto& [kind, value] : attributes)
        def->addAttribute(new attribute(kind, value, 13));
    if (defaultView)
        def->setDefaultView(defaultView);
    return {static_cast<symdef*>(lib.adoptDefinition(std::move(def))), name};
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

    auto lib = std::make_shared<symlib>();
    lib->setPath(zpath(libraryFile));
    const symbolRef resistor =
        makeSymbol(*lib, "R", 'p', {{"1", 0, 0, 'x'}, {"2", 40, 0, 'x'}},
                   {{akREFDES, "R?"}, {akPKGREF, "R?"}, {akPART, "R"}, {akPKGTYPE, "RC05"}});
    const symbolRef capacitor =
        makeSymbol(*lib, "C", 'p', {{"1", 0, 0, 'x'}, {"2", 40, 0, 'x'}},
                   {{akREFDES, "C?"}, {akPKGREF, "C?"}, {akPART, "C"}, {akPKGTYPE, "CK05"}});
    const symbolRef connector = makeSymbol(*lib, "CONN2", 'p', {{"IN", 0, 0, 'b'}, {"GND", 0, 20, 'p'}},
                                           {{akREFDES, "J?"}, {akPKGREF, "J?"}, {akPART, "CONN2"}});
    const symbolRef amplifier = makeSymbol(*lib, "AMP", 'p', {{"IN", 0, 0, 'i'}, {"OUT", 60, 0, 'o'}},
                                           {{akREFDES, "X?"}, {akPART, "AMP"}}, "amp.sch");
    const symbolRef ground = makeSymbol(*lib, "GND", 'g', {{"GND", 0, 0, 'p'}}, {{akLABEL, "GND"}});
    const symbolRef input = makeSymbol(*lib, "IPORT", 'h', {{"P", 0, 0, 'i'}}, {{akLABEL, "IN"}});
    const symbolRef output = makeSymbol(*lib, "OPORT", 'h', {{"P", 0, 0, 'o'}}, {{akLABEL, "OUT"}});
    symbolRef stage{};
    if (deeper)
        stage = makeSymbol(*lib, "STAGE", 'p', {{"IN", 0, 0, 'i'}, {"OUT", 60, 0, 'o'}},
                           {{akREFDES, "M?"}, {akPART, "STAGE"}}, "mid.sch");
    if (int rc = lib->save())
        return "saving the library failed (" + std::to_string(rc) + ")";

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
