#pragma once
// The inside of a dialog the control walk opens, pressed with the pointer where it shows: each
// button, each half of a spin's arrows, each tool of a toolbar and the check cell of a grid's
// first row, on every page of its notebook and, for a dialog that steps through pages, on every
// page its Next reaches; then Back, then Cancel (or Close), which must end it, and, on a second
// opening, OK. What shows that a press arrived: a dialog or a box opened, a menu opened, the
// dialog's controls changed (a field, a list, a grid's cells, what is shown or enabled) or the
// dialog ended; a disabled control is clicked too, and must bring nothing. Controls that overlap
// one another on a page are reported with the page.
#include "program_fixture.h"

#include "platform/ui/spin_arrows.h"

#include <tsn_test/control_points.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pcb::wxui::dialogwalk {

// One pressable part of a dialog.
struct Part {
    enum Kind { Button, ArrowUp, ArrowDown, Tool, CheckCell };
    Kind kind;
    wxWindow* window;
    int id = 0; // a tool's toolkit id, a check cell's column
    std::string label;
};

inline std::string plain(wxString s) {
    s.Replace("&", "");
    s.Replace("\n", " ");
    return s.utf8_string();
}

// The buttons that end a dialog and the buttons that step its pages: pressed last.
inline bool closes(const wxWindow& w) {
    const int id = w.GetId();
    const std::string l = plain(w.GetLabel());
    return id == wxID_OK || id == wxID_CANCEL || id == wxID_CLOSE || id == wxID_YES || id == wxID_NO ||
           l == "OK" || l == "Cancel" || l == "Close" || l == "Finish" || l == "Done";
}
inline bool steps(const wxWindow& w) {
    const std::string l = plain(w.GetLabel());
    return l.find("Next") != std::string::npos || l.find("Back") != std::string::npos || l == "Prev";
}

// Every control of `w`, for telling whether a press changed something.
inline void describe(wxWindow& w, std::string& s) {
    for (wxWindow* c : w.GetChildren()) {
        if (c->IsTopLevel())
            continue;
        s += wxString(c->GetClassInfo()->GetClassName()).utf8_string();
        s += c->IsShown() ? '+' : '-';
        s += c->IsEnabled() ? 'e' : 'd';
        s += c->GetLabel().utf8_string();
        if (auto* t = dynamic_cast<wxTextEntry*>(c))
            s += "=" + t->GetValue().utf8_string();
        if (auto* b = dynamic_cast<wxCheckBox*>(c))
            s += "=" + std::to_string(int(b->Get3StateValue()));
        if (auto* r = dynamic_cast<wxRadioButton*>(c))
            s += "=" + std::to_string(r->GetValue());
        if (auto* l = dynamic_cast<wxItemContainerImmutable*>(c); l && !dynamic_cast<wxTextEntry*>(c))
            s += "=" + std::to_string(l->GetCount()) + "/" + std::to_string(l->GetSelection());
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(c))
            s += "=" + std::to_string(book->GetSelection());
        if (auto* g = dynamic_cast<wxGrid*>(c)) {
            s += "=" + std::to_string(g->GetNumberRows()) + "x" + std::to_string(g->GetNumberCols());
            for (int r = 0; r < std::min(g->GetNumberRows(), 60); ++r)
                for (int k = 0; k < g->GetNumberCols(); ++k)
                    s += "|" + g->GetCellValue(r, k).utf8_string();
            continue;
        }
        s += "{";
        describe(*c, s);
        s += "}";
    }
}
inline std::string stateOf(wxDialog& d) {
    std::string s = d.GetTitle().utf8_string();
    describe(d, s);
    return s;
}

inline bool onScreen(wxWindow& w) {
    return w.IsShownOnScreen() && w.GetClientSize().x > 0 && w.GetClientSize().y > 0;
}

inline bool boolCell(wxGrid& g, int row, int col) {
    wxGridCellRenderer* r = g.GetCellRenderer(row, col);
    const bool isBool = dynamic_cast<wxGridCellBoolRenderer*>(r) != nullptr;
    r->DecRef();
    return isBool;
}

