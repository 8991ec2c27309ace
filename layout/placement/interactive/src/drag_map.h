#pragma once
// The routing map while parts are held in route mode: the held parts leave the map where they
// were and come back where the pointer takes them, so the map shows them where they are dragged;
// a drag let go puts them back where the design has them.

#include <cstdint>

namespace pcb::place {

// Route mode with the router's object list and map valid: the map follows the held parts.
bool dragMapFollows();
// Takes the held parts (those the design already holds) out of the map where the edit has
// them; nothing when they are out already.
void dragMapTakeOut();
// Puts the parts taken out back into the map where the edit (or the design) has them now.
void dragMapPutIn();
// An install: route mode's own refresh follows the installed edit, nothing is to be put back.
void dragMapForget();

} // namespace pcb::place
