/*
 * Reads, copies and writes one picture of a symbol as a single text line that starts with i.
 * parseLine takes the current line and returns the next one, which lets a caller continue from it;
 * write sends out the text that lineText builds.
 */
#include "capture/symbol_picture.h"

#include "capture/gprim.h"
#include "capture/zfile.h"

#include <cstdio>
#include <cstring>

namespace capture {

gprim* symbolPicture::clone() const {
    auto* p = new symbolPicture(0);
    p->copyShape(*this);
    p->pictureLetter = pictureLetter;
    p->fileName = fileName;
    return p;
}

char* symbolPicture::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    const char* p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    char kind = 0, letter = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, used = 0;
    // The blank before %n skips the gap, so used points at the file name. For i A 0 0 40 20
    // "a.bmp" it is 14, and cutting the quotes turns 7 characters into 5. It stays 0 if the scan
    // stops early.
    if (std::sscanf(p, "%c %c %d %d %d %d %n", &kind, &letter, &x1, &y1, &x2, &y2, &used) < 6 || used == 0) {
        err = errInvalidFormat;
        fileName.clear();
    } else {
        corner1 = {x1, y1};
        corner2 = {x2, y2};
        pictureLetter = letter;
        std::string rest = p + used;
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
            rest.pop_back();
        if (rest.find('"') != std::string::npos && rest.size() >= 2)
            rest = rest.substr(1, rest.size() - 2);
        fileName = rest;
    }
    int e = 0;
    char* next = file.getLine(line, size, &e);
    if (e)
        err = e;
    return next;
}

std::string symbolPicture::lineText() const {
    char head[96];
    std::snprintf(head, sizeof head, "i %c %d %d %d %d ", pictureLetter, corner1.x, corner1.y, corner2.x,
                  corner2.y);
    return head + ("\"" + fileName + "\"");
}

int symbolPicture::write(zfile& file) const {
    const std::string line = lineText() + "\n";
    return file.write(line.data(), 1, line.size());
}

} // namespace capture
