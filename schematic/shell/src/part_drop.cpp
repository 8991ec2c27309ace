#include "capture/shell/part_drop.h"

#include "capture/shell/window_input.h"

namespace capture {

namespace {
constexpr std::string_view kPartDragPrefix = "nimbcapture-part:";
} // namespace

std::string partDragText(const std::string& name) {
    return std::string(kPartDragPrefix) + name;
}

std::optional<std::string> partOfDragText(const std::string& text) {
    if (text.size() <= kPartDragPrefix.size() || text.compare(0, kPartDragPrefix.size(), kPartDragPrefix) != 0)
        return std::nullopt;
    std::string name = text.substr(kPartDragPrefix.size());
    // One name, as the pane lists it: no line breaks ride along into the placing.
    if (name.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return name;
}

bool dropPart(windowInputHandler& input, const std::string& name, zpoint at) {
    if (name.empty() || !input.placePart(name))
        return false;
    // The part follows the pointer to the drop point, a click puts it down there and a
    // double-click ends the placing, as the mouse does after Place Part.
    using kind = windowMouse::kind;
    for (const kind what : {kind::move, kind::leftDown, kind::leftUp, kind::leftDouble, kind::leftUp}) {
        windowMouse mouse;
        mouse.at = at;
        mouse.what = what;
        input.onMouse(mouse);
    }
    return true;
}

} // namespace capture
