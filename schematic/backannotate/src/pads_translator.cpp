// The PADS change file: a stream of words, white space between them, grouped into sections by
// starred keywords (any case). Each section reader starts by reading the word after its keyword
// and returns with the first word of the next section current.
//
//   *RENPART*  old new ...              designators renamed
//   *SWPGATES* ref.gate ref.gate ...    instances exchanged
//   *SWPPINS*  part pin.pin ... part pin.pin ...   pins swapped
//   *NET* *SIGNAL* net x pin ... [*SIGNAL* ...], *JOINNETS*, *DELPIN*, *SPLITNET*, *RENNET*,
//   *PART*, *DELPART*, *CHGPART*        reported as unsupported
//   *REMARK* ...                        the rest of the line is a comment
//   *PADS-ECO*, *END*                   skipped

#include "capture/backannotate/outside_translators.h"
#include "translator_text.h"

#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include <array>
#include <strings.h>
#include <vector>

namespace capture {
namespace {

using namespace ecotext;

constexpr size_t kLongestWord = 255;
constexpr size_t kLongestMessage = 1023;

enum padsKeyword : int {
    kwIdentifier = -1,
    kwEnd = 0,
    kwPadsEco,
    kwNet,
    kwJoinNets,
    kwDelPin,
    kwSplitNet,
    kwRenNet,
    kwPart,
    kwDelPart,
    kwRenPart,
    kwChgPart,
    kwSwpGates,
    kwSwpPins,
    kwRemark,
};

constexpr std::array<const char*, 14> kKeywords = {
    "*END*",  "*PADS-ECO*", "*NET*",     "*JOINNETS*", "*DELPIN*",   "*SPLITNET*", "*RENNET*",
    "*PART*", "*DELPART*",  "*RENPART*", "*CHGPART*",  "*SWPGATES*", "*SWPPINS*",  "*REMARK*",
};

bool isWhite(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "*SIGNAL*" opens a net within *NET* and *SPLITNET*; it is matched exactly.
bool isSignal(const std::string& word) {
    return word == "*SIGNAL*";
}

// A word as read: its text (at most kLongestWord characters), whether it was longer, and the
// line it began on.
struct padsWord {
    std::string text;
    bool cut = false;
    int line = 1;
};

class padsReader {
public:
    padsReader(schematic& target, zfile& file) : target_(target), file_(file) {}

    int run() {
        next();
        int result = 0;
        // A keyword that the end of the file cut (no line break after it) opens no section.
        while (!end_) {
            int r = 0;
            switch (code_) {
            case kwNet:
                r = netSection();
                break;
            case kwJoinNets:
                r = pairSection(ecomsg::shortNets, false);
                break;
            case kwDelPin:
                r = pairSection(ecomsg::deletePin, false);
                break;
            case kwSplitNet:
                r = splitNetSection();
                break;
            case kwRenNet:
                r = pairSection(ecomsg::renameNet, true);
                break;
            case kwPart:
                r = partSection();
                break;
            case kwDelPart:
                r = deletePartSection();
                break;
            case kwRenPart:
                r = renamePartSection();
                break;
            case kwChgPart:
                r = changePartSection();
                break;
            case kwSwpGates:
                r = swapGatesSection();
                break;
            case kwSwpPins:
                r = swapPinsSection();
                break;
            case kwRemark:
                skipComment();
                break;
            default:
                next();
                break;
            }
            if (r && !result)
                result = r;
        }
        return result;
    }

private:
    enum class got { name, keyword, end };

    // The end flag: the file has ended and no word is current.
    bool atEnd() const { return end_ && word_.text.empty(); }

    int getChar() {
        const int c = file_.getChar();
        return c < 0 || c > 255 ? -1 : c; // the end, or a read failure
    }

    // Reads the next word and classifies it. A word cut by the end of the file is still a word.
    void next() {
        word_ = padsWord{};
        code_ = kwIdentifier;
        lineEnded_ = false;
        int c = getChar();
        while (c >= 0 && isWhite(c)) {
            if (c == '\n')
                ++line_;
            c = getChar();
        }
        word_.line = line_;
        while (c >= 0 && !isWhite(c)) {
            if (word_.text.size() < kLongestWord)
                word_.text += static_cast<char>(c);
            else
                word_.cut = true;
            c = getChar();
        }
        if (c < 0)
            end_ = true;
        else if (c == '\n') {
            ++line_;
            lineEnded_ = true;
        }
        for (size_t i = 0; i < kKeywords.size() && !word_.text.empty(); ++i)
            if (strcasecmp(word_.text.c_str(), kKeywords[i]) == 0)
                code_ = static_cast<int>(i);
    }

    // The rest of the comment's line is dropped (nothing when the keyword ended its line), then
    // the next word is read.
    void skipComment() {
        if (!lineEnded_ && !end_) {
            int c = getChar();
            while (c >= 0 && c != '\n')
                c = getChar();
            if (c < 0)
                end_ = true;
            else
                ++line_;
        }
        next();
    }

    // The next word, comments skipped.
    got take() {
        next();
        while (code_ == kwRemark)
            skipComment();
        if (atEnd())
            return got::end;
        return code_ == kwIdentifier ? got::name : got::keyword;
    }

    // A keyword or the end of the file where a name is required: reported, 2002.
    int expectedName(got what) {
        std::string text = what == got::end ? "line %d: the file ends, expecting identifier"
                                            : resText(ecomsg::keywordNotName);
        return syntaxError(text);
    }
    int syntaxError(std::string format) {
        const size_t at = format.find("%d");
        if (at != std::string::npos)
            format.replace(at, 2, std::to_string(word_.line));
        reportEco(target_, ecomsg::syntaxError, format);
        return ecomsg::syntaxError;
    }

    // A name used in a change must not be one cut to the word buffer.
    bool whole(const std::vector<const padsWord*>& words, int& result) {
        for (const padsWord* w : words) {
            if (!w->cut)
                continue;
            reportEco(target_, ecomsg::syntaxError,
                      "line " + std::to_string(w->line) + ": a name longer than " +
                          std::to_string(kLongestWord) +
                          " characters, not applied: " + w->text.substr(0, 60));
            result = ecomsg::syntaxError;
            return false;
        }
        return true;
    }

    int unsupported(const std::string& text) {
        reportEco(target_, ecomsg::unsupported, text.substr(0, kLongestMessage));
        return ecomsg::unsupported;
    }

    // Pairs of names, each reported as unsupported. A keyword in place of the first ends the
    // section (an empty section is an error when `needsOne`); in place of the second it is an
    // error.
    int pairSection(int message, bool needsOne) {
        int result = 0;
        for (bool first = true;; first = false) {
            const got a = take();
            if (a != got::name)
                return first && needsOne ? expectedName(a) : result;
            const padsWord one = word_;
            if (const got b = take(); b != got::name)
                return expectedName(b);
            result = unsupported(filled(message, {&one.text, &word_.text}));
        }
    }

    int netSection() {
        next();
        if (!isSignal(word_.text)) {
            const int r = syntaxError(resText(ecomsg::signalHeader));
            next();
            return r;
        }
        int result = 0;
        for (;;) {
            if (const got g = take(); g != got::name || isSignal(word_.text))
                return expectedName(g == got::name ? got::keyword : g);
            const std::string net = word_.text;
            take(); // the net's flags: not used
            got g = take();
            for (; g == got::name && !isSignal(word_.text); g = take())
                result = unsupported(filled(ecomsg::addPin, {&word_.text, &net}));
            if (g != got::name) // a keyword or the end of the file
                return result;
        }
    }

    int splitNetSection() {
        int result = 0;
        int blocks = 0;
        got g = take();
        for (;;) {
            if (g != got::name || !isSignal(word_.text)) {
                if (blocks)
                    return result;
                return expectedName(g == got::name ? got::keyword : g);
            }
            if (++blocks > 2)
                return syntaxError(resText(ecomsg::tooManySignals));
            if (const got n = take(); n != got::name || isSignal(word_.text))
                return expectedName(n == got::name ? got::keyword : n);
            const std::string net = word_.text;
            if (blocks == 1)
                result = unsupported(filled(ecomsg::splittingNet, {&net}));
            std::vector<std::string> pins;
            for (g = take(); g == got::name && !isSignal(word_.text); g = take())
                pins.push_back(word_.text);
            std::string text = filledText("Pin list for new subnet %s:\n", {&net});
            for (auto p = pins.rbegin(); p != pins.rend(); ++p)
                text += *p + "\n";
            result = unsupported(text);
        }
    }

    int partSection() {
        int result = 0;
        for (bool first = true;; first = false) {
            got a = take();
            if (a == got::name && strcasecmp(word_.text.c_str(), "ITEMS") == 0)
                a = take();
            if (a != got::name)
                return first ? expectedName(a) : result;
            const std::string type = word_.text;
            if (const got b = take(); b != got::name)
                return expectedName(b);
            result = unsupported(filled(ecomsg::addPart, {&type, &word_.text}));
        }
    }

    int deletePartSection() {
        int result = 0;
        int reportedLine = -1;
        for (bool first = true;; first = false) {
            const got g = take();
            if (g != got::name)
                return first ? expectedName(g) : result;
            if (word_.line == reportedLine)
                continue; // the first designator of a line counts
            reportedLine = word_.line;
            result = unsupported(filled(ecomsg::deletePart, {&word_.text}));
        }
    }

    int changePartSection() {
        int result = 0;
        for (bool first = true;; first = false) {
            const got a = take();
            if (a != got::name)
                return first ? expectedName(a) : result;
            const std::string part = word_.text;
            if (const got b = take(); b != got::name)
                return expectedName(b);
            const std::string from = word_.text;
            if (const got c = take(); c != got::name)
                return expectedName(c);
            result = unsupported(filled(ecomsg::changePart, {&part, &from, &word_.text}));
        }
    }

    int renamePartSection() {
        int result = 0;
        for (;;) {
            if (take() != got::name)
                return result;
            const padsWord from = word_;
            if (const got b = take(); b != got::name)
                return expectedName(b);
            if (whole({&from, &word_}, result) && renamePart(target_, from.text, word_.text) != 0)
                result = ecomsg::annotationError;
        }
    }

    int swapGatesSection() {
        int result = 0;
        for (bool first = true;; first = false) {
            const got a = take();
            if (a != got::name)
                return first ? expectedName(a) : result;
            const padsWord one = word_;
            if (const got b = take(); b != got::name)
                return expectedName(b);
            if (!whole({&one, &word_}, result))
                continue;
            std::string reference1, gate1, reference2, gate2;
            cutAtDot(one.text, reference1, gate1);
            cutAtDot(word_.text, reference2, gate2);
            if (target_.swapRefdes(reference1, gate1, reference2, gate2, false) != 0) {
                reportEco(target_, ecomsg::annotationError,
                          filled(ecomsg::swappingGate, {&reference1, &gate1, &reference2, &gate2}));
                result = ecomsg::annotationError;
            }
        }
    }

    int swapPinsSection() {
        int result = 0;
        if (const got g = take(); g != got::name)
            return expectedName(g);
        padsWord part = word_;
        for (bool afterFirstPart = true;; afterFirstPart = false) {
            const got g = take();
            if (g != got::name)
                return afterFirstPart ? expectedName(g) : result;
            if (word_.text.find('.') == std::string::npos) {
                part = word_;
                continue;
            }
            if (!whole({&part, &word_}, result))
                continue;
            std::string pin1, pin2;
            cutAtDot(word_.text, pin1, pin2);
            if (const int r = target_.recordPinSwap(pin1, pin2, part.text, {}, false)) {
                reportEco(target_, r, {});
                reportEco(target_, ecomsg::annotationError,
                          filled(ecomsg::pinsNotSwapped, {&pin1, &pin2, &part.text}));
                result = ecomsg::syntaxError;
            }
        }
    }

    schematic& target_;
    zfile& file_;
    padsWord word_;
    int code_ = kwIdentifier;
    int line_ = 1;
    bool end_ = false;
    bool lineEnded_ = false; // the current word ended its line
};

} // namespace

int PadsEcoTranslator::translate(int* /*regenerateNetlist*/) {
    if (!changeFile_)
        return 0;
    return runAtOnce(target_, [&] { return padsReader(target_, *changeFile_).run(); });
}

} // namespace capture
