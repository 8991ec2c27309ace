#pragma once
// The via assignment of the held nets (which via padstacks each may use, with its vias of the
// same kind replaced by a newly allowed one), and every test point of the design deleted.

#include <vector>

namespace pcb {

// Assign Vias (30376) for the nets held in the working set: a form with one check box per via
// padstack (preset from the first held net), applied at OK as one undo step. 1 applied, 0
// cancelled or refused (no net held) with nothing changed.
int viaAssignDialog();

// One padstack of a net checked or cleared: checked makes it the net's only allowed via
// (allowed attribute 1, every other existing one 0); cleared sets its attribute to 0. In the
// open level.
void viaAssignItemChanged(int net, int padstack, bool checked);

// The dialog's OK for the held nets: `allowed[b]` for via padstack b (index 0 unused). The
// attributes are written; for a newly allowed padstack a net that uses others of its kind is
// offered the replacement (asked once for all held nets). The number of places replaced.
int viaAssignApply(const std::vector<int>& allowed);

// Whether padstack b is an allowed via of the net (its key 7 attribute, through the level).
bool viaAllowed(int net, int padstack);

// Whether the net has vias (or free vias, test points) of the padstack's kind (test point or
// via) with another padstack.
bool netUsesOtherVias(int net, int padstack);

// Replaces the net's vias of the padstack's kind by the padstack in the open level, asking first
// for the net (askMode 1) or for the selected nets (askMode 2), not at all with 0; the number of places
// replaced (a place with several vias counts once), -1 declined or refused (a padstack that is not a via
// padstack of the design: a message).
int viaReplace(int net, int padstack, int askMode);

// Every test point deleted without questions, one undo step; the number deleted. "Delete All
// Test Points" (34502) reaches it through the command table.
int testPointDeleteAll();

} // namespace pcb
