// The active design as text, one record per line in hexadecimal, for comparing a design before
// and after an edit: padstacks, footprints, components and nets by id, connections in order of
// their contents (an edit may give a connection a new id).
#pragma once

#include <string>

namespace walkthrough_test {

std::string dumpBoard();

} // namespace walkthrough_test
