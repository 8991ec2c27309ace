#pragma once
// Small designs of one page written where a test wants them: a hierarchical block with its
// wires, and what the editor's own tools never make (a pin inside a wire).
#include <tsn_test/support.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace capture {

// A design of one page: its library lines and the page's sections after its "*page" line. Its
// version line carries no checksum (0), which the loader takes as unchecked.
inline void writeOnePageDesign(const std::filesystem::path& file, const std::string& libraries,
                               const std::string& pageBody) {
    std::string text =
        "*version 16.6 0\nu 30\n@libraries\n" + libraries +
        "@analysis\n@targets\n@attributes\n@translators\n@setup\n"
        "unconnectedPins 0\nconnectViaLabel 0\nconnectViaLocalLabels 0\n@index\npageloc 1 0 @@@@ "
        "\n@status\nc 126:11:14:18:06:43;1797271603\n*page 1 0 0 0 iB\n" +
        pageBody;
    // The index gives the page's length.
    char length[8];
    std::snprintf(length, sizeof length, "%4zu", text.size() - text.find("*page 1"));
    text.replace(text.find("@@@@"), 4, length);
    tsn::test::writeFile(file, text);
}

// Block 12 (outline (200, 100)-(240, 160), its view child.sch) with the wire on its input pin
// IN from (100, 120) and the one on its output pin OUT to (340, 140).
inline void writeBlockDesign(const std::filesystem::path& file) {
    writeOnePageDesign(
        file, "",
        "@ports\n@parts\n"
        "block 12 blocksym12 200 100 h\na 0 a 13 0 0 0 hln 100 PKGREF=HB1\na 0 ap 9 0 0 0 hln 100 "
        "REFDES=HB1\n"
        "*symbol blocksym12\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=child.sch\n"
        "@pins\np 2 2 25 hlb 100 IN l 0 20 h\na 0 s 13 0 0 0 hln 100 ERC=i\n"
        "p 2 2 25 hlb 100 OUT l 40 40 h\na 0 s 13 0 0 0 hln 100 ERC=o\n"
        "@graphics 40 60 0 0 10\nr 0 0 0 40 60\n*end blocksym\n"
        "@conn\nw 20\ns 100 120 200 120 21\ns 100 120 100 200 24\nw 22\ns 240 140 340 140 23\n"
        "s 340 140 340 200 25\n"
        "@junction\nj 200 120\n+ p 12 IN\n+ w 20\nj 240 140\n+ p 12 OUT\n+ w 22\n@attributes\n@graphics\n");
}

// On the example's libraries: R1 with pins (560, 300) and (600, 300), R2 with (600, 400) and
// (640, 400); one wire from R1.2 straight down to (600, 500), R2.1 inside it and joined there.
inline void writePinInsideWireDesign(const std::filesystem::path& file) {
    writeOnePageDesign(
        file, "preamp [.slb]\n",
        "@ports\n@parts\n"
        "part 2 R 560 300 h\na 0 a 13 0 0 0 hln 100 PKGREF=R1\na 0 ap 9 0 0 0 hln 100 REFDES=R1\n"
        "part 3 R 600 400 h\na 0 a 13 0 0 0 hln 100 PKGREF=R2\na 0 ap 9 0 0 0 hln 100 REFDES=R2\n"
        "@conn\nw 4\ns 600 300 600 500 5\n"
        "@junction\nj 600 300\n+ p 2 2\n+ w 4\nj 600 400\n+ p 3 1\n+ w 4\n@attributes\n@graphics\n");
}

} // namespace capture
