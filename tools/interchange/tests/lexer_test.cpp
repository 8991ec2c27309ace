/*
 * Feeds short texts to the lexer and checks the tokens, flag values and messages that come back. A
 * helper owns the keyword table, the message sink, the input stream and the lexer, which share one
 * life in each test. Tokens are pulled one at a time with LexNext and looked at through lex(); the
 * end of the input arrives as a LexFatalError. Milder mistakes only leave a message in the sink,
 * and reading goes on.
 */
#include "interchange/lexer.h"

#include "../src/keywords.h"

#include "sink_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using namespace interchange;

// The order of the members matters: they are destroyed from last to first, so the lexer goes
// before the stream it reads, and the stream before the text it is opened on.
struct Tokens {
    std::string text;
    KeywordTable keywords;
    MessageSink sink;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::unique_ptr<Lexer> lexer;
    explicit Tokens(std::string input) : text(std::move(input)) {
        std::string duplicate;
        EXPECT_TRUE(keywords.init(duplicate)) << duplicate;
        // fmemopen may refuse a buffer of size 0, so an empty input is given as an empty temporary
        // file.
        file.reset(text.empty() ? std::tmpfile() : fmemopen(text.data(), text.size(), "rb"));
        lexer = std::make_unique<Lexer>(keywords, sink);
        lexer->open(file.get());
    }
    // "kind:text:value" of each token until the input ends.
    std::vector<std::string> all() {
        // The loop has no other way out than the exception, so an error about the end of the input
        // is normal after this call.
        std::vector<std::string> out;
        try {
            for (;;) {
                lexer->LexNext();
                const Lex& x = lexer->lex();
                out.push_back(std::to_string(x.kind) + ":" + x.string + ":" + std::to_string(x.value));
            }
        } catch (const LexFatalError&) {
        }
        return out;
    }
    std::string errors() const { return interchange_test::errorText(sink); }
};

