// Timing profiler: nested sections timed in milliseconds, counted events.
#include "boarddb/timing.h"

#include "boarddb/errors.h"
#include "frame/fatal.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 30;
constexpr int kDepth = 9;

struct Section {
    std::string name;
    double ticks = 0;
    // Starts and stops both add one, so the report halves it to get the number of calls.
    long counter = 0;
};

struct Event {
    std::string name;
    unsigned long count = 0;
};

// Slot 0 collects the time spent outside any named section; named sections use slots 1 to
// kSections.
Section sections[kSections + 1];
int sectionCount = 0;
int current = 0;
// Holds the sections to return to, not the running one, which is in current.
int stack[kDepth];
int depth = 0;
// The moment up to which time has already been charged to a section.
long mark = 0;
long startTime = 0;
// Events are kept by the profiler itself (not in a database's heap), so they survive the
// database that was active when they were first counted.
std::vector<Event> events; // oldest first; reported newest first
long eventTotal = 0;

long ticksNow() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Charges the time since mark to the running section, so it must be called before current changes.
// Time is exclusive: if outer runs from 0 to 20 and inner from 10 to 15, outer gets 15 and inner
// 5.
void addTicks() {
    const long now = ticksNow();
    sections[current].ticks += static_cast<double>(now - mark);
    mark = now;
}

void stackDump() {
    OutFormat("Timing stack depth =%d", depth);
    for (int i = 0; i < depth; ++i)
        OutFormat("  Depth  %d: \"%s\"", i, sections[stack[i]].name.c_str());
    OutFormat("  Top of stack : \"%s\"", sections[current].name.c_str());
}

void logLine(const char* format, auto... args) {
    char line[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(line, sizeof line, format, args...);
#pragma GCC diagnostic pop
    LogStr(line);
}

} // namespace

void TimingStart(const char* name) {
    if (sectionCount > 0) {
        addTicks();
    } else {
        startTime = mark = ticksNow();
        depth = 0;
        current = 0;
        sections[0] = Section{"", 0, 1};
    }
    // Checked before the push, because the stack has exactly kDepth places.
    if (depth >= kDepth) {
        stackDump();
        boarddb::fatal(5211012, name);
    }
    stack[depth++] = current;
    for (int i = 1; i <= sectionCount; ++i)
        if (sections[i].name == name) {
            current = i;
            ++sections[i].counter;
            return;
        }
    if (sectionCount >= kSections)
        ComErrVoid(5211015);
    current = ++sectionCount;
    sections[current] = Section{name, 0, 1};
}

void TimingStop(const char* name) {
    // Sections must be closed in reverse order of opening; stopping anything but the innermost one
    // is fatal.
    if (sections[current].name != name)
        boarddb::fatal(5211020, name);
    ++sections[current].counter;
    addTicks();
    ++sections[0].counter;
    if (depth <= 0)
        ComErrVoid(5211024);
    current = stack[--depth];
}

void TimingEvent(const char* name) {
    ++eventTotal;
    for (Event& e : events)
        if (e.name == name) {
            ++e.count;
            return;
        }
    events.push_back(Event{name, 1});
}

void TimingReport(void) {
    // Returns before the events as well, so events counted without any timed section wait for a
    // later report.
    if (sectionCount == 0)
        return;
    if (depth > 0) {
        stackDump();
        ComErrVoid(5211091);
    }
    // The section times add up to the span from startTime to mark, so what is reported as lost is
    // the time between the last stop and this report.
    const long t = ticksNow() - startTime;
    double all = 0;
    for (int i = 0; i <= sectionCount; ++i)
        all += sections[i].ticks;
    const double lost = static_cast<double>(t) - all;
    // A report within the first millisecond has t = 0; the 1.0 keeps the percentages from dividing
    // by zero.
    const double total = t > 0 ? static_cast<double>(t) : 1.0;
    logLine("Timing report: %ld tics, %ld seconds, %d minutes", t, t / 1000, static_cast<int>(t / 60000));
    // Runs from the newest section down to slot 0; slots not in use have a counter of 0 and are
    // skipped.
    for (int i = kSections; i >= 0; --i) {
        Section& s = sections[i];
        if (s.counter == 0)
            continue;
        const long calls = s.counter / 2;
        logLine("Timing report: %4.1f%% in %s (ave = %6.3f/%ld = %5.3f tics)", 100.0 * s.ticks / total,
                s.name.c_str(), s.ticks, calls, calls ? s.ticks / static_cast<double>(calls) : 0.0);
        s.ticks = 0;
        s.counter = 0;
    }
    logLine("Timing report: %4.1f%% lost (%5.3f tics = %5.3f sec)", 100.0 * lost / total, lost, lost / 1000);
    // Makes the next TimingStart begin a new measurement with a new startTime; old names are not
    // searched any more.
    sectionCount = 0;
    current = 0;
    if (eventTotal) {
        logLine("Event report for %ld events", eventTotal);
        for (auto e = events.rbegin(); e != events.rend(); ++e)
            if (e->count) {
                logLine("%10lu: %s", e->count, e->name.c_str());
                // Only the count is cleared; the entry stays and keeps its place in the order for
                // later reports.
                e->count = 0;
            }
        eventTotal = 0;
    }
}
