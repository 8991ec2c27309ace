// The HTML view of the Messages pane: the page newest first, coloured by severity, a link for
// each message that names a place; texts from designs escaped, which Python's own HTML parser
// confirms by reading the texts back exactly.
#include "capture/panes/message_html.h"
#include "capture/shell/msg_view.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <random>

namespace capture {
namespace {

// Fills in the record fields these tests do not vary. With the default empty command the message
// names no place, so its anchor gets no link.
shell::msgRecord recordOf(const std::string& text, shell::severity level, const std::string& command = {}) {
    return shell::msgRecord(text, level, 1, command.c_str(), "d.sch", "NimbCapture", 1);
}

TEST(MessageHtml, EscapesEveryTextAndKeepsUtf8) {
    // The rows cover markup characters, whole UTF-8 letters, broken UTF-8 and control characters.
    // A stray \xff and a cut-off \xC3 each become the replacement character EF BF BD; bell,
    // carriage return and line feed are dropped, while a tab stays. In these literals a hex escape
    // takes in every hex digit that follows, so the space after \xff is needed.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"U<1>&R2", "U&lt;1&gt;&amp;R2"},
        {"\"quoted\" 'x'", "&quot;quoted&quot; &#39;x&#39;"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"Ω µF", "Ω µF"},
        {"bad\xff byte", "bad\xEF\xBF\xBD byte"},
        {"cut\xC3", "cut\xEF\xBF\xBD"},
        {"bell\a\r\nend\ttab", "bellend\ttab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeHtml(c.in), c.out) << c.in;
}

// The number passed in is the message's row and goes into the link, so row 4 becomes msg:4. Error
// and fatal share one colour, and a record without a place keeps its anchor but has no href.
TEST(MessageHtml, FragmentsFollowSeverityAndPlace) {
    EXPECT_EQ(
        messageFragment(recordOf("bad <net>", shell::severity::error, "GOTO \"a.sch\" X=1 Y=2 PAGE=1 "), 4),
        "<A href=\"msg:4\"><font color=#c80000>bad &lt;net&gt;</font></A><br>");
    EXPECT_EQ(messageFragment(recordOf("careful", shell::severity::warning), 0),
              "<A><font color=#000000>careful</font></A><br>");
    EXPECT_EQ(messageFragment(recordOf("", shell::severity::info), 0), "<A></A><br>")
        << "an empty text: an empty anchor";
    shell::msgRecord detailed = recordOf("x", shell::severity::fatal);
    // The detail is appended in brackets after the text and must be escaped as well, so R&D comes
    // out as R&amp;D.
    detailed.appendDetail("R&D");
    EXPECT_EQ(messageFragment(detailed, 0), "<A><font color=#c80000>x (R&amp;D)</font></A><br>");
}

TEST(MessageHtml, LinksAndPlacesAreReadStrictly) {
    EXPECT_EQ(messageLinkRow("msg:0"), 0);
    EXPECT_EQ(messageLinkRow("msg:12"), 12);
    // -1 means no row. The number must be all digits up to the end and fit the result: 1x has a
    // tail, and 99999999999 is too large for a 32-bit int. The prefix is matched by case.
    for (const char* bad : {"msg:", "msg:-1", "msg:1x", "http://x", "msg:99999999999", "MSG:1"})
        EXPECT_EQ(messageLinkRow(bad), -1) << bad;
    // The quotes let the path hold a space, a coordinate may be negative, and the IN part at the
    // end does not stop the place from being read.
    const auto place = messagePlaceOf("GOTO \"/d/x y.sch\" X=120 Y=-40 PAGE=2 IN \"child.sch\"");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->design, "/d/x y.sch");
    EXPECT_EQ(place->x, 120);
    EXPECT_EQ(place->y, -40);
    EXPECT_EQ(place->page, 2);
    // Each text breaks one thing: nothing at all, no PAGE, an unclosed quote, another verb, and an
    // X that is not a number.
    for (const char* bad : {"", "GOTO \"a.sch\" X=1 Y=2", "GOTO \"a.sch X=1 Y=2 PAGE=1",
                            "FIND \"a\" X=1 Y=1 PAGE=1", "GOTO \"a\" X=q Y=2 PAGE=1"})
        EXPECT_FALSE(messagePlaceOf(bad)) << bad;
}

TEST(MessageHtml, APageReadByAnOutsideParserShowsTheTextsNewestFirst) {
    TSN_REQUIRE_PYTHON("html.parser");
    shell::msgGrid grid;
    // Rows are stored oldest first and the page turns them round, but links keep the stored row
    // number: the third record comes out first and still links to msg:2.
    grid.rows = {
        recordOf("first: part <U1> & \"R2\"", shell::severity::error, "GOTO \"d.sch\" X=10 Y=20 PAGE=1 "),
        recordOf("second </font></A><b>bold?", shell::severity::warning),
        recordOf("third", shell::severity::info, "GOTO \"d.sch\" X=5 Y=5 PAGE=2 ")};
    const std::string page = messagesHtml(grid);
    // HTMLParser reports tag names in lower case, so the page's A elements arrive as a, and
    // convert_charrefs turns entities back into characters. Text is gathered only between an
    // anchor's start and end.
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys\nfrom html.parser import HTMLParser\n"
                            "class P(HTMLParser):\n"
                            "  def __init__(s):\n    super().__init__(convert_charrefs=True); s.texts=[]; "
                            "s.links=[]; s.tags=set(); s.cur=None\n"
                            "  def handle_starttag(s,t,a):\n    s.tags.add(t)\n    if t=='a': s.cur=''; "
                            "s.links.append(dict(a).get('href'))\n"
                            "  def handle_endtag(s,t):\n    if t=='a': s.texts.append(s.cur); s.cur=None\n"
                            "  def handle_data(s,d):\n    if s.cur is not None: s.cur+=d\n"
                            "p=P(); p.feed(sys.stdin.read()); p.close()\n"
                            "print('|'.join(p.texts)); print('|'.join(str(l) for l in p.links)); "
                            "print(','.join(sorted(p.tags)))\n"},
                           page);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The second text carries its own closing tags and a b tag. Unescaped, it would end its anchor
    // early and add b to the list of tags in the last line.
    EXPECT_EQ(r.output, "third|second </font></A><b>bold?|first: part <U1> & \"R2\"\n"
                        "msg:2|None|msg:0\n"
                        "a,body,br,font,html\n")
        << page;
}

