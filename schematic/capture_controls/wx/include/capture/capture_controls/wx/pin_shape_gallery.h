#pragma once
// The Add Pin drop-down of the part editor (its tool bar and the ribbon's Part Editor category):
// the twelve pin shapes of the pin palette as a gallery of captioned pictures, one entry a row
// as the palette asks (or a grid of icons with the caption under each). A picture is the pin
// drawn by the pins' own drawing code against a body edge, 48 by 24 pixels.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <functional>
#include <vector>

class wxWindow;

namespace platform::ui {
class RibbonListPopup;
}

namespace capture {

// The pictures of the twelve entries in palette order.
const std::vector<wxBitmap>& pinShapePictures();

// Opens the gallery at the screen point over the parent; the entry shown checked is `checked`
// (-1 none). A click on an entry closes it and calls chosen with the entry (0 ... 11). The
// gallery is made afresh at each opening and destroys itself when it closes.
platform::ui::RibbonListPopup* openPinShapeGallery(wxWindow* parent, wxPoint screen, int checked,
                                                   std::function<void(int entry)> chosen);

} // namespace capture
