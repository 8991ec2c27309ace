/*
 * Draws a picture of each pin shape and offers the shapes in a ribbon pop-up. The model and the
 * pictures are built on first use and then shared by later pop-ups; since the pictures are
 * wxBitmaps, the toolkit must be running by then. Captions come from the button's groups and
 * pictures from pinShapeEntries(), so both have to keep the same order.
 */
#include "capture/capture_controls/wx/pin_shape_gallery.h"

#include "capture/capture_controls/pin_shape_palette.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/gr_window.h"
#include "capture/pindef.h"
#include "graphics/show_image.h"

#include "platform/ui/ribbon_list_button.h"

#include <wx/image.h>

namespace capture {

namespace {

constexpr int pictureHeight = 24;

// One pin as the editor draws it at zoom 100, against its body's edge at x = 38: long pins show
// longer, and a clock's wedge shows inside the body.
wxBitmap pinPicture(char shape) {
    constexpr int width = pinpalette::pictureWidth, height = pictureHeight;
    constexpr int32_t edge = 38, middle = height / 2;
    grImage env(width, height);
    {
        // The inner block ends this scope before the finished image is read.
        currentDrawenv scope(&env);
        env.render([&] {
            env.fillBackground(nullptr);
            pindef pin("", shape, nullptr);
            // Starts the pin so that its inner end meets the body edge: a length of 30 starts at x
            // = 8.
            pin.moveTo({edge - pin.length(), middle});
            pin.draw(zpoint{0, 0}, zpoint{0, 0}, 0, false, LAYER_PIN, nullptr, true);
            const colorref before = env.setColor(layerAt(LAYER_SYMBOLS).info.LineColor);
            // With middle at 12, the edge runs from y = 4 to y = 20.
            env.drawLine({edge, middle - 8}, {edge, middle + 8});
            env.setColor(before);
        });
    }
    return wxBitmap(toolkitImage(env.image()));
}

// The gallery's entries: the palette's group and its list mode.
platform::ui::RibbonListModel& galleryModel() {
    static platform::ui::RibbonListModel model = [] {
        const CAddPinListButton button;
        platform::ui::RibbonListModel m;
        m.setIconSize({pinpalette::pictureWidth, pictureHeight});
        for (const CAddPinListButton::group& g : button.groups())
            m.addGroup(g.title, g.labels);
        m.setListMode(button.oneIconPerRow);
        return m;
    }();
    return model;
}

} // namespace

const std::vector<wxBitmap>& pinShapePictures() {
    static const std::vector<wxBitmap> pictures = [] {
        std::vector<wxBitmap> out;
        for (const pinShapeEntry& e : pinShapeEntries())
            out.push_back(pinPicture(e.code));
        return out;
    }();
    return pictures;
}

// The returned pointer is good only until the pop-up is hidden, since it then destroys itself.
platform::ui::RibbonListPopup* openPinShapeGallery(wxWindow* parent, wxPoint screen, int checked,
                                                   std::function<void(int entry)> chosen) {
    auto* popup = new platform::ui::RibbonListPopup(parent, galleryModel(), pinShapePictures());
    popup->checked = checked;
    popup->onChoose = [chosen = std::move(chosen)](int entry) {
        if (chosen)
            chosen(entry);
    };
    // Gone once closed, chosen or not.
    popup->Bind(wxEVT_SHOW, [popup](wxShowEvent& event) {
        event.Skip();
        // Destruction is put off with CallAfter because the pop-up is still handling its own event
        // here.
        if (!event.IsShown())
            popup->CallAfter([popup] { popup->Destroy(); });
    });
    popup->popupAt(screen);
    return popup;
}

} // namespace capture
