#pragma once
// Output-variable expressions of a simulation analysis, such as V(OUT), V(N1,N2), VB(Q1) or
// I(U1:3), rewritten with netlist names through the alias object's lookups.

#include "aliasserver/alias_interface.h"

#include <cstdint>
#include <string>

namespace aliasserver {

// 0 with the translated text, 18 for an expression without "(" and a closing ")" after it,
// 19 when a name cannot be translated.
int32_t translateOutputExpression(IAlias& alias, const std::string& expression, std::string& out);

} // namespace aliasserver
