#pragma once
// Netlist names rewritten into a shorter form: a single-letter element prefix ("X_U1") is
// dropped, and each path step ".X_" becomes "_".

#include <string>

namespace aliasserver {

std::string normalizeNetlistName(const std::string& name);

// A letter in the ANSI code page (1252), as the system's character classification judges it.
bool isAnsiLetter(char c);

} // namespace aliasserver
