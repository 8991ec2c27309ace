#pragma once
// Zero-terminated text buffers: copies, blank trimming, field splitting and token walking.

#include <cstddef>

namespace capture {

// A new copy (free with delete[]), null for null.
char* strDup(const char* text);
// Returns the position after the leading blanks and tabs and removes every later blank and
// tab in place.
char* strTrimBlanks(char* buffer);
// Removes trailing blanks, tabs and line feeds, then leading ones, in place.
void trimBlanks(char* text);
// Cuts the next field at the separator (at most size-1 characters, trailing blanks dropped);
// rest is set after the separator, or null at the end. Null for a null text.
char* splitField(const char* text, const char** rest, char separator, char* dest, size_t size);
int isInList(const char* word, const char* list, char separator);
// Skips delimiters and copies the next run of non-delimiters; returns the position after it,
// or null when no token remains. The bounded form never writes more than size bytes.
const char* nextToken(const char* source, const char* delimiters, char* dest);
const char* nextToken(const char* source, const char* delimiters, char* dest, size_t size);

} // namespace capture
