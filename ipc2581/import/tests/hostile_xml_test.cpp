// Documents made to hurt a reader: entity bombs, external entities, deep nesting, huge
// attributes, broken encodings and files cut anywhere. Each ends in a clear report through the
// error handler and a false answer, with bounded time and memory.

#include "export_run.h"
#include "import_run.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace ipc2581_import_test;

namespace {

// An input that makes its bytes as they are read: a head, `count` repeats of a piece, a tail.
class GeneratedInput : public IAPI::IIPC2581Input {
public:
    // The document is kept as its parts and not as one string. The peak of resident memory never
    // falls, so a document built whole before the measurement would raise the peak and hide what
    // the import itself uses.
    GeneratedInput(std::string head, std::string piece, std::size_t count, std::string tail)
        : head_(std::move(head)), piece_(std::move(piece)), count_(count), tail_(std::move(tail)) {}
    virtual ~GeneratedInput() = default;

    // Ignores the name and the flag and goes back to byte 0, so "generated.xml" need not exist on
    // disk.
    bool Open(const std::string&, bool) override {
        open_ = true;
        at_ = 0;
        return true;
    }
    bool IsOpen() override { return open_; }
    void Close() override { open_ = false; }
    // Hands out up to `size` bytes and returns how many. The end flag is set together with the
    // last byte, not on the read after it: 8 bytes read by fours give 4, then 4 with the flag set.
    // An empty document gives 0 and the flag at once.
    int Read(char* buffer, int size) override {
        int n = 0;
        while (n < size && at_ < length()) {
            buffer[n++] = byteAt(at_++);
        }
        eof_ = at_ >= length();
        return n;
    }
    bool IsEOF() override { return eof_; }
    // Returns the position before the move, not the new one. Origin 1 counts from the current
    // place, 2 from the end, anything else from the start: in 100 bytes, offset -10 from origin 2
    // lands on byte 90. A place past the end is kept as it is, and the next Read returns 0 and
    // sets the end flag.
    int64_t Seek(int64_t offset, int origin) override {
        const int64_t before = static_cast<int64_t>(at_);
        at_ = static_cast<std::size_t>(origin == 1   ? before + offset
                                       : origin == 2 ? length() + offset
                                                     : offset);
        eof_ = false;
        return before;
    }
    int64_t Tell() override { return static_cast<int64_t>(at_); }
    int64_t GetLength() override { return static_cast<int64_t>(length()); }

private:
    std::size_t length() const { return head_.size() + piece_.size() * count_ + tail_.size(); }
    // Finds a byte by arithmetic, for `i` below length(). With a head of 3 bytes and the piece
    // "<x>", index 7 becomes 4 after the head, and 4 % 3 = 1 gives 'x'. An empty piece makes the
    // product 0, so the division by its size is not reached; runText relies on that.
    char byteAt(std::size_t i) const {
        if (i < head_.size())
            return head_[i];
        i -= head_.size();
        if (i < piece_.size() * count_)
            return piece_[i % piece_.size()];
        return tail_[i - piece_.size() * count_];
    }

    std::string head_, piece_;
    std::size_t count_;
    std::string tail_;
    std::size_t at_ = 0;
    bool open_ = false;
    bool eof_ = false;
};

// The highest resident size the process has had so far, which Linux gives in KiB. It is a
// high-water mark: a test that runs after a hungrier one may see no growth at all.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What one import left behind. The flow and the handler collect, so each import needs a HostileRun
// of its own, or the counts of errors and calls would mix.
struct HostileRun {
    ImportResult result;
    RecordingFlow flow;
    RecordingHandler handler;
    double seconds = 0;
    // How far the import pushed the process's peak above its earlier peak, not how much it
    // allocated.
    long peakGrowthMiB = 0;

    std::vector<std::string> xmlErrors() const { return reportsIn(handler, "XML parser errors"); }
};

// Imports from `input` under a made-up file name. The peak and the clock are read right around the
// call, so building the input is not counted.
void runInput(HostileRun& run, IAPI::IIPC2581Input& input) {
    const long before = peakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    run.result = importFile(run.flow, &run.handler, "generated.xml", IAPI::ImportMode::Import, &input);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Whole MiB, rounded down: a growth of 1535 KiB counts as 1.
    run.peakGrowthMiB = (peakResidentKiB() - before) / 1024;
}

// The text becomes the head, with no repeats and no tail, so the bytes handed out are exactly
// `text`.
void runText(HostileRun& run, const std::string& text) {
    GeneratedInput input(text, "", 0, "");
    runInput(run, input);
}

// A search for a part of the text. An empty list answers false, so an import that reported nothing
// fails the check too.
bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos)
            return true;
    return false;
}