// The parts of `w` that show now, in the order of its windows.
inline void partsOf(wxWindow& w, std::vector<Part>& out, std::vector<wxWindow*>& navigation) {
    for (wxWindow* c : w.GetChildren()) {
        if (c->IsTopLevel() || !onScreen(*c))
            continue;
        if (auto* b = dynamic_cast<wxButton*>(c)) {
            if (closes(*b) || steps(*b))
                navigation.push_back(b);
            else
                out.push_back({Part::Button, b, 0, plain(b->GetLabel())});
            continue;
        }
        if (auto* a = dynamic_cast<platform::ui::SpinArrows*>(c)) {
            out.push_back({Part::ArrowUp, a, 0, "spin " + std::to_string(a->GetId()) + " up"});
            out.push_back({Part::ArrowDown, a, 0, "spin " + std::to_string(a->GetId()) + " down"});
            continue;
        }
        if (auto* bar = dynamic_cast<wxToolBar*>(c)) {
            for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* t = bar->GetToolByPos(int(i));
                if (t && !t->IsSeparator() && !t->IsControl())
                    out.push_back({Part::Tool, bar, t->GetId(), "tool " + plain(t->GetShortHelp())});
            }
            continue;
        }
        if (auto* g = dynamic_cast<wxGrid*>(c)) {
            if (g->GetNumberRows() > 0)
                for (int k = 0; k < g->GetNumberCols(); ++k)
                    if (boolCell(*g, 0, k))
                        out.push_back(
                            {Part::CheckCell, g, k, "grid " + plain(g->GetColLabelValue(k)) + " box"});
            continue;
        }
        partsOf(*c, out, navigation);
    }
}

// The controls of a page that stand over one another (boxes and containers aside).
inline std::vector<std::string> overlaps(wxWindow& top) {
    std::vector<std::pair<wxRect, wxWindow*>> leaves;
    const std::function<void(wxWindow&)> gather = [&](wxWindow& w) {
        for (wxWindow* c : w.GetChildren()) {
            if (c->IsTopLevel() || !onScreen(*c) || dynamic_cast<wxStaticBox*>(c))
                continue;
            const bool leaf =
                c->GetChildren().empty() || dynamic_cast<wxGrid*>(c) || dynamic_cast<wxTextEntry*>(c);
            if (leaf)
                leaves.push_back({wxRect(c->GetScreenPosition(), c->GetSize()), c});
            else
                gather(*c);
        }
    };
    gather(top);
    std::vector<std::string> found;
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            const wxRect both = leaves[i].first.Intersect(leaves[j].first);
            // A pixel or two of a neighbour's border is the toolkit's drawing, not a fault.
            if (both.width > 2 && both.height > 2)
                found.push_back("\"" + plain(leaves[i].second->GetLabel()) + "\" (" +
                                wxString(leaves[i].second->GetClassInfo()->GetClassName()).utf8_string() +
                                ") over \"" + plain(leaves[j].second->GetLabel()) + "\" (" +
                                wxString(leaves[j].second->GetClassInfo()->GetClassName()).utf8_string() +
                                ")");
        }
    return found;
}

// A window of its own (not a dialog) that a press opens and whose loop waits for the designer, a
// print preview: noted and closed once it shows.
class WindowAnswer : public wxTimer {
public:
    WindowAnswer() {
        // (A window the program keeps and shows again counts when it shows.)
        for (wxWindow* w : wxTopLevelWindows)
            if (w->IsShown())
                before_.insert(w);
        Start(50);
    }
    ~WindowAnswer() override { Stop(); }
    std::vector<std::string> titles;
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* t = dynamic_cast<wxTopLevelWindow*>(w);
                t && !dynamic_cast<wxDialog*>(w) && !before_.count(w) && t->IsShown() && win::viewable(*t)) {
                before_.insert(w);
                titles.push_back(plain(t->GetTitle()));
                t->Close(true);
            }
    }

private:
    std::set<wxWindow*> before_;
};

// Presses that bring nothing a walk can see, and why that is right.
struct Quiet {
    const char* dialog;
    const char* control;
    const char* why;
};
inline const Quiet quietPresses[] = {
    {"Stackup Editor", "Delete Layer",
     "the layer chosen when the editor opens is the top copper, which stays"},
    {"Stackup Editor", "Move Layer Up",
     "the layer chosen when the editor opens is the top copper, which stays on top"},
    {"Stackup Editor", "Move Layer Down",
     "the layer chosen when the editor opens is the top copper, which stays on top"},
    {"Design and Technology Analyzer", "Rescan", "the design scans to the findings it showed"},
    {"Clean Up Design", "Select All", "every clean-up is chosen when the dialog opens"},
    {"Advanced Options", "Adjust Dielectric for Desired Board Thickness",
     "the desired thickness is the board's own when the dialog opens: nothing to adjust"},
};
inline const char* quietReason(const std::string& dialog, const std::string& control) {
    for (const Quiet& q : quietPresses)
        if (dialog == q.dialog && control == q.control)
            return q.why;
    return nullptr;
}

