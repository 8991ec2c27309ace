#pragma once
// The exact text of every line the alias object writes. Lines longer than 131 characters are
// continued on lines that begin with "+", which the reader joins again.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aliasserver {

using PinNodePairs = std::vector<std::pair<std::string_view, std::string_view>>;

std::string openingLine();
std::string closingLine();
// alias (or "_" when empty), part(pin=node ...) [ CN value] [ instance_of device]
std::string partLine(std::string_view alias, std::string_view part, const PinNodePairs& pairs,
                     std::string_view cn, std::string_view device);
std::string nodeAliasLine(std::string_view name, std::string_view alias);
// Preceded by an empty line: Subckt_Alias name(pin ...)
std::string definitionStartLine(std::string_view name, const std::vector<std::string>& pins);
// Followed by an empty line.
std::string definitionEndLine();
// A caller's line, cut at blanks into "+" continuations when it is longer than 131 characters.
std::string rawLine(std::string_view text);

// Whether the reader takes every physical line of the written text back whole. Continuations
// are made only between pieces and at blanks, so a piece (a name, a word of a raw line) too
// long for one physical line cannot be written so that it reads back; such text is refused.
bool readsBackWhole(std::string_view written);

} // namespace aliasserver
