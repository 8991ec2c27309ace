/*
 * Each row of one table becomes a script run on the dialog that askZoom shows through the scripted
 * host. The script notes the text first shown, performs the row's act, notes whether the typed
 * field is enabled and, unless the act ended the dialog, presses OK. The returned flag and the
 * filled request are then compared with the row.
 */
#include "capture/wizards/zoom_dialog.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

struct zoomHost {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~zoomHost() { setDialogHost(old); }
};

TEST(ZoomDialog, TheCheckedChoiceGivesThePercentage) {
    struct row {
        const char* id;
        std::function<void(dialog&)> act;
        bool ok;
        int percent;
        bool zoomAll;
    } rows[] = {
        {"unchanged", [](dialog&) {}, true, 250, false},
        {"a fixed one", [](dialog& d) { d.command(zoomid::p75); }, true, 75, false},
        {"the whole page", [](dialog& d) { d.command(zoomid::wholePage); }, true, 0, true},
        {"typed", [](dialog& d) { typeInto(d, zoomid::edit, "333"); }, true, 333, false},
        {"an empty field",
         [](dialog& d) {
             d.command(zoomid::p400);
             d.command(zoomid::percentage);
             // The number selected and erased with Backspace: the unit stays.
             auto* edit = dynamic_cast<CFloatEdit*>(d.modelOf(zoomid::edit));
             // Both "250 %" and "400 %" have a three-digit number, so 0 to 3 covers the number
             // alone. OK on the remaining unit must give 1 percent.
             edit->setSelection(0, 3);
             edit->typeChar('\b');
             EXPECT_EQ(edit->text(), " %");
         },
         true, 1, false},
        {"cancelled",
         [](dialog& d) {
             d.command(zoomid::p50);
             d.command(dlgid::cancel);
         },
         false, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        zoomHost h;
        std::string shown;
        bool typedEnabled = false;
        h.host.push([&](dialog& d) {
            shown = d.getItemText(zoomid::edit);
            r.act(d);
            typedEnabled = d.isItemEnabled(zoomid::edit);
            if (!d.ended())
                d.command(dlgid::ok);
        });
        zoomRequest z;
        EXPECT_EQ(askZoom(250, z), r.ok);
        EXPECT_EQ(shown, "250 %");
        // A cancelled row checks the returned flag only.
        if (r.ok) {
            EXPECT_EQ(z.percent, r.percent);
            EXPECT_EQ(z.zoomAll, r.zoomAll);
            // The field is open for 250, 333 and the emptied one; 75 is the row that ends on a
            // fixed choice.
            EXPECT_EQ(typedEnabled, !r.zoomAll && r.percent != 75);
        }
    }
}

} // namespace
} // namespace capture
