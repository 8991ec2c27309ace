// Binding the library to its host program: version check, catalogue, heaps and font.
#include "boarddb/database.h"

#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/font.h"
#include "boarddb/heap.h"
#include "boarddb/lang.h"
#include "frame/fatal.h"
#include "frame/frame_internal.h"

#include "platform/message_box.h"

#include <string>

namespace {

struct HostBinding {
    void* instance = nullptr;
    void* window = nullptr;
    DbFatalCallback callback = nullptr;
    std::string caption;
    bool bound = false;
};
HostBinding host;

int32_t refuse(const std::string& text, const char* caption) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = caption ? caption : "";
    box.icon = platform::MbIcon::Error;
    box.systemModal = true;
    platform::messageBox(box);
    return 0;
}

} // namespace

int32_t DllInit(int32_t version, void* instance, void* window, DbFatalCallback callback,
                const char* caption) {
    if (host.bound && host.window != window)
        return refuse("Database still in use by " + host.caption, caption);
    if ((version & 0xFFFF) != DbInterfaceVersion)
        return refuse("Incompatible version of Library", caption);
    host.caption = caption ? caption : "";
    host.instance = instance;
    host.window = window;
    host.callback = callback;
    boarddb::setHostCallback(callback);

    // A missing or damaged catalogue or font refuses the binding instead of ending the
    // process: the host reports it and nothing of the user's is at stake yet. A refused
    // binding leaves nothing initialised, so that the host may try again.
    char path[FilePathMax + 2];
    if (!SwFindFile("layout.ctl", path) || !LangInit(path)) {
        LogStr(boarddb::formatErrorReport(520508, "Cannot find LAYOUT.CTL").c_str());
        return refuse("Cannot find LAYOUT.CTL", caption);
    }
    if (HeapInit() != 1)
        ComErrVoid(520550);
    if (!SwFindFile("Layout.fnt", path) || !FontInit(path)) {
        LogStr(boarddb::formatErrorReport(520509, "Cannot find LAYOUT.FNT").c_str());
        boarddb::heapShutdown();
        return refuse("Cannot find LAYOUT.FNT", caption);
    }
    host.bound = true;
    return 1;
}

int32_t DebugSync(uint8_t mode, uint8_t enabled) {
    DebugMode = mode;
    DebugEnabled = enabled;
    return mode;
}