// What one press inside the dialog brought.
struct Brought {
    std::vector<std::string> dialogs, windows;
    std::vector<std::string> inner; // the presses inside a dialog it opened
    size_t boxes = 0;
    bool menu = false, changed = false, ended = false, notShown = false, disabled = false;
    std::string text() const {
        std::string t;
        if (notShown)
            return " not where it shows";
        for (const std::string& d : dialogs)
            t += " dialog \"" + d + "\"";
        for (const std::string& w : windows)
            t += " window \"" + w + "\"";
        if (boxes)
            t += " box";
        if (menu)
            t += " menu";
        if (changed)
            t += " changed";
        if (ended)
            t += " ended the dialog";
        if (disabled)
            t = " disabled" + t;
        return t.empty() ? " nothing" : t;
    }
    bool anything() const {
        return !dialogs.empty() || !windows.empty() || boxes || menu || changed || ended;
    }
};

class DialogWalk {
public:
    // `boxes`: the message boxes the program showed (the fixture's record).
    explicit DialogWalk(std::vector<std::string>& boxes) : boxes_(boxes) {}

    // The presses made so far over the openings of one dialog (by name, so that a control
    // that ended the dialog is not pressed again on the next opening).
    std::set<std::string> done;
    std::vector<std::string> pressed, failed;
    // What a press may change outside the dialog (the program's settings file).
    std::function<std::string()> outside;

