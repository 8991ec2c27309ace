#pragma once
// The free functions of the page-section format (the page's own readers and writer are members
// of page): the header scan with which a schematic rebuilds a damaged page index, and the rule
// for the line a section may end at.

#include <cstdint>

namespace capture {

class schematic;
class zfile;

// From the file's position, finds the next "*page" header and measures its section: the page
// number, the offset of the header line and the section's length; the file is left before the
// line that ended the section, so that the next call finds the next header. When there is no
// header the three stay 0. The result of repositioning the file (0 on success).
int readPageHeaderAt(const schematic* sch, zfile& file, int* pageNumberOut, int32_t* offsetOut,
                     int32_t* lengthOut);

// True when the file holds a page section at [offset, offset + length): the text begins with a
// "*page" line and ends at the end of the file or where the next "*page" line begins. A save
// copies a text by its offset only when this holds, and a page whose read failed at a text that
// does not answer to it has a wrong index entry, not a damaged text.
bool pageTextInPlace(zfile& file, int32_t offset, int32_t length);

// 1 when the line that ended a page's subsections may end a page: in a schematic of fewer than
// two pages only the end of the file (null), else also a line beginning with "*page".
int isEndOfPage(const schematic* sch, const char* line);

// True when the line begins with the keyword, compared without regard to case (the rest of the
// line does not matter).
bool beginsWithKeyword(const char* line, const char* keyword);

} // namespace capture
