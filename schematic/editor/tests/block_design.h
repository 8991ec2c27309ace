#pragma once
// A small design with a hierarchical block and its wires, written where a test wants it.
#include <tsn_test/support.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace capture {

// A design of one page: block 12 (outline (200, 100)-(240, 160), its view child.sch) with
// the wire on its input pin IN from (100, 120) and the one on its output pin OUT to (340, 140).
inline void writeBlockDesign(const std::filesystem::path& file) {
    std::string text =
        "*version 16.6 2896929243\nu 30\n@libraries\n@analysis\n@targets\n@attributes\n@translators\n@setup\n"
        "unconnectedPins 0\nconnectViaLabel 0\nconnectViaLocalLabels 0\n@index\npageloc 1 0 @@@@ \n@status\n"
        "c 126:11:14:18:06:43;1797271603\n*page 1 0 0 0 iB\n@ports\n@parts\n"
        "block 12 blocksym12 200 100 h\na 0 a 13 0 0 0 hln 100 PKGREF=HB1\na 0 ap 9 0 0 0 hln 100 "
        "REFDES=HB1\n"
        "*symbol blocksym12\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=child.sch\n"
        "@pins\np 2 2 25 hlb 100 IN l 0 20 h\na 0 s 13 0 0 0 hln 100 ERC=i\n"
        "p 2 2 25 hlb 100 OUT l 40 40 h\na 0 s 13 0 0 0 hln 100 ERC=o\n"
        "@graphics 40 60 0 0 10\nr 0 0 0 40 60\n*end blocksym\n"
        "@conn\nw 20\ns 100 120 200 120 21\ns 100 120 100 200 24\nw 22\ns 240 140 340 140 23\ns 340 140 340 "
        "200 "
        "25\n"
        "@junction\nj 200 120\n+ p 12 IN\n+ w 20\nj 240 140\n+ p 12 OUT\n+ w 22\n@attributes\n@graphics\n";
    // The index gives the page's length.
    char length[8];
    std::snprintf(length, sizeof length, "%4zu", text.size() - text.find("*page 1"));
    text.replace(text.find("@@@@"), 4, length);
    tsn::test::writeFile(file, text);
}

} // namespace capture
