// The serialiser: element forms, number and date forms, escaping, marks, and what reaches the
// sink (blocks, failures, the staging of the default file sink).

#include "ipc2581/export_errors.h"
#include "ipc2581/xml_writer.h"
#include "memory_sink.h"
#include "platform/atomic_file.h"
#include "recording_handler.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

using namespace IPC2581ExportModule;
using IPC2581Structures::DateTime;
using ipc2581_test::MemorySink;
using ipc2581_test::RecordingHandler;

namespace {

// A serialiser over a memory sink, with the document header written.
struct OpenWriter {
    // Uses EXPECT because a fatal googletest assertion cannot be used in a constructor. The
    // handler is set before the header is written, so reports from the first output on are
    // collected.
    OpenWriter() {
        EXPECT_TRUE(writer.Open(&sink, "/tmp/board.xml"));
        writer.SetErrorHandler(&handler);
        writer.WriteHeader("A");
    }
    // Reads the bytes only after the footer and the close, because the writer hands its output
    // over in blocks. Call it once per writer; body() calls it too, so a test uses one or the
    // other.
    std::string finish() {
        writer.WriteFooter();
        writer.Close();
        return sink.bytes;
    }
    // What was written after the document header, up to the footer.
    std::string body() {
        std::string all = finish();
        // Searching from the root tag skips the line end of the XML declaration; the 2 steps over
        // the bracket and line feed that end the root's start tag. The next line cuts off exactly
        // the closing tag, which works because nothing follows it.
        std::size_t start = all.find(">\n", all.find("<IPC-2581")) + 2;
        return all.substr(start, all.size() - start - std::string("</IPC-2581>").size());
    }
    // The writer is declared last and so destroyed first, while the sink and handler it was given
    // by pointer still exist.
    MemorySink sink;
    RecordingHandler handler;
    CIPC2581XmlWriter writer;
};

} // namespace

TEST(XmlWriterTest, DocumentFrameAndElementForms) {
    OpenWriter w;
    w.writer.StartTag("A");
    w.writer.WriteIntAttribute("x", 1);
    w.writer.EndTag("A");
    w.writer.StartTag("A");
    w.writer.WriteIntAttribute("x", 1);
    w.writer.StartTag("B");
    w.writer.EndTag("B");
    w.writer.StartTag("T");
    w.writer.WriteText("words");
    w.writer.EndTag("T");
    w.writer.EndTag("A");
    w.writer.StartTag("C");
    w.writer.WriteBoolAttribute("b", false);
    // Larger than a 32-bit signed integer can hold (2147483647), so going through int would not
    // preserve it.
    w.writer.WriteUnsignedAttribute("u", 4000000000u);
    w.writer.WriteIntAttribute("i", -5);
    // An empty value is a case of its own: the attribute is passed with no text instead of being
    // left out by the caller.
    w.writer.WriteAttribute("s", "");
    w.writer.EndTag("C");
    TSN_EXPECT_GOLDEN(w.finish(), "golden/element_forms.xml");
}

// Whole values end in .0 and all others get six decimals. That is why 0 gives 0.0 while 1e-7,
// which is not whole, gives 0.000000.
TEST(XmlWriterTest, NumberForms) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2, "2.0"},           {2.5, "2.500000"},         {-0.25, "-0.250000"},    {0, "0.0"},
        {1e-7, "0.000000"},   {123456789.125, "123456789.125000"}, {-3, "-3.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDouble(c.value), c.text);
    const std::string huge = FormatDouble(1e300);
    // 1e300 has 301 digits before the point, plus the two characters of .0. The largest double has
    // 309 digits, hence 311, and 312 with a minus sign; a short fixed buffer would cut these off.
    EXPECT_EQ(huge.size(), 303u);
    EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::max()).size(), 311u);
    EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::max()).size(), 312u);

    OpenWriter w;
    w.writer.StartTag("N");
    // Values that are not finite are still written, in the XML Schema spelling, and each is also
    // reported once.
    w.writer.WriteDoubleAttribute("a", std::nan(""));
    w.writer.WriteDoubleAttribute("b", -std::numeric_limits<double>::infinity());
    w.writer.EndTag("N");
    EXPECT_EQ(w.body(), "<N a=\"NaN\" b=\"-INF\"/>\n");
    // Fatal, because the lines after it index the first report.
    ASSERT_EQ(w.handler.reports.size(), 2u);
    EXPECT_EQ(w.handler.reports[0].category, "XML writer errors");
    EXPECT_EQ(w.handler.reports[0].severity, 1);
}

