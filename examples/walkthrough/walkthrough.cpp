// The suite's libraries on one small design: the alias file of an amplifier gives its parts
// and nodes, BoardDb builds a board database from them with undoable edits, NimbCapture's
// configuration and a fabrication preset are read, and every step says what it did.
#include "aliasserver/alias_interface.h"
#include "aliasserver/result_codes.h"
#include "boarddb/args.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "nimbconfig/nimb_config.h"
#include "platform/paths.h"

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
using boarddb::getField;
using boarddb::NetRec;
using boarddb::setField;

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

void buildBoard(const Design& design) {
    CreateDatabase(LoadFilename);
    DbInit();
    DbRec settings;
    DbGet(&settings);
    settings.displayUnit = DisplayMils;
    settings.displayFactor = 0; // derived again by DbPut
    DbPut(&settings);
    std::printf("Created board database \"%s\"\n", LoadFilename);

    // The whole netlist goes in as one undoable step.
    AltPush();
    int32_t x = 0;
    for (const std::string& part : design.parts) {
        uint8_t record[CompRec::size] = {};
        setField(record, CompRec::name, int32_t(NameCreate(part.c_str())));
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ALIAS-FILE WORK-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path work = argv[2];
    std::filesystem::create_directories(work);

    Design design;
    if (!readAliases(argv[1], design) || !bindBoardDb(work))
        return 1;
    buildBoard(design);
    showSchematicSettings();
    showPreset("Tarvel");
    return 0;
}
