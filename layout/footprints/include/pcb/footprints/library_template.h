#pragma once
// The library templates "template.imp" (mils) and "template.met" (millimetres) the footprint
// library session starts every editing database and every new library from: an empty library
// with the standard layers (AST and SST among them), the via padstack slot and one round
// padstack for the first pad of a new footprint and the pad-array wizard.

#include <string>

namespace pcb::fp {

// The active database's base unit and display unit: nanometres and millimetres, or the
// default base unit and mils.
void setLibraryUnits(bool metric);

// Writes an empty library template to `path` from a database of its own, deleted again: a
// caller with a database of its own activates it afterwards. False when the file cannot be
// written.
bool writeLibraryTemplate(const std::string& path, bool metric);

} // namespace pcb::fp