// Each entity repeats the one before about twenty times, so over the six steps from b to g a
// single &g; stands for about 64 million copies of a. It is used once in an attribute and once in
// element text, so neither way of expanding goes untried.
const char* const kBillionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE IPC-2581 [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
 <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
 <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]>
<IPC-2581 revision="A"><Content roleRef="&g;"><StepRef>&g;</StepRef></Content></IPC-2581>)";

} // namespace

TEST(HostileXmlTest, ABillionLaughsFileIsRefusedQuicklyInLittleMemory) {
    HostileRun run;
    runText(run, kBillionLaughs);
    EXPECT_FALSE(run.result.answer);
    EXPECT_FALSE(run.result.threw);
    // The report has to name the DOCTYPE, which shows that the file was refused at the declaration
    // and not after an expansion ran into some limit.
    EXPECT_TRUE(anyContains(run.xmlErrors(), "DOCTYPE"))
        << testing::PrintToString(run.handler.descriptions());
    EXPECT_FALSE(run.flow.called("BeginImport"));
    EXPECT_LT(run.seconds, 2.0);
    EXPECT_LT(run.peakGrowthMiB, 100);
}

// Three ways to point outside the document: a general entity used in element text, an external
// DTD, and a parameter entity used inside the DTD.
TEST(HostileXmlTest, ExternalEntitiesAndDtdsAreNeverFetched) {
    tsn::test::TempDir dir;
    // The file really exists. A fetch would therefore succeed, and the refusal cannot come from a
    // missing file.
    tsn::test::writeFile(dir / "secret.txt", "SECRET");
    const std::string secret = (dir / "secret.txt").string();
    for (const std::string& text :
         {"<!DOCTYPE IPC-2581 [<!ENTITY x SYSTEM \"file://" + secret +
              "\">]><IPC-2581><Content roleRef=\"r\">"
              "<StepRef>&x;</StepRef></Content></IPC-2581>",
          "<!DOCTYPE IPC-2581 SYSTEM \"file://" + secret + "\"><IPC-2581/>",
          "<!DOCTYPE IPC-2581 [<!ENTITY % p SYSTEM \"file://" + secret + "\"> %p;]><IPC-2581/>"}) {
        HostileRun run;
        runText(run, text);
        EXPECT_FALSE(run.result.answer) << text;
        EXPECT_TRUE(anyContains(run.xmlErrors(), "DOCTYPE")) << text;
        EXPECT_TRUE(run.flow.contentInfos.empty());
        EXPECT_FALSE(run.flow.called("BeginImport"));
    }
}

// The elements are opened in three places, inside Content, directly under the root and inside Bom,
// so that the limit is shown to hold wherever the nesting starts.
TEST(HostileXmlTest, HundredThousandNestedElementsEndInAnError) {
    for (const char* head : {"<IPC-2581 revision=\"A\"><Content roleRef=\"r\">", "<IPC-2581 revision=\"A\">",
                             "<IPC-2581 revision=\"A\"><Bom name=\"b\">"}) {
        GeneratedInput input(head, "<x>", 100000, "");
        HostileRun run;
        runInput(run, input);
        EXPECT_FALSE(run.result.answer) << head;
        EXPECT_FALSE(run.result.threw);
        // The elements are never closed, so the input would end in an error even without a depth
        // limit. Only the text of the report tells the two apart.
        EXPECT_TRUE(anyContains(run.xmlErrors(), "nested more than 1000 levels deep"))
            << testing::PrintToString(run.handler.descriptions());
    }
}

TEST(HostileXmlTest, AHundredMegabyteAttributeIsRefusedWithinTheBudget) {
    // One attribute value of 100 times 1 MiB, made from a single piece of 1 MiB. A reader that
    // gathered the whole value would reach the bound of 100 MiB checked below.
    GeneratedInput input("<IPC-2581 revision=\"A\"><Content roleRef=\"", std::string(1 << 20, 'a'), 100,
                         "\"><StepRef name=\"s\"/></Content></IPC-2581>");
    HostileRun run;
    runInput(run, input);
    EXPECT_FALSE(run.result.answer);
    EXPECT_TRUE(anyContains(run.xmlErrors(), "too large to be read"))
        << testing::PrintToString(run.xmlErrors());
    EXPECT_TRUE(run.flow.contentInfos.empty());
    EXPECT_LT(run.peakGrowthMiB, 100);
}

