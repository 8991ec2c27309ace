/*
 * Draws the stackup editor's component list with cairo, either into the scrolled dialog view or
 * scaled into a rectangle of another drawing. Both entry points use the positions that the
 * editor's layout has already given the components, and let each one draw itself in list order.
 * The view adds the hint, the thickness text and, on request, the labels. The scaled drawing
 * renders the components to an off-screen image first and then fits that image into the rectangle.
 */
#include "stackup/cross_section.h"

#include "stackup/layer_stack_editor.h"
#include "stackup/pictures.h"

#include <algorithm>

namespace stackup {
namespace {

constexpr double GuiFontSize = 12;

void guiFont(cairo_t* dc) {
    cairo_select_font_face(dc, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(dc, GuiFontSize);
}

// One line of text in a box: aligned left (0), centred (1) or right (2), vertically at the top,
// the middle or the bottom of the box.
void textInBox(cairo_t* dc, const std::string& text, double left, double top, double right, double bottom,
               int horizontal, int vertical) {
    cairo_text_extents_t e;
    cairo_text_extents(dc, text.c_str(), &e);
    cairo_font_extents_t f;
    cairo_font_extents(dc, &f);
    const double x = horizontal == 0   ? left
                     : horizontal == 1 ? (left + right - e.x_advance) / 2
                                       : right - e.x_advance;
    // y is the baseline that cairo expects, not the top of the text. With a box from 0 to 15,
    // ascent 11 and descent 3, the middle case gives (0 + 15 + 11 - 3) / 2 = 11.5.
    const double y = vertical == 0   ? top + f.ascent
                     : vertical == 1 ? (top + bottom + f.ascent - f.descent) / 2
                                     : bottom - f.descent;
    cairo_move_to(dc, x, y);
    cairo_show_text(dc, text.c_str());
}

void drawComponents(const CLayerStackEditor& editor, cairo_t* dc) {
    // List order is painting order: the component after the bottom copper has the same y and is
    // painted over it.
    for (const auto& c : editor.stackComp())
        c->drawComp(dc, editor.compImages());
}

} // namespace

void paintCrossSection(const CLayerStackEditor& editor, cairo_t* dc, int32_t width, int32_t height,
                       bool withLabels) {
    const StackUpViewState& v = editor.view();
    cairo_save(dc);
    cairo_set_source_rgb(dc, 0, 0, 0);
    cairo_rectangle(dc, 0, 0, width, height);
    cairo_fill(dc);
    // The black fill covers the window itself, so it comes before this shift; from here on text
    // and labels scroll with the pictures.
    cairo_translate(dc, -v.scrollX, -v.scrollY);
    drawComponents(editor, dc);
    guiFont(dc);
    cairo_set_source_rgb(dc, 1, 1, 1);
    const double right = v.scrollWidth - 10, bottom = std::max(height, v.scrollHeight) - 10;
    textInBox(dc, CrossSectionHint, 10, 10, right, bottom, 0, 0);
    textInBox(dc, editor.thicknessText(), 10, 10, right, bottom, 1, 2);
    if (withLabels)
        for (const StackLabel& l : editor.compName()) {
            if (!l.visible)
                continue;
            const bool selected = l.label.selected() != 0;
            cairo_set_source_rgb(dc, selected ? 1 : 0, selected ? 1 : 0, selected ? 1 : 0);
            cairo_rectangle(dc, l.rect.x, l.rect.y, l.rect.width, l.rect.height);
            cairo_fill(dc);
            cairo_set_source_rgb(dc, selected ? 0 : 1, selected ? 0 : 1, selected ? 0 : 1);
            textInBox(dc, l.text, l.rect.x, l.rect.y, l.rect.x + l.rect.width, l.rect.y + l.rect.height,
                      l.rightAligned ? 2 : 0, 1);
        }
    cairo_restore(dc);
}

void drawCrossSectionInto(const CLayerStackEditor& editor, cairo_t* dc, StackRect& rect) {
    const int32_t W = editor.GetStackUpWidth(), w = W - 2 * PictureMargin, H = editor.GetStackUpHeight();
    if (!dc || w <= 0 || H <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return;
    // The scale follows the height and is capped at 1, so a small stack is not enlarged. With a
    // rectangle of 350 by 200, w = 300 and H = 400, s is 0.5, the picture is 150 wide, dx is 100
    // and dy is 0. The caller gets the area used back in rect.
    const double s = std::min(1.0, double(rect.height()) / H);
    const int32_t dx = int32_t((rect.width() - s * w) / 2), dy = int32_t((rect.height() - s * H) / 2);
    rect = {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};

    cairo_surface_t* off = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* c = cairo_create(off);
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_paint(c);
    drawComponents(editor, c);
    cairo_destroy(c);
    cairo_surface_flush(off);

    // The drawn part of the pictures, scaled alike in both directions into the rectangle.
    cairo_save(dc);
    cairo_rectangle(dc, rect.left, rect.top, rect.width(), rect.height());
    cairo_clip(dc);
    cairo_translate(dc, rect.left, rect.top);
    cairo_scale(dc, double(rect.width()) / w, double(rect.height()) / H);
    // The shift puts column PictureMargin of the image on rect's left edge, so the clip cuts off
    // both side margins.
    cairo_set_source_surface(dc, off, -PictureMargin, 0);
    cairo_pattern_set_filter(cairo_get_source(dc), CAIRO_FILTER_GOOD);
    cairo_paint(dc);
    cairo_restore(dc);
    cairo_surface_destroy(off);
}

} // namespace stackup
