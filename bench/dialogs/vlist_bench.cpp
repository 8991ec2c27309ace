// The virtual list over N part names: sorting and loading the names, then a user's paging
// (thumb jumps, page downs, line keys, type-ahead). Only the page is held, so each step costs
// the same whatever N is; the load is one copy of the names.
#include "tsn_bench/bench_support.h"

#include "capture/dialogs/vlist.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

int main(int argc, char** argv) {
    using namespace capture;
    for (const long n : tsn::bench::sizesFromArguments(argc, argv, {10000, 100000, 1000000})) {
        tsn::bench::Random random(89);
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(n));
        char buffer[32];
        for (long i = 0; i < n; ++i) {
            std::snprintf(buffer, sizeof buffer, "%c%c%06llu_%ld", static_cast<char>('A' + random() % 26),
                          static_cast<char>('a' + random() % 26),
                          static_cast<unsigned long long>(random() % 1000000), i);
            names.emplace_back(buffer);
        }
        tsn::bench::Stopwatch sortClock;
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        vlistControl list;
        list.setPageSize(30);
        list.prepare();
        list.store().load(std::move(names));
        list.reset();
        tsn::bench::report("vlist sort and load", n, "time", sortClock.seconds() * 1000, "ms");

        tsn::bench::Stopwatch pageClock;
        const int steps = 10000;
        for (int i = 0; i < steps; ++i) {
            switch (i % 5) {
            case 0:
                list.vscroll(5, static_cast<int>(random() % 101));
                break;
            case 1:
                list.clickRow(static_cast<int>(random() % 30));
                break;
            case 2:
                list.keyDown(34);
                break;
            case 3:
                list.keyDown(40);
                break;
            default:
                list.keyDown('A' + static_cast<int>(random() % 26));
                break;
            }
        }
        tsn::bench::report("vlist paging step", n, "time", pageClock.seconds() * 1e6 / steps, "us");
        tsn::bench::report("vlist", n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    return 0;
}
