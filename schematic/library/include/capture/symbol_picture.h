#pragma once
// A picture inside a symbol ("i" line): a rectangle that names an image file. The symbol
// keeps it as read and writes it back unchanged; showing the image belongs to the picture
// items of the data model, so here it draws as its frame.
//
// Line: "i <picture letter> <x1> <y1> <x2> <y2> \"<file name>\"".

#include "capture/zrect.h"

#include <string>

namespace capture {

class symbolPicture : public zrect {
public:
    explicit symbolPicture(int32_t layer) : zrect(layer) {}

    gprim* clone() const override;
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'i'; }
    std::string lineText() const;

    char pictureLetter = '-'; // 'b' bitmap, 'm' metafile, '-' none
    std::string fileName;
};

} // namespace capture
