/*
 * Turns name templates into numbered names and saves the counters as text lines. A template's
 * counter is looked up by its text, ignoring case, and is made on first use from the current start
 * value. The string form of expand does the work and the buffer form copies its result.
 */
#include "capture/name_counters.h"

#include "capture/zfile.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

// The expanded text of a name must fit in this many characters.
constexpr size_t kExpandedMax = 1023;

} // namespace

nameCounters::counter& nameCounters::counterFor(const char* templateText) {
    // A linear search, so when two entries share a text the earlier one counts. The returned
    // reference points into the vector and holds until the next counter is added.
    for (counter& c : counters)
        if (strcasecmp(c.templateText.c_str(), templateText) == 0)
            return c;
    counters.push_back({templateText, startValue});
    return counters.back();
}

std::string nameCounters::expand(const char* templateText) {
    if (!templateText)
        return {};
    if (!std::strchr(templateText, '?'))
        return templateText;
    counter& c = counterFor(templateText);
    // The number is taken once per call, so every '?' in the template gets the same one: with the
    // counter at 3, "A?B?" gives "A3B3" and leaves 4.
    const std::string number = std::to_string(c.nextNumber++);
    std::string out;
    for (const char* p = templateText; *p && out.size() < kExpandedMax; ++p) {
        if (*p == '?')
            out += number;
        else
            out += *p;
    }
    // The loop tests the length before it appends, so a number of several digits can overrun the
    // limit and is cut here.
    if (out.size() > kExpandedMax)
        out.resize(kExpandedMax);
    return out;
}

char* nameCounters::expand(const char* templateText, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return buffer;
    std::snprintf(buffer, size, "%s", expand(templateText).c_str());
    return buffer;
}

void nameCounters::reset(int n) {
    startValue = n;
    for (counter& c : counters)
        c.nextNumber = n;
}

char* nameCounters::read(zfile& file, char* line, int size, int* error) {
    if (error)
        *error = 0;
    for (;;) {
        char* got = file.getLine(line, size, error);
        // A line starting with '@' ends the section and goes back to the caller, who still has to
        // handle it.
        if (!got || got[0] == '@')
            return got;
        char name[101] = {0};
        int number = 0;
        if (std::sscanf(got, "%100s %d", name, &number) != 2)
            return nullptr;
        counters.push_back({name, number});
    }
}

int nameCounters::write(zfile& file) const {
    for (const counter& c : counters)
        if (int rc = file.printf("%s %d\n", c.templateText.c_str(), c.nextNumber))
            return rc;
    return 0;
}

} // namespace capture