    // Presses what the opening `d` has left; answers whether another opening is wanted (a
    // control ended the dialog early, or OK is still to be pressed).
    bool walk(wxDialog& d) {
        const std::string title = plain(d.GetTitle());
        // A dialog that has just opened may show before its controls have their sizes.
        win::settleUntil(
            [&] {
                std::vector<Part> parts;
                std::vector<wxWindow*> navigation;
                partsOf(d, parts, navigation);
                return !parts.empty() || !navigation.empty();
            },
            std::chrono::seconds(5));
        settleWindows(5);
        std::set<std::string> pagesSeen;
        for (int guard = 0; guard < 300 && d.IsModal(); ++guard) {
            std::vector<Part> parts;
            std::vector<wxWindow*> navigation;
            partsOf(d, parts, navigation);
            const std::string page = pageOf(d);
            if (pagesSeen.insert(page).second) {
                for (const std::string& o : overlaps(d))
                    fail(title, "overlap on " + page + ": " + o);
                std::string file = "dialog " + title + " " + std::to_string(pagesSeen.size());
                for (char& ch : file)
                    if (!std::isalnum(static_cast<unsigned char>(ch)))
                        ch = '_';
                if (shots_.insert(file).second)
                    win::saveShot(win::grabWindow(d), file + ".png");
            }
            // The first part not yet pressed.
            std::map<std::string, int> seen;
            bool pressedOne = false;
            for (const Part& p : parts) {
                const std::string name = p.label + "#" + std::to_string(seen[p.label]++);
                if (done.count(name))
                    continue;
                done.insert(name);
                const Brought b = press(d, p);
                note(title, p.label, b, p.kind == Part::CheckCell ? "a check cell" : "");
                if (b.ended)
                    return true;
                pressedOne = true;
                break;
            }
            if (pressedOne)
                continue;
            // A tab not yet shown.
            if (wxBookCtrlBase* book = bookOf(d)) {
                bool clicked = false;
                for (int i = 0; i < int(book->GetPageCount()) && !clicked; ++i)
                    if (tabsSeen_.insert(i).second && i != book->GetSelection()) {
                        const std::optional<wxPoint> at = win::tabPoint(*book, i);
                        if (!at) {
                            fail(title, "the tab of page " + std::to_string(i) + " does not show");
                            continue;
                        }
                        win::clickAt(*book, *at);
                        settleWindows(5);
                        pressed.push_back(title + ": tab \"" + plain(book->GetPageText(size_t(i))) +
                                          "\" -> " + (book->GetSelection() == i ? "shown" : "not shown"));
                        if (book->GetSelection() != i)
                            fail(title, "tab " + std::to_string(i));
                        clicked = true;
                    }
                if (clicked)
                    continue;
            }
            // Next, while it leads to a page not yet seen.
            if (wxWindow* next = labelled(navigation, "Next")) {
                if (!next->IsEnabled() && tickAnyBox(d, title))
                    continue;
                if (next->IsEnabled() && steps_ < 12) {
                    ++steps_;
                    const Brought b = press(d, {Part::Button, next, 0, "Next"});
                    note(title, "Next", b, "");
                    if (b.ended)
                        return true;
                    if (b.changed && !pagesSeen.count(pageOf(d)))
                        continue;
                }
            }
            break;
        }
        if (!d.IsModal())
            return true;
        std::vector<Part> parts;
        std::vector<wxWindow*> navigation;
        partsOf(d, parts, navigation);
        if (wxWindow* back = labelled(navigation, "Back"); back && !done.count("Back")) {
            done.insert("Back");
            const Brought b = press(d, {Part::Button, back, 0, "Back"});
            note(title, plain(back->GetLabel()), b, "");
        }
        // OK, on the second opening; Cancel (or Close) on the first.
        wxWindow* ok = labelled(navigation, "OK");
        if (ok && done.count("Cancel") && !done.count("OK")) {
            done.insert("OK");
            const Brought b = press(d, {Part::Button, ok, 0, "OK"});
            note(title, plain(ok->GetLabel()), b, "");
            return false;
        }
        wxWindow* cancel = labelled(navigation, "Cancel");
        if (!cancel)
            cancel = labelled(navigation, "Close");
        if (cancel) {
            done.insert("Cancel");
            const Brought b = press(d, {Part::Button, cancel, 0, "Cancel"});
            pressed.push_back(title + ": " + plain(cancel->GetLabel()) + " ->" + b.text());
            if (!b.ended)
                fail(title, plain(cancel->GetLabel()) + " did not end the dialog");
        } else if (ok && !done.count("OK")) {
            done.insert("OK");
            const Brought b = press(d, {Part::Button, ok, 0, "OK"});
            note(title, plain(ok->GetLabel()), b, "");
            return false;
        }
        return ok && !done.count("OK");
    }

private:
    // The navigation button named `word`: Next and Back by a word of their label, the others by
    // their label or their id (a wizard's Finish is its OK).
    static wxWindow* labelled(const std::vector<wxWindow*>& among, const std::string& word) {
        for (wxWindow* w : among) {
            const std::string l = plain(w->GetLabel());
            if (word == "Next" || word == "Back"
                    ? l.find(word) != std::string::npos || (word == "Back" && l == "Prev")
                    : l == word)
                return w;
            if (word == "OK" && (w->GetId() == wxID_OK || l == "Finish"))
                return w;
            if (word == "Cancel" && w->GetId() == wxID_CANCEL)
                return w;
        }
        return nullptr;
    }
    static wxBookCtrlBase* bookOf(wxWindow& w) {
        for (wxWindow* c : w.GetChildren()) {
            if (auto* b = dynamic_cast<wxBookCtrlBase*>(c); b && onScreen(*b))
                return b;
            if (!c->IsTopLevel() && onScreen(*c))
                if (wxBookCtrlBase* b = bookOf(*c))
                    return b;
        }
        return nullptr;
    }
    // The page shown, by the labels that show on it.
    static std::string pageOf(wxDialog& d) {
        std::string s;
        const std::function<void(wxWindow&)> labels = [&](wxWindow& w) {
            for (wxWindow* c : w.GetChildren())
                if (!c->IsTopLevel() && onScreen(*c)) {
                    if (dynamic_cast<wxStaticText*>(c) && s.size() < 60)
                        s += plain(c->GetLabel()).substr(0, 30) + "|";
                    labels(*c);
                }
        };
        if (wxBookCtrlBase* book = bookOf(d))
            return "tab \"" + plain(book->GetPageText(size_t(std::max(0, book->GetSelection())))) + "\"";
        labels(d);
        return "the page \"" + s + "\"";
    }
    // A page whose Next waits for a box (an agreement) has it ticked, with the pointer.
    bool tickAnyBox(wxDialog& d, const std::string& title) {
        const std::function<wxCheckBox*(wxWindow&)> unticked = [&](wxWindow& w) -> wxCheckBox* {
            for (wxWindow* c : w.GetChildren()) {
                if (c->IsTopLevel() || !onScreen(*c))
                    continue;
                if (auto* b = dynamic_cast<wxCheckBox*>(c); b && b->IsEnabled() && !b->GetValue())
                    return b;
                if (wxCheckBox* b = unticked(*c))
                    return b;
            }
            return nullptr;
        };
        wxCheckBox* box = unticked(d);
        if (!box)
            return false;
        win::clickAt(*box, {box->GetClientSize().y / 2, box->GetClientSize().y / 2});
        settleWindows(5);
        pressed.push_back(title + ": box \"" + plain(box->GetLabel()) + "\" ticked for Next");
        return box->GetValue();
    }
    void note(const std::string& title, const std::string& label, const Brought& b, const std::string& kind) {
        if (const char* why = quietReason(title, label); why && !b.anything() && !b.notShown) {
            pressed.push_back(title + ": " + label + " -> nothing, as it should: " + why);
            return;
        }
        pressed.push_back(title + ": " + label + " ->" + b.text());
        pressed.insert(pressed.end(), b.inner.begin(), b.inner.end());
        if (b.notShown || (b.disabled && b.anything()) || (!b.disabled && !b.anything()))
            fail(title, label + (kind.empty() ? "" : " (" + kind + ")") + " ->" + b.text());
    }
    void fail(const std::string& title, const std::string& what) { failed.push_back(title + ": " + what); }

