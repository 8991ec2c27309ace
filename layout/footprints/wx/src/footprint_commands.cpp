/*
 * Asks for a name until footprintNameOf accepts it or the user cancels, then hands the accepted
 * name to the pad-array wizard. The wizard's own result is not passed on.
 */
#include "pcb/footprints/wx/footprint_commands.h"

#include "pcb/footprints/library_session.h"
#include "pcb/footprints/wx/pad_array_wizard.h"

#include "platform/message_box.h"

#include <wx/textdlg.h>

namespace pcb::fp::wxui {

int RunFootprintWizardCommand(wxWindow* parent, const std::function<std::optional<std::string>()>& askName,
                              const std::function<void(wxDialog&)>& whileShown) {
    std::string typed;
    for (;;) {
        std::optional<std::string> answer;
        if (askName) {
            answer = askName();
        } else {
            wxTextEntryDialog ask(parent, "Footprint name:", "Footprint Wizard", wxString::FromUTF8(typed));
            if (ask.ShowModal() == wxID_OK)
                answer = std::string(ask.GetValue().utf8_str());
        }
        if (!answer)
            return 1;
        // Kept outside the loop's answer so that the next prompt opens with the refused text,
        // ready to be corrected.
        typed = *answer;
        std::string refusal;
        // An empty result means the name was refused, with the reason in `refusal`; otherwise the
        // wizard gets the returned name, not the typed text.
        const std::string name = footprintNameOf(typed, refusal);
        if (!name.empty()) {
            RunPadArrayWizard(parent, name, whileShown);
            return 1;
        }
        platform::messageBox(
            {refusal, "Footprint Wizard", platform::MbButtons::Ok, platform::MbIcon::Information});
        if (askName)
            return 1; // a scripted answer is not asked again
    }
}

} // namespace pcb::fp::wxui
