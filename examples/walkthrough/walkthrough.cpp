// The suite's libraries on one small design: the alias file of an amplifier gives its parts
// and nodes, BoardDb builds a routed board database from them with undoable edits and turns
// its vias into free vias and back, NimbCapture's configuration and a fabrication preset are
// read, the board is saved and loaded back, a three-page schematic is opened, shown, edited and
// saved, and every step says what it did. With --netlist it takes the first step of the flow
// from schematic to board instead: the schematic is packaged and its layout netlist written.
#include "boarddb/args.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "nimbconfig/nimb_config.h"
#include "platform/paths.h"
#include "schematic_flow.h"
#include "schematic_walk.h"
#include "walkthrough_board.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::getField;
using boarddb::setField;
using boarddb::SymRec;

bool bindBoardDb(const std::filesystem::path& work) {
    SetWorkFolder(work.c_str());
    if (ParseArgs("-b amplifier.qel") != 0 || LangInit("LAYOUT.CTL") != 1 ||
        DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "Walkthrough") != 1) {
        std::printf("BoardDb could not start: its catalogue or stroke font is missing\n");
        return false;
    }
    return true;
}

int32_t componentX(int32_t id) {
    uint8_t record[CompRec::size];
    CompGet(id, record);
    return getField(record, CompRec::x);
}

// Turns every via of the board's routes into a free via and back, within one edit level.
void freeViaRoundTrip() {
    FrViaSetupDatabase();
    AltPush();
    const int32_t split = FrViaConvertAllConnToFree(FrViaMaskBoth, 0);
    std::printf("Made %d free vias of the route vias:", split);
    for (int32_t position = 1, n = AltGetMax(); position <= n; ++position) {
        AltView view;
        uint8_t record[CompRec::size];
        GetAltView(position, &view);
        if (view.kind != DbKind::Comp || !(view.flags & kAltViewNew))
            continue;
        AltLoad(position, &view, record);
        std::printf(" %s", NameStr(NameId(getField(record, CompRec::name))));
    }
    std::printf("\n");
    const int32_t joined = FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0);
    AltPop(1);
    DbRec header;
    DbGet(&header);
    std::printf("Joined the routes again at %d free vias: %d components, %d connections\n", joined,
                header.compCount, header.connCount);
}

// The board goes to a design file and comes back from it as a new database.
void saveAndLoad(const std::filesystem::path& work) {
    const std::string path = (work / "amplifier.qel").string();
    if (DbSave(path.c_str(), DbSaveDesign) != 1) {
        std::printf("Could not save %s\n", path.c_str());
        return;
    }
    std::printf("Saved the board as %s (%ju bytes)\n", path.c_str(),
                uintmax_t(std::filesystem::file_size(path)));
    DeleteActiveDatabase();
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        std::printf("Could not load %s back\n", path.c_str());
        return;
    }
    DbRec header;
    DbGet(&header);
    std::printf("Loaded %s back: %d components, %d nets, %d footprints\n", path.c_str(), header.compCount,
                header.netCount, header.footprintCount);
    // C1's pads reach below x = 0, so the load moves the board into the workspace on its grid.
    if (header.boardShift[0] != 0 || header.boardShift[1] != 0) {
        const std::string dx = BaseToStr(header.boardShift[0]);
        std::printf("The load moved the board into the workspace by x = %s, y = %s mil\n", dx.c_str(),
                    BaseToStr(header.boardShift[1]));
    }
    for (int32_t id = 1; id <= header.compCount; ++id) {
        uint8_t record[CompRec::size];
        CompGet(id, record);
        uint8_t footprint[SymRec::storedHeadSize];
        SymGetHeader(getField(record, CompRec::footprint), footprint);
        std::printf("  %-4s at x = %s mil on %s\n", NameStr(NameId(getField(record, CompRec::name))),
                    BaseToStr(getField(record, CompRec::x)),
                    NameStr(NameId(getField(footprint, SymRec::name))));
    }
}

