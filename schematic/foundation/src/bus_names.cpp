#include "capture/bus_names.h"

#include "capture/error_reporter.h"

#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace capture {

namespace {

constexpr int multiplySpecified = 1203;
constexpr int nameTooLong = 1205;
constexpr size_t maxBusName = 1023;

struct busItem {
    long long first = 0;
    long long last = 0;
    bool range = false;
    std::string digits; // a single index as written
    long long size() const { return (last > first ? last - first : first - last) + 1; }
    bool holds(long long index) const {
        return first <= last ? (index >= first && index <= last) : (index <= first && index >= last);
    }
    long long offsetOf(long long index) const { return first <= last ? index - first : first - index; }
    long long at(long long offset) const { return first <= last ? first + offset : first - offset; }
};

struct busPart {
    std::string text; // the whole part as written
    std::string base; // the text before "["
    bool bracketed = false;
    std::vector<busItem> items;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool readNumber(const std::string& s, size_t& i, long long& value, std::string* digits) {
    size_t start = i;
    value = 0;
    while (i < s.size() && isDigit(s[i])) {
        if (value < 1000000000000LL)
            value = value * 10 + (s[i] - '0');
        ++i;
    }
    if (digits)
        *digits = s.substr(start, i - start);
    return i > start;
}

// Splits a bus name into its parts; false for bad syntax.
bool parseBus(const std::string& name, std::vector<busPart>& parts) {
    size_t i = 0;
    const size_t n = name.size();
    while (i < n) {
        busPart part;
        size_t start = i;
        while (i < n && name[i] != ',' && name[i] != '[')
            ++i;
        part.base = name.substr(start, i - start);
        if (i < n && name[i] == '[') {
            part.bracketed = true;
            ++i;
            for (;;) {
                busItem item;
                if (!readNumber(name, i, item.first, &item.digits))
                    return false;
                item.last = item.first;
                if (i < n && (name[i] == '-' || name[i] == ':')) {
                    ++i;
                    item.range = true;
                } else if (i + 1 < n && name[i] == '.' && name[i + 1] == '.') {
                    i += 2;
                    item.range = true;
                }
                if (item.range && !readNumber(name, i, item.last, nullptr))
                    return false;
                part.items.push_back(item);
                if (i >= n)
                    return false; // no closing bracket
                if (name[i] == ',') {
                    ++i;
                    continue;
                }
                if (name[i] == ']') {
                    ++i;
                    break;
                }
                return false;
            }
            if (i < n && name[i] != ',')
                return false; // text after "]" within the part
        }
        part.text = name.substr(start, i - start);
        parts.push_back(part);
        if (i < n && name[i] == ',')
            ++i;
    }
    return true;
}

bool isOneSignal(const std::string& name) {
    if (name.find(',') != std::string::npos)
        return false;
    if (name.find('[') == std::string::npos)
        return true;
    return name.find('-') == std::string::npos && name.find(':') == std::string::npos &&
           name.find("..") == std::string::npos;
}

long long partCount(const busPart& p) {
    if (!p.bracketed)
        return 1;
    long long total = 0;
    for (const busItem& item : p.items)
        total += item.size();
    return total;
}

// True when an index occurs twice within one bracketed part.
bool hasRepeatedIndex(const busPart& p) {
    for (size_t a = 0; a < p.items.size(); ++a) {
        for (size_t b = a + 1; b < p.items.size(); ++b) {
            const busItem& x = p.items[a];
            const busItem& y = p.items[b];
            long long xl = x.first < x.last ? x.first : x.last, xh = x.first < x.last ? x.last : x.first;
            long long yl = y.first < y.last ? y.first : y.last, yh = y.first < y.last ? y.last : y.first;
            if (xl <= yh && yl <= xh)
                return true;
        }
    }
    return false;
}

std::string stripDigitBrackets(const std::string& name) {
    std::string out;
    size_t i = 0;
    bool allDigits = true;
    while (i < name.size()) {
        size_t open = name.find('[', i);
        if (open == std::string::npos)
            break;
        size_t close = name.find(']', open);
        if (close == std::string::npos) {
            allDigits = false;
            break;
        }
        for (size_t k = open + 1; k < close; ++k)
            allDigits = allDigits && isDigit(name[k]);
        i = close + 1;
    }
    if (!allDigits || name.find('[') == std::string::npos)
        return name;
    for (char c : name)
        if (c != '[' && c != ']')
            out += c;
    return out;
}

bool copyOut(const std::string& text, char* dest, size_t size) {
    if (!dest || text.size() + 1 > size) {
        errorReporter::showError(nameTooLong, 0, text.c_str());
        return false;
    }
    std::memcpy(dest, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

int busMemberCount(const char* name) {
    if (!name || !*name)
        return 0;
    std::string s = name;
    if (s.size() > maxBusName)
        s.resize(maxBusName);
    if (isOneSignal(s))
        return 1;
    std::vector<busPart> parts;
    if (!parseBus(s, parts))
        return 0;
    long long total = 0;
    for (const busPart& p : parts) {
        if (p.bracketed && hasRepeatedIndex(p)) {
            errorReporter::showError(multiplySpecified, 0, name);
            return 0;
        }
        total += partCount(p);
    }
    return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

char* busMemberName(const char* name, int index, char* dest, size_t size) {
    if (!name || index < 0)
        return nullptr;
    std::string s = name;
    if (isOneSignal(s))
        return index == 0 && copyOut(s, dest, size) ? dest : nullptr;
    std::vector<busPart> parts;
    if (!parseBus(s, parts))
        return nullptr;
    long long start = 0;
    for (const busPart& p : parts) {
        // A plain part is one member, also an empty one between two commas.
        const long long count = p.bracketed ? busMemberCount(p.text.c_str()) : 1;
        if (index >= start + count) {
            start += count;
            continue;
        }
        if (!p.bracketed || isOneSignal(p.text))
            return copyOut(p.text, dest, size) ? dest : nullptr;
        for (const busItem& item : p.items) {
            if (index >= start + item.size()) {
                start += item.size();
                continue;
            }
            std::string text =
                p.base + "[" + (item.range ? std::to_string(item.at(index - start)) : item.digits) + "]";
            return copyOut(text, dest, size) ? dest : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

char* busBaseName(const char* name, char* buffer, size_t size) {
    if (!name || !buffer)
        return nullptr;
    size_t n = std::strcspn(name, "[");
    if (n > size)
        n = size;
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
    return buffer;
}

int compareMemberNames(const char* a, const char* b) {
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    return platform::compareNoCase(stripDigitBrackets(a), stripDigitBrackets(b));
}

int findBusMember(const char* busName, const char* signalName) {
    if (!busName || !*busName || !signalName || !*signalName || busMemberCount(signalName) != 1)
        return -1;
    std::string bus = busName;
    if (isOneSignal(bus) && bus[0] != '*')
        return compareMemberNames(busName, signalName) == 0 ? 0 : -1;
    std::string signal = signalName;
    std::string base = signal;
    long long index = -1;
    if (signal.back() == ']') {
        size_t open = signal.rfind('[');
        size_t i = open == std::string::npos ? 0 : open + 1;
        long long v = 0;
        if (open != std::string::npos && readNumber(signal, i, v, nullptr) && i == signal.size() - 1) {
            base = signal.substr(0, open);
            index = v;
        }
    } else if (isDigit(signal.back())) {
        size_t i = signal.size();
        while (i > 0 && isDigit(signal[i - 1]))
            --i;
        if (i > 0) {
            size_t k = i;
            readNumber(signal, k, index, nullptr);
            base = signal.substr(0, i);
        }
    }
    std::vector<busPart> parts;
    if (!parseBus(bus, parts))
        return -1;
    long long position = 0;
    for (const busPart& p : parts) {
        if (!p.bracketed) {
            if (compareMemberNames(p.text.c_str(), signalName) == 0)
                return static_cast<int>(position);
            ++position;
            continue;
        }
        if (platform::compareNoCase(p.base, base) != 0) {
            position += partCount(p);
            continue;
        }
        for (const busItem& item : p.items) {
            if (index >= 0 && item.holds(index))
                return static_cast<int>(position + item.offsetOf(index));
            position += item.size();
        }
    }
    return -1;
}

int isBusSubset(const char* busName, const char* otherBusName) {
    if (!busName || !otherBusName)
        return 0;
    int count = busMemberCount(otherBusName);
    if (busMemberCount(busName) < count)
        return 0;
    char member[100];
    for (int i = 0; i < count; ++i) {
        if (!busMemberName(otherBusName, i, member, sizeof member))
            continue;
        if (findBusMember(busName, member) < 0)
            return 0;
    }
    return 1;
}

} // namespace capture
