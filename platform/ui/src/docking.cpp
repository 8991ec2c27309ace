#include "platform/ui/docking.h"

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <sstream>

namespace platform::ui {

namespace {

constexpr const char* Header = "tsn-docking 1";
constexpr int MaxDockSize = 4000;

int edgeDirection(DockEdge edge) {
    switch (edge) {
    case DockEdge::Left:
        return wxAUI_DOCK_LEFT;
    case DockEdge::Right:
        return wxAUI_DOCK_RIGHT;
    case DockEdge::Top:
        return wxAUI_DOCK_TOP;
    case DockEdge::Bottom:
        return wxAUI_DOCK_BOTTOM;
    }
    return wxAUI_DOCK_LEFT;
}

// Every "dock_size(...)=N" of a layout of the docking manager lies within what a screen shows.
bool dockSizesSane(const std::string& aui) {
    size_t at = 0;
    while ((at = aui.find("dock_size(", at)) != std::string::npos) {
        const size_t eq = aui.find(")=", at);
        if (eq == std::string::npos)
            return false;
        size_t end = eq + 2;
        long value = 0;
        bool digits = false;
        while (end < aui.size() && std::isdigit(static_cast<unsigned char>(aui[end]))) {
            value = value * 10 + (aui[end] - '0');
            digits = true;
            if (value > MaxDockSize)
                return false;
            ++end;
        }
        if (!digits)
            return false;
        at = end;
    }
    return true;
}

// Lays a window out and, at once, every window under it that lays out its own children: their
// sizes are known before the toolkit's next layout pass, which would otherwise lay them out at
// the sizes they had.
void layoutTree(wxWindow* window) {
    window->Layout();
    for (wxWindow* child : window->GetChildren())
        if (child->GetSizer() && child->IsShown())
            layoutTree(child);
}

// The frame drawn no sooner than its new layout: the notebooks force a paint of the whole frame
// while pages come and go, and the toolkit then drew other notebooks of the frame (the tabs of
// the design views, changed just before) at sizes it had not yet given them.
class FrozenFrame {
public:
    explicit FrozenFrame(wxWindow* window) : frame_(wxGetTopLevelParent(window)) {
        if (frame_)
            frame_->Freeze();
    }
    ~FrozenFrame() {
        if (frame_)
            frame_->Thaw();
    }
    FrozenFrame(const FrozenFrame&) = delete;
    FrozenFrame& operator=(const FrozenFrame&) = delete;

private:
    wxWindow* frame_;
};

} // namespace

struct DockingLayout::Group {
    DockGroupSpec spec;
    wxAuiNotebook* book = nullptr;
    std::vector<wxPanel*> panes;
    std::vector<int> ids; // the programs' pane ids (any number; the toolkit's window ids are its own)
    std::vector<bool> shown;
    int front = 0; // index into panes
    bool syncing = false;
    bool fit = false; // kept as large as its shown panes need (fitted)
};

DockingLayout::DockingLayout(wxWindow* managed, wxWindow* centre, const std::vector<DockGroupSpec>& groups)
    : managed_(managed), manager_(std::make_unique<wxAuiManager>(managed)) {
    manager_->AddPane(centre, wxAuiPaneInfo().Name("centre").CenterPane().PaneBorder(false));
    for (const DockGroupSpec& spec : groups) {
        auto g = std::make_unique<Group>();
        g->spec = spec;
        g->book = new wxAuiNotebook(managed, wxID_ANY, wxDefaultPosition, wxSize(spec.size, spec.size),
                                    wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
        for (const DockPaneSpec& p : spec.panes) {
            auto* panel = new wxPanel(g->book, wxID_ANY);
            panel->SetName(wxString::FromUTF8(p.title));
            auto* label = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(p.title), wxDefaultPosition,
                                           wxDefaultSize, 0, "placeholder");
            label->SetForegroundColour(wxColour(128, 128, 128));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(label, 0, wxALL, 8);
            panel->SetSizer(sizer);
            g->panes.push_back(panel);
            g->ids.push_back(p.id);
            g->shown.push_back(p.shown);
        }
        Group* group = g.get();
        g->book->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this, group](wxAuiNotebookEvent& e) {
            // The pane is hidden, not destroyed: it comes back with its command.
            e.Veto();
            wxWindow* page = group->book->GetPage(size_t(e.GetSelection()));
            for (size_t i = 0; i < group->panes.size(); ++i)
                if (group->panes[i] == page) {
                    const int id = group->ids[i];
                    managed_->CallAfter([this, id] {
                        show(id, false, false);
                        if (onUserShown)
                            onUserShown(id, false);
                    });
                }
        });
        g->book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this, group](wxAuiNotebookEvent& e) {
            e.Skip();
            if (group->syncing || e.GetSelection() < 0)
                return;
            wxWindow* page = group->book->GetPage(size_t(e.GetSelection()));
            for (size_t i = 0; i < group->panes.size(); ++i)
                if (group->panes[i] == page) {
                    group->front = int(i);
                    if (onUserFront)
                        onUserFront(group->ids[i]);
                }
        });
        wxAuiPaneInfo info;
        info.Name(wxString::FromUTF8(spec.name))
            .Caption(wxString::FromUTF8(spec.name))
            .CaptionVisible(false)
            .Direction(edgeDirection(spec.edge))
            .BestSize(spec.size, spec.size)
            .MinSize(80, 60)
            .CloseButton(false);
        manager_->AddPane(g->book, info);
        groups_.push_back(std::move(g));
    }
    manager_->Bind(wxEVT_AUI_PANE_CLOSE, [](wxAuiManagerEvent& e) { e.Veto(); });
    for (auto& g : groups_)
        rebuild(*g);
    manager_->Update();
    // The default places with each edge's own size: the docking manager sizes an edge from the
    // window it manages, which is still small while the program's frame is being built.
    defaultPerspective_ = manager_->SavePerspective().utf8_string();
    for (const auto& g : groups_) {
        const std::string key = "dock_size(" + std::to_string(edgeDirection(g->spec.edge)) + ",";
        for (size_t at = defaultPerspective_.find(key); at != std::string::npos;
             at = defaultPerspective_.find(key, at + 1)) {
            const size_t eq = defaultPerspective_.find(")=", at);
            const size_t end = defaultPerspective_.find('|', eq);
            if (eq != std::string::npos && end != std::string::npos)
                defaultPerspective_.replace(eq + 2, end - eq - 2, std::to_string(g->spec.size));
        }
    }
    // Once the managed window has its size, the groups take their default sizes.
    managed_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        if (!sized_ && e.GetSize().x >= 400 && e.GetSize().y >= 300) {
            sized_ = true;
            if (!restored_) {
                manager_->LoadPerspective(wxString::FromUTF8(defaultPerspective_), false);
                for (auto& g : groups_)
                    rebuild(*g);
                applyMinimums();
                update();
            }
        }
    });
}

