/*
 * Asks for a track width and the scope it applies to, and leaves the judgement of both to the
 * caller's accept function, which can keep the dialog from being accepted.
 */
#include "pcb/dialogs/track_width.h"

#include "field_text.h"

#include <vector>

namespace pcb::dialogs {

namespace {
const std::vector<int> scopeRadios = {TwSegment, TwConnection, TwNet};
}

void CTrackWidthDlg::OnInitDialog() {
    controls.setText(TwWidth, writtenNumber(request_.width));
    // The scope value serves as an index, so the order of scopeRadios must match WidthScope.
    controls.checkRadio(scopeRadios, scopeRadios[size_t(request_.scope)]);
}

void CTrackWidthDlg::OnCommand(int id) {
    for (const int radio : scopeRadios)
        if (radio == id)
            controls.checkRadio(scopeRadios, id);
}

WidthScope CTrackWidthDlg::scope() const {
    return controls.checked(TwNet) ? WidthScope::Net
           : controls.checked(TwConnection) ? WidthScope::Connection
                                            : WidthScope::Segment;
}

bool CTrackWidthDlg::OnOK() {
    if (!request_.accept)
        return true;
    // No value means accepted. A string means refused, and an empty string refuses without a
    // message.
    const auto refused = request_.accept(controls.text(TwWidth), scope());
    if (refused && !refused->empty())
        host().information(*refused);
    return !refused;
}

int RunTrackWidth(LayoutDialogHost& host, const TrackWidthRequest& request) {
    CTrackWidthDlg dialog(host, request);
    return host.runModal(dialog) == ResultOk ? 1 : 0;
}

} // namespace pcb::dialogs
