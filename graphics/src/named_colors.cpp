#include "graphics/named_colors.h"

#include <cstring>
#include <map>
#include <string>

namespace capture {

namespace {

struct colorRow {
    const char* name;
    int red;
    int green;
    int blue;
};

// Each name with its colour; "WHITE" is a light grey, pure white is "BRIGHTWHITE".
const colorRow colorTable[] = {
    {"BLACK", 0, 0, 0},
    {"BLUE", 0, 0, 255},
    {"GREEN", 0, 255, 0},
    {"CYAN", 0, 255, 255},
    {"RED", 255, 0, 0},
    {"MAGENTA", 255, 0, 255},
    {"YELLOW", 255, 255, 0},
    {"BRIGHTWHITE", 255, 255, 255},
    {"BROWN", 165, 42, 42},
    {"LIGHTGRAY", 192, 192, 192},
    {"DARKGRAY", 169, 169, 169},
    {"DARKBLUE", 0, 0, 139},
    {"DARKGREEN", 0, 100, 0},
    {"DARKCYAN", 0, 139, 139},
    {"DARKRED", 139, 0, 0},
    {"DARKMAGENTA", 139, 0, 139},
    {"BRIGHTGREEN", 85, 255, 85},
    {"BRIGHTRED", 255, 85, 85},
    {"BRIGHTBLUE", 85, 0, 255},
    {"BRIGHTYELLOW", 255, 255, 85},
    {"BRIGHTMAGENTA", 255, 85, 255},
    {"BRIGHTCYAN", 85, 255, 255},
    {"WHITE", 170, 170, 170},
    {"MUSTARD", 255, 170, 0},
    {"PINK", 255, 170, 170},
    {"LIGHTGREEN", 170, 255, 170},
    {"DARKPINK", 255, 0, 170},
    {"LIGHTBLUE", 85, 170, 255},
    {"PURPLE", 170, 85, 255},
    {"ORANGE", 255, 169, 0},
    {"LIGHTPINK", 255, 182, 193},
    {"CRIMSON", 220, 20, 60},
    {"PALEVIOLETRED", 219, 112, 147},
    {"HOTPINK", 255, 105, 180},
    {"DEEPPINK", 255, 20, 147},
    {"MEDIUMVIOLETRED", 199, 21, 133},
    {"ORCHID", 218, 112, 214},
    {"THISTLE", 216, 191, 216},
    {"PLUM", 221, 160, 221},
    {"VIOLET", 238, 130, 238},
    {"MEDIUMORCHID", 186, 85, 211},
    {"DARKVIOLET", 148, 0, 211},
    {"DARKORCHID", 153, 50, 204},
    {"BLUEVIOLET", 138, 43, 226},
    {"INDIGO", 75, 0, 130},
    {"MEDIUMPURPLE", 147, 112, 219},
    {"SLATEBLUE", 106, 90, 205},
    {"MEDIUMSLATEBLUE", 123, 104, 238},
    {"MEDIUMBLUE", 0, 0, 205},
    {"MIDNIGHTBLUE", 25, 25, 112},
    {"DARKSLATEBLUE", 72, 61, 139},
    {"ROYALBLUE", 65, 105, 225},
    {"CORNFLOWERBLUE", 100, 149, 237},
    {"LIGHTSTEELBLUE", 176, 196, 222},
    {"ALICEBLUE", 240, 248, 255},
    {"GHOSTWHITE", 248, 248, 255},
    {"LAVENDER", 230, 230, 250},
    {"DODGERBLUE", 30, 144, 255},
    {"STEELBLUE", 70, 130, 180},
    {"DEEPSKYBLUE", 0, 191, 255},
    {"SLATEGRAY", 112, 128, 144},
    {"LIGHTSLATEGRAY", 119, 136, 153},
    {"LIGHTSKYBLUE", 135, 206, 250},
    {"SKYBLUE", 135, 206, 235},
    {"DARKTURQUOISE", 0, 206, 209},
    {"MEDIUMTURQUOISE", 72, 209, 204},
    {"CADETBLUE", 95, 158, 160},
    {"PALETURQUOISE", 175, 238, 238},
    {"LIGHTCYAN", 224, 255, 255},
    {"AZURE", 240, 255, 255},
    {"LIGHTSEAGREEN", 32, 178, 170},
    {"TURQUOISE", 64, 224, 208},
    {"POWDERBLUE", 176, 224, 230},
    {"DARKSLATEGRAY", 47, 79, 79},
    {"AQUAMARINE", 127, 255, 212},
    {"MEDIUMSPRINGGREEN", 0, 250, 154},
    {"MEDIUMAQUAMARINE", 102, 205, 170},
    {"SPRINGGREEN", 0, 255, 127},
    {"MEDIUMSEAGREEN", 60, 179, 113},
    {"SEAGREEN", 46, 139, 87},
    {"LIMEGREEN", 50, 205, 50},
    {"FORESTGREEN", 34, 139, 34},
    {"DARKSEAGREEN", 143, 188, 143},
    {"PALEGREEN", 152, 251, 152},
    {"MINTCREAM", 245, 255, 250},
    {"HONEYDEW", 240, 255, 240},
    {"CHARTREUSE", 127, 255, 0},
    {"LAWNGREEN", 124, 252, 0},
    {"OLIVEDRAB", 107, 142, 35},
    {"DARKOLIVEGREEN", 85, 107, 47},
    {"YELLOWGREEN", 154, 205, 50},
    {"GREENYELLOW", 173, 255, 47},
    {"BEIGE", 245, 245, 220},
    {"LINEN", 250, 240, 230},
    {"LIGHTGOLDENRODYELLOW", 250, 250, 210},
    {"LIGHTYELLOW", 255, 255, 224},
    {"IVORY", 255, 255, 240},
    {"DARKKHAKI", 189, 183, 107},
    {"KHAKI", 240, 230, 140},
    {"PALEGOLDENROD", 238, 232, 170},
    {"WHEAT", 245, 222, 179},
    {"GOLD", 255, 215, 0},
    {"LEMONCHIFFON", 255, 250, 205},
    {"PAPAYAWHIP", 255, 239, 213},
    {"DARKGOLDENROD", 184, 134, 11},
    {"GOLDENROD", 218, 165, 32},
    {"ANTIQUEWHITE", 250, 235, 215},
    {"CORNSILK", 255, 248, 220},
    {"OLDLACE", 253, 245, 230},
    {"MOCCASIN", 255, 228, 181},
    {"NAVAJOWHITE", 255, 222, 173},
    {"BISQUE", 255, 228, 196},
    {"TAN", 210, 180, 140},
    {"DARKORANGE", 255, 140, 0},
    {"BURLYWOOD", 222, 184, 135},
    {"SADDLEBROWN", 139, 69, 19},
    {"SANDYBROWN", 244, 164, 96},
    {"BLANCHEDALMOND", 255, 235, 205},
    {"LAVENDERBLUSH", 255, 240, 245},
    {"SEASHELL", 255, 245, 238},
    {"FLORALWHITE", 255, 250, 240},
    {"SNOW", 255, 250, 250},
    {"PERU", 205, 133, 63},
    {"PEACHPUFF", 255, 218, 185},
    {"CHOCOLATE", 210, 105, 30},
    {"SIENNA", 160, 82, 45},
    {"LIGHTSALMON", 255, 160, 122},
    {"CORAL", 255, 127, 80},
    {"DARKSALMON", 233, 150, 122},
    {"MISTYROSE", 255, 228, 225},
    {"ORANGERED", 255, 69, 0},
    {"SALMON", 250, 128, 114},
    {"TOMATO", 255, 99, 71},
    {"ROSYBROWN", 188, 143, 143},
    {"INDIANRED", 205, 92, 92},
    {"LIGHTCORAL", 240, 128, 128},
    {"FIREBRICK", 178, 34, 34},
    {"DIMGRAY", 105, 105, 105},
    {"GAINSBORO", 220, 220, 220},
    {"WHITESMOKE", 245, 245, 245},
};

} // namespace

const namedColors& namedColors::instance() {
    static const namedColors registry;
    return registry;
}

int32_t namedColors::lookup(const char* name) const {
    static const std::map<std::string, int32_t> byName = [] {
        std::map<std::string, int32_t> m;
        for (const colorRow& row : colorTable)
            m[row.name] = rgbValue(row.red, row.green, row.blue);
        return m;
    }();
    if (!name)
        return -1;
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

} // namespace capture
