#pragma once
// "Trace Width" (template 621): the router's width for the held segment, its connection or its
// whole net. The router checks the width typed (its reading, the format's range and the net's
// width rules, asking where a rule says otherwise); this dialog shows the refusal and stays open.

#include "pcb/dialogs/layout_dialog.h"

#include <functional>
#include <optional>
#include <string>

namespace pcb::dialogs {

inline constexpr int TrackWidthTemplate = 621;
enum TrackWidthControl { TwWidth = 2263, TwSegment = 2264, TwConnection = 2265, TwNet = 2266 };

// What the width applies to.
enum class WidthScope { Segment, Connection, Net };

struct TrackWidthRequest {
    std::string width; // the width shown, in display units
    WidthScope scope = WidthScope::Segment;
    // Runs at OK with the text typed and the scope chosen: nothing when taken; a message to show
    // when refused; an empty message when refused after a question the designer answered.
    std::function<std::optional<std::string>(const std::string&, WidthScope)> accept;
};

class CTrackWidthDlg : public LayoutDialog {
public:
    CTrackWidthDlg(LayoutDialogHost& host, TrackWidthRequest request)
        : LayoutDialog(host), request_(std::move(request)) {}
    int templateId() const override { return TrackWidthTemplate; }
    std::string caption() const override { return "Trace Width"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;

private:
    WidthScope scope() const;
    TrackWidthRequest request_;
};

// Asks for the width: 1 when the router took it, 0 when cancelled.
int RunTrackWidth(LayoutDialogHost& host, const TrackWidthRequest& request);

} // namespace pcb::dialogs