void showBoard(const walkthrough::Design& design, const std::filesystem::path& work) {
    CreateDatabase(LoadFilename);
    DbInit();
    std::printf("Created board database \"%s\"\n", LoadFilename);
    const walkthrough::BoardSummary board = walkthrough::buildBoard(design);
    std::printf("Routed %d connections through %d vias\n", board.connections, board.vias);

    DbRec header;
    DbGet(&header);
    std::printf("Placed %d components in a row and created %d nets\n", header.compCount, header.netCount);
    for (int32_t id = 1; id <= header.compCount; ++id) {
        uint8_t record[CompRec::size];
        CompGet(id, record);
        std::printf("  %-4s at x = %s mil\n", NameStr(NameId(getField(record, CompRec::name))),
                    BaseToStr(getField(record, CompRec::x)));
    }

    const int32_t q1 = CompFind("Q1");
    if (q1 <= 0)
        return;
    const int32_t before = componentX(q1);
    AltPush();
    uint8_t moved[CompRec::size];
    AltGet(DbKind::Comp, q1, moved);
    setField(moved, CompRec::x, before + UiUnitsToBase("1000", 0));
    AltPut(DbKind::Comp, q1, 0, moved);
    AltPop(1);
    std::printf("Moved Q1 to x = %s mil\n", BaseToStr(componentX(q1)));
    if (AltUndo(0) == 1) {
        AltPop(1);
        std::printf("Undo put back Q1 at x = %s mil\n", BaseToStr(componentX(q1)));
    }
    freeViaRoundTrip();
    saveAndLoad(work);
    DeleteActiveDatabase();
}

void showSchematicSettings() {
    capture::cfgRegistry& registry = capture::cfgRegistry::global();
    registry.load(capture::defaultIniPath().c_str(), "Brevane");
    char libraries[1024];
    const char* value = registry.readKey("ZUDUZI", "LIBPATH", libraries, sizeof libraries, 0);
    // Settings hold paths in their stored, backslash form; they are shown as this system names them.
    std::printf("NimbCapture settings from %s: %d configuration items; simulator libraries in %s\n",
                platform::toNativePath(registry.filePath()).c_str(), registry.itemCount,
                value ? platform::toNativePath(value).c_str() : "(not set)");
}

void showPreset(const char* service) {
    nimbconfig::INimbConfig* preset = nimbconfig::GetConfig(service);
    if (!preset) {
        std::printf("No manufacturing preset named %s\n", service);
        return;
    }
    std::string name;
    preset->GetString("Manufacturing Service", name);
    std::printf("Manufacturing preset %s: service name \"%s\", units code %d\n", service, name.c_str(),
                preset->GetUnits());
}

// Packages the schematic and writes its layout netlist beside it, showing the parts, the nets
// and the messages of the run; false when the netlist was not written.
bool showSchematicNetlist(const char* schematicFile) {
    const walkthrough::schematicNetlist run = walkthrough::writeSchematicNetlist(schematicFile);
    if (run.openStatus != 0) {
        std::printf("Cannot open the schematic %s (%d)\n", schematicFile, run.openStatus);
        return false;
    }
    std::printf("Packaged %s: status %d; %zu parts\n", schematicFile, run.packageStatus, run.parts.size());
    for (const std::string& part : run.parts)
        std::printf("  part %s\n", part.c_str());
    for (const std::string& message : run.messages)
        std::printf("  message: %s\n", message.c_str());
    std::printf("Layout netlist %s: status %d; %zu nets\n", run.netlistFile.filename().string().c_str(),
                run.netlistStatus, run.nets.size());
    for (size_t i = 0; i < run.nets.size(); ++i) {
        std::string pins;
        for (const std::string& pin : run.nets[i])
            pins += " " + pin;
        std::printf("  net %-10s%s\n", run.netNames[i].c_str(), pins.c_str());
    }
    return run.netlistStatus == 0 || run.netlistStatus == 2453;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--netlist")
        return showSchematicNetlist(argv[2]) ? 0 : 1;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ALIAS-FILE WORK-FOLDER [SCHEMATIC]\n       %s --netlist SCHEMATIC\n", argv[0],
                     argv[0]);
        return 2;
    }
    const std::filesystem::path work = argv[2];
    std::filesystem::create_directories(work);

    walkthrough::Design design;
    if (!walkthrough::readAliases(argv[1], design, true) || !bindBoardDb(work))
        return 1;
    showBoard(design, work);
    showSchematicSettings();
    showPreset("Tarvel");
    // The bundled schematic stands in the examples folder beside the alias file's.
    const std::filesystem::path schematicFile =
        argc == 4 ? std::filesystem::path(argv[3])
                  : std::filesystem::path(argv[1]).parent_path().parent_path() / "preamp" / "preamp.sch";
    return showSchematic(schematicFile, work) ? 0 : 1;
}
