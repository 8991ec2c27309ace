// The pins of a net ECO: reading the pin lines, the short form, normalising, following renames.
#include "capture/eco/net_pin_list.h"
#include "capture/eco/eco_obj.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace capture {
namespace {

// Empty text still gives one entry, the empty string, and "A,,B" gives three, so joinEntries()
// restores the text exactly.
std::vector<std::string> splitEntries(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

std::string joinEntries(const std::vector<std::string>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            out += ',';
        out += entries[i];
    }
    return out;
}

} // namespace

netPinList::netPinList(const char* text) {
    if (text)
        set(text);
}

int netPinList::set(const char* text) {
    // Clearing comes before the null test, so set(nullptr) returns 1 and also leaves the list
    // without text.
    clear();
    if (!text)
        return 1;
    text_ = std::string(text);
    return 0;
}

void netPinList::clear() {
    text_.reset();
    snapshot_.reset();
    // Key 0 matches no pass, so the next renameRef() has to take a fresh snapshot.
    passKey_ = 0;
}

int netPinList::write(zfile* file) const {
    if (!file || !text_)
        return 0;
    for (const auto& entry : splitEntries(*text_))
        if (int r = file->printf("%s\n", entry.c_str()))
            return r;
    return 0;
}

char* netPinList::readLines(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) {
    std::string collected;
    bool any = false;
    char* current = lineBuffer;
    trimTrailingSpace(lineBuffer);
    // On entry the buffer already holds the first pin line. A line starting with '*' ends the list
    // and stays in the buffer for the caller; a null return means that the input ran out.
    while (current && lineBuffer[0] != '*') {
        collected += lineBuffer;
        collected += ',';
        any = true;
        current = file ? file->getLine(lineBuffer, bufferSize, errorOut, 1) : nullptr;
        if (current) {
            trimTrailingSpace(lineBuffer);
            if (lineCounter)
                ++*lineCounter;
        }
    }
    // When no pin line was met, the text held before stays as it is.
    if (any) {
        collected.pop_back();
        for (char& c : collected)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        set(collected.c_str());
    }
    return current;
}

std::string netPinList::summary(int budget) const {
    if (!text_ || text_->empty())
        return {};
    const std::string& t = *text_;
    size_t len = t.size();
    bool longer = false;
    size_t commas = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == ',' && ++commas == 4) {
            // Counting the fourth comma in gives "(E1,E2,E3,E4,...)" for five entries; four
            // entries hold three commas and get no dots.
            len = i + 1;
            longer = true;
            break;
        }
    // The 5 is room for two brackets and three dots. For "AB.1,CD.2,EF.3" and budget 12 the search
    // runs down from index 7, meets the comma at 4 and gives "(AB.1...)". With no comma found, the
    // cut falls inside an entry.
    if (budget < static_cast<int>(len) + 5) {
        longer = true;
        size_t cut = 0;
        for (int i = std::min(budget - 5, static_cast<int>(t.size()) - 1); i >= 1; --i)
            if (t[static_cast<size_t>(i)] == ',') {
                cut = static_cast<size_t>(i);
                break;
            }
        len = cut ? cut : static_cast<size_t>(std::max(budget - 5, 0));
    }
    return "(" + t.substr(0, len) + (longer ? "..." : "") + ")";
}

void netPinList::normalize(uint32_t timeStamp) {
    if (!text_)
        return;
    if (timeStamp != 0) {
        std::replace(text_->begin(), text_->end(), ' ', '.');
        return;
    }
    if (text_->find(' ') == std::string::npos)
        return;
    std::vector<std::string> kept;
    for (auto& entry : splitEntries(*text_))
        if (entry.find(' ') == std::string::npos)
            kept.push_back(entry);
    *text_ = joinEntries(kept);
    // A list that lost its last entry becomes no list at all, so later calls take their early
    // return.
    if (text_->empty())
        text_.reset();
}

int netPinList::renameRef(const char* oldRef, const char* newRef, int32_t passKey) {
    if (!text_ || !oldRef || !newRef)
        return 1;
    // A new key, or key 0, freezes the current text; further calls with the same key match against
    // that frozen copy.
    if (passKey == 0 || passKey != passKey_) {
        snapshot_ = *text_;
        passKey_ = passKey;
    }
    // The dot keeps U1 from matching "U10.1".
    const std::string pattern = std::string(oldRef) + ".";
    auto before = splitEntries(*snapshot_);
    auto current = splitEntries(*text_);
    bool changed = false;
    // Snapshot and current text are paired by index, so entries must keep their number and order
    // during a pass.
    for (size_t i = 0; i < before.size() && i < current.size(); ++i) {
        if (before[i].compare(0, pattern.size(), pattern) != 0)
            continue;
        size_t dot = current[i].find('.');
        current[i] = std::string(newRef) + "." + (dot == std::string::npos ? "" : current[i].substr(dot + 1));
        changed = true;
    }
    if (changed)
        *text_ = joinEntries(current);
    // Finding no match also returns 0; 1 means a missing list or name.
    return 0;
}

} // namespace capture