DockingLayout::~DockingLayout() {
    manager_->UnInit();
}

DockingLayout::Group* DockingLayout::groupOf(int id) const {
    for (const auto& g : groups_)
        for (const int own : g->ids)
            if (own == id)
                return g.get();
    return nullptr;
}

wxPanel* DockingLayout::pane(int id) const {
    if (Group* g = groupOf(id))
        for (size_t i = 0; i < g->ids.size(); ++i)
            if (g->ids[i] == id)
                return g->panes[i];
    return nullptr;
}

bool DockingLayout::shown(int id) const {
    if (Group* g = groupOf(id))
        for (size_t i = 0; i < g->ids.size(); ++i)
            if (g->ids[i] == id)
                return g->shown[i];
    return false;
}

void DockingLayout::fitted(int id) {
    if (Group* g = groupOf(id)) {
        g->fit = true;
        applyMinimums();
        update();
    }
}

void DockingLayout::update() {
    const FrozenFrame frozen(managed_);
    manager_->Update();
    // The pages take the size their group now has at once, laid out: the toolkit lays a window
    // out before its parent's new size reaches it, and warns of one given less than it needs.
    for (auto& g : groups_) {
        if (!g->fit)
            continue;
        const wxSize client = g->book->GetClientSize();
        for (size_t i = 0; i < g->panes.size(); ++i) {
            if (!g->shown[i])
                continue;
            const wxSize best = g->panes[i]->GetBestSize();
            g->panes[i]->SetSize(std::max(client.x, best.x),
                                 std::max(client.y - g->book->GetTabCtrlHeight(), best.y));
            layoutTree(g->panes[i]);
        }
    }
}

