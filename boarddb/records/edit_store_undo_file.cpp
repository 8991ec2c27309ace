#include "edit_store_undo_file.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "frame/db_block.h"
#include "frame/work_folder.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace boarddb::rec {
namespace {

namespace fs = std::filesystem;

struct Transform {
    double factor;
    int32_t dx, dy;
};

struct UndoFile {
    int32_t nesting = 0;
    bool written = false;
    bool fromFile = false;
    // An edit level was opened with no large operation under way: its install forgets the file.
    bool forgetOnInstall = false;
    DesignFileIo io{};
    // What moved the design since the undo file was written, in order.
    std::vector<Transform> pending;
    UndoFileTransform apply = nullptr;
    bool swapping = false;
} g_undo;

fs::path undoPath() {
    return perProcessWorkFile("~undo", ".qel");
}
fs::path swapPath() {
    return perProcessWorkFile("~undo2", ".qel");
}

// The routing grid is halved while the design goes to or comes from the undo file.
void scaleGrid(bool halve) {
    DbRec h;
    DbGet(&h);
    h.gridDiv = halve ? h.gridDiv / 2 : h.gridDiv * 2;
    DbPut(&h);
}

int32_t gridDiv() {
    DbRec h;
    DbGet(&h);
    return h.gridDiv;
}

// The undo file holds nothing the next undo should bring back any more.
void forgetUndoFile() {
    g_undo.forgetOnInstall = false;
    g_undo.fromFile = false;
    g_undo.pending.clear();
    std::error_code ec;
    fs::remove(undoPath(), ec);
}

} // namespace

void undoFileOnPush() {
    if (!g_undo.written)
        g_undo.forgetOnInstall = true;
}

void undoFileOnDiscard() {
    g_undo.forgetOnInstall = false;
}

void undoFileOnInstall() {
    if (g_undo.forgetOnInstall)
        forgetUndoFile();
}

void undoFileNoteTransform(double factor, int32_t dx, int32_t dy) {
    std::error_code ec;
    if (g_undo.swapping || !fs::exists(undoPath(), ec))
        return;
    g_undo.pending.push_back({factor, dx, dy});
}

void setUndoFileTransform(UndoFileTransform apply) {
    g_undo.apply = apply;
}

bool undoFromFile() {
    return g_undo.fromFile;
}

bool undoFileTakeBack() {
    if (!g_undo.fromFile)
        return false;
    if (g_undo.written)
        return true; // a large operation under way wrote the file: it holds the present design
    undoFromFileSwap(0);
    forgetUndoFile();
    return true;
}

void undoFromFileSwap(int32_t gridFlag) {
    std::error_code ec;
    if (!g_undo.io.save || !g_undo.io.load || !fs::exists(undoPath(), ec))
        return;
    if (gridFlag == 1)
        scaleGrid(true);
    if (!g_undo.io.save(swapPath().string().c_str())) {
        if (gridFlag == 1)
            scaleGrid(false);
        return;
    }
    char name[kNameMax + 1];
    GetActiveDatabaseName(name);
    DeleteActiveDatabase();
    g_undo.swapping = true;
    if (!g_undo.io.load(undoPath().string().c_str())) {
        // The design is back as it was saved a moment ago.
        g_undo.io.load(swapPath().string().c_str());
    } else if (g_undo.apply) {
        // The design of the file follows the moves the current one made since it was written.
        for (const Transform& t : g_undo.pending)
            g_undo.apply(t.factor, t.dx, t.dy);
    }
    g_undo.swapping = false;
    // The file now holds the design as it was a moment ago, in the frame of the levels.
    g_undo.pending.clear();
    std::strcpy(requireActiveDb(5255027).name, name);
    if (gridFlag == 1)
        scaleGrid(false);
    fs::remove(undoPath(), ec);
    fs::rename(swapPath(), undoPath(), ec);
}

void setDesignFileIo(const DesignFileIo& io) {
    g_undo.io = io;
}

BOARDDB_API int32_t AltPushUndoFile(int32_t gridFlag) {
    activeState(5255029);
    const int32_t before = g_undo.nesting++;
    if (before != 0)
        return before;
    if (gridFlag == 1)
        scaleGrid(true);
    const int32_t saved = g_undo.io.save ? g_undo.io.save(undoPath().string().c_str()) : 0;
    g_undo.written = saved == 1;
    // The file just written is the undo of what follows, whatever level is open.
    g_undo.forgetOnInstall = g_undo.forgetOnInstall && !g_undo.written;
    g_undo.pending.clear();
    if (gridFlag == 1) {
        scaleGrid(false);
        return gridDiv();
    }
    return saved;
}

BOARDDB_API int32_t AltPopUndoFile(void) {
    activeState(5255030);
    if (--g_undo.nesting <= 0) {
        g_undo.written = false;
        g_undo.fromFile = true;
    }
    return g_undo.nesting;
}

} // namespace boarddb::rec
