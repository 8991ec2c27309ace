/*
 * Draws a symbol into an off-screen image and shows it on a wizard page in place of a button.
 * Installing hands paintPicture to the symbol picture sink; each call looks up the page's window
 * and button, renders at the button's size, and either updates the bitmap window found by name or
 * creates it.
 */
#include "capture/wizards/wx/wizard_pictures.h"

#include "capture/dialogs/wx_dialog_host.h"
#include "capture/draw_env.h"
#include "capture/gr_window.h"
#include "capture/wizards/symbol_preview.h"
#include "graphics/show_image.h"

#include <wx/bitmap.h>

#include <algorithm>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/statbmp.h>

namespace capture {

namespace {} // namespace

wxBitmap wizardSymbolBitmap(const symdef* symbol, int width, int height) {
    grImage env(width, height);
    {
        currentDrawenv scope(&env);
        env.render([&] { drawSymbolPreview(env, symbol, zpoint{width, height}); });
    }
    return wxBitmap(toolkitImage(env.image()));
}

namespace {

// The picture takes the place of the page's button: a bitmap window of the button's size,
// made on the first picture and redrawn after.
void paintPicture(dialog& page, int buttonId, const symdef* symbol) {
    wxDialog* window = wxDialogHost::windowOf(page);
    wxWindow* button = window ? window->FindWindow(buttonId) : nullptr;
    if (!button)
        return;
    const wxString name = wxString::Format("symbolPicture%d", buttonId);
    const wxSize size = button->GetSize();
    // A button not yet laid out, at 0 by 0, still gives an 8 by 8 image.
    const wxBitmap bitmap = wizardSymbolBitmap(symbol, std::max(size.x, 8), std::max(size.y, 8));
    if (auto* shown = dynamic_cast<wxStaticBitmap*>(window->FindWindowByName(name, window))) {
        shown->SetBitmap(bitmap);
        return;
    }
    button->Hide();
    // The parent window owns the new child and deletes it, so no pointer is kept.
    new wxStaticBitmap(window, wxID_ANY, bitmap, button->GetPosition(), size, 0, name);
}

} // namespace

void installWizardPictures() {
    setSymbolPictureSink(paintPicture);
}

void removeWizardPictures() {
    setSymbolPictureSink({});
}

} // namespace capture
