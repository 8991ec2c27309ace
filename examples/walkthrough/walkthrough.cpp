// The suite's libraries on one small design: the alias file of an amplifier gives its parts
// and nodes, BoardDb builds a board database from them with undoable edits, NimbCapture's
// configuration and a fabrication preset are read, a three-page schematic is opened, shown,
// edited and saved, and every step says what it did.
#include "aliasserver/alias_interface.h"
#include "aliasserver/result_codes.h"
#include "boarddb/args.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "nimbconfig/nimb_config.h"
#include "platform/paths.h"
#include "schematic_walk.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::element;
using boarddb::getField;
using boarddb::NetRec;
using boarddb::setBox;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::ThruPad;
using boarddb::ThruRec;
using boarddb::ThruShapeRound;

struct Design {
    std::vector<std::string> parts;
    std::map<std::string, std::vector<std::string>> pinsOfNode; // node -> "part:pin"
};

std::vector<std::string> takeList(aliasserver::IAlias& alias, aliasserver::AliasResultList* list) {
    std::vector<std::string> out;
    if (list)
        for (const std::string* s : *list)
            out.push_back(*s);
    alias.freeList(&list);
    return out;
}

bool readAliases(const char* path, Design& design) {
    std::unique_ptr<aliasserver::IAlias> alias(aliasserver::createAliasInterface());
    if (!alias)
        return false;
    if (int32_t code = alias->openFile(path, "r"); code != aliasserver::kNoError) {
        std::printf("Cannot read %s: %s\n", path, alias->messageText(uint32_t(code)));
        return false;
    }
    aliasserver::AliasResultList* list = nullptr;
    alias->listTable(aliasserver::kPartTable, &list);
    design.parts = takeList(*alias, list);
    alias->listTable(aliasserver::kPinTable, &list);
    for (const std::string& pin : takeList(*alias, list)) {
        aliasserver::AliasString* node = nullptr;
        alias->translate(pin, aliasserver::kPinTable, &node);
        if (node)
            design.pinsOfNode[*node].push_back(pin);
        alias->freeString(&node);
    }
    alias->closeFile(0);
    std::printf("Read %s: %zu parts, %zu nodes\n", path, design.parts.size(), design.pinsOfNode.size());
    for (const auto& [node, pins] : design.pinsOfNode) {
        std::printf("  node %-10s", node.c_str());
        for (const std::string& pin : pins)
            std::printf(" %s", pin.c_str());
        std::printf("\n");
    }
    return true;
}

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

// A footprint for the part: one round pad per pin of the alias file, 100 mils apart.
int32_t footprintFor(const Design& design, const std::string& part, int32_t padstack) {
    std::vector<std::string> pins;
    for (const auto& [node, members] : design.pinsOfNode)
        for (const std::string& member : members)
            if (member.rfind(part + ":", 0) == 0)
                pins.push_back(member.substr(part.size() + 1));
    std::vector<uint8_t> record(static_cast<size_t>(SymRec::sizeFor(int32_t(pins.size()))));
    setField(record.data(), SymRec::name, int32_t(NameCreate(("FP-" + part).c_str())));
    setField(record.data(), SymRec::padCount, int16_t(pins.size()));
    for (size_t i = 0; i < pins.size(); ++i) {
        uint8_t* pad = element(record.data(), SymRec::pads, int32_t(i));
        setField(pad, SymPad::pinName, int32_t(NameCreate(pins[i].c_str())));
        setField(pad, SymPad::x, int32_t(i) * UiUnitsToBase("100", 0));
        setField(pad, SymPad::padstack, int16_t(padstack));
    }
    const int32_t id = SymCreate();
    SymPut(id, record.data());
    return id;
}

int32_t roundPadstack() {
    std::vector<uint8_t> record(ThruRec::size);
    setField(record.data(), ThruRec::name, int32_t(NameCreate("ROUND60")));
    const int32_t radius = UiUnitsToBase("30", 0);
    for (int32_t layer = 1; layer <= 2; ++layer) {
        uint8_t* pad = element(record.data(), ThruRec::pads, layer);
        setBox(pad, ThruPad::extents, {radius, radius, radius, radius});
        setField(pad, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, record.data());
    return id;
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

void buildBoard(const Design& design, const std::filesystem::path& work) {
    CreateDatabase(LoadFilename);
    DbInit();
    DbRec settings;
    DbGet(&settings);
    settings.displayUnit = DisplayMils;
    settings.displayFactor = 0; // derived again by DbPut
    DbPut(&settings);
    std::printf("Created board database \"%s\"\n", LoadFilename);

    const int32_t padstack = roundPadstack();
    std::map<std::string, int32_t> footprints;
    for (const std::string& part : design.parts)
        footprints[part] = footprintFor(design, part, padstack);

    // The whole netlist goes in as one undoable step.
    AltPush();
    int32_t x = 0;
    for (const std::string& part : design.parts) {
        uint8_t record[CompRec::size] = {};
        setField(record, CompRec::name, int32_t(NameCreate(part.c_str())));
        setField(record, CompRec::footprint, int16_t(footprints[part]));
        setField(record, CompRec::x, x);
        setField(record, CompRec::y, 0);
        CompPut(CompCreate(), record);
        x += UiUnitsToBase("500", 0);
    }
    for (const auto& [node, pins] : design.pinsOfNode) {
        uint8_t record[NetRec::size];
        NetGet(NetCreate(), record);
        const int32_t id = NetFind(NameStr(NameId(getField(record, NetRec::name))));
        setField(record, NetRec::name, int32_t(NameCreate(node.c_str())));
        NetPut(id, record);
    }
    AltPop(1);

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ALIAS-FILE WORK-FOLDER [SCHEMATIC]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path work = argv[2];
    std::filesystem::create_directories(work);

    Design design;
    if (!readAliases(argv[1], design) || !bindBoardDb(work))
        return 1;
    buildBoard(design, work);
    showSchematicSettings();
    showPreset("Tarvel");
    // The bundled schematic stands in the examples folder beside the alias file's.
    const std::filesystem::path schematicFile =
        argc == 4 ? std::filesystem::path(argv[3])
                  : std::filesystem::path(argv[1]).parent_path().parent_path() / "preamp" / "preamp.sch";
    return showSchematic(schematicFile, work) ? 0 : 1;
}
