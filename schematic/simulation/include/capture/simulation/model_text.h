#pragma once
// A simulation model's text as the model text editor works on it: a ".MODEL" statement or a
// subcircuit copied out of its library file with the comment lines before it, laid out with
// one parameter group per line for editing, joined again for saving, and saved in place of the
// old definition or at the end of a library. "AKO" (a-kind-of) references are expanded by
// copying the parameters the text does not define from its base model.
//
// Lines of the editing text end with CR LF; the files keep their own line ends. Every write
// goes through the atomic writer, so a failed save leaves the library as it was.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace capture::modeltext {

namespace msg {
inline constexpr int cannotOpen = 2808;  // "Cannot open file: "
inline constexpr int tooLarge = 13068;   // "Model definition is too large for editor, lines truncated  "
inline constexpr int noName = 13047;     // "Can not find a valid model or subcircuit name."
inline constexpr int baseModel = 13042;  // "Can not change base model definition, use symbol editor instead"
inline constexpr int noAko = 13048;      // "Definition does not have an AKO reference in it."
inline constexpr int notFound = 2888;    // "Can't find this model/subcircuit name in any lib or include file:  "
inline constexpr int existsText = 23908; // "Model: %s exists, replace it?"
inline constexpr int existsCaption = 23909; // "Model Exists"
} // namespace msg

// The editor's text buffer: a definition longer than this is refused.
inline constexpr size_t textCapacity = 29000;

// The first line of the range copied before a definition on line `definitionLine`.
int firstCopiedLine(int definitionLine);

struct definition {
    int status = 0;           // 0, msg::cannotOpen, msg::tooLarge, or msg::notFound (no such line)
    std::string text;         // the editing text (CR LF line ends), ending with a "*$" line
    int startLine = 1;        // first file line of the copied range
    int endLine = 0;          // last file line the text replaces
    bool isModel = false;     // a ".model" statement (else a subcircuit)
    std::string name;         // the statement's name in the file (before any rename)
};

// Reads the definition whose statement is on `definitionLine` of `source`, with the comments
// before it; with `rename` the statement's name becomes `newName` (and the ".ends" that repeats
// the old name loses it). An empty source reads nothing and succeeds.
definition readDefinition(const std::string& source, int definitionLine, bool rename = false,
                          const std::string& newName = {});

// The parameter groups of one line of a ".model" text ("NAME=value", with any DEV or LOT
// tolerance that follows it): [begin, end) offsets into the line.
struct group {
    size_t begin, end;
    std::string name;
};
std::vector<group> parameterGroups(std::string_view line);

// The model or subcircuit name the text's statement gives (the word after ".model " or
// ".subckt "); empty when there is none.
std::string statementName(std::string_view text);

// The text as it is saved: carriage returns removed and, for a ".model" text, the groups joined
// into lines of at most 78 characters continued by "+ ".
std::string joinForSaving(std::string_view text, bool isModel);

// Lines `startLine` to `endLine` of `source` replaced by `text`, written to `target` (which may be
// the source). False with `error` when a file cannot be read or written.
bool replaceRange(const std::string& source, const std::string& target, int startLine, int endLine,
                  std::string_view text, std::string* error = nullptr);
// The text appended to the library (made when missing).
bool appendToLibrary(const std::string& library, std::string_view text, std::string* error = nullptr);

// The base model the text's first AKO reference names; empty when there is none.
std::string akoBase(std::string_view text);

// Where a base model is defined: its library and the line of its statement (0: not found).
struct location {
    std::string library;
    int line = 0;
};
using modelLookup = std::function<location(const std::string& name)>;

// Expands the AKO references of a ".model" text: the parameter groups of each base (and of its
// own base, in turn) that the text does not define are inserted after the reference, one group
// a line. 0, msg::noAko, or msg::notFound when a base cannot be found or read (the text is then
// unchanged).
int expandAko(std::string& text, const modelLookup& lookup);

} // namespace capture::modeltext
