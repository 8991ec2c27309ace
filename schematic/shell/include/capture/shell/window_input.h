#pragma once
// The input of a child frame's drawing window, handed to an action handler before the window's
// own handling: mouse buttons and moves, keys and scroll bars, in window pixels, and the
// commands of the menus and the key table. The editor installs one handler per window
// (CChildFrame::setInputHandler); a handler answers true for an event it took, and the window
// then does nothing more with it. Without a handler, or for what it leaves, the window pans and
// zooms with the middle button and runs the key table. While the middle button pans or zooms,
// the pointer's moves and the release are the window's.

#include "capture/hier_path.h"
#include "capture/shell/document_follow.h"
#include "capture/shell/view_commands.h"
#include "graphics/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

class schitem;

struct windowMouse {
    enum class kind {
        move,
        leftDown,
        leftUp,
        leftDouble,
        rightDown,
        rightUp,
        rightDouble,
        middleDown,
        middleUp,
        wheel
    };
    kind what = kind::move;
    zpoint at{};        // window pixels
    int modifiers = 0;  // keymod bits
    int wheelDelta = 0; // for `wheel`: positive away from the user
};

struct windowScroll {
    bool vertical = false;
    int code = 0;     // the scroll code (line up/down, page up/down, thumb position, ...)
    int position = 0; // the thumb position for the thumb codes
};

class windowInputHandler {
public:
    virtual ~windowInputHandler() = default;
    virtual bool onMouse(const windowMouse&) { return false; }
    // A key as the key table names it (keymod bits, an upper-case letter, digit or viewKey).
    virtual bool onKey(int /*modifiers*/, int /*key*/) { return false; }
    virtual bool onScroll(const windowScroll&) { return false; }
    // What the command rules read of the selection and the running action.
    virtual selectionFacts commandFacts() const { return {}; }
    // What the window's editor shows of its own state (its mode, its selection) for the frame's
    // follower.
    virtual void stamp(followStamp& /*stamp*/) const {}
    // A command of the view's table, enabled by its rule, offered before the view or the frame
    // runs it: the editor runs the editing commands (and its own Save); true when it ran it.
    virtual bool runCommand(int /*command*/) { return false; }
    // Starts placing the part of that name from the window's libraries (the Parts pane's Place
    // Part): the part follows the pointer until it is put down. False when nothing was started.
    virtual bool placePart(const std::string& /*name*/) { return false; }
    // Items a companion program named, all on the page the window shows (an empty list clears
    // the selection): the selection cleared first when `clearFirst`, then the items added, their
    // bounding box in `bounds`. False when the handler was in the middle of a gesture and took
    // nothing.
    virtual bool selectItems(const std::vector<schitem*>& /*items*/, bool /*clearFirst*/, zbox* /*bounds*/) {
        return false;
    }
    // The items the window's editor has selected (none without an editor).
    virtual std::vector<schitem*> selectedItems() const { return {}; }
    // The hierarchy part of the window's title when the window stands in a chain of levels
    // pushed into (every level's name and separator); none leaves the design's own.
    virtual std::optional<std::string> hierarchyText() const { return std::nullopt; }
    // The handler of a new window on the same design (New Window) takes over the place in the
    // hierarchy of the handler of the window it was opened from.
    virtual void followWindow(windowInputHandler& /*from*/) {}
    // Another window became the active one: a gesture under way here ends as Escape ends it
    // (a half-drawn wire, a part in hand, a pending pick), so that nothing of it is put down
    // when the designer comes back.
    virtual void windowLeft() {}
    // The window shows the instance of a child schematic that a companion program asked for
    // (GoTo, Find with an instance path): it stands below the window `from` (the root's) as a
    // Push from there would put it (the instance text "<page>;<item id>:", its hierarchy path).
    virtual void standBelow(windowInputHandler& /*from*/, const std::string& /*childPath*/,
                            const std::string& /*instanceText*/, const hierPath& /*path*/) {}
};

} // namespace capture
