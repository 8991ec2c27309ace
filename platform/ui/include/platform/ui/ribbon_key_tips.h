#pragma once
// The ribbon's keyboard access without a toolkit: Alt shows the key tips of the File tab and
// the categories; the letters of a category's tip open it and show the tips of its buttons
// and panel launchers; the letters of one of those press it (or open its drop-down), and the
// tips go. Escape steps back one level (the buttons' tips to the categories', those to none).
// Tips of several letters are typed one letter after the other; a letter no tip goes on with
// is ignored. Where two tips are the same the first one in the ribbon's order answers.

#include <string>
#include <vector>

namespace platform::ui {

struct KeyTipElement {
    int command = 0;
    std::string tip; // lower case
    bool dropdown = false;
    bool launcher = false;
};

struct KeyTipPage {
    std::string tip;
    bool shown = true;
    std::vector<KeyTipElement> elements;
};

class RibbonKeyTips {
public:
    enum class Level { off, categories, elements };
    enum class Step { none, shown, openFile, openPage, press, dropdown, closed };
    struct Answer {
        Step step = Step::none;
        int page = -1;    // openPage: the page opened
        int command = 0;  // press, dropdown: the element's command
    };

    RibbonKeyTips(std::string fileTip, std::vector<KeyTipPage> pages);

    // Alt alone: the categories' tips show, or go when they showed.
    Answer alt();
    // A letter (or digit) typed while the tips show; with `direct` (Alt held with it) the
    // categories' tips are taken as shown first.
    Answer letter(char c, bool direct = false);
    Answer escape();
    // The tips go without an answer (a click, the focus leaving).
    void close();
    void setPageShown(int page, bool shown);

    Level level() const { return level_; }
    int page() const { return page_; }
    const std::string& typed() const { return typed_; }
    const std::string& fileTip() const { return fileTip_; }
    const std::vector<KeyTipPage>& pages() const { return pages_; }

private:
    std::string fileTip_;
    std::vector<KeyTipPage> pages_;
    Level level_ = Level::off;
    int page_ = -1;
    std::string typed_;
};

} // namespace platform::ui
