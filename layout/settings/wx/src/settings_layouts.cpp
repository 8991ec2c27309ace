// The widgets of each settings dialog, page by page.
#include "pcb/settings/wx/settings_dialog_host.h"

#include "pcb/settings/placement_settings.h"
#include "pcb/settings/plane_connections.h"
#include "pcb/settings/routing_settings.h"

namespace pcb::settings::wxui {

namespace {

using W = dialogs::wxui::WidgetSpec;
using dialogs::wxui::DialogLayout;
using dialogs::IdCancel;
using dialogs::IdOk;

// Each inner list is one row, and each widget gives its kind, control id, text and, where needed,
// a width. A Page row opens a page that takes the rows after it. Page rows all have id 0, so their
// order is what tells them apart, and SettingsDialogHost opens the window at the dialog's
// firstPage(). The two slider rows use the same widths (90, 200, 60) so that their columns line
// up. A slider and the edit beside it are separate controls with separate ids.
DialogLayout placementLayout() {
    return {
        {{W::Page, 0, "Autoplace"}},
        {{W::Group, 0, "Matrix Place"}},
        {{W::Check, PlOverlap, "Allow outlines to overlap"}},
        {{W::Check, PlSwapping, "Allow part swapping"}},
        {{W::Group, 0, "Quick Place"}},
        {{W::Check, PlFastReconnect, "Fast reconnect mode"}},
        {{W::Label, 2376, "Iterrations:", 90}, {W::Slider, PlIterationsSlider, "", 200},
         {W::Edit, PlIterations, "", 60}},
        {{W::Label, 2377, "Attempts:", 90}, {W::Slider, PlAttemptsSlider, "", 200},
         {W::Edit, PlAttempts, "", 60}},
        {{W::Page, 0, "Passes"}},
        {{W::Table, PlPassGrid, "", 760}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The note above each grid, in two lines (labels do not wrap).
const char* kSharedText = "The Win/Comp and Preliminary Route settings are shared by interactive and automated routing "
                          "operations.";
// The three grid pages of the routing dialog use both lines, each as a label row as wide as the
// grid below it (760). A change to the wording therefore shows on Layers, Passes and Autoroute
// Sweeps alike.
const char* kSharedText2 = "All other Maze, Next and Special Options pass settings are exclusive to automated routing "
                           "operations.";

// Five pages: two of plain controls, then three that hold a grid under the shared note. The first
// note line and the help line have a different id on each grid page (2655 to 2660), so no id is
// repeated although the text is; the second note line has id 0 throughout. The plane net and
// signal net rows on the Fanout page are not mirror images: only plane nets have "Disable after
// fanout". Each cost, limit and attempts setting takes a slider and an edit with ids of their own.
DialogLayout routingLayout() {
    return {
        {{W::Page, 0, "Interactive Route"}},
        {{W::Group, 0, "Interactive Routing Mode"}},
        // The four modes are one radio group: no other widget may stand between them.
        {{W::Radio, RtFollow, "Follow"}, {W::Radio, RtEdit, "Edit"}, {W::Radio, RtShove, "Shove"},
         {W::Radio, RtHeadsUp, "Heads Up"}},
        {{W::Label, 0, "Shove:", 60}, {W::Choice, RtIntensity, "", 150}, {W::Check, RtSuggestVias, "Suggest vias"}},
        {{W::Group, 0, "Follow, Edit and Shove Options"}},
        {{W::Check, RtSnapToGrid, "Snap to grid"}, {W::Label, 0, "Use Routing Hints:", 130},
         {W::Choice, RtHints, "", 150}, {W::Label, 0, "Trace Corners:", 100}, {W::Choice, RtCorners, "", 120}},
        {{W::Group, 0, "Shove and Heads Up Options"}},
        {{W::Check, RtOffGrid, "Allow off grid traces"}, {W::Check, RtShoveParts, "Shove parts"},
         {W::Check, RtDiagonal, "Allow diagonal trace corners"}},
        {{W::Label, 0, "Via Cost:", 90}, {W::Slider, RtViaCostSlider, "", 160}, {W::Edit, RtViaCost, "", 60},
         {W::Label, 0, "Retry Cost:", 90}, {W::Slider, RtRetrySlider, "", 160}, {W::Edit, RtRetry, "", 60}},
        {{W::Label, 0, "Route Limit:", 90}, {W::Slider, RtLimitSlider, "", 160}, {W::Edit, RtLimit, "", 60},
         {W::Label, 0, "Attempts:", 90}, {W::Slider, RtAttemptsSlider, "", 160},
         {W::Edit, RtAttempts, "", 60}},
        {{W::Group, 0, "Via Usage"}},
        {{W::Check, RtAllVias, "Use all via types"}},
        {{W::Page, 0, "Fanout"}},
        {{W::Group, 0, "Nets to Fanout"}},
        {{W::Check, FoPlaneNets, "Plane Nets"}, {W::Check, FoPlaneLock, "Lock after fanout"},
         {W::Check, FoPlaneDisable, "Disable after fanout"}, {W::Check, FoPlaneShare, "Share close vias"},
         {W::Check, FoPlaneFreeVias, "Use free vias"}},
        {{W::Check, FoSignalNets, "Signal nets"}, {W::Check, FoSignalLock, "Lock after fanout"},
         {W::Check, FoSignalShare, "Share close vias"}, {W::Check, FoSignalFreeVias, "Use free vias"}},
        {{W::Group, 0, "Fanout Options"}},
        {{W::Label, 0, "Maximum fanout trace length:", 210}, {W::Edit, FoLength, "", 100}},
        {{W::Label, 0, "Use via:", 210}, {W::Choice, FoVia, "", 160}},
        {{W::Check, FoOverrideVia, "Override via per net settings for fanout operations"}},
        {{W::Group, 0, "Fanout Direction"}},
        {{W::Check, FoUnder, "Under parts"}, {W::Check, FoOutside, "Outside of parts"}},
        {{W::Page, 0, "Layers"}},
        {{W::Label, 2655, kSharedText, 760}},
        {{W::Label, 0, kSharedText2, 760}},
        {{W::Label, 2660, "Consult the help topics for details on settings usage."}},
        {{W::Table, RtLayersGrid, "", 760}},
        {{W::Page, 0, "Passes"}},
        {{W::Label, 2656, kSharedText, 760}},
        {{W::Label, 0, kSharedText2, 760}},
        {{W::Label, 2659, "Consult the help topics for details on settings usage."}},
        {{W::Table, RtPassesGrid, "", 760}},
        {{W::Page, 0, "Autoroute Sweeps"}},
        {{W::Label, 2657, kSharedText, 760}},
        {{W::Label, 0, kSharedText2, 760}},
        {{W::Label, 2658, "Consult the help topics for details on settings usage."}},
        {{W::Table, RtSweepsGrid, "", 760}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// Choices, edits and the table have empty text here, since this function only lays them out and
// supplies no values. The filter row reads as one sentence around its edit: "Show only nets with",
// a number, "or more connections." The small and large thermal reliefs repeat the same three rows
// with their own ids, so a row added to one group usually needs its counterpart in the other. The
// closing notes are separate label rows because a label does not wrap.
DialogLayout planeLayout() {
    return {
        {{W::Page, 0, "Plane Nets"}},
        {{W::Group, 0, "Available Nets"}},
        {{W::Label, 0, "Nets:", 90}, {W::Choice, PcNets, "", 220}},
        {{W::Group, 0, "Plane Assignments"}},
        {{W::Label, 0, "Plane layer:", 90}, {W::Choice, PcPlaneChoice, "", 220}},
        {{W::Table, PcPlanes, "", 420}},
        {{W::Button, PcAssign, "Assign >>"}, {W::Button, PcUnassign, "<< Unassign"},
         {W::Button, PcUnassignAll, "<< Unassign All"}},
        {{W::Group, 0, "Filter"}},
        {{W::Check, PcFilter, "Show only nets with"}, {W::Edit, PcMinimum, "", 50},
         {W::Label, 0, "or more connections."}},
        {{W::Label, 0, "Select a net and a plane layer, then choose Assign to assign the net to the layer."}},
        {{W::Page, 0, "Thermal Relief"}},
        {{W::Group, 0, "Small Thermal Relief"}},
        {{W::Label, 0, "Annular Over Drill:", 150}, {W::Edit, PcSmallAnnular, "", 100}},
        {{W::Label, 0, "Isolation Width:", 150}, {W::Edit, PcSmallIsolation, "", 100}},
        {{W::Label, 0, "Spoke Width:", 150}, {W::Edit, PcSmallSpoke, "", 100}},
        {{W::Group, 0, "Large Thermal Relief"}},
        {{W::Label, 0, "Annular Over Drill:", 150}, {W::Edit, PcLargeAnnular, "", 100}},
        {{W::Label, 0, "Isolation Width:", 150}, {W::Edit, PcLargeIsolation, "", 100}},
        {{W::Label, 0, "Spoke Width:", 150}, {W::Edit, PcLargeSpoke, "", 100}},
        {{W::Label, 0, "Spoke width applies to plane layer and copper pour thermal reliefs.", 520}},
        {{W::Label, 0, "All other thermal properties apply explicitly to plane layer thermal reliefs.", 520}},
        {{W::Label, 0, "Small thermal properties are the default assignment.", 520}},
        {{W::Label, 0, "Enable the large thermal option in a padstack to assign large thermal properties.", 520}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

} // namespace

// The tables are built together on the first call and live until the program ends, so the returned
// reference stays valid for as long as a window uses it. A template number without a case gets the
// empty table, and SettingsDialogHost::runModal() takes that as the sign to leave the dialog to
// its base class. A new settings dialog therefore needs a builder, a static table and a case here;
// without the case it is shown by the base host.
const DialogLayout& settingsLayout(int templateId) {
    static const DialogLayout placement = placementLayout(), routing = routingLayout(), plane = planeLayout(),
                              none;
    switch (templateId) {
    case PlacementTemplate: return placement;
    case RoutingTemplate: return routing;
    case PlaneConnectionsTemplate: return plane;
    default: return none;
    }
}

} // namespace pcb::settings::wxui
