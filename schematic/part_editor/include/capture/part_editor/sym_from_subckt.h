#pragma once
// Symbols made from the subcircuits of a simulation model library: one template symbol, one
// symbol per subcircuit named after it, with PART and MODEL set to the name, a REFDES, the
// header's optional pins as hidden "ipin(NAME)" attributes and its parameters added to the
// TEMPLATE's PARAMS text and as hidden attributes. All are written into one symbol library.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class symdef;

// The header's optional pins and parameters on the symbol. Tokens with '|' are skipped and
// named in skipped (they would break the TEMPLATE's syntax). Answers 1 when the TEMPLATE
// changed.
int applyModelHeader(symdef& symbol, const std::string& header, std::vector<std::string>* skipped);

// One symbol per name from the template into the library at the path (created when missing),
// written once at the end through the library's atomic save. headerOf gives a subcircuit's
// header text. 0, or the load or write error (shown).
int makeSymbolsFromSubcircuits(const symdef& templ, const std::vector<std::string>& names,
                               const std::function<std::optional<std::string>(const std::string&)>& headerOf,
                               const std::string& libraryPath, std::vector<std::string>* skipped = nullptr);

} // namespace capture