void DockingLayout::applyMinimums() {
    // What the shown panes' controls need across the edge (the toolkit warns of, and draws
    // badly, a control given less): a left group's width, a bottom one's height. A layout read
    // back (or the default one) carries the minimum sizes it was saved with, so this follows
    // every one.
    for (auto& g : groups_) {
        wxAuiPaneInfo& info = manager_->GetPane(g->book);
        if (!g->fit || !info.IsOk())
            continue;
        const bool across = g->spec.edge == DockEdge::Left || g->spec.edge == DockEdge::Right;
        int need = across ? 80 : 60;
        for (size_t i = 0; i < g->panes.size(); ++i)
            if (g->shown[i]) {
                const wxSize best = g->panes[i]->GetBestSize();
                need = std::max(need, across ? best.x : best.y + g->book->GetTabCtrlHeight());
            }
        need = std::min(need, 400);
        info.MinSize(across ? wxSize(need, 60) : wxSize(80, need));
        if (info.IsDocked() && (across ? info.best_size.x : info.best_size.y) < need)
            info.BestSize(across ? wxSize(need, info.best_size.y) : wxSize(info.best_size.x, need));
    }
}

wxAuiNotebook* DockingLayout::notebook(const std::string& group) const {
    for (const auto& g : groups_)
        if (g->spec.name == group)
            return g->book;
    return nullptr;
}

int DockingLayout::front(const std::string& group) const {
    for (const auto& g : groups_)
        if (g->spec.name == group) {
            const int sel = g->book->GetSelection();
            if (sel < 0)
                return 0;
            const wxWindow* page = g->book->GetPage(size_t(sel));
            for (size_t i = 0; i < g->panes.size(); ++i)
                if (g->panes[i] == page)
                    return g->ids[i];
            return 0;
        }
    return 0;
}

void DockingLayout::rebuild(Group& g) {
    const FrozenFrame frozen(managed_);
    g.syncing = true;
    // Pages come and go one by one, the ones to show first: a book emptied on the way lays out
    // and draws its frame again, and the panes' own notebooks were then drawn without a size.
    // Pages always stand in the order of the group's panes.
    size_t position = 0;
    for (size_t i = 0; i < g.panes.size(); ++i) {
        if (!g.shown[i])
            continue;
        const int at = g.book->GetPageIndex(g.panes[i]);
        if (at == wxNOT_FOUND)
            g.book->InsertPage(position, g.panes[i], g.panes[i]->GetName(), false);
        position = size_t(g.book->GetPageIndex(g.panes[i])) + 1;
    }
    for (size_t i = 0; i < g.panes.size(); ++i) {
        if (g.shown[i])
            continue;
        if (const int at = g.book->GetPageIndex(g.panes[i]); at != wxNOT_FOUND)
            g.book->RemovePage(size_t(at));
        g.panes[i]->Hide();
    }
    int selection = -1;
    if (size_t(g.front) < g.panes.size() && g.shown[size_t(g.front)])
        selection = g.book->GetPageIndex(g.panes[size_t(g.front)]);
    if (g.book->GetPageCount() > 0)
        g.book->SetSelection(size_t(std::max(selection, 0)));
    wxAuiPaneInfo& info = manager_->GetPane(g.book);
    if (info.IsOk())
        info.Show(g.book->GetPageCount() > 0);
    g.syncing = false;
}

void DockingLayout::setDefaultShown(int id, bool on) {
    Group* g = groupOf(id);
    if (!g)
        return;
    for (size_t i = 0; i < g->ids.size(); ++i)
        if (g->ids[i] == id) {
            g->spec.panes[i].shown = on;
            if (!restored_)
                g->shown[i] = on;
        }
    rebuild(*g);
    applyMinimums();
    update();
}

