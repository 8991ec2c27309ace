// The layered edit store: every edit of a design passes through it, level by level, and the
// outermost install keeps the previous versions for a one-step undo. An outermost level that is
// discarded leaves that undo as it was: only an install replaces it.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// The caller's view of one entry (20 bytes).
struct AltView {
    int32_t position; // 1-based place in the store's insertion order
    int32_t depth;    // level at which this version was made
    int16_t kind;
    int16_t id;
    int16_t key2;  // second key of node records, else 0
    int16_t value; // callers' own value
    int16_t tag;   // caller tag, repeated by later puts of the object
    uint16_t flags;
};
static_assert(sizeof(AltView) == 20);

// View flags that callers set and read; the other bits are the callers' own, and the store
// keeps them as they were set.
constexpr uint16_t kAltViewNew = 0x1;          // the entry creates its object
constexpr uint16_t kAltViewDelete = 0x2;       // the entry deletes its object
constexpr uint16_t kAltViewCreatedToo = 0x10;  // also a creation
constexpr uint16_t kAltViewNoTagCheck = 0x100; // AltStore takes the view's tag without checking it
constexpr uint16_t kAltViewUndoLevel = 0x800;  // the entry belongs to a level that AltUndo opened

// Bits that the library's own editing code sets on entries for its callers and itself.
constexpr uint16_t kAltViewDone = 0x80;     // the via conversions looked at the entry and are done with it
constexpr uint16_t kAltViewRotated = 0x400; // a component entry: `value` holds the rotation this edit gave it
constexpr uint16_t kAltViewInBlock =
    0x1000; // reuse blocks: a connection made route obstacles, or an item left

BOARDDB_API int32_t AltPush(void);
BOARDDB_API int32_t AltPop(int32_t install);
BOARDDB_API void AltPopNoWithUndo(void);
BOARDDB_API int32_t AltPut(int32_t kind, int32_t id, int32_t tag, const void* record);
BOARDDB_API int32_t AltPutNode(int32_t id, int32_t key2, const void* record);
BOARDDB_API int32_t AltLoad(int32_t position, AltView* view, void* buffer);
BOARDDB_API int32_t AltLoadShadow(int32_t position, AltView* view, void* buffer);
BOARDDB_API void AltStore(AltView* view, const void* record);
BOARDDB_API int32_t GetAltView(int32_t position, AltView* view);
BOARDDB_API int32_t AltGet(int32_t kind, int32_t id, void* buffer);
BOARDDB_API int32_t AltGetShadow(int32_t kind, int32_t id, void* buffer);
BOARDDB_API int32_t AltGetNode(int32_t id, int32_t key2, void* buffer);
BOARDDB_API int32_t AltGetNodeShadow(int32_t id, int32_t key2, void* buffer);
BOARDDB_API int32_t AltGetAttr(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId,
                               void* buffer);
BOARDDB_API void* AltGetPtr(int32_t kind, int32_t id);
// AltGetPtr of each id (ids[0..count-1]) into out: one look-up of the database for the run.
BOARDDB_API void AltGetPtrs(int32_t kind, const int16_t* ids, int32_t count, const void** out);
BOARDDB_API int32_t AltFind(int32_t kind, int32_t id);
BOARDDB_API int32_t AltGetFirst(int32_t kind);
BOARDDB_API int32_t AltGetLast(int32_t kind);
BOARDDB_API int32_t AltGetDepth(void);
BOARDDB_API int32_t AltGetMax(void);
// How many writes the edit store (the working set, and with it the selection) has taken since
// the process started (levels opened and closed, entries put and stored, undo): equal at two
// moments, the selection is what it was. Wraps at 2^32.
BOARDDB_API uint32_t AltChangeCount(void);
BOARDDB_API void AltSetFlag(int32_t flags);
BOARDDB_API void AltSetRevert(void);
BOARDDB_API void AltClearRevert(void);
BOARDDB_API int32_t AltGetRevert(void);
BOARDDB_API int32_t AltUndo(int32_t gridFlag);
// Brackets a large operation: the outermost call saves the design as the undo file, and after
// the closing call the next AltUndo swaps that design back in.
BOARDDB_API int32_t AltPushUndoFile(int32_t gridFlag);
BOARDDB_API int32_t AltPopUndoFile(void);
BOARDDB_API int32_t AltWalkKind(int32_t kind, void** output, int32_t first);
