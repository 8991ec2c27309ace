#pragma once
// Page sizes. A size code is one letter: 'A'-'E' and 'X' are inch sizes (unit 'i', drawing
// coordinates in hundredths of an inch), 'a'-'e' and 'x' metric ones (unit 'm', millimetres);
// 'X' and 'x' are user sizes that a page carries itself. For each code the configuration holds
// the drawing width and height and the pin-to-pin spacing; the paper size and the size name are
// fixed:
//
//   code  name  paper        width, height, pin-to-pin keys (defaults)
//   A     A     1100 x 850   pageSizeXA (970)      pageSizeYA (720)      pintopinA (10)
//   B     B     1700 x 1100  pageSizeXB (1520)     pageSizeYB (970)      pintopinB (10)
//   C     C     2200 x 1700  pageSizeXC (2020)     pageSizeYC (1520)     pintopinC (10)
//   D     D     3400 x 2200  pageSizeXD (3220)     pageSizeYD (2020)     pintopinD (10)
//   E     E     4400 x 3400  pageSizeXE (4220)     pageSizeYE (3220)     pintopinE (10)
//   X     User  the page's   pageSizeXUser (4220)  pageSizeYUser (3220)  pintopinUser (10)
//   a     A4    297 x 210    pageSizeXA4 (256)     pageSizeYA4 (160)     pintopinA4 (10)
//   b     A3    420 x 297    pageSizeXA3 (357)     pageSizeYA3 (256)     pintopinA3 (10)
//   c     A2    594 x 420    pageSizeXA2 (505)     pageSizeYA2 (357)     pintopinA2 (10)
//   d     A1    841 x 594    pageSizeXA1 (715)     pageSizeYA1 (505)     pintopinA1 (10)
//   e     A0    1189 x 841   pageSizeXA0 (1010)    pageSizeYA0 (715)     pintopinA0 (10)
//   x     User  the page's   pageSizeXUser0 (1189) pageSizeYUser0 (841)  pintopinUser0 (10)
//
// The key pageSize (default 66, 'B') holds the code of the next new page.

namespace capture {

// The configured width, height, pin-to-pin spacing and unit letter of a code (each output may
// be null); for 'X' and 'x' the user keys. Always 0; an unknown code leaves the outputs alone.
int pageSizeInfo(int code, int* widthOut, int* heightOut, int* pinToPinOut, int* unitOut);
// Sets the code's three keys, marking only those whose value changes; 0.
int setPageSizeConfig(int code, int width, int height, int pinToPin);
// The position of the code in the table above (A ... E, X, a ... e, x: 0 ... 11), which is also
// the index of its border settings (cfg::border); -1 for an unknown code.
int pageSizeIndex(int code);
// The name of the code ("A" ... "E", "User", "A4" ... "A0"), or null for an unknown code.
const char* pageSizeName(int code);

} // namespace capture
