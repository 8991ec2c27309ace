#pragma once
// Zero-terminated text buffers: copies, blank trimming, field splitting and token walking.

#include <cstddef>

namespace capture {

// A new copy (free with delete[]), null for null.
char* strDup(const char* text);
// Removes trailing blanks, tabs and line feeds, then leading ones, in place.
void trimBlanks(char* text);
// Skips delimiters and copies the next run of non-delimiters; returns the position after it,
// or null when no token remains. The bounded form never writes more than size bytes.
const char* nextToken(const char* source, const char* delimiters, char* dest);
const char* nextToken(const char* source, const char* delimiters, char* dest, size_t size);

} // namespace capture
