// Reading a part's reference designator against its symbol's template: the pattern it belongs to
// ("U?" for U7 placed from a "U?" symbol, "J" for a literal J3) and its number.

#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/packaging/packaging_codes.h"
#include "capture/packaging/ref_group.h"

#include <cctype>
#include <climits>

namespace capture {

namespace {

bool isDigitChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool allDigits(const std::string& text) {
    for (char c : text)
        if (!isDigitChar(c))
            return false;
    return true;
}

// The number of a recorded number text: its value when it is all digits, else 0 (a text such as
// "3X" is recorded but counts as no number).
int numberOfText(const std::string& text) { return allDigits(text) ? refGroup::leadingNumber(text) : 0; }

struct symbolTemplate {
    std::string text;   // with the digits around its '?' removed
    bool hasMark = false;
    std::string prefix; // before the '?' (the whole text without one)
    std::string suffix; // after the '?'
};

symbolTemplate readTemplate(const std::string& symref) {
    symbolTemplate t;
    t.text = symref;
    const size_t mark = t.text.find('?');
    if (mark == std::string::npos) {
        t.prefix = t.text;
        return t;
    }
    t.hasMark = true;
    size_t end = mark + 1;
    while (end < t.text.size() && isDigitChar(t.text[end]))
        ++end;
    size_t begin = mark;
    while (begin > 1 && isDigitChar(t.text[begin - 1]))
        --begin;
    t.text = t.text.substr(0, begin) + "?" + t.text.substr(end);
    const size_t at = t.text.find('?');
    t.prefix = t.text.substr(0, at);
    t.suffix = t.text.substr(at + 1);
    return t;
}

bool matchesTemplate(const std::string& p, const symbolTemplate& t, std::string& numberText) {
    size_t firstDigit = 0;
    while (firstDigit < p.size() && !isDigitChar(p[firstDigit]))
        ++firstDigit;
    size_t runEnd = firstDigit;
    while (runEnd < p.size() && isDigitChar(p[runEnd]))
        ++runEnd;
    const size_t after = p.size() - runEnd;
    if (!t.prefix.empty() && (firstDigit != t.prefix.size() || !startsWithNoCase(p, t.prefix)))
        return false;
    if (!t.suffix.empty() &&
        (after != t.suffix.size() || p.size() < t.suffix.size() ||
         !sameName(std::string_view(p).substr(p.size() - t.suffix.size()), t.suffix)))
        return false;
    if (t.prefix.size() + t.suffix.size() > p.size())
        return false;
    numberText = p.substr(t.prefix.size(), p.size() - t.prefix.size() - t.suffix.size());
    return true;
}

// A literal designator: the text without its trailing digits is the pattern, the digits the
// number. A text of digits only has no base and cannot be read.
int readLiteral(const flatPart& part, const std::string& text, designatorReading& out, std::string& numberText) {
    size_t digits = text.size();
    while (digits > 0 && isDigitChar(text[digits - 1]))
        --digits;
    if (digits == 0) {
        reportPackagingProblem(part, pkcode::noAlphaBase);
        out.pattern.clear();
        numberText.clear();
        return pkcode::improperRefdes;
    }
    out.pattern = text.substr(0, digits);
    if (digits == text.size()) {
        out.number = 0;
        numberText = "0";
        return pkcode::noNumber;
    }
    numberText = text.substr(digits);
    out.number = refGroup::leadingNumber(numberText);
    return 0;
}

} // namespace

int refGroup::leadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (!isDigitChar(c))
            break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

designatorReading refGroup::parseDesignator(int mode, flatPart& part) {
    designatorReading out;
    auto cachedPattern = packagingEntry(part, "pattern");
    auto cachedNumber = packagingEntry(part, "refnum");
    if (cachedPattern && cachedNumber) {
        if (cachedPattern->empty()) {
            out.code = pkcode::noNumber;
            return out;
        }
        out.pattern = *cachedPattern;
        out.number = numberOfText(*cachedNumber);
        out.code = *cachedNumber == "0" ? pkcode::noNumber : 0;
        return out;
    }

    const std::string p = slotValue(part, pkslot::pkgref);
    const symbolTemplate t = readTemplate(slotValue(part, pkslot::symref));
    std::string numberText;

    auto templateOnly = [&] {
        if (!t.text.empty()) {
            out.pattern = t.text;
            return 0;
        }
        reportPackagingProblem(part, pkcode::noRefTemplate);
        return pkcode::improperRefdes;
    };
    auto fromTemplate = [&] {
        if (!t.text.empty() && !t.hasMark)
            return readLiteral(part, t.text, out, numberText);
        return templateOnly();
    };
    auto fromDesignator = [&] {
        // A designator that fits the template but whose number is no number ("R1X", a name the
        // board gave) is kept as it stands, as a literal designator: renumbering would undo it.
        if (!t.text.empty() && matchesTemplate(p, t, numberText) && allDigits(numberText)) {
            out.pattern = t.text;
            out.number = numberOfText(numberText);
            return 0;
        }
        if (!p.empty())
            return readLiteral(part, p, out, numberText);
        return fromTemplate();
    };

    if (mode == 2 || (mode == 1 && p.empty()))
        out.code = templateOnly();
    else if (p.empty())
        out.code = fromTemplate();
    else
        out.code = fromDesignator();
    setPackagingEntry(part, "pattern", out.pattern);
    setPackagingEntry(part, "refnum", numberText);
    return out;
}

} // namespace capture
