// The artwork of the stackup editor, drawn with Cairo: copper in its colour, cores and
// prepregs in the laminate's, masks green, pastes grey and silkscreen white.
#include "stackup/pictures.h"

#include <cmath>

namespace stackup {
namespace {

// Components run from 0 to 1 as Cairo takes them; a colour given without alpha is opaque.
struct Rgba {
    double r, g, b, a = 1.0;
};
constexpr Rgba Copper{0.85, 0.52, 0.22};
constexpr Rgba CoreColour{0.45, 0.52, 0.24};
constexpr Rgba PrepregColour{0.68, 0.64, 0.36};
constexpr Rgba Mask{0.10, 0.58, 0.26, 0.85};
constexpr Rgba Paste{0.72, 0.72, 0.74};
constexpr Rgba Silk{0.97, 0.97, 0.97};

constexpr int32_t PadCount = 6;
constexpr int32_t PadWidth = 40;
constexpr int32_t PadPitch = 54;
constexpr int32_t DrawnWidth = PictureWidth - 2 * PictureMargin;
// Rows of the top side in the top pictures: the foil at the bottom, paste and silk above it.
constexpr int32_t TopHeight = 75;
// The foil is 5 rows high, so 70 puts its lower edge exactly on the picture's last row, 75.
constexpr int32_t FoilTop = 70;

void fill(cairo_t* c, const Rgba& colour, double x, double y, double w, double h) {
    cairo_set_source_rgba(c, colour.r, colour.g, colour.b, colour.a);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

// Pads are 40 wide at a pitch of 54, which leaves gaps of 14. The first starts 6 inside the
// margin, the second at 60 and the sixth at 276.
double padLeft(int32_t k) {
    return PictureMargin + 6 + k * PadPitch;
}

void pads(cairo_t* c, double y, double h, const Rgba& colour) {
    for (int32_t k = 0; k < PadCount; ++k)
        fill(c, colour, padLeft(k), y, PadWidth, h);
}

// Draws either the row of separate pads or, when solid, one sheet across the drawn width with two
// holes in it.
void foil(cairo_t* c, double y, bool solid) {
    if (!solid) {
        pads(c, y, 5, Copper);
        return;
    }
    fill(c, Copper, PictureMargin, y, DrawnWidth, 5);
    // Clearances around two holes.
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    // The clear operator wipes these pixels to full transparency. The normal operator has to be
    // set again afterwards, or later drawing on this context would erase as well.
    cairo_rectangle(c, PictureMargin + 100, y, 8, 5);
    cairo_rectangle(c, PictureMargin + 220, y, 8, 5);
    cairo_fill(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
}

// Fills the 15 rows and adds a pattern in the same colour at 80 percent brightness: dots when
// woven, two lines otherwise.
void laminate(cairo_t* c, const Rgba& colour, bool woven) {
    fill(c, colour, PictureMargin, 0, DrawnWidth, 15);
    cairo_set_source_rgba(c, colour.r * 0.8, colour.g * 0.8, colour.b * 0.8, 1);
    cairo_set_line_width(c, 1);
    if (woven) {
        for (int32_t x = PictureMargin + 3; x < PictureMargin + DrawnWidth; x += 12) {
            // Each dot is filled before the next arc begins; arcs gathered in one path would be
            // joined by straight lines.
            cairo_arc(c, x + 0.5, 7.5, 2, 0, 2 * M_PI);
            cairo_fill(c);
        }
    } else {
        // A line one unit wide centred on 4.5 covers exactly the row from 4 to 5, so it stays
        // sharp instead of spreading over two rows.
        for (double y : {4.5, 10.5}) {
            cairo_move_to(c, PictureMargin, y);
            cairo_line_to(c, PictureMargin + DrawnWidth, y);
        }
        cairo_stroke(c);
    }
}

// Paste sits directly on the pads in rows 65 to 70, inset by 6 on both sides and so 28 wide. Silk
// goes in the gaps, 8 wide in rows 63 to 66; there is one gap fewer than there are pads, hence the
// shorter loop.
void topSide(cairo_t* c, bool paste, bool silk) {
    foil(c, FoilTop, false);
    if (paste)
        for (int32_t k = 0; k < PadCount; ++k)
            fill(c, Paste, padLeft(k) + 6, FoilTop - 5, PadWidth - 12, 5);
    if (silk)
        for (int32_t k = 0; k + 1 < PadCount; ++k)
            fill(c, Silk, padLeft(k) + PadWidth + 3, FoilTop - 7, PadPitch - PadWidth - 6, 3);
}

void topMask(cairo_t* c, bool openOverPads) {
    // The mask fills between the pads and covers them, open where paste is printed.
    fill(c, Mask, PictureMargin, FoilTop - 3, DrawnWidth, 8);
    if (openOverPads) {
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
        // Each opening is 32 wide, 4 in from both pad edges, and removes only the three rows above
        // the copper.
        for (int32_t k = 0; k < PadCount; ++k)
            cairo_rectangle(c, padLeft(k) + 4, FoilTop - 3, PadWidth - 8, 3);
        cairo_fill(c);
        cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    }
}

// Returns a surface the caller must destroy. The context holds its own reference, so destroying it
// leaves the surface alive. A new ARGB32 surface starts transparent, and what the drawer leaves
// untouched stays so. On failure Cairo returns an error surface rather than null, which is why the
// status has to be looked at later.
cairo_surface_t* picture(int32_t height, void (*draw)(cairo_t*, int32_t), int32_t id) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PictureWidth, height);
    cairo_t* c = cairo_create(s);
    draw(c, id);
    cairo_destroy(c);
    cairo_surface_flush(s);
    return s;
}

// The ids are the ones pictureOf in stack_comp.cpp chooses, so a change has to be made in both
// places. An unknown id leaves the picture blank.
void drawComponentPicture(cairo_t* c, int32_t id) {
    switch (id) {
    case 111:
        laminate(c, CoreColour, false);
        break;
    case 114:
        laminate(c, PrepregColour, true);
        break;
    case 112:
    case 110:
        foil(c, 0, false);
        break;
    case 113:
        foil(c, 0, true);
        break;
    case 122:
        topSide(c, false, false);
        break;
    case 120:
        topSide(c, true, false);
        break;
    case 109:
        topSide(c, false, true);
        break;
    case 121:
        topSide(c, true, true);
        break;
    case 116:
    case 117:
        topMask(c, false);
        break;
    case 118:
    case 119:
        topMask(c, true);
        break;
    case 115:
        fill(c, Mask, PictureMargin, 0, DrawnWidth, 8);
        break;
    default:
        break;
    }
}

// Must cover the rows the matching drawer fills, since the surface clips whatever lies below. The
// copper and laminate heights must also agree with pictureHeightOf.
int32_t componentPictureHeight(int32_t id) {
    switch (id) {
    case 111:
    case 114:
        return 15;
    case 112:
    case 110:
    case 113:
        return 5;
    case 115:
        return 8;
    default:
        return TopHeight;
    }
}

void arrow(cairo_t* c, bool up) {
    cairo_set_source_rgb(c, 0.15, 0.35, 0.75);
    // The head's base is at 16 either way; only the tip and the shaft's far end swap between 4 and
    // 28.
    const double tip = up ? 4 : 28, base = up ? 16 : 16;
    cairo_move_to(c, 16, tip);
    cairo_line_to(c, 28, base);
    cairo_line_to(c, 20, base);
    cairo_line_to(c, 20, up ? 28 : 4);
    cairo_line_to(c, 12, up ? 28 : 4);
    cairo_line_to(c, 12, base);
    cairo_line_to(c, 4, base);
    cairo_close_path(c);
    cairo_fill(c);
}

void plus(cairo_t* c) {
    cairo_set_source_rgb(c, 0.1, 0.6, 0.1);
    // The two bars overlap in one path. Both run in the same direction, so Cairo's default winding
    // rule fills the crossing too.
    cairo_rectangle(c, 20, 2, 4, 12);
    cairo_rectangle(c, 16, 6, 12, 4);
    cairo_fill(c);
}

// Drawn for a 32 by 32 surface, with y running downwards.
void drawButtonPicture(cairo_t* c, int32_t id) {
    switch (id) {
    case 123: // via protection: a plated hole through the layers
        fill(c, CoreColour, 2, 10, 28, 12);
        fill(c, Copper, 2, 8, 28, 3);
        fill(c, Copper, 2, 21, 28, 3);
        fill(c, Copper, 12, 8, 8, 16);
        fill(c, {0.2, 0.2, 0.2}, 14, 8, 4, 16);
        break;
    case 124: // advanced options: a gauge
        cairo_set_source_rgb(c, 0.3, 0.3, 0.3);
        cairo_set_line_width(c, 3);
        // Since y runs down, the angles from pi to two pi give the upper half of the circle.
        cairo_arc(c, 16, 18, 11, M_PI, 2 * M_PI);
        cairo_stroke(c);
        cairo_move_to(c, 16, 18);
        cairo_line_to(c, 23, 10);
        cairo_stroke(c);
        break;
    case 125: // delete layer
        cairo_set_source_rgb(c, 0.8, 0.1, 0.1);
        cairo_set_line_width(c, 4);
        cairo_move_to(c, 6, 6);
        cairo_line_to(c, 26, 26);
        cairo_move_to(c, 26, 6);
        cairo_line_to(c, 6, 26);
        cairo_stroke(c);
        break;
    case 126: // insert plane
        fill(c, Copper, 2, 18, 28, 6);
        plus(c);
        break;
    case 127: // insert signal
        // Four tracks at 2, 10, 18 and 26, each 6 wide with gaps of 2.
        for (int32_t x = 2; x < 30; x += 8)
            fill(c, Copper, x, 18, 6, 6);
        plus(c);
        break;
    case 128:
        arrow(c, false);
        break;
    case 129:
        arrow(c, true);
        break;
    case 130: // plating
        fill(c, CoreColour, 2, 14, 28, 12);
        fill(c, Copper, 2, 8, 28, 6);
        fill(c, {1, 0.9, 0.6}, 4, 9, 24, 1);
        break;
    case 131: // properties: a sheet with lines
        fill(c, {0.95, 0.95, 0.95}, 6, 2, 20, 28);
        for (int32_t y = 8; y < 28; y += 5)
            fill(c, {0.4, 0.4, 0.4}, 9, y, 14, 2);
        break;
    case 132: // silkscreen: white marks on green
        fill(c, Mask, 2, 8, 28, 16);
        fill(c, Silk, 6, 12, 20, 3);
        fill(c, Silk, 6, 18, 12, 3);
        break;
    case 133: // technology: the stack of layers
        // Copper starts at rows 4, 11, 18 and 25 and is 2 high; the core fills the 5 rows between,
        // so the last copper has none below it.
        for (int32_t k = 0; k < 4; ++k) {
            fill(c, Copper, 4, 4 + 7 * k, 24, 2);
            if (k < 3)
                fill(c, CoreColour, 4, 6 + 7 * k, 24, 5);
        }
        break;
    default:
        break;
    }
}

} // namespace

// The map owns its surfaces until DestroyCompImages. A picture that could not be made is left out,
// and drawComp draws nothing for an id it does not find.
PictureMap LoadCompImages() {
    PictureMap map;
    for (int32_t id : {111, 114, 121, 109, 120, 122, 110, 112, 113, 119, 117, 118, 116, 115}) {
        cairo_surface_t* s = picture(componentPictureHeight(id), drawComponentPicture, id);
        if (usablePicture(s))
            map[id] = s;
        else
            cairo_surface_destroy(s);
    }
    return map;
}

// Emptying the map drops the dangling pointers, so a second call does nothing.
void DestroyCompImages(PictureMap& pictures) {
    for (auto& [id, surface] : pictures)
        if (surface)
            cairo_surface_destroy(surface);
    pictures.clear();
}

bool usablePicture(cairo_surface_t* p) {
    return p && cairo_surface_status(p) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(p) > 0 &&
           cairo_image_surface_get_height(p) > 0;
}

// The caller owns the surface and must destroy it. Ids outside 123 to 133 give null.
cairo_surface_t* buttonPicture(int32_t id) {
    if (id < 123 || id > 133)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* c = cairo_create(s);
    drawButtonPicture(c, id);
    cairo_destroy(c);
    cairo_surface_flush(s);
    return s;
}

} // namespace stackup
