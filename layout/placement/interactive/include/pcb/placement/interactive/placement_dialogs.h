#pragma once
// The placement dialogs as forms (pcb/edit/edit_dialogs.h): "Add Circular Part Array" (30148)
// and "Part Selection Filter". Their fields, checks and work are here; the host in use shows
// them (the scripted host headless, the form window of layout/edit/wx in NimbPCB).

#include "pcb/edit/edit_dialogs.h"

#include <string>
#include <vector>

namespace pcb::place {

namespace arrayctl {
inline constexpr int Footprint = 2516, RefDes = 2517, Group = 2518, Browse = 2519, CentreX = 2520, CentreY = 2521,
                     Radius = 2522, StartAngle = 2523, StartX = 2524, StartY = 2525, PlaceBy = 2526,
                     Count = 2527, FillMode = 2528, Fill = 2530, Between = 2531, PartAngle = 2532,
                     Increment = 2533, Added = 2534;
}
namespace filterctl {
inline constexpr int RefDes = 2004, Footprint = 2008, Group = 2012, MinPins = 2505, MaxPins = 2506,
                     SmtTop = 2501, SmtBottom = 2502, ThTop = 2503, ThBottom = 2504, ExcludeFixed = 2014,
                     ExcludeLocked = 2015, ExcludePlaced = 2507;
}

// Browse: the footprint browser chooses the array's footprint, from the design or a library (a
// library's is copied into the design unless the design holds one of its name); its name goes
// into the Footprint field. Nothing changes when it is cancelled.
void circularArrayBrowse(EditForm& form);
namespace viactl {
inline constexpr int Footprint = 2204, Net = 2205, Group = 2357, ExcludeLocked = 2664;
}

// The circular array's form with the texts of the last OK on this design (or the defaults, or
// the values of the part held as the dialog opens).
EditForm circularArrayForm();
// Runs the form; on OK the parts are made as one undo step. 1 for OK.
int CircArrayRun();

EditForm partFilterForm();
// A form of one choice (a list to pick from); OK with nothing chosen is refused with `refusal`.
struct OneChoice {
    int id = 0;
    std::string label;
    std::vector<std::string> items;
    int chosen = -1; // out of range: nothing chosen
};
EditForm oneChoiceForm(const std::string& title, const std::string& note, const OneChoice& choice,
                       const std::string& refusal);
// Runs the filter's form; on OK the matching parts are selected (held, or in the marking mode
// given the selected flag). 1 when the dialog ended with OK and parts were selected. In the
// component tool's free-via or test-point selection mode the selection criteria of those run
// instead.
int CompFilterRun(bool markMode);
// "Selection Criteria" of free vias (kinds 1), test points (2) or both (3); "Exclude Locked"
// starts as last chosen.
EditForm viaCriteriaForm(int kinds);
int FrViaSelectRun(int kinds, bool markMode);

} // namespace pcb::place
