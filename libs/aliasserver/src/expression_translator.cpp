#include "expression_translator.h"

#include "aliasserver/result_codes.h"
#include "platform/text.h"

#include <new>
#include <optional>
#include <string_view>

namespace aliasserver {

namespace {

std::string_view skipLeadingBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

std::string_view dropTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool hasColon(std::string_view text) {
    return text.find(':') != std::string_view::npos;
}

// Length of a quantity suffix of the function name: M, P, G, R or I (magnitude, phase, group
// delay, real and imaginary part) or DB.
size_t suffixLength(std::string_view function) {
    if (function.size() < 2)
        return 0;
    const char last = platform::asciiLower(function.back());
    if (last == 'm' || last == 'p' || last == 'g' || last == 'r' || last == 'i')
        return 1;
    if (last == 'b' && function.size() >= 3 && platform::asciiLower(function[function.size() - 2]) == 'd')
        return 2;
    return 0;
}

// Looks names up through the interface and hands each result back to it.
class Lookup {
public:
    explicit Lookup(IAlias& alias) : alias_(alias) {}

    // The first alias of the name in the table; nothing when it has none.
    std::optional<std::string> first(std::string_view name, int32_t table) {
        return take(alias_.translate(std::string(name), table, &result_));
    }
    std::optional<std::string> nodeNumberText(std::string_view name) {
        return take(alias_.nodeNumberText(std::string(name), &result_));
    }

private:
    std::optional<std::string> take(int32_t rc) {
        if (rc == kOutOfMemory)
            throw std::bad_alloc();
        std::optional<std::string> value;
        if (result_ != nullptr)
            value = *result_;
        alias_.freeString(&result_);
        return value;
    }

    IAlias& alias_;
    std::string* result_ = nullptr;
};

bool isEmpty(const std::optional<std::string>& name) {
    return !name || name->empty();
}

} // namespace

int32_t translateOutputExpression(IAlias& alias, const std::string& expression, std::string& out) {
    const std::string_view text = skipLeadingBlanks(expression);
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    // A ")" that stands before the first "(" encloses no arguments.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return kInvalidArgument;

    const std::string_view function = text.substr(0, open);
    const std::string_view arguments =
        dropTrailingBlanks(skipLeadingBlanks(text.substr(open + 1, close - open - 1)));
    const size_t comma = arguments.find(',');
    const std::string_view first = dropTrailingBlanks(arguments.substr(0, comma));
    std::optional<std::string_view> second;
    if (comma != std::string_view::npos)
        second = skipLeadingBlanks(arguments.substr(comma + 1));
    const bool deviceForm = function.size() - suffixLength(function) > 1;
    const std::string f(function);

    Lookup lookup(alias);
    const char kind = function.empty() ? '\0' : function.front();
    if (kind != 'V' && kind != 'v' && kind != 'N' && kind != 'n') {
        // A current, power or other device quantity: the device alias, after the pin's
        // number when a pin is named.
        std::optional<std::string> number;
        std::string_view part = first;
        if (hasColon(first)) {
            number = lookup.nodeNumberText(first);
            part = first.substr(0, first.find(':'));
        }
        const std::optional<std::string> device = lookup.first(part, kPartTable);
        if (isEmpty(device))
            return kCannotTranslate;
        out = f + number.value_or("") + "(" + *device + ")";
        return kNoError;
    }

    bool bareForm = false;
    std::optional<std::string> r1;
    if (deviceForm) {
        r1 = lookup.first(first, kPartTable);
    } else if (hasColon(first)) {
        r1 = lookup.first(first, kPinTable);
    } else {
        r1 = lookup.first(first, kNodeTable);
        if (isEmpty(r1) && !second) {
            r1 = lookup.first(first, kPartTable);
            bareForm = !isEmpty(r1);
        }
        if (isEmpty(r1))
            r1 = std::string(first);
    }
    std::optional<std::string> r2;
    if (second && !deviceForm) {
        if (hasColon(*second)) {
            r2 = lookup.first(*second, kPinTable);
        } else {
            r2 = lookup.first(*second, kNodeTable);
            if (isEmpty(r2))
                r2 = std::string(*second);
        }
    }
    if (isEmpty(r1))
        return kCannotTranslate;
    if (deviceForm || bareForm)
        out = f + "(" + *r1 + ")";
    else if (!second)
        out = f + "([" + *r1 + "])";
    else if (!r2)
        return kCannotTranslate;
    else
        out = f + "([" + *r1 + "],[" + *r2 + "])";
    return kNoError;
}

} // namespace aliasserver