TEST(MessageHtml, RandomTextsComeBackWholeThroughAnOutsideParser) {
    TSN_REQUIRE_PYTHON("html.parser");
    // Texts of markup characters, entities, quotes and non-ASCII letters, as part names and
    // file names can hold them.
    const std::vector<std::string> pieces = {"<", ">", "&", "\"", "'", "&amp;", "&lt;", "</A>", "<br>", "a",
                                             "Z", "7", " ", "Ω",  "µ", "中",    "-",    "/",    "=",    "#"};
    // A fixed seed, with % in place of a library distribution, gives the same texts on every run
    // and platform, so a failure can be repeated.
    std::mt19937 random(20261216);
    shell::msgGrid grid;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12) + 1;
        // Joined pieces can form new markup: "&", "#" and "7" in a row read like the start of a
        // character reference. Each text has 1 to 12 pieces, so none is empty.
        for (int k = 0; k < length; ++k)
            text += pieces[random() % pieces.size()];
        grid.rows.push_back(recordOf(text, static_cast<shell::severity>(random() % 4),
                                     random() % 2 ? "GOTO \"d.sch\" X=1 Y=1 PAGE=1 " : ""));
    }
    // The test compares before it decrements, so the body sees the last index down to 0 and the
    // unsigned counter is never used after wrapping.
    for (size_t i = grid.rows.size(); i-- > 0;)
        expected += grid.rows[i].message + "\n";
    // Reads and writes raw bytes as UTF-8, because Python's text streams may use the system's
    // encoding and spoil the non-ASCII letters.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\nfrom html.parser import HTMLParser\n"
         "class P(HTMLParser):\n"
         "  def __init__(s):\n    super().__init__(convert_charrefs=True); s.cur=None; s.out=[]\n"
         "  def handle_starttag(s,t,a):\n    if t=='a': s.cur=''\n"
         "  def handle_endtag(s,t):\n    if t=='a': s.out.append(s.cur); s.cur=None\n"
         "  def handle_data(s,d):\n    if s.cur is not None: s.cur+=d\n"
         "p=P(); p.feed(sys.stdin.buffer.read().decode('utf-8')); p.close()\n"
         "sys.stdout.buffer.write(''.join(t+'\\n' for t in p.out).encode('utf-8'))\n"},
        messagesHtml(grid));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, expected);
}

} // namespace
} // namespace capture
