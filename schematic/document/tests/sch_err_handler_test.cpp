/*
 * Checks how an error handler turns a message number, a file and a position into a log record: the
 * text shown, the command that leads to the place, and the log that receives it. The text
 * functions are tested alone first, then the reports that combine them with strings registered
 * through addResStrings. Logs are local to each test, apart from the one the handler owns.
 */
#include "capture/message_log.h"
#include "capture/sch_err_handler.h"
#include "capture/string_table.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

constexpr int kNone = schErrHandler::kNoPosition;

TEST(SchErrHandler, LocationTextNamesThePlaceAndAnotherFile) {
    schErrHandler h("Brevane", 0);
    struct row {
        const char* where;
        int x, y, page;
        const char* expected;
    };
    // The rows hold x, y and page, while locationText takes the page before x and y. Paths are
    // compared without regard to case, and a different file is added after IN, quoted if it was
    // not already. If either coordinate is missing, the whole text is empty.
    const row rows[] = {
        {"\\work\\top.sch", 100, 200, 3, "GOTO \"\\work\\top.sch\" X=100 Y=200 PAGE=3 "},
        {"\\WORK\\TOP.SCH", 100, 200, 3, "GOTO \"\\work\\top.sch\" X=100 Y=200 PAGE=3 "},
        {nullptr, 5, 6, 1, "GOTO \"\\work\\top.sch\" X=5 Y=6 PAGE=1 "},
        {"\"\\work\\amp.sch\" U1.", 5, 6, 2,
         "GOTO \"\\work\\top.sch\" X=5 Y=6 PAGE=2 IN \"\\work\\amp.sch\" U1."},
        {"\\work\\amp.sch", 5, 6, 2, "GOTO \"\\work\\top.sch\" X=5 Y=6 PAGE=2 IN \"\\work\\amp.sch\""},
        {"\\work\\top.sch", kNone, 200, 3, ""},
        {"\\work\\top.sch", 100, -1, 3, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(h.locationText("\\work\\top.sch", r.where, r.page, r.x, r.y), r.expected)
            << (r.where ? r.where : "(none)");
}

TEST(SchErrHandler, MessageTextPrefixesAnotherFilesName) {
    schErrHandler h("Brevane", 0);
    EXPECT_EQ(h.messageText("Pin not found: ", "\\w\\top.sch", nullptr, 1, 0, 0), "Pin not found: ");
    EXPECT_EQ(h.messageText("Pin not found: ", "\\w\\top.sch", "\\W\\TOP.sch", 1, 0, 0), "Pin not found: ");
    // The prefix goes behind the leading blanks, so indentation survives. It uses just the last
    // component of the quoted path, and the next case shows that forward slashes separate
    // components too.
    EXPECT_EQ(h.messageText("  Pin not found: ", "\\w\\top.sch", "\"\\w\\sub\\amp.sch\" U1.", 1, 0, 0),
              "  (amp.sch): Pin not found: ");
    EXPECT_EQ(h.messageText("Bad", "\\w\\top.sch", "/w/other.sch", 1, 0, 0), "(other.sch): Bad");
}

TEST(SchErrHandler, ReportGoesToTheGivenLogElseTheDefaultElseItsOwn) {
    static const resString texts[] = {{9901, "Something wrong"}};
    addResStrings(texts);
    schErrHandler h("Brevane", 0);
    messageLog given;
    given.designName = "\\w\\top.sch";
    messageLog fallback;

    h.report(9901, "here", "\\w\\top.sch", 3, 100, 200, &given, true);
    ASSERT_EQ(given.records.size(), 1u);
    EXPECT_EQ(given.records[0].text, "Something wrong here");
    EXPECT_EQ(given.records[0].command, "GOTO \"\\w\\top.sch\" X=100 Y=200 PAGE=3 ");
    EXPECT_TRUE(given.records[0].warning);
    EXPECT_EQ(given.records[0].source, "Brevane");

    h.setDefaultLog(&fallback);
    // Without a file, page or position the record has no command, and its text ends without a
    // trailing blank because there is no detail to add.
    h.report(9901, nullptr, nullptr, -1, kNone, kNone, nullptr);
    ASSERT_EQ(fallback.records.size(), 1u);
    EXPECT_EQ(fallback.records[0].text, "Something wrong");
    EXPECT_EQ(fallback.records[0].command, "");
    EXPECT_FALSE(fallback.records[0].hasPosition);

    // setDefaultLog returns the log it replaces. Clearing it sends the next report to the
    // handler's own log, and also ends the handler's hold on fallback, which is destroyed before
    // h.
    EXPECT_EQ(h.setDefaultLog(nullptr), &fallback);
    h.report(9901, nullptr, nullptr, -1, kNone, kNone, nullptr);
    EXPECT_EQ(h.ownLog().records.size(), 1u);
}

TEST(SchErrHandler, FileLineReportOpensTheFileAtTheLine) {
    static const resString texts[] = {{9902, "Syntax error"}};
    addResStrings(texts);
    schErrHandler h("Brevane", 0);
    messageLog log;
    // The result is 1 when a log took the record. Its source is the editor that can run the
    // command, not the name given to the handler.
    EXPECT_EQ(h.reportFileLine(9902, "near 'x'", &log, "/w/net.cir", 42), 1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "Syntax error near 'x'");
    EXPECT_EQ(log.records[0].command, "file open \"/w/net.cir\" goto 42");
    EXPECT_EQ(log.records[0].source, "TextEdit");
    // Without a log to take it nothing is reported.
    EXPECT_EQ(h.reportFileLine(9902, nullptr, nullptr, "/w/net.cir", 1), 0);
}

} // namespace
} // namespace capture
