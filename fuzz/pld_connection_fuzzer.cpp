// The PLD synthesis's connection file as back annotation applies it to an open schematic, with
// the signature file beside it: parts and ports built on new pages, all or nothing.
#include "capture/backannotate/eco_translator.h"
#include "capture/backannotate/outside_translators.h"
#include "capture/zfile.h"
#include "item_fixture.h"
#include "fuzz/support.h"

#include <fstream>

using namespace capture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::answerBoxesUnattended();
    static const bool signatures = [] {
        std::ofstream(fuzz::workFolder() / "design.cnl")
            << "N1* EXT_N1\n@signatures\nN1* EXT_N1, more\nCLK**\nOTHER\n";
        return true;
    }();
    (void)signatures;
    test::itemFixture fx;
    fx.sch.filePath = (fuzz::workFolder() / "design.sch").string();
    test::addSymbol(fx.symbols, "PAL16L8", 's', {"I1", "I2", "O1"}, {{akREFDES, "U?"}, {akPART, "PAL16L8"}});
    test::addSymbol(fx.symbols, "global", 'g', {"G"}, {{akLABEL, ""}});
    test::addSymbol(fx.symbols, "offpage", 'o', {"O"}, {{akLABEL, ""}});
    const int pages = fx.sch.pageCount();
    const auto path = fuzz::writeInput("board.eco", data, size);
    zfile file(path.string(), "r");
    const int result = ecoTranslatorHolder(fx.sch, &file, "zelvo").run(nullptr);
    if (result != 0 && fx.sch.pageCount() != pages)
        fuzz::fault("a refused connection file left " + std::to_string(fx.sch.pageCount() - pages) +
                    " new pages");
    return 0;
}