TEST(XmlWriterTest, DateForms) {
    // Seconds are cut, not rounded: 7.9 gives 07. The hour stays 9 because the offset is only
    // appended, not applied to the time.
    EXPECT_EQ(FormatDateTime(DateTime{2011, 3, 3, 9, 5, 7.9f, 1}), "2011-03-03T09:05:07+01:00");
    EXPECT_EQ(FormatDateTime(DateTime{2011, 3, 3, 9, 5, 7, 0}), "2011-03-03T09:05:07+00:00");
    EXPECT_EQ(FormatDateTime(DateTime{2024, 12, 31, 23, 59, 59, -5}), "2024-12-31T23:59:59-05:00");
    EXPECT_EQ(FormatDateTime(DateTime{2024, 1, 2, 3, 4, 5, 5, 30}), "2024-01-02T03:04:05+05:30");
    // A negative offset with minutes has both fields negative, and the sign is printed once. The
    // year is padded to four digits.
    EXPECT_EQ(FormatDateTime(DateTime{999, 1, 2, 3, 4, 5, -3, -30}), "0999-01-02T03:04:05-03:30");
}

// Changes the time zone of the whole process, so it must reach the restoring code at the end. The
// checks in the loop are EXPECT for that reason: a failure does not leave the function early.
TEST(XmlWriterTest, CurrentTimeCarriesTheRealOffset) {
    const char* saved = std::getenv("TZ");
    // Copied at once because setenv may invalidate the pointer that getenv returned.
    const std::string savedTz = saved ? saved : "";
    const struct {
        const char* tz;
        int hours, minutes;
    } cases[] = {
        {"UTC0", 0, 0},
        {"WEST+5", -5, 0},
        {"IST-5:30", 5, 30},
        // Daylight saving all year: one hour more than the standard offset of +1.
        {"STD-1DST-2,J1/0,J365/25", 2, 0},
    };
    // POSIX zone strings count hours west of Greenwich as positive, the opposite of the sign in a
    // date: WEST+5 must give -5, and IST-5:30 must give 5 hours and 30 minutes.
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        // Makes the C library read TZ again.
        tzset();
        DateTime now = CurrentDateTime();
        EXPECT_EQ(now.timeZone, c.hours) << c.tz;
        EXPECT_EQ(now.timeZoneMinute, c.minutes) << c.tz;
        EXPECT_TRUE(now.year >= 2024);
    }
    // A variable that was not set before is removed, not set to an empty string, since the two
    // need not mean the same zone.
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(XmlWriterTest, EscapingKeepsTheFileWellFormed) {
    OpenWriter w;
    w.writer.StartTag("E");
    w.writer.WriteAttribute("a", "R&D <1> \"q\" 'ok'");
    w.writer.WriteAttribute("ws", "tab\there\nline\rcr");
    // The NUL is added as a one-character string because a literal would end at it when converted.
    w.writer.WriteAttribute("ctl", std::string("bell\x07") + "nul" + std::string(1, '\0') + "end");
    // The literal is split before the e, which is a hex digit and would otherwise be read as part
    // of the escape.
    w.writer.WriteAttribute("utf8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    // Malformed UTF-8 in several places, such as a lead byte followed by an ordinary bracket. All
    // of it counts as one report, since reports are per value.
    w.writer.WriteAttribute("bad", "x\xC3(y\xFF\xFEz\xED\xA0\x80w\xEF\xBF\xBE");
    w.writer.StartTag("T");
    w.writer.WriteText("a < b && c > \"d\"\ttab\nline\rcr\x01");
    w.writer.EndTag("T");
    w.writer.EndTag("E");
    const std::string doc = w.finish();
    TSN_EXPECT_GOLDEN(doc, "golden/escaping.xml");
    // Three values had characters replaced; each is reported once.
    EXPECT_EQ(w.handler.reports.size(), 3u);
    for (const auto& r : w.handler.reports)
        EXPECT_EQ(r.category, "XML writer errors");

    // Comes after the golden and report checks, which do not need the tool.
    TSN_REQUIRE_TOOL("xmllint");
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "escaping.xml", doc);
    auto lint = tsn::test::runTool({"xmllint", "--noout", (dir / "escaping.xml").string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    // The parser gives back the attribute exactly, white space included.
    auto value = tsn::test::runTool(
        {"xmllint", "--xpath", "string(//*[local-name()='E']/@ws)", (dir / "escaping.xml").string()});
    // Drops the line feed the tool prints after the result. A raw tab or line feed in an attribute
    // would come back as a space, so equality shows they were written as character references.
    EXPECT_EQ(value.output.substr(0, value.output.find_last_not_of('\n') + 1), "tab\there\nline\rcr");
}

TEST(XmlWriterTest, MismatchedEndTagIsCriticalAndClosesTheSerialiser) {
    OpenWriter w;
    w.writer.StartTag("A");
    try {
        // A has to be closed first, so this must throw; the line after it fails the test if it
        // does not.
        w.writer.EndTag("B");
        FAIL() << "no exception";
    } catch (const CXMLCriticalExcpt& e) {
        EXPECT_EQ(e.GetDescription(), "Start-End tag mismatch");
        EXPECT_EQ(e.GetErrorName(), "XML writer critical errors");
    }
    EXPECT_FALSE(w.writer.IsOpen());
    // A closed serialiser gives no mark, and -1 says so.
    EXPECT_EQ(w.writer.Mark(), -1);
}

TEST(XmlWriterTest, RollBackClosesWhatWasOpenedSinceTheMark) {
    OpenWriter w;
    w.writer.StartTag("L1");
    w.writer.StartTag("L2");
    const int mark = w.writer.Mark();
    // Marks are numbered from 1 in the order they are set, so the nested one is 2.
    EXPECT_EQ(mark, 1);
    w.writer.StartTag("L3");
    w.writer.StartTag("L4");
    const int inner = w.writer.Mark();
    EXPECT_EQ(inner, 2);
    w.writer.StartTag("L5");
    w.writer.WriteIntAttribute("n", 5);
    w.writer.RollBack(mark); // closes L5, L4, L3 and drops both marks
    // Counts L1 and L2 only; the document element from the header is not included.
    EXPECT_EQ(w.writer.Depth(), 2u);
    w.writer.RollBack(inner); // no mark left: nothing to close
    EXPECT_EQ(w.writer.Depth(), 2u);
    w.writer.EndTag("L2");
    w.writer.EndTag("L1");
    // Rolling back does not remove output: L3 to L5 stay in the document, closed in the right
    // order, so it remains well formed.
    EXPECT_EQ(w.body(), "<L1>\n<L2>\n<L3>\n<L4>\n<L5 n=\"5\"/>\n</L4>\n</L3>\n</L2>\n</L1>\n");
}

TEST(XmlWriterTest, ReleaseDropsMarksWithoutWriting) {
    OpenWriter w;
    w.writer.StartTag("A");
    const int mark = w.writer.Mark();
    w.writer.StartTag("B");
    w.writer.Release(mark);
    // The released mark is gone, so this closes nothing and both A and B are still open.
    w.writer.RollBack(mark);
    EXPECT_EQ(w.writer.Depth(), 2u);
    w.writer.EndTag("B");
    w.writer.EndTag("A");
}

TEST(XmlWriterTest, TheSinkReceivesFullBlocksAndTheDocumentEndsWithoutALineFeed) {
    OpenWriter w;
    // At 18 to 21 characters an item this is about 104000 bytes, enough to need several blocks.
    for (int i = 0; i < 5000; ++i) {
        w.writer.StartTag("Item");
        w.writer.WriteIntAttribute("index", i);
        w.writer.EndTag("Item");
    }
    const std::string doc = w.finish();
    ASSERT_GE(w.sink.writeSizes.size(), 3u);
    // Leaves out the last block, which may be shorter. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < w.sink.writeSizes.size(); ++i)
        EXPECT_EQ(w.sink.writeSizes[i], CIPC2581XmlWriter::BufferSize);
    // Thirteen is the closing tag's 11 characters plus the bracket and line feed before it.
    EXPECT_EQ(doc.substr(doc.size() - 13), ">\n</IPC-2581>");
    EXPECT_EQ(w.sink.closes, 1);
}

TEST(XmlWriterTest, ZipModeNamesTheFileAndTheEntry) {
    EXPECT_EQ(ReplaceExtension("/out/board.xml", ".zip"), "/out/board.zip");
    EXPECT_EQ(ReplaceExtension("/out/board", ".zip"), "/out/board.zip");
    // A dot in a directory name is not an extension, so .zip is appended here. In board.v2.xml
    // only the last part is replaced.
    EXPECT_EQ(ReplaceExtension("/out.d/board", ".zip"), "/out.d/board.zip");
    EXPECT_EQ(ReplaceExtension("C:\\out.d\\board.v2.xml", ".zip"), "C:\\out.d\\board.v2.zip");
    // Both kinds of slash separate, even mixed in one path and on any platform.
    EXPECT_EQ(FileNameOfPath("C:\\a/b\\c.xml"), "c.xml");
    EXPECT_EQ(FileNameOfPath("a/b/c.xml"), "c.xml");
}

TEST(XmlWriterTest, AFailedWriteIsCriticalNeverSuccess) {
    MemorySink sink;
    sink.failWrites = true;
    CIPC2581XmlWriter writer;
    ASSERT_TRUE(writer.Open(&sink, "/tmp/x.xml"));
    // Does not throw although the sink already refuses writes: the header is still in the buffer,
    // and the failure appears when the footer sends it on.
    writer.WriteHeader("A");
    try {
        writer.WriteFooter();
        FAIL() << "no exception";
    } catch (const CXMLCriticalExcpt& e) {
        EXPECT_EQ(e.GetDescription(), "Unexpected error during data writing");
    }
    // The failure outlasts the exception, so a caller that catches it still gets false from Close.
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Close());
}

TEST(XmlWriterTest, TheFileSinkReplacesItsTargetOnlyWhenComplete) {
    tsn::test::TempDir dir;
    const auto target = dir / "board.xml";
    tsn::test::writeFile(target, "old contents");

    const platform::AtomicWriteStep steps[] = {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Flush,
                                               platform::AtomicWriteStep::Rename};
    for (auto step : steps) {
        // Declared before the writer so that it lasts until after Close, where the flush and
        // rename failures appear.
        platform::AtomicWriteFault fault(step);
        CIPC2581XmlWriter writer;
        ASSERT_TRUE(writer.Open(std::make_unique<CIPC2581OutputFile>(), target.string()));
        bool threw = false;
        try {
            writer.WriteHeader("A");
            writer.WriteFooter();
        } catch (const CXMLCriticalExcpt&) {
            threw = true;
        }
        EXPECT_FALSE(writer.Close());
        // Only a failed write throws, while the document is being written. Flush and rename happen
        // at Close, so they show only in its result.
        EXPECT_EQ(threw, step == platform::AtomicWriteStep::Write);
        // Whichever step failed, the earlier contents must still be there.
        EXPECT_EQ(tsn::test::readFile(target), "old contents");
    }

    {
        // Failing to create the file is noticed by Open itself. The block ends this fault before
        // the successful run below.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Create);
        CIPC2581XmlWriter writer;
        EXPECT_FALSE(writer.Open(std::make_unique<CIPC2581OutputFile>(), target.string()));
    }

    CIPC2581XmlWriter writer;
    ASSERT_TRUE(writer.Open(std::make_unique<CIPC2581OutputFile>(), target.string()));
    writer.WriteHeader("");
    writer.WriteFooter();
    EXPECT_TRUE(writer.Close());
    // With no fault active the old contents are gone and the new document is in place, but only
    // after Close has returned true.
    EXPECT_EQ(tsn::test::readFile(target).substr(0, 5), "<?xml");
}
