#pragma once
// Symbols made from simulation models. For every model of a model library (`modLib`) whose
// device kind is known, a symbol is made from a template of that kind; a subcircuit of no known
// kind gets a plain rectangle with one pin per node of its header, in header order. The symbols
// are written into a symbol library through `ptSymLib`, a small reader and writer of the library
// file that keeps definition texts as plain text and rewrites the whole file (through the
// atomic writer) on each write. A template library (symbols named after the device kinds) can
// replace the built-in templates.
//
// In templates, a backquote followed by M stands for the model name and one followed by S for
// the symbol name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

// One row of the template table.
struct modelSymbolTemplate {
    int code;
    const char* kind;
    std::string builtIn;               // a symbol body without its "*symbol" line
    std::optional<std::string> loaded; // from a template library
};

// The table, in its fixed order.
std::vector<modelSymbolTemplate>& modelSymbolTemplates();

// With a path: each row whose kind names a symbol of that library takes its text (without the
// "*symbol" line); without one, every loaded text is dropped.
void loadModelSymbolTemplates(const char* templateLibrary);
// "*symbol <name>" and the kind's template with the marks replaced; none for an unknown code.
std::optional<std::string> buildModelSymbolText(int kindCode, const char* symbolName, const char* modelName);

// Result codes of the generators.
namespace modelsym {
inline constexpr int ok = 0;
inline constexpr int noModelLibrary = 1;
inline constexpr int noSymbolLibrary = 2;
inline constexpr int noModel = 3;
inline constexpr int notWritten = 4; // the symbol library could not be written
} // namespace modelsym

// Symbols for every model of a known kind; messages (when given) receive what went wrong.
int generateModelSymbols(const char* modelLibrary, const char* symbolLibrary, const char* templateLibrary,
                         std::vector<std::string>* messages = nullptr);
// The symbol of one model: its kind's template, or for a subcircuit of no known kind a
// rectangle made from its header.
int generateSubcircuitSymbol(const char* modelLibrary, const char* symbolLibrary, const char* modelName,
                             std::vector<std::string>* messages = nullptr);

// One statement of a model text from `position`: comment lines skipped, '+' lines joined (the
// '+' made a blank), a ';' ending the line's useful part. The position after it.
size_t nextModelStatement(const std::string& text, size_t position, std::string& statement);

struct subcktHeaderLists {
    std::vector<std::string> nodes;
    std::vector<std::string> optionalNodes; // name=value
    std::vector<std::string> params;
    std::vector<std::string> texts;
};
// The header of an upper-case ".SUBCKT" statement.
subcktHeaderLists parseSubcktHeader(const std::string& statement);
// The rectangular symbol of a subcircuit header.
std::string rectangularSubcktSymbol(const char* modelName, const subcktHeaderLists& header);

// A symbol library read and written as text.
class ptSymLib {
public:
    explicit ptSymLib(std::string path);
    ~ptSymLib() = default;
    ptSymLib(const ptSymLib&) = delete;
    ptSymLib& operator=(const ptSymLib&) = delete;

    // Creates a missing file ("*version 8.0 0") or scans an existing one; the status.
    int open();
    // 0, or -1 when the file is no library this reader can keep (the status then stays -1).
    int scan();
    int status() const { return status_; }

    int contains(const char* name) const;
    std::optional<std::string> firstName();
    std::optional<std::string> nextName();
    std::optional<std::string> textOf(const char* name);
    // 0, or -1 (bad status, a name that exists or cannot stand in an index line, a text that is
    // no symbol text).
    int add(const char* name, const char* modelName, const std::string& text);
    int remove(const char* name);
    // Writes the whole library through the atomic writer and scans it again: 0, or -1 with a
    // message (nothing is written when a text cannot be read or is no symbol text).
    int write();

    std::vector<std::string> messages;

private:
    struct node {
        std::string name;
        int64_t indexOffset = 0;
        int64_t length = 0;
        int64_t textPosition = -1;
        std::optional<std::string> text;
        std::string modelName;
    };
    node* find(const char* name);
    std::optional<std::string> readText(const node& n);

    std::string path_;
    std::vector<node> nodes_;
    size_t cursor_ = 0;
    int status_ = 0;
};

} // namespace capture