TEST(InterchangeLexer, TokensOfTheFormat) {
    struct Case {
        const char* input;
        std::vector<std::string> tokens;
    };
    // An opening bracket gives no token of its own but changes the kind of the one after it: in
    // (100 200) the first number is kind 4 and the second kind 2. Unquoted words are raised to
    // capitals, while quoted ones keep their case, so "Other" and other find different codes. The
    // blank at the end lets the last token finish before the input does.
    const Case cases[] = {
        {"(l 4) ", {"0:L:8", "2:4:4", "5:):0"}},
        {"12.5 -3 1-2 ", {"3:12.5:12", "2:-3:-3", "2:1-2:1"}},
        {"(100 200) ", {"4:100:100", "2:200:200", "5:):0"}},
        {"(VERSION ! a comment\n 7001) ", {"0:VERSION:4", "2:7001:7001", "5:):0"}},
        {"\"a!b\" \"say \"\"hi\"\"\" ", {"1:a!b:0", "1:say \"hi\":0"}},
        {"(***** 5) ", {"6:*****:0", "2:5:5", "5:):0"}},
        {"(\"Other\") (other) ", {"0:Other:217", "5:):0", "0:OTHER:218", "5:):0"}},
        {"() ", {"4::0", "5:):0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Tokens t(c.input);
        EXPECT_EQ(t.all(), c.tokens);
    }
}

TEST(InterchangeLexer, KeywordHashAndTable) {
    EXPECT_EQ(LexHash("MIN"), LexHash("MIN"));
    KeywordTable table;
    std::string duplicate;
    ASSERT_TRUE(table.init(duplicate));
    // A keyword that is hidden by another or entered twice would return a code other than its own.
    for (const Keyword& k : staticKeywords())
        EXPECT_EQ(table.find(k.text), k.code) << k.text;
    EXPECT_EQ(staticKeywords().size(), 300u);
    EXPECT_EQ(table.find("NOPE"), -1);
    // The hash over signed 16 bits: check one value by hand. "AB": 65*310 = 20150; 20150*9+66 =
    // 181416 -> as int16: 181416 - 3*65536 = -15192; |-15192| mod 1031 = 758.
    EXPECT_EQ(LexHash("AB"), 758);
}

TEST(InterchangeLexer, UnknownWordsAreReportedOnceAndLearnt) {
    Tokens t("(FOO 1) (FOO 2) ");
    // The tokens are not needed; the call only drives the lexer through both lists.
    t.all();
    const std::string errors = t.errors();
    // The first and last match are equal for one message but also for none, which the next check
    // rules out.
    EXPECT_EQ(errors.find("Unknown keyword"), errors.rfind("Unknown keyword")) << errors;
    EXPECT_NE(errors.find("Unknown keyword"), std::string::npos);
    // The learnt word now has the error code, unlike a word never seen, for which find gives -1.
    EXPECT_EQ(t.keywords.find("FOO"), KeyError);
}

TEST(InterchangeLexer, FlagsAndRanges) {
    Tokens t("(LOCKED) (X YES) (X 0) (X MAYBE) ");
    t.lexer->LexNext();
    // This reads the closing bracket, so LexBool finds no value there.
    t.lexer->LexNext();
    EXPECT_TRUE(t.lexer->LexBool()) << "a flag without value is true";
    t.lexer->LexNext();
    t.lexer->LexNext();
    EXPECT_TRUE(t.lexer->LexBool());
    // LexSkip passes the end of the list and leaves the X of the next one as the current token.
    // One LexNext then reaches the value, where two were needed before.
    t.lexer->LexSkip();
    t.lexer->LexNext();
    EXPECT_FALSE(t.lexer->LexBool());
    t.lexer->LexSkip();
    t.lexer->LexNext();
    // A word that is no flag value counts as true and is reported.
    EXPECT_TRUE(t.lexer->LexBool());
    EXPECT_NE(t.errors().find("A flag value"), std::string::npos);
}

TEST(InterchangeLexer, BadInputIsAMessageWithLineNeverAnEnd) {
    struct Case {
        const char* id;
        std::string input;
        bool fatal;
        const char* message;
    };
    // Ten brackets are one more than the nine levels allowed.
    const std::string deep = std::string(10, '(') + "1" + std::string(10, ')') + " ";
    const Case cases[] = {
        {"truncated", "(MIN (VERSION 7001)\n(L 2", true, "The file ends inside an open list"},
        {"empty", "", true, "The file ends before its data"},
        {"deep nesting", deep, true, "Lists are nested more than 9 deep"},
        {"huge integer", "(L 99999999999999999999) ", false, "The value must lie between"},
        {"huge real", "(L 9" + std::string(60, '0') + ".5) ", false, "The value must lie between"},
        {"unterminated quote", "(N \"abc\n def) ", false, "A quoted text is not closed on its line"},
        {"overlong name", "(N " + std::string(300, 'A') + ") ", false, "A name is too long"},
        {"stray character", "(N #) ", false, "Unexpected character"},
        {"byte above 127", "(N \xe9) ", false, "A character outside ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Tokens t(c.input);
        // Records whether reading was given up, since the mild cases must reach the outermost
        // closing bracket without an exception.
        bool fatal = false;
        try {
            // Up to the close of the outermost list: the rest of the file is not read.
            do
                t.lexer->LexNext();
            while (!(t.lexer->lex().kind == LEX_CLOSE && t.lexer->lex().depth == 0));
        } catch (const LexFatalError&) {
            fatal = true;
        }
        EXPECT_EQ(fatal, c.fatal);
        const std::string errors = t.errors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("line "), std::string::npos) << errors;
        if (fatal) {
            EXPECT_NE(errors.find("Unable to continue reading file"), std::string::npos);
        }
        // The limit must hold for the last token even after an error, as with the name of 300
        // letters.
        for (const std::string& token : {t.lexer->lex().string})
            EXPECT_LE(token.size(), Lex::TextLimit);
    }
}

} // namespace
