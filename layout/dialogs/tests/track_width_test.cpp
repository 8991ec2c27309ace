// "Trace Width": the width and scope shown, the router's refusal shown with the dialog kept open
// (a refusal after a question silently), the scope clicked handed to the router at OK.
#include "pcb/dialogs/track_width.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::dialogs;

TEST(TrackWidthDialog, RefusalsKeepItOpenAndOkHandsOnTheWidthAndScope) {
    std::vector<std::pair<std::string, WidthScope>> asked;
    TrackWidthRequest request;
    request.width = "12";
    request.scope = WidthScope::Connection;
    request.accept = [&](const std::string& typed, WidthScope scope) -> std::optional<std::string> {
        asked.emplace_back(typed, scope);
        if (typed == "x")
            return "unreadable";
        if (typed == "99")
            return std::string(); // the rule question answered Cancel
        return std::nullopt;
    };
    ScriptedLayoutDialogHost host;
    std::vector<int> closed;
    host.scripts.push_back([&](LayoutDialog& d) {
        EXPECT_EQ(d.controls.text(TwWidth), "12");
        EXPECT_TRUE(d.controls.checked(TwConnection));
        for (const char* typed : {"x", "99"}) {
            d.controls.setText(TwWidth, typed);
            closed.push_back(press(d, IdOk));
        }
        click(d, TwNet, {TwSegment, TwConnection, TwNet});
        EXPECT_FALSE(d.controls.checked(TwConnection));
        d.controls.setText(TwWidth, "15");
        return press(d, IdOk);
    });
    EXPECT_EQ(RunTrackWidth(host, request), 1);
    EXPECT_EQ(closed, (std::vector<int>{0, 0}));
    EXPECT_EQ(host.messages, std::vector<std::string>{"unreadable"}) << "a refusal after a question shows nothing more";
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), std::make_pair(std::string("15"), WidthScope::Net));
    EXPECT_EQ(RunTrackWidth(host, request), 0) << "no script: cancelled";
}

TEST(TrackWidthDialog, TheWidthShowsAsADesignerWritesIt) {
    // The router hands the width over in the database's display form, which keeps a bare point
    // ("8.") and the inch format's three decimals.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"8.", "8"},        {"8.5", "8.5"}, {"8.50", "8.5"},   {"12", "12"},   {"100.", "100"},
        {"100.0", "100"},   {"0.", "0"},    {"0.000", "0"},    {"1.000", "1"}, {"1.50025", "1.50025"},
        {"0.254", "0.254"}, {"-0.", "0"},   {" 12.5", "12.5"}, {"", ""},
    };
    for (const auto& c : cases) {
        TrackWidthRequest request;
        request.width = c.given;
        ScriptedLayoutDialogHost host;
        std::string shown;
        host.scripts.push_back([&](LayoutDialog& d) {
            shown = d.controls.text(TwWidth);
            return press(d, IdCancel);
        });
        EXPECT_EQ(RunTrackWidth(host, request), 0);
        EXPECT_EQ(shown, c.shown) << "'" << c.given << "'";
    }
}

} // namespace
