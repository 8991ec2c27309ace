// Notes (record kind 15): the design's free texts, numbered 1..count in creation order and never
// rewritten.
#pragma once

#include "boarddb/export.h"
#include "boarddb/note_rec.h"

#include <cstdint>

// Appends a note of at most NoteRec::maxLength characters; returns its number.
BOARDDB_API int32_t NoteCreate(const char* text);
// Copies note n into a buffer of NoteRec::maxSize bytes or more.
BOARDDB_API void NoteGet(int32_t n, char* buffer);
// Notes are not rewritten: appends the text as a new note, then ends with a fatal error.
BOARDDB_API void NotePut(int32_t n, const char* text);
