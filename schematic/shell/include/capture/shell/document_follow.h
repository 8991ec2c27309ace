#pragma once
// What the windows, the status bar, the panes and the ribbon show, as one stamp of numbers: the
// designs' change counts (a page transaction's commit, an undo, a redo, a header change), and the
// mode and view each window stands in (the page, zoom and scroll position, the editor's mode and
// selection, the window in front, the switches and settings shown). `documentFollower` compares
// the stamp with the one last shown, at idle and after each command, and asks for the one refresh
// only when it moved: nothing is set again, and no processor time is spent, while nothing changed.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace capture {

class CVschedDoc;
class schView;

class followStamp {
public:
    followStamp& add(uint64_t value) {
        values_.push_back(value);
        return *this;
    }
    followStamp& add(const void* pointer) { return add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
    bool operator==(const followStamp&) const = default;

private:
    std::vector<uint64_t> values_;
};

// The document's design (which one, its count of changes, whether it is modified).
void stampDocument(followStamp& stamp, const CVschedDoc& document);
// The page a window's view shows, its zoom and where it stands.
void stampView(followStamp& stamp, const schView& view);
// The settings: every configuration item (snapping, the grid, the switches, the options of the
// dialogs) and every display layer's look.
void stampSettings(followStamp& stamp);

class documentFollower {
public:
    using reader = std::function<followStamp()>;
    using refresher = std::function<void()>;
    documentFollower(reader read, refresher refresh) : read_(std::move(read)), refresh_(std::move(refresh)) {}

    // Runs the refresh once when what shows differs from what was shown last; true when it ran.
    bool follow();
    // Runs the refresh whatever the stamp says (what changed has no count: a marker, a redraw a
    // companion program asked for).
    void refreshNow();

private:
    reader read_;
    refresher refresh_;
    std::optional<followStamp> shown_;
};

} // namespace capture