TEST(HostileXmlTest, InvalidUtf8IsAnXmlErrorAndNothingOfTheElementArrives) {
    HostileRun run;
    // The byte C3 opens a sequence of two bytes and needs a second one from 80 to BF; 28 is a
    // plain '(' and breaks it.
    runText(run, "<IPC-2581 revision=\"A\"><LogisticHeader><Role id=\"\xC3\x28\" roleFunction=\"OWNER\"/>"
                 "</LogisticHeader></IPC-2581>");
    EXPECT_FALSE(run.result.answer);
    EXPECT_EQ(run.xmlErrors().size(), 1u);
    EXPECT_FALSE(run.flow.called("EndLogisticHeader"));
    EXPECT_FALSE(run.flow.called("EndImport"));
}

// The writer's test board as a document.
std::string testBoardDocument() {
    // The directory lives until the return, and the text has been read by then, so the caller gets
    // a string that depends on no file.
    tsn::test::TempDir dir;
    ipc2581_test::TestBoard board;
    ipc2581_test::RecordingHandler writerHandler;
    ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    return tsn::test::readFile(dir / "board.xml");
}

TEST(HostileXmlTest, AFileCutAnywhereAnswersFalseWithAnXmlError) {
    const std::string whole = testBoardDocument();
    // Guards the loop below: in an empty text rfind finds nothing, the end wraps to 0 and no cut
    // would be tried.
    ASSERT_GT(whole.size(), 1000u);
    // The last '>' is the end of the document; every shorter piece is cut.
    const std::size_t end = whole.rfind('>') + 1;
    // Starts at 0, so the empty document is among the cuts and must also give exactly one XML
    // error.
    for (std::size_t length = 0; length < end; length += 7) {
        HostileRun run;
        runText(run, whole.substr(0, length));
        EXPECT_FALSE(run.result.answer) << "cut at " << length;
        EXPECT_FALSE(run.result.threw) << "cut at " << length;
        EXPECT_EQ(run.xmlErrors().size(), 1u) << "cut at " << length;
        EXPECT_FALSE(run.flow.called("EndImport")) << "cut at " << length;
    }
    // The counterpart: the uncut document is accepted, so the failures above come from the
    // cutting.
    HostileRun whole_run;
    runText(whole_run, whole);
    EXPECT_TRUE(whole_run.result.answer);
}

