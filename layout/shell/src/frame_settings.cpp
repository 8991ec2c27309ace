/*
 * Keeps the frame's look, ribbon state, quick-access list and pane layout in the registry profile
 * between runs. Loading checks the stored values one by one and falls back to a default for
 * whichever is absent or out of range, so one bad entry does not spoil the others. Saving writes
 * the same keys and joins the quick-access ids into the comma list that the parser reads back.
 */
#include "pcb/shell/frame_settings.h"

#include "pcb/commands.h"
#include "pcb/shell/frame_commands.h"
#include "pcb/shell/ribbon.h"

#include "platform/registry.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace pcb {
namespace {

constexpr const char* Workspace = "Settings";
constexpr const char* RibbonKey = "Settings\\MainRibbon";
constexpr const char* PanesKey = "Settings\\Panes";

// The quick-access list as kept: ids separated by commas. Nothing when any part is not a
// command the ribbon or the frame knows.
std::optional<std::vector<int>> parseQuickAccess(const std::string& text) {
    std::vector<int> ids;
    std::set<int> seen;
    const std::vector<int> known = ribbonCommandIds();
    size_t at = 0;
    // Testing with <= lets a trailing comma be seen as an empty last part, which from_chars
    // refuses: "12," returns here with at 3 and size 3, and the list is rejected. Empty text skips
    // the loop and gives an empty list rather than nothing, so a bar saved with no commands loads
    // empty instead of getting the defaults.
    while (at <= text.size() && !text.empty()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        int id = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + comma;
        const auto [end, ec] = std::from_chars(first, last, id);
        if (ec != std::errc() || end != last)
            return std::nullopt;
        const bool isKnown = std::find(known.begin(), known.end(), id) != known.end() || findFrameCommand(id);
        if (!isKnown)
            return std::nullopt;
        // A repeated id is dropped and its first position kept, so duplicates do not count towards
        // MaxQuickAccess.
        if (seen.insert(id).second)
            ids.push_back(id);
        if (ids.size() > MaxQuickAccess)
            return std::nullopt;
        at = comma + 1;
    }
    return ids;
}

} // namespace

FrameSettings loadFrameSettings(const platform::Registry& profile) {
    FrameSettings s;
    const int look = profile.readInt(Workspace, "ApplicationLook").value_or(33303);
    s.appLook = look == ui::Blue || look == ui::Silver ? look : ui::Black;
    const int category = profile.readInt(RibbonKey, "ActiveCategory").value_or(ribboncat::Home);
    s.activeCategory =
        category > ribboncat::FootprintEditor && category < ribboncat::Count ? category : ribboncat::Home;
    s.ribbonMinimised = profile.readInt(RibbonKey, "Minimized").value_or(0) == 1;
    s.quickAccess = quickAccessDefaults();
    if (const auto kept = profile.readString(RibbonKey, "QuickAccess"))
        if (const auto ids = parseQuickAccess(*kept))
            s.quickAccess = *ids;
    if (const auto layout = profile.readString(PanesKey, "Layout"); layout && layout->size() <= MaxPaneLayout)
        s.paneLayout = *layout;
    return s;
}

bool saveFrameSettings(platform::Registry& profile, const FrameSettings& s) {
    std::string quick;
    for (const int id : s.quickAccess)
        quick += (quick.empty() ? "" : ",") + std::to_string(id);
    bool ok = profile.writeInt(Workspace, "ApplicationLook", s.appLook);
    // The write stands before && ok so that it is still tried after an earlier one failed.
    ok = profile.writeInt(RibbonKey, "ActiveCategory", s.activeCategory) && ok;
    ok = profile.writeInt(RibbonKey, "Minimized", s.ribbonMinimised ? 1 : 0) && ok;
    ok = profile.writeString(RibbonKey, "QuickAccess", quick) && ok;
    // A layout too long to be loaded again is not written; the one stored before stays, and the
    // result is not affected.
    if (s.paneLayout.size() <= MaxPaneLayout)
        ok = profile.writeString(PanesKey, "Layout", s.paneLayout) && ok;
    return ok;
}

} // namespace pcb
