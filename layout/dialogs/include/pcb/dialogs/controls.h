#pragma once
// The state of a dialog's controls, kept apart from any window: text, check state, enabled and
// shown, and the entries and selection of a list. The dialogs' logic reads and writes it; the
// window copies it to its widgets and back, so the same rules run headless and on screen.

#include <map>
#include <string>
#include <vector>

namespace pcb::dialogs {

struct DialogControl {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items; // a list's entries
    int selected = -1;              // a list's selected entry (a slider's position), -1 for none
    int low = 0, high = 0;          // a slider's range; none while high is not above low
    bool operator==(const DialogControl&) const = default;
};

class ControlStore {
public:
    // The control, created empty on first use.
    DialogControl& operator[](int id) { return controls_[id]; }
    const DialogControl& at(int id) const;
    bool has(int id) const { return controls_.count(id) != 0; }

    const std::string& text(int id) const { return at(id).text; }
    bool checked(int id) const { return at(id).checked; }
    bool enabled(int id) const { return at(id).enabled; }
    void setText(int id, std::string text) { controls_[id].text = std::move(text); }
    void check(int id, bool on) { controls_[id].checked = on; }
    void enable(int id, bool on) { controls_[id].enabled = on; }
    void show(int id, bool on) { controls_[id].visible = on; }
    // Checks `id` and clears the other radio buttons of the group.
    void checkRadio(const std::vector<int>& group, int id);
    // Whether every control holds the same text, check state and list choice in both stores
    // (a control missing from one counts as empty there).
    bool sameValues(const ControlStore& other) const;
    // Whether both stores hold the same controls in every respect.
    bool operator==(const ControlStore&) const = default;

private:
    std::map<int, DialogControl> controls_;
};

// Control ids every dialog shares.
inline constexpr int IdOk = 1, IdCancel = 2;

} // namespace pcb::dialogs
