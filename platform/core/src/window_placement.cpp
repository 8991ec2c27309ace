/*
 * Keeps a window's rectangle and show state in one profile section: saving writes five integers,
 * and restoring reads them back.
 */
#include "platform/window_placement.h"

#include "platform/registry.h"

namespace platform {

namespace {
constexpr const char* positionSection = "Window Position";
}

WindowPlacement restoreWindowPlacement(const Registry& profile, int requestedShowCommand) {
    WindowPlacement out;
    // -1 stands for a missing value, so one edge that is absent or stored as -1 leaves the whole
    // rectangle at its default.
    const auto value = [&](const char* key) { return profile.readInt(positionSection, key).value_or(-1); };
    const WindowRect r{value("WinPosLeft"), value("WinPosTop"), value("WinPosRight"), value("WinPosBottom")};
    if (r.left != -1 && r.top != -1 && r.right != -1 && r.bottom != -1)
        out.rect = r;
    out.showCommand = requestedShowCommand;
    // The stored state counts only when a normal window was requested; another request wins over
    // it.
    if (requestedShowCommand == showcmd::normal)
        out.showCommand = profile.readInt(positionSection, "ShowCmd").value_or(showcmd::normal);
    return out;
}

bool saveWindowPlacement(Registry& profile, const WindowRect& normal, int shownAs) {
    bool ok = profile.writeInt(positionSection, "WinPosLeft", normal.left);
    // The write stands before `&& ok`, so a failed value does not keep the later ones from being
    // written.
    ok = profile.writeInt(positionSection, "WinPosTop", normal.top) && ok;
    ok = profile.writeInt(positionSection, "WinPosRight", normal.right) && ok;
    ok = profile.writeInt(positionSection, "WinPosBottom", normal.bottom) && ok;
    // States other than maximised are stored as normal, so a window closed while minimised does
    // not come back minimised.
    ok = profile.writeInt(positionSection, "ShowCmd",
                          shownAs == showcmd::maximised ? showcmd::maximised : showcmd::normal) &&
         ok;
    return ok;
}

} // namespace platform
