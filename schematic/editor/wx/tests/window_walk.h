#pragma once
// What the window walks under Xvfb share: letting the toolkit's events run, a picture of a
// window's client area, the part chooser answered once it is up, and a hand that clicks at
// points of the page once the window stands where the layout put it.
#include "capture/editor/wx/editor_binding.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/schitem.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace capture {

namespace win = tsn::test::window;

// The walks' names for the window-test library's settling and client-area picture.
using tsn::test::window::settle;

// The window's client area as its own device context shows it, saved to `file`.
inline void clientShot(wxWindow& window, const std::filesystem::path& file) {
    tsn::test::window::clientShot(window).SaveFile(file.string(), wxBITMAP_TYPE_PNG);
}

// Answers the part chooser once it is up: the name typed into its box, then OK.
inline void answerPartChooser(const std::string& name, int triesLeft = 200) {
    wxTheApp->CallAfter([name, triesLeft] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* chooser = dynamic_cast<partChooserDialog*>(top); chooser && chooser->IsModal()) {
                chooser->nameBox().SetValue(wxString::FromUTF8(name));
                chooser->EndModal(wxID_OK);
                return;
            }
        if (triesLeft > 0)
            answerPartChooser(name, triesLeft - 1);
    });
}

// A design in the folder opened in a new main frame with the editor, the configuration file
// the test's own (its backups go into the folder); the frame's active child, or null.
inline CChildFrame* openDesignWindow(CVschedApp& app, const std::filesystem::path& design,
                                     CMainFrame*& frame) {
    const std::filesystem::path dir = design.parent_path();
    frame = new CMainFrame(app);
    installEditor(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1000, 760);
    frame->Show();
    const std::filesystem::path ini = dir / "capture.ini";
    tsn::test::writeFile(ini, "[ZUDUZI]\nBACKUP=" + (dir / "backups").string() + "\n");
    if (!app.InitInstance({"-i", ini.string(), design.string()}))
        return nullptr;
    settle(30);
    return frame->activeChild();
}

// A copy of the example (design and libraries) in the folder, opened as openDesignWindow does.
inline CChildFrame* openPreampWindow(CVschedApp& app, const std::filesystem::path& dir, CMainFrame*& frame) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return openDesignWindow(app, dir / "preamp.sch", frame);
}

// A point of a placed part where a click picks the part itself and none of its texts: the
// points of the part's placed box, nearest its centre first, taken where the editor's own pick
// names the part alone there and two pixels round it (a click lands on a whole pixel).
inline std::optional<zpoint> pointOnPart(CChildFrame& child, schitem& part) {
    editorBinding* editor = editorOf(child);
    if (!editor)
        return std::nullopt;
    drawenv& env = child.drawWindow().env();
    currentDrawenv scope(&env);
    zpoint origin{0, 0}, twoPixels{2, 2};
    env.deviceToLogical(origin);
    env.deviceToLogical(twoPixels);
    const int32_t margin = std::max(std::abs(twoPixels.x - origin.x), std::abs(twoPixels.y - origin.y));
    const auto picksPartAlone = [&](zpoint p) {
        const schAct::hit h = editor->act().hitTest(p);
        return h.item == &part && !h.attr && !h.pin && !h.blockPin;
    };
    zbox box{};
    part.getBounds(&box);
    box.normalize();
    const zpoint centre{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    const int32_t reach = std::max(box.x2 - box.x1, box.y2 - box.y1) / 2;
    for (int32_t ring = 0; ring <= reach; ++ring)
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const zpoint p{centre.x + dx, centre.y + dy};
                if (!box.contains(p))
                    continue;
                if (picksPartAlone(p) && picksPartAlone({p.x - margin, p.y}) &&
                    picksPartAlone({p.x + margin, p.y}) && picksPartAlone({p.x, p.y - margin}) &&
                    picksPartAlone({p.x, p.y + margin}))
                    return p;
            }
    return std::nullopt;
}

// The hand of a walk: the pointer moved in a few steps as a hand moves it, clicks and keys
// through the X server at points of the page shown in the window.
struct walkingHand {
    wxDrawWindow* window = nullptr;

    // The window's point of a page point.
    wxPoint clientOf(zpoint p) {
        currentDrawenv scope(&window->env());
        window->env().logicalToDevice(p);
        return {p.x, p.y};
    }
    // The screen point of a page point, once the window stands where the frame's layout put
    // it (a pane shown or resized moves it a round of the event loop later).
    wxPoint screenOf(zpoint p) { return win::screenPointOf(*window, clientOf(p)); }
    void moveTo(zpoint p) {
        const wxPoint to = screenOf(p) - window->ClientToScreen(wxPoint(0, 0));
        const wxPoint from = window->ScreenToClient(wxGetMousePosition());
        for (int i = 1; i <= 4; ++i)
            win::moveOn(*window, from + (to - from) * i / 4);
    }
    void clickAt(zpoint p) {
        moveTo(p);
        win::clickAt(*window, clientOf(p));
        settle();
    }
    void doubleClickAt(zpoint p) {
        moveTo(p);
        win::doubleClickAt(*window, clientOf(p));
        settle();
    }
    void key(int code, int modifiers = wxMOD_NONE) {
        window->SetFocus();
        settle(5);
        win::pressKey(code, modifiers);
        settle();
    }
};

} // namespace capture
