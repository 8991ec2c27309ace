#include "pcb/dialogs/print_plot.h"

#include "pcb/messages.h"

#include <map>

namespace pcb::dialogs {

namespace {

// Our wording of the catalogue messages the dialogs show, for a catalogue that lacks them.
const std::map<int, const char*>& ownTexts() {
    static const std::map<int, const char*> texts = {
        {MsgScaleRange, "The scale ratio must be a whole number from 1 to 10."},
        {MsgShiftX, "The X shift is not a valid length."},
        {MsgShiftY, "The Y shift is not a valid length."},
        {MsgDxfUnits, "The UNITS of the DXF section of NimbPCB.ini must be inches, centimetres or millimetres."},
        {54571, "Trace to trace spacing is not a valid length."},
        {54572, "Trace to via spacing is not a valid length."},
        {54573, "Trace to pad spacing is not a valid length."},
        {54574, "Via to via spacing is not a valid length."},
        {54575, "Via to pad spacing is not a valid length."},
        {54576, "Pad to pad spacing is not a valid length."},
        {1196, "Parameter changes detected. Run Design Analyzer?"},
        {1206, "Connection width must be between min and max"},
        {57545, "The minimum width must not exceed the use width, nor the use width the maximum width."},
    };
    return texts;
}

} // namespace

std::string dialogText(int id) {
    std::string text = engineText(id);
    if (text.rfind("Msg #", 0) == 0) {
        const auto it = ownTexts().find(id);
        if (it != ownTexts().end())
            return it->second;
    }
    return text;
}

} // namespace pcb::dialogs