void DockingLayout::show(int id, bool on, bool activate) {
    Group* g = groupOf(id);
    if (!g)
        return;
    for (size_t i = 0; i < g->ids.size(); ++i)
        if (g->ids[i] == id) {
            g->shown[i] = on;
            if (on && activate)
                g->front = int(i);
        }
    rebuild(*g);
    applyMinimums();
    update();
}

std::string DockingLayout::save() const {
    std::ostringstream out;
    out << Header << "\n";
    for (const auto& g : groups_) {
        out << "group " << g->spec.name << " " << g->ids[size_t(g->front)] << "\n";
        for (size_t i = 0; i < g->ids.size(); ++i)
            out << "pane " << g->ids[i] << " " << (g->shown[i] ? 1 : 0) << "\n";
    }
    out << "aui " << manager_->SavePerspective().utf8_string() << "\n";
    return out.str();
}

void DockingLayout::applyDefaults() {
    for (auto& g : groups_) {
        for (size_t i = 0; i < g->shown.size(); ++i)
            g->shown[i] = g->spec.panes[i].shown;
        g->front = 0;
        rebuild(*g);
    }
}

void DockingLayout::reset() {
    applyDefaults();
    manager_->LoadPerspective(wxString::FromUTF8(defaultPerspective_), false);
    for (auto& g : groups_)
        rebuild(*g);
    applyMinimums();
    update();
}

bool DockingLayout::restore(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Header) {
        reset();
        return false;
    }
    struct Wanted {
        std::vector<bool> shown;
        int front = 0;
    };
    std::vector<Wanted> wanted(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i)
        wanted[i] = {groups_[i]->shown, 0};
    std::string aui;
    bool ok = true;
    Group* current = nullptr;
    size_t currentIndex = 0;
    while (ok && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "group") {
            std::string name;
            int frontId = 0;
            ok = bool(fields >> name >> frontId);
            current = nullptr;
            for (size_t i = 0; ok && i < groups_.size(); ++i)
                if (groups_[i]->spec.name == name) {
                    current = groups_[i].get();
                    currentIndex = i;
                }
            ok = ok && current;
            if (ok) {
                bool found = false;
                for (size_t i = 0; i < current->ids.size(); ++i)
                    if (current->ids[i] == frontId) {
                        wanted[currentIndex].front = int(i);
                        found = true;
                    }
                ok = found;
            }
        } else if (word == "pane") {
            int id = 0, on = 0;
            ok = current && bool(fields >> id >> on) && (on == 0 || on == 1);
            bool found = false;
            for (size_t i = 0; ok && i < current->ids.size(); ++i)
                if (current->ids[i] == id) {
                    wanted[currentIndex].shown[i] = on == 1;
                    found = true;
                }
            ok = ok && found;
        } else if (word == "aui") {
            aui = line.size() > 4 ? line.substr(4) : std::string();
        } else {
            ok = false;
        }
    }
    ok = ok && !aui.empty() && dockSizesSane(aui);
    if (ok)
        ok = manager_->LoadPerspective(wxString::FromUTF8(aui), false);
    if (ok) {
        // A group floating off every screen attached now is docked again.
        for (auto& g : groups_) {
            wxAuiPaneInfo& info = manager_->GetPane(g->book);
            if (!info.IsOk()) {
                ok = false;
                break;
            }
            if (info.IsFloating()) {
                const wxRect r(info.floating_pos, info.floating_size);
                if (r.width <= 0 || r.height <= 0 ||
                    wxDisplay::GetFromPoint(r.GetTopLeft() + wxPoint(20, 10)) == wxNOT_FOUND)
                    info.Dock();
            }
        }
    }
    if (!ok) {
        reset();
        return false;
    }
    restored_ = true;
    for (size_t i = 0; i < groups_.size(); ++i) {
        groups_[i]->shown = wanted[i].shown;
        groups_[i]->front = wanted[i].front;
        rebuild(*groups_[i]);
    }
    applyMinimums();
    update();
    return true;
}

} // namespace platform::ui
