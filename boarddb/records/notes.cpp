#include "boarddb/notes.h"

#include "db_context.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <cstring>

namespace boarddb::rec {

void noteInit() {
    RecordsState& s = activeState(5246201);
    dbHeader().noteCount = 0;
    s.notes.clear();
    s.noteCursor = 0;
}

BOARDDB_API int32_t NoteCreate(const char* text) {
    RecordsState& s = activeState(5246204);
    // The length is measured no further than one past what a note may hold.
    const size_t length = strnlen(text, NoteRec::maxLength + 1);
    if (length > size_t(NoteRec::maxLength))
        fatal(5246010, int32_t(length));
    s.notes.emplace_back(text, length);
    dbHeader().noteCount = int16_t(s.notes.size());
    return int32_t(s.notes.size());
}

BOARDDB_API void NoteGet(int32_t n, char* buffer) {
    RecordsState& s = activeState(5246211);
    if (n < 1 || n > int32_t(s.notes.size()))
        fatal(5246040, n);
    // Notes are read in ascending order; the cursor only records where the last read stopped.
    s.noteCursor = n;
    const std::string& note = s.notes[size_t(n - 1)];
    std::memcpy(buffer, note.c_str(), note.size() + 1);
}

BOARDDB_API void NotePut(int32_t, const char* text) {
    activeState(5246253);
    fatal(5246050, NoteCreate(text));
}

} // namespace boarddb::rec
