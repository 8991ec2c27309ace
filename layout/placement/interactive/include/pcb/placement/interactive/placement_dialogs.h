#pragma once
// The placement dialogs as forms (pcb/edit/edit_dialogs.h): "Add Circular Part Array" (30148)
// and "Part Selection Filter". Their fields, checks and work are here; the host in use shows
// them (the scripted host headless, the form window of layout/edit/wx in NimbPCB).

#include "pcb/edit/edit_dialogs.h"

namespace pcb::place {

namespace arrayctl {
inline constexpr int Footprint = 2516, RefDes = 2517, Group = 2518, CentreX = 2520, CentreY = 2521,
                     Radius = 2522, StartAngle = 2523, StartX = 2524, StartY = 2525, PlaceBy = 2526,
                     Count = 2527, FillMode = 2528, Fill = 2530, Between = 2531, PartAngle = 2532,
                     Increment = 2533, Added = 2534;
}
namespace filterctl {
inline constexpr int RefDes = 2004, Footprint = 2008, Group = 2012, MinPins = 2505, MaxPins = 2506,
                     SmtTop = 2501, SmtBottom = 2502, ThTop = 2503, ThBottom = 2504, ExcludeFixed = 2014,
                     ExcludeLocked = 2015, ExcludePlaced = 2507;
}

// The circular array's form with the texts of the last OK on this design (or the defaults, or
// the values of the part held as the dialog opens).
EditForm circularArrayForm();
// Runs the form; on OK the parts are made as one undo step. 1 for OK.
int CircArrayRun();

EditForm partFilterForm();
// Runs the filter's form; on OK the matching parts are selected (held, or in the marking mode
// given the selected flag). 1 when the dialog ended with OK and parts were selected.
int CompFilterRun(bool markMode);

} // namespace pcb::place