TEST(HostileXmlTest, AnEncipheredFileCutAnywhereFailsToDecrypt) {
    tsn::test::TempDir dir;
    ipc2581_test::TestBoard board({.usePassword = true, .password = "secret"});
    ipc2581_test::RecordingHandler writerHandler;
    ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    const std::string whole = tsn::test::readFile(dir / "board.xml");
    // The last length drops a single byte, so even the smallest loss at the end has to be noticed.
    for (std::size_t length : {whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
        tsn::test::writeFile(dir / "cut.xml", whole.substr(0, length));
        RecordingFlow flow;
        RecordingHandler handler;
        const ImportResult result = importFile(flow, &handler, dir / "cut.xml");
        EXPECT_FALSE(result.answer) << length;
        EXPECT_FALSE(flow.called("EndImport")) << length;
        EXPECT_TRUE(handler.received("The file decrypting is failed"))
            << testing::PrintToString(handler.descriptions());
    }
}

// A coordinate that is not finite or that no double holds stops the reading with the element and
// its line: nothing of it reaches the client as NaN, infinity or 0, and the import answers false.
// A number too small to hold reads as 0.
TEST(HostileXmlTest, NonFiniteAndHugeNumbersAreRefusedWithTheirElementAndLine) {
    const std::string whole = testBoardDocument();
    // `at` is the space before the first x attribute, so the value starts 4 characters later,
    // after the space, the x, the equals sign and the quote.
    const std::size_t at = whole.find(" x=\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t open = whole.rfind('<', at);
    const std::string element = whole.substr(open + 1, whole.find_first_of(" />", open) - open - 1);
    const std::string line = std::to_string(1 + std::count(whole.begin(), whole.begin() + long(at), '\n'));
    const std::size_t value = at + 4, end = whole.find('"', value);
    // Spellings a number parser may take for NaN or infinity, and two numbers beyond the largest
    // double, which is about 1.8e308.
    for (const char* number : {"NaN", "nan", "INF", "-INF", "infinity", "1e400", "-2.5E+999"}) {
        HostileRun run;
        runText(run, whole.substr(0, value) + number + whole.substr(end));
        EXPECT_FALSE(run.result.answer) << number;
        EXPECT_FALSE(run.result.threw) << number;
        EXPECT_TRUE(anyContains(run.xmlErrors(), "The number '" + std::string(number) + "' of " + element +
                                                     " is not finite or out of range (line " + line + ")"))
            << number << ": " << testing::PrintToString(run.xmlErrors());
        EXPECT_FALSE(run.flow.called("EndImport")) << number;
    }
    // 1e-400 lies below the smallest positive double, about 4.9e-324, and still does not stop the
    // import.
    HostileRun tiny;
    runText(tiny, whole.substr(0, value) + "1e-400" + whole.substr(end));
    EXPECT_TRUE(tiny.result.answer) << testing::PrintToString(tiny.xmlErrors());
}

// Files of another writer, damaged: each decimal value in turn made NaN stops the reading with an
// error naming it, and the file cut anywhere answers false with one XML error; no report is lost
// and nothing crashes.
TEST(HostileXmlTest, AnotherWritersFilesDamagedAnywhereEndInAClearError) {
    for (const char* name : {"foreign_board.xml", "foreign_two_sided.xml", "board_elements.xml"}) {
        SCOPED_TRACE(name);
        const std::string whole = tsn::test::readFile(tsn::test::sourceDir() / "fixtures" / name);
        // Texts that look like numbers: revisions and the values of specs and text attributes.
        const auto isText = [&](std::size_t at) {
            // `at` is the equals sign, so the attribute's name runs from the last space up to it.
            // In <Spec name="a" value="1.5"> the second hit gives "value" and "Spec", and the
            // value is left alone.
            const std::size_t nameStart = whole.rfind(' ', at) + 1;
            const std::string attribute = whole.substr(nameStart, at - nameStart);
            const std::size_t open = whole.rfind('<', at);
            const std::string element = whole.substr(open + 1, whole.find(' ', open) - open - 1);
            return attribute == "revision" ||
                   (attribute == "value" && (element == "Spec" || element == "TextAttribute"));
        };
        std::size_t values = 0;
        // The search starts after the XML declaration, so its version="1.0" is not taken for a
        // coordinate.
        for (std::size_t at = whole.find("=\"", whole.find("?>")); at != std::string::npos;
             at = whole.find("=\"", at + 1)) {
            const std::size_t value = at + 2, end = whole.find('"', value);
            const std::string text = whole.substr(value, end - value);
            // Only texts of digits, minus signs and at least one point are damaged: "0.25" is,
            // "12" and "MM" are not.
            if (text.find('.') == std::string::npos ||
                text.find_first_not_of("-0123456789.") != std::string::npos || isText(at))
                continue;
            ++values;
            HostileRun run;
            runText(run, whole.substr(0, value) + "NaN" + whole.substr(end));
            EXPECT_FALSE(run.result.answer) << "value " << text << " at " << value;
            EXPECT_FALSE(run.result.threw) << "value " << text << " at " << value;
            EXPECT_TRUE(anyContains(run.xmlErrors(), "The number 'NaN' of "))
                << "value " << text << " at " << value << ": " << testing::PrintToString(run.xmlErrors());
        }
        // Keeps the loop honest: a fixture in which hardly any value was found would otherwise
        // pass without testing much.
        EXPECT_GE(values, 10u);
        const std::size_t end = whole.rfind('>') + 1;
        // A wider step than the 7 used for the test board; each cut costs a full import.
        for (std::size_t length = 0; length < end; length += 61) {
            HostileRun run;
            runText(run, whole.substr(0, length));
            EXPECT_FALSE(run.result.answer) << "cut at " << length;
            EXPECT_FALSE(run.result.threw) << "cut at " << length;
            EXPECT_EQ(run.xmlErrors().size(), 1u) << "cut at " << length;
        }
    }
}
