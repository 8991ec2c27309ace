#pragma once
// Text helpers shared by the change-file translators: words of a line, "<ref>.<gate>" words,
// message texts filled with names, and the rename every translator carries out.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace capture {

class schematic;
class zfile;

namespace ecotext {

// The words of a line split at any of the separators.
std::vector<std::string> splitWords(const char* line, const char* separators);
// The first word and the rest of the line after it.
const char* afterFirstWord(const char* line, const char* separators);
// "<ref>.<gate>" cut at its first '.'; the gate is empty without one.
void cutAtDot(const std::string& word, std::string& reference, std::string& gate);
// The text of a message number with its "%s" replaced by the values in order (a "%d" by none).
std::string filled(int message, std::initializer_list<const std::string*> values);
// The same for a format text of this folder's own.
std::string filledText(std::string text, std::initializer_list<const std::string*> values);
std::string upper(std::string text);
bool sameName(const std::string& a, const char* b);

// A designator renamed at once: 0, or 2005 after reporting "Renaming part %s to %s".
int renamePart(schematic& target, const std::string& from, const std::string& to);

// One line of a change file read whole: false at the end of the file. A line longer than the
// line reader takes is reported (2002, its start) and skipped, so that no name is applied cut;
// `result` takes 2002 when it is still 0. With `cut` given, a long line (reported) is answered
// as a line with `*cut` set and `line` empty, so that a section reading ahead can end there.
bool readWholeLine(schematic& target, zfile& file, std::string& line, int& result, bool* cut = nullptr);

// Runs a translator whose changes apply at once: the pin swaps it records are committed when
// it ends, whatever it answered (a failed commit is reported; 2003 when nothing failed before).
int runAtOnce(schematic& target, const std::function<int()>& translate);

} // namespace ecotext
} // namespace capture
