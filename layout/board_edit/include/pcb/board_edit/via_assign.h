#pragma once
// A net's vias changed to one via padstack, and every test point of the design deleted.

namespace pcb {

// Whether the net has vias (or free vias, test points) of the padstack's kind (test point or
// via) with another padstack.
bool netUsesOtherVias(int net, int padstack);

// Replaces the net's vias of the padstack's kind by the padstack in the open level, asking first
// when ask is set; the number of places replaced (a place with several vias counts once), -1
// declined or refused (a padstack that is not a via padstack of the design: a message).
int viaReplace(int net, int padstack, bool ask);

// Every test point deleted without questions, one undo step; the number deleted. (The engine's
// command table gives 34502 to the free-via refresh, so no command reaches this yet.)
int testPointDeleteAll();

} // namespace pcb