    // The press itself, with what it brought.
    Brought press(wxDialog& d, const Part& p) {
        Brought b;
        wxWindow& w = *p.window;
        wxPoint at(w.GetClientSize().x / 2, w.GetClientSize().y / 2);
        if (p.kind == Part::ArrowUp || p.kind == Part::ArrowDown) {
            auto& arrows = static_cast<platform::ui::SpinArrows&>(w);
            const wxRect half = p.kind == Part::ArrowUp ? arrows.upArrow() : arrows.downArrow();
            at = {half.x + half.width / 2, half.y + half.height / 2};
            b.disabled = !w.IsEnabled();
        } else if (p.kind == Part::Tool) {
            auto& bar = static_cast<wxToolBar&>(w);
            const std::optional<wxPoint> tool = win::toolPoint(bar, p.id);
            if (!tool) {
                b.notShown = true;
                return b;
            }
            at = *tool;
            b.disabled = !bar.GetToolEnabled(p.id) || !w.IsEnabled();
        } else if (p.kind == Part::CheckCell) {
            auto& grid = static_cast<wxGrid&>(w);
            // (A dialog's grid turns a box that takes no typing with a click: read-only is no
            // sign of a disabled box.)
            b.disabled = !grid.IsEnabled();
        } else {
            b.disabled = !w.IsEnabled();
        }
        if (p.kind != Part::CheckCell && !win::showsPoint(w, at)) {
            b.notShown = true;
            return b;
        }
        const std::string before = stateOf(d) + (outside ? outside() : "");
        const size_t boxesBefore = boxes_.size();
        {
            WindowAnswer windows;
            win::DialogAnswer nested(
                [&](wxDialog& n) {
                    b.dialogs.push_back(plain(n.GetTitle()));
                    // A dialog the dialog opens is walked too, once (its OK, which would store
                    // what the walk pressed, is left).
                    if (depth_ == 0 && !n.GetChildren().empty()) {
                        DialogWalk inner(boxes_);
                        inner.depth_ = 1;
                        inner.outside = outside;
                        inner.walk(n);
                        for (const std::string& line : inner.pressed)
                            b.inner.push_back("  " + line);
                        for (const std::string& line : inner.failed)
                            failed.push_back(line);
                    }
                    if (n.IsModal())
                        n.EndModal(wxID_CANCEL);
                },
                std::chrono::seconds(3));
            win::MenuAnswer menu([] { win::pressKey(WXK_ESCAPE); }, std::chrono::seconds(3));
            if (p.kind == Part::CheckCell) {
                auto& grid = static_cast<wxGrid&>(w);
                win::clickCell(grid, 0, p.id);
                // The first click may only bring the grid's cursor to the cell.
                if (d.IsModal() && stateOf(d) == before)
                    win::clickCell(grid, 0, p.id);
            } else {
                win::clickAt(w, at);
            }
            settleWindows(6);
            b.menu = menu.answered();
            if (b.menu)
                menu.waitUntilAnswered();
            b.windows = windows.titles;
        }
        settleWindows(3);
        b.ended = !d.IsModal();
        b.boxes = boxes_.size() - boxesBefore;
        b.changed = !b.ended && stateOf(d) + (outside ? outside() : "") != before;
        return b;
    }

    std::vector<std::string>& boxes_;
    std::set<int> tabsSeen_;
    std::set<std::string> shots_;
    int depth_ = 0; // 1 for a dialog opened from inside the walked one
    int steps_ = 0;
};

} // namespace pcb::wxui::dialogwalk
