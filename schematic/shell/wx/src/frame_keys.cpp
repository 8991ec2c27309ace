// The toolkit's keys in the key table's names, and which commands the frame runs.
#include "frame_keys.h"

namespace capture {

// Commands of the view's table that the frame runs.
bool isFrameCommand(int id) {
    const viewCommand* command = findViewCommand(id);
    return command && command->runner == commandRunner::frame;
}

// Rules whose items carry a check mark.
bool isCheckRule(updateRule rule) {
    switch (rule) {
    case updateRule::snapToggle:
    case updateRule::stretchToggle:
    case updateRule::ortho:
    case updateRule::anyAngle:
    case updateRule::grid:
    case updateRule::layer15:
    case updateRule::layer24:
    case updateRule::biasState:
    case updateRule::biasV:
    case updateRule::biasI:
    case updateRule::layer33:
    case updateRule::layer32:
    case updateRule::instance:
    case updateRule::definition:
    case updateRule::pageSize:
    case updateRule::optParams:
        return true;
    default:
        return false;
    }
}

int keyModifiers(const wxKeyboardState& state) {
    return (state.ShiftDown() ? keymod::shift : 0) | (state.ControlDown() ? keymod::ctrl : 0) |
           (state.AltDown() ? keymod::alt : 0);
}

// The key table's name of a key, or 0.
int viewKeyOf(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ')
        return code;
    if (code >= WXK_F1 && code <= WXK_F12)
        return viewKey::f1 + (code - WXK_F1);
    switch (code) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return viewKey::del;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return viewKey::home;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return viewKey::pageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return viewKey::pageDown;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return viewKey::enter;
    case WXK_ESCAPE:
        return viewKey::escape;
    case WXK_NUMPAD_ADD:
        return viewKey::keypadPlus;
    default:
        return 0;
    }
}

} // namespace capture
