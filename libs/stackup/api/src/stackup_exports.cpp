// The library's exports.
#include "stackup/stackup_exports.h"

#include "stackup/cross_section.h"
#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stackup_errors.h"
#include "stackup/stackup_host.h"
#include "stackup_wx_host.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/file_names.h"
#include "boarddb/lang.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/stackup.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"
#include "platform/message_box.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace stackup;

namespace {

// The component's name is what ties texts to the stackup drawing; both searches in
// EditStckCompSaveAs compare with it.
constexpr const char* StackupComponentName = "BOARD STACKUP";

// BoardDb's messages come from the layout message catalogue, opened once per process.
void openCatalogue() {
    // The static keeps the first outcome, so a catalogue that was not found is not searched for
    // again.
    static const bool opened = [] {
        char path[1024] = {};
        return SwFindFile("layout.ctl", path) == 1 && LangInit(path) == 1;
    }();
    (void)opened;
}

// For the exports that show dialogs; initStackUpData opens the catalogue itself and does without a
// host.
StackupEditorHost& host() {
    openCatalogue();
    UseStackupWindowsWhenAvailable();
    return stackupHost();
}

// Keeps the name part and discards drive, folder and extension. A null path is split as an empty
// one.
std::string fileName(const char* path) {
    int32_t drive = 0;
    std::vector<char> folder(1024), name(1024), extension(1024);
    FileGetDirNameExt(path ? path : "", &drive, folder.data(), name.data(), extension.data());
    return name.data();
}

std::string componentName(int32_t id) {
    uint8_t c[boarddb::CompRec::size];
    CompGet(id, c);
    return NameStr(NameId(boarddb::getField(c, boarddb::CompRec::name)));
}

} // namespace

void launchLayerStackEditor(const char* designFile, int mode, int (*analyze)(int, int, int, int, int)) {
    StackupEditorHost& h = host();
    CLayerStackEditor editor(&h);
    editor.SetAnalyzeDesignCallback(analyze);
    if (designFile)
        editor.setDesignFile(designFile);
    editor.setMode(mode);
    try {
        // The exception is turned into a message here, so it does not pass through the C interface
        // to the caller.
        h.runEditor(editor);
    } catch (const FILE_NOT_FOUND&) {
        platform::messageBox({.text = "File not found.",
                              .caption = CLayerStackEditor::caption,
                              .buttons = platform::MbButtons::Ok,
                              .icon = platform::MbIcon::Warning});
    }
}

void EditStckCompSaveAs(const char* oldPath, const char* newPath) {
    if (GetActiveDatabase() == 0)
        return;
    DbRec h;
    DbGet(&h);
    bool found = false;
    // Component ids run from 1 to compCount. The search ends at the first match, since it only has
    // to show that a stackup drawing exists.
    for (int32_t id = h.compCount; id >= 1 && !found; --id)
        found = componentName(id) == StackupComponentName;
    const std::string from = fileName(oldPath), to = fileName(newPath);
    // An empty search name would match at every position and the replacing loop would not end;
    // equal names leave nothing to change.
    if (!found || from.empty() || from == to)
        return;
    uint8_t t[boarddb::TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, t);
        const int16_t owner = boarddb::getField(t, boarddb::TextRec::owner);
        // A negative owner is the negated id of a component, so -3 means component 3. Texts with
        // other owners are skipped before any component is fetched.
        if (owner >= 0 || componentName(-owner) != StackupComponentName)
            continue;
        char* s = reinterpret_cast<char*>(boarddb::bytesAt(t, boarddb::TextRec::text));
        // The length is bounded by the field, so a text without a terminator is not read past its
        // end.
        std::string text(s, strnlen(s, boarddb::TextRec::text.size - 1));
        bool replaced = false;
        // Searching resumes behind the inserted name. With "board" renamed to "board2" the new
        // text contains the old one, and restarting at the same place would replace it forever.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
            replaced = true;
        }
        // A text that would grow past what a text record holds keeps its old name.
        if (!replaced || text.size() > size_t(boarddb::TextRec::maxLength))
            continue;
        // Clearing the whole field first keeps a shorter name from leaving the tail of the old
        // text behind.
        std::memset(s, 0, boarddb::TextRec::text.size);
        std::memcpy(s, text.data(), text.size());
        TextPut(id, t);
    }
}

// Yes and No both return 1 and differ in whether the stored stackup is deleted first.
int AskStackCompDeletion(void) {
    CStkCompDltMsg dialog;
    switch (host().runDeletionMessage(dialog)) {
    case DeletionAnswer::Yes: {
        const uint8_t db = GetActiveDatabase();
        std::vector<uint8_t> r(size_t(UnionBufferSize), 0);
        // With no active database or no stored stackup there is nothing to delete, and the answer
        // still counts as Yes.
        if (db != 0 && getStackRecFromDB(db, r.data()) == 1)
            DelExtendedRecord(r.data());
        return 1;
    }
    case DeletionAnswer::Cancel:
        return 0;
    default:
        return 1;
    }
}

void initStackUpData(CLayerStackEditor** out) {
    if (!out)
        return;
    *out = nullptr;
    openCatalogue();
    // Owned here until loading succeeds: an early return destroys the editor and leaves *out null.
    // After the release the caller owns it and hands it back through destroyStackUpData.
    auto editor = std::make_unique<CLayerStackEditor>();
    editor->setMode(1);
    editor->LoadCompImages();
    try {
        editor->InitData(0);
    } catch (const FILE_NOT_FOUND&) {
        return;
    }
    *out = editor.release();
}

void drawStackUpData(CLayerStackEditor* editor, cairo_t* dc, StackRect* rect) {
    // A null argument makes the call do nothing.
    if (editor && dc && rect)
        drawCrossSectionInto(*editor, dc, *rect);
}

void destroyStackUpData(CLayerStackEditor* editor) {
    // Deleting null is harmless, so the result of a failed initStackUpData may be passed in.
    delete editor;
}

void saveStackUpData(CLayerStackEditor* editor) {
    if (editor)
        editor->OnStackUpSave();
}
