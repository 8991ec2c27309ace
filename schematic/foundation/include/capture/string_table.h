#pragma once
// The program's string table: message texts by number. Each subsystem registers the texts of
// its own number range; numbers nobody registered answer an empty text.

#include <string>
#include <utility>

namespace capture {

struct resString {
    int id;
    const char* text;
};

// Registers texts (later registrations of a number replace earlier ones).
void addResStrings(const resString* table, size_t count);
template <size_t N> void addResStrings(const resString (&table)[N]) {
    addResStrings(table, N);
}
// The text of a number, or an empty text.
const char* resText(int id);

} // namespace capture
