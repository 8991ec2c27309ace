#pragma once
// A DSL source file (".dsl") of the PLD synthesis program: the procedures it holds with their
// lines, the port declarations of one procedure (INPUT, OUTPUT, BIPUT), their check against the
// pins of a part's symbol, and a new procedure skeleton appended from those pins. After a check
// or an append, `editorLine` is the line the text editor should show.
#include <string>
#include <vector>

namespace capture {

class messageLog;

struct dslProcedure {
    std::string name;
    int line = 0; // counted from 1
};

// A pin or a port: type 'i' input, 'o' output, 'b' bidirectional, 'h' output with an enable,
// 'x' any other.
struct dslPin {
    std::string name;
    int type = 'x';
    int used = 0;
};

namespace dslmsg {
inline constexpr int noPinForPort = 3401;      // "  No corresponding pin for port "
inline constexpr int pinNotInProcedure = 3402; // "  DSL procedure does not include pin "
inline constexpr int directionMismatch = 3403; // "  Pin/port direction mismatch: pin '%s' (%s) ..."
inline constexpr int checking = 3404;          // "Checking DSL Procedure "
inline constexpr int notFound = 3406;          // "  DSL procedure '%s' is not found in '%s'"
inline constexpr int cannotOpen = 3408;        // "  Unable to open DSL file: "
inline constexpr int mismatch = 3409;       // "Mismatch between DSL procedure interface nodes and DSL pins."
inline constexpr int interfaceError = 3410; // the record of a direction mismatch
inline constexpr int fileUnreadable = 2439; // the file cannot be opened
} // namespace dslmsg

class dslFile {
public:
    explicit dslFile(std::string path);
    virtual ~dslFile() = default;

    // 1 when the path names a regular file now.
    int exists() const;
    const dslProcedure* findProcedure(const std::string& name) const;
    // The procedure's line, or -1.
    int procedureLine(const std::string& name) const;
    // Reads the procedure's port declarations into `ports`: 0, 3406 (no such procedure), 2439.
    int selectProcedure(const std::string& name, std::vector<dslPin>& ports);
    // Every pin and every port examined, mismatches reported to the log at the given place: 0,
    // 3406, 2439 or 3409.
    int checkProcedure(const std::string& name, std::vector<dslPin>& pins, messageLog* log,
                       const char* fileName, int line, int x, int y);
    // Appends a skeleton of the procedure with the pins as ports: 0 or 2439.
    int appendProcedure(const std::string& name, const std::vector<dslPin>& pins, messageLog* log,
                        const char* fileName, int line, int x, int y);

    // A pin name as a DSL port: with `replace`, characters other than letters, digits and '_'
    // become '_' (before the last '['); A[0:7] becomes A[0..7], D[3] becomes D3.
    static std::string dslName(const std::string& name, bool replace);
    static const char* pinTypeName(int type);
    static bool isPinQualifier(const std::string& word);

    const std::vector<dslProcedure>& procedures() const { return table_; }
    int editorLine() const { return editorLine_; }
    const std::string& selected() const { return selected_; }
    int existed() const { return exists_; }

private:
    void readTable();

    std::string path_;
    std::string selected_;
    std::vector<dslProcedure> table_;
    int exists_ = 0;
    int editorLine_ = 0;
};

// Registers the texts of the numbers above.
void registerDslStrings();

} // namespace capture
