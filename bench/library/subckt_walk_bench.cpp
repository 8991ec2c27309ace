// Walking the subcircuit headers of a large model library by pin layout, as the symbol wizard
// groups them: n headers (deterministic from a seed) with 2 to 24 pins drawn from a small set
// of pin layouts, walked by increasing pin count with every subcircuit of each layout.

#include "capture/subckt_headers.h"

#include "tsn_bench/bench_support.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    for (int a = 1; a < argc; ++a) {
        const int n = std::atoi(argv[a]);
        tsn::bench::Random random(static_cast<uint64_t>(n));
        const int layouts = n / 6 + 1;
        capture::subcktHeaderList headers;
        for (int i = 0; i < n; ++i) {
            const int layout = static_cast<int>(random() % static_cast<uint64_t>(layouts));
            std::string h = ".SUBCKT S" + std::to_string(i);
            for (int p = 0; p < 2 + layout % 23; ++p)
                h += " N" + std::to_string((layout * 31 + p) % 97);
            headers.push_back(h + " PARAMS: G=1");
        }
        tsn::bench::Stopwatch walk;
        capture::subcktCursor cursor(headers);
        int groups = 0, members = 0;
        int count = cursor.seekSmallestPinCount();
        do {
            ++groups;
            for (capture::subcktCursor member = cursor;;) {
                ++members;
                const std::string* at = member.current();
                member.nextWithSamePins();
                if (member.current() == at)
                    break;
            }
        } while ((count = cursor.seekNextPinCount(count)) != 0);
        if (members != n)
            return 1;
        tsn::bench::report("subcircuit header walk by pin layout", n, "seconds", walk.seconds(), "s");
        tsn::bench::report("subcircuit header walk layouts", n, "layouts", groups, "");
    }
    return 0;
}
