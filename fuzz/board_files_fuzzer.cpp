// Board files as NimbPCB opens them: a design, a technology template (.tch, .tpl) or a recovery
// copy loaded as a new database, its stored stackup read for iteration and shown in the stackup
// editor, then the database dropped again.
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "fuzz/boarddb_support.h"
#include "stackup/layer_stack_editor.h"
#include "stackup/stackup_errors.h"
#include "stackup/stackup_host.h"
#include "fuzz/support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t design = fuzz::bindBoardDb();
    fuzz::answerBoxesUnattended();
    const auto path = fuzz::writeInput("input.qel", data, size);
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        SetActiveDatabase(design);
        return 0;
    }
    const uint8_t loaded = GetActiveDatabase();
    if (loaded == design)
        fuzz::fault("a load reported as done left the previous design active");
    if (InitStackUpDB(loaded) == 1) {
        std::vector<uint8_t> header(boarddb::StackupHeaderRec::size), rec(boarddb::StackupRec::size);
        GetStackUpHeaderRecord(header.data());
        for (int32_t more = GetFirstStackRec(rec.data()); more == 1; more = GetNextStackRec(rec.data()))
            createStackUpStorageStr(rec.data(), nullptr);
        TotalLayers();
    }
    {
        stackup::ScriptedStackupHost host;
        host.editorScripts.push_back([](stackup::CLayerStackEditor&) { return false; });
        stackup::CLayerStackEditor editor(&host);
        editor.setMode(1);
        try {
            host.runEditor(editor);
        } catch (const stackup::FILE_NOT_FOUND&) {
        }
    }
    SetActiveDatabase(loaded);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
    return 0;
}
