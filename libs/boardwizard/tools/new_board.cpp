// new_board: makes a board with the new-board wizard without a window, as a user would step
// through it (accepting the disclaimer, a board of the given size in mils, the given
// technology, Finish), then prints the board's layers and outline. The board is not opened.
//
//   new_board BOARD.qel [WIDTH HEIGHT [TECHNOLOGY]]    (sizes in mils; technology 1 to 4)
#include "boardwizard/board_creation.h"
#include "boardwizard/board_wizard_exports.h"
#include "boardwizard/design_data.h"
#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_names.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace boarddb;

// The board is left where it was made.
struct NoEditor : boardwizard::BoardCreationServices {
    // Opens nothing and answers true, so the wizard is told that the opening succeeded.
    bool openInLayoutEditor(const std::string&) override { return true; }
};

// Records hold names as ids. An id of zero or less stands for no name and gives empty text without
// a lookup.
std::string nameOf(int32_t id) {
    return id > 0 ? NameStr(NameId(id)) : "";
}

// Prints what is in the file at path: the board is loaded again here, not taken from the wizard's
// state.
void printBoard(const char* path) {
    if (DbLoad(path, DbLoadDesign) != 1) {
        std::fprintf(stderr, "new_board: cannot load %s\n", path);
        return;
    }
    DbRec h;
    DbGet(&h);
    std::printf("Board %s: %d layers, %d components\n", path, h.layerCount, h.compCount);
    // Layers, like the obstacles further down, are numbered from 1, so the loop includes the count
    // itself.
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t r[LevRec::size];
        LevGet(lev, r);
        const int16_t flags = getField(r, LevRec::flags);
        // Routing is tested first, so a layer with both flags prints as routing.
        const char* kind = flags & LevFlagRouting ? "routing" : flags & LevFlagPlane ? "plane" : "other";
        // The first four layers are listed whatever their kind, later ones only when they are
        // routing or plane. Layer 3 with neither flag prints as "other"; layer 7 with neither is
        // left out.
        if (lev <= 4 || flags & (LevFlagRouting | LevFlagPlane))
            std::printf("  layer %2d %-5s %-24s %-7s spacing %d\n", lev,
                        nameOf(getField(r, LevRec::nickname)).c_str(),
                        nameOf(getField(r, LevRec::name)).c_str(), kind, getField(r, LevRec::length(0)));
    }
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        // Only board outlines with owner 0 are printed; an outline that has another owner is
        // passed over.
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline ||
            getField(o.data(), ObsRec::owner) != 0)
            continue;
        std::printf("  outline:");
        // The count comes from the record, so it is capped: at most maxCorners + 1 corners are
        // read, whatever the record says.
        const int32_t n = std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners + 1);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* c = element(o.data(), ObsRec::corners, k);
            std::printf(" (%d,%d)", getField(c, ObsCorner::x), getField(c, ObsCorner::y));
        }
        std::printf("\n");
    }
    std::printf("  origin (%d,%d)\n", h.datumX, h.datumY);
    // Must come last, because LevGet and ObsGet above read from the loaded database.
    DeleteActiveDatabase();
}

} // namespace

int main(int argc, char** argv) {
    // Width and height go together, so a width alone (argc 3) is refused.
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: new_board BOARD.qel [WIDTH HEIGHT [TECHNOLOGY]]\n");
        return 2;
    }
    // With only the file name given, the board is 3000 by 2000 mils, that is 3 by 2 inches.
    const double width = argc >= 4 ? std::atof(argv[2]) : 3000,
                 height = argc >= 4 ? std::atof(argv[3]) : 2000;
    const int technology = argc == 5 ? std::atoi(argv[4]) : 1;
    ParseArgs("-b");
    char catalogue[1024] = {};
    // A missing layout.ctl is no error: LangInit is tried only when the file is found, and only
    // then can its failure stop the program.
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "new_board") != 1 ||
        (SwFindFile("layout.ctl", catalogue) == 1 && LangInit(catalogue) != 1)) {
        std::fprintf(stderr, "new_board: the board database did not start\n");
        return 1;
    }
    if (CheckTechnologies() != 1) {
        std::fprintf(stderr, "INI file is missing or its format is incorrect\n");
        return 1;
    }
    boardwizard::ScriptedWizardHost host;
    host.saveFiles.push_back(argv[1]);
    // The script may hold main's locals by reference, since they were declared before host and
    // outlive it.
    host.wizardScripts.push_back([&](boardwizard::CBoardWizardDlg& w) {
        w.welcome.OnAccept(true);
        w.OnNext();
        auto& page = w.formFactor;
        page.OnFormFactor(0);
        // The units are chosen before the sizes are entered below, so that the numbers count as
        // mils.
        page.OnUnits(boardwizard::UnitMils);
        page.OnOrigin(0);
        for (auto [field, value, x] :
             {std::tuple{&page.xField, width, true}, {&page.yField, height, false}}) {
            // The same steps as typing in the window: value, text, then leaving the field. The
            // flag x tells OnSizeLeave whether the width (true) or the height was left.
            field->setValue(value);
            field->refreshText();
            page.OnSizeLeave(x);
        }
        w.OnNext();
        w.technology.OnStandardCombo(technology);
        w.OnFinish();
        // An empty ended() means that OnFinish did not close the wizard, and it counts as a
        // failure.
        return w.ended().value_or(false);
    });
    NoEditor services;
    char out[4096] = {};
    // Success needs both a result of 1 and a path in out, since printBoard loads the board from
    // that path.
    if (boardwizard::launchBoardWizard(0, out, sizeof out, nullptr, host, services) != 1 || !*out) {
        std::fprintf(stderr, "new_board: no board was made\n");
        return 1;
    }
    printBoard(out);
    return 0;
}
