#pragma once
// The states of the ribbon-style buttons that the wizards' dialogs use: a push button with a
// picture (two-state buttons toggle on each click), and a menu button whose menu shows the
// selected command checked and makes the chosen item the selected command.

#include <string>
#include <vector>

namespace controls {

class CRbnStyleButton {
public:
    // tall: the picture above the caption, else beside it.
    void setImage(int picture, bool twoState, bool tall);
    // A click: a two-state button toggles. Returns the check state afterwards.
    bool click();
    void setChecked(bool on) { checked_ = on; }
    bool checked() const { return checked_; }
    int picture() const { return picture_; }
    bool twoState() const { return twoState_; }
    bool tall() const { return tall_; }

private:
    int picture_ = 0;
    bool twoState_ = false;
    bool tall_ = false;
    bool checked_ = false;
};

struct MenuItem {
    int command = 0;
    std::string text;
};

class CRbnStyleMenuButton {
public:
    void setMenu(int picture, std::vector<MenuItem> menu, int selectedCommand, bool tall);
    void setSelectedCommand(int command) { selected_ = command; }
    int selectedCommand() const { return selected_; }
    // Whether the item shows checked when the menu opens: it is the selected command.
    bool itemChecked(int command) const { return selected_ != 0 && command == selected_; }
    // The user chose an item; false (nothing changed) for a command the menu does not hold.
    bool choose(int command);
    const std::vector<MenuItem>& menu() const { return menu_; }
    // The text of the selected command's item (empty when none).
    std::string selectedText() const;
    int picture() const { return picture_; }
    bool tall() const { return tall_; }

private:
    int picture_ = 0;
    std::vector<MenuItem> menu_;
    int selected_ = 0;
    bool tall_ = false;
};

} // namespace controls
