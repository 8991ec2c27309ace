/*
 * Turns key presses into ribbon actions through three levels: off, choosing a category, and
 * choosing an element on the open page. alt() enters or leaves, letter() grows the typed text
 * until a tip matches it exactly, and escape() goes back one stage. These three return an Answer
 * for the caller to act on; no command runs here. Tips are lower-cased once in the constructor and
 * typed letters as they come, so case does not matter.
 */
#include "platform/ui/ribbon_key_tips.h"

#include <cctype>
#include <utility>

namespace platform::ui {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

RibbonKeyTips::RibbonKeyTips(std::string fileTip, std::vector<KeyTipPage> pages)
    : fileTip_(lower(std::move(fileTip))), pages_(std::move(pages)) {
    for (KeyTipPage& p : pages_) {
        p.tip = lower(p.tip);
        for (KeyTipElement& e : p.elements)
            e.tip = lower(e.tip);
    }
}

RibbonKeyTips::Answer RibbonKeyTips::alt() {
    if (level_ != Level::off) {
        close();
        return {Step::closed};
    }
    level_ = Level::categories;
    typed_.clear();
    return {Step::shown};
}

RibbonKeyTips::Answer RibbonKeyTips::letter(char c, bool direct) {
    if (direct && level_ == Level::off) {
        level_ = Level::categories;
        typed_.clear();
    }
    if (level_ == Level::off || !std::isalnum(static_cast<unsigned char>(c)))
        return {};
    // Only a candidate: it replaces typed_ when some tip goes on from it. With tips "fa" and "fb",
    // a wrong "x" after "f" leaves "f" standing, so "a" still finds "fa".
    const std::string typed = typed_ + char(std::tolower(static_cast<unsigned char>(c)));
    bool goesOn = false;
    if (level_ == Level::categories) {
        if (typed == fileTip_) {
            close();
            return {Step::openFile};
        }
        goesOn = startsWith(fileTip_, typed);
        for (size_t p = 0; p < pages_.size(); ++p) {
            if (!pages_[p].shown)
                continue;
            // An exact match acts at once, so a tip must not begin another: with "h" and "hb" the
            // second is out of reach.
            if (pages_[p].tip == typed) {
                level_ = Level::elements;
                page_ = int(p);
                typed_.clear();
                return {Step::openPage, int(p)};
            }
            goesOn = goesOn || startsWith(pages_[p].tip, typed);
        }
    } else {
        for (const KeyTipElement& e : pages_[size_t(page_)].elements) {
            if (e.tip == typed) {
                close();
                return {e.dropdown ? Step::dropdown : Step::press, -1, e.command};
            }
            goesOn = goesOn || startsWith(e.tip, typed);
        }
    }
    if (goesOn)
        typed_ = typed;
    return {};
}

RibbonKeyTips::Answer RibbonKeyTips::escape() {
    switch (level_) {
    case Level::off:
        return {};
    case Level::categories:
        if (!typed_.empty()) {
            typed_.clear();
            return {Step::shown};
        }
        close();
        return {Step::closed};
    case Level::elements:
        level_ = Level::categories;
        page_ = -1;
        typed_.clear();
        return {Step::shown};
    }
    return {};
}

void RibbonKeyTips::close() {
    level_ = Level::off;
    page_ = -1;
    typed_.clear();
}

// Hiding the open page ends the key tips, since letters would otherwise go on choosing elements of
// a page no longer shown.
void RibbonKeyTips::setPageShown(int page, bool shown) {
    if (page < 0 || size_t(page) >= pages_.size())
        return;
    pages_[size_t(page)].shown = shown;
    if (!shown && page_ == page)
        close();
}

} // namespace platform::ui
