// The interface ports and global nets of pages, as the netlister and the block check collect
// them, and the item a symbol's type calls for.

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/schematic.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace capture {
namespace {

// Provides an interface port, a global port and a part with a hidden supply pin. The tests read
// pages from text that uses these symbols and collect the nets from them.
class PageInterfaceNets : public ::testing::Test, protected test::sectionFixture {
protected:
    PageInterfaceNets() {
        test::addSymbol(symbols, "IPORT", 'h', {"P"}, {});
        test::addSymbol(symbols, "GPORT", 'g', {"P"}, {});
        test::addSymbol(symbols, "CHIP", 'p', {"A", "VDD"}, {{akREFDES, "U?"}, {akPART, "CHIP"}});
        // New ids start well above the 1 to 5 written in the page texts, so they cannot coincide.
        sch.nextItemId = 100;
    }
    // Writes each port's label, a * if it has a stimulus, and a space. An unlabeled port leaves
    // just its space, so "IN  " with two spaces means IN followed by one unlabeled port.
    static std::string labels(const std::vector<std::unique_ptr<schitem>>& ports) {
        std::string out;
        for (const auto& p : ports) {
            const char* n = p->getPinName(0, nullptr);
            out += std::string(n ? n : "") + (p->attrs && p->attrs->findByKind(akSTIMULUS) ? "*" : "") + " ";
        }
        return out;
    }
};

// Page 1 has IN, the global VCC and an unlabeled port; page 2 has in with a stimulus, and VCC
// again. Labels are matched without regard to case, so IN and in are one entry.
TEST_F(PageInterfaceNets, EachLabelOnceAndAStimulusWins) {
    readPage first = loadText("*page 1 0 0 0 iB\n@ports\n"
                              "port 1 IPORT 0 0 h\na 0 sr 14 0 0 0 hln 100 LABEL=IN\n"
                              "port 2 GPORT 0 50 h\na 0 sr 14 0 0 0 hln 100 LABEL=VCC\n"
                              "port 3 IPORT 0 100 h\n");
    readPage second = loadText("*page 2 0 0 0 iB\n@ports\n"
                               "port 4 IPORT 0 0 h\na 0 sr 14 0 0 0 hln 100 LABEL=in\n"
                               "a 0 u 13 0 0 0 hln 100 STIMULUS=S1\n"
                               "port 5 GPORT 0 50 h\na 0 sr 14 0 0 0 hln 100 LABEL=VCC\n",
                               2);
    ASSERT_EQ(first.rc, 0) << logText();
    ASSERT_EQ(second.rc, 0) << logText();
    std::vector<std::string> globals;
    std::vector<std::unique_ptr<schitem>> ports;
    // Both pages add to the same two lists, which is how a repeat on page 2 is recognised. Page 1
    // goes first so that the port without stimulus is already listed when the other one arrives to
    // replace it.
    for (page* each : {first.pg, second.pg})
        EXPECT_EQ(each->collectInterfaceNets(&globals, &ports, nullptr, 0), 0);
    EXPECT_EQ(globals, std::vector<std::string>{"VCC"});
    EXPECT_EQ(labels(ports), "in* ") << "the port with a stimulus replaces the listed one";

    std::vector<std::unique_ptr<schitem>> withUnlabeled;
    // The last argument of 1 lets unlabeled ports in; the calls above pass 0 and leave port 3 out.
    // A null output is simply not collected.
    EXPECT_EQ(first.pg->collectInterfaceNets(nullptr, &withUnlabeled, nullptr, 1), 0);
    EXPECT_EQ(labels(withUnlabeled), "IN  ");
    std::vector<std::string> names;
    EXPECT_EQ(first.pg->collectInterfaceNets(nullptr, nullptr, &names, 1), 0);
    EXPECT_EQ(names, std::vector<std::string>{"IN"}) << "names take no unlabeled port";
}

// U1 assigns its hidden pin to VCC5, while U2 has the attribute with an empty value.
TEST_F(PageInterfaceNets, HiddenPinsNameTheirNets) {
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\n"
                             "part 1 CHIP 0 0 h\na 0 u 13 0 0 0 hln 100 ipin(VDD)=VCC5\n"
                             "a 0 ap 9 0 0 0 hln 100 REFDES=U1\n"
                             "part 2 CHIP 100 0 h\na 0 u 13 0 0 0 hln 100 ipin(VDD)=\n"
                             "a 0 ap 9 0 0 0 hln 100 REFDES=U2\n");
    ASSERT_EQ(back.rc, 0) << logText();
    // Takes what the read has logged, so that the single record counted below comes from the
    // collection.
    takeLogCodes();
    std::vector<std::string> globals;
    // The call returns the error for U2 and still delivers the net found for U1.
    EXPECT_EQ(back.pg->collectInterfaceNets(&globals, nullptr, nullptr, 0), pageerr::hiddenPinNoNet);
    EXPECT_EQ(globals, std::vector<std::string>{"VCC5"});
    ASSERT_EQ(sch.getMessageLog()->records.size(), 1u);
    EXPECT_EQ(sch.getMessageLog()->records[0].text,
              "Part 'U2' has a hidden pin 'VDD' that is not assigned to any net");
}

// The title block is the third outcome: an item is made for it, but it is neither a part nor a
// port.
TEST_F(PageInterfaceNets, ASymbolsTypeChoosesTheItemsClass) {
    const struct {
        const char* symbol;
        bool isPart, isPort;
    } rows[] = {{"R", true, false}, {"IPORT", false, true}, {"TITLEBLK", false, false}};
    for (const auto& r : rows) {
        // The caller owns the new item, which is on no page, so the pointer deletes it.
        std::unique_ptr<schitem> made(newItemForSymbol(r.symbol, sch.findSymbol(r.symbol), &sch));
        ASSERT_NE(made, nullptr) << r.symbol;
        EXPECT_EQ(dynamic_cast<part*>(made.get()) != nullptr, r.isPart) << r.symbol;
        EXPECT_EQ(dynamic_cast<port*>(made.get()) != nullptr, r.isPort) << r.symbol;
    }
    // Without a symbol there is no type to choose by, and no item is made.
    EXPECT_EQ(newItemForSymbol("X", nullptr, nullptr), nullptr);
}

} // namespace
} // namespace capture
