#pragma once
// Logical lines of an alias file: cutting them into tokens and telling their kind.

#include <string>
#include <string_view>
#include <vector>

namespace aliasserver {

enum class LineKind {
    Invalid = 0,
    NodeAlias = 1,       // _ _ name alias
    Part = 2,            // alias part { pin node } [ CN value ], alias may be "_"
    Instance = 3,        // a part line followed by instance_of and a device name
    DefinitionStart = 4, // Subckt_Alias name { pin }
    DefinitionEnd = 5,   // End_Subckt_Alias
    Ignored = 6,         // blank, comment, .ALIASES/.ENDALIASES, CN lines, definition bodies
};

using Tokens = std::vector<std::string>;

// Blanks, tabs, "(", ")" and "=" separate tokens; a ";" that starts a token starts a comment.
// The token after "CN" runs to the blank before a following "instance_of" (or to the end), so
// it may hold blanks and separators.
Tokens tokenizeLine(std::string_view line);

struct LineContext {
    // The tests that only match at the very first character: "End_Subckt_Alias" and
    // "instance_of". The file reader uses them; the expansion of stored bodies does not.
    bool columnOneTests = false;
    // Inside a device definition every line but its end is a body line (ignored here).
    bool inDefinition = false;
};

struct ClassifiedLine {
    LineKind kind = LineKind::Ignored;
    Tokens tokens;
};

// A two-token "CN value" line stores its value in currentCN.
ClassifiedLine classifyLine(std::string_view line, const LineContext& context, std::string& currentCN);

bool isGlobalName(std::string_view name);

} // namespace aliasserver
