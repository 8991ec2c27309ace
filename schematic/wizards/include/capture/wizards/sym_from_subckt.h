#pragma once
// Symbols made from the subcircuits of a simulation model library: one template symbol, one
// symbol per subcircuit named after it, with PART and MODEL set to the name, a REFDES, the
// header's optional pins as hidden "ipin(NAME)" attributes and its parameters added to the
// TEMPLATE's PARAMS text and as hidden attributes. The sub-wizards' Finish writes them into the
// work library (`genericSubWiz::onFinish`).

#include <memory>
#include <string>
#include <vector>

namespace capture {

class symdef;

// The header's optional pins and parameters on the symbol. Tokens with '|' are skipped and
// named in skipped (they would break the TEMPLATE's syntax). Answers 1 when the TEMPLATE
// changed.
int applyModelHeader(symdef& symbol, const std::string& header, std::vector<std::string>* skipped);

// The template as the symbols start from it: only its predefined attributes stay, and the
// defaults of its implicit pins ("ipin(...)", which the pin matching page set for its pins).
void keepTemplateAttributes(symdef& templ);

// One subcircuit's symbol from the template: a stand-alone copy named after the subcircuit, PART
// and (hidden) MODEL the name, REFDES written with the instance ("X?" when the template has
// none), then the header (when there is one) applied.
std::unique_ptr<symdef> makeSubcircuitSymbol(const symdef& templ, const std::string& name,
                                             const std::string* header, std::vector<std::string>* skipped);

} // namespace capture
