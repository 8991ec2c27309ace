// The signal-integrity line network of extraction files of N nets, each a chain of ten short
// segments between two device pins with a via halfway. Prints, per size, the CPU time of
// reading the file, of the chain step (segments joined end to end) and of writing the network,
// the least of five runs, and the growth of each from the first size. With "--coupled" the
// segments are named and each net's first segment is coupled to the next net's, so that the
// couplings find their segments by name.

#include "capture/signal_integrity/tln_file.h"

#include <tsn_bench/bench_support.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void writeExtraction(const std::filesystem::path& file, long nets, bool coupled) {
    std::ofstream out(file);
    for (long n = 1; n <= nets; ++n) {
        out << "*NET" << n << "\n";
        for (int s = 0; s < 10; ++s) {
            if (coupled)
                out << "T" << n << "_" << s << " n" << s << " 0 n" << s + 1 << " 0";
            else
                out << "TLINE n" << s << " n" << s + 1;
            out << " len=0.001 r=1 l=2e-7 g=0 c=1e-10\n";
        }
        out << "VIA n5 c=0.5\n";
        out << "DEVICE n0 dpin=U" << n << ".1\n";
        out << "DEVICE n10 dpin=U" << n << ".2\n";
    }
    for (long n = 1; coupled && n < nets; ++n)
        out << "K" << n << " T" << n << "_0 T" << n + 1 << "_0 lm=1e-8 cm=1e-12\n";
}

} // namespace

int main(int argc, char** argv) {
    const bool coupled = argc > 1 && std::string(argv[1]) == "--coupled";
    if (coupled) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const std::vector<long> sizes = tsn::bench::sizesFromArguments(argc, argv, {500, 1000, 4000});
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "si_network_bench";
    std::filesystem::create_directories(folder);
    std::array<double, 3> first{};
    for (long n : sizes) {
        const std::filesystem::path file = folder / "board.tln";
        writeExtraction(file, n, coupled);
        // The least of five runs: the machine's other work only ever adds.
        double readTime = 1e9, chainTime = 1e9, writeTime = 1e9;
        for (int run = 0; run < 5; ++run) {
            double start = cpuSeconds();
            capture::si::tlnFile model(file, "1", folder); // a metre: every segment is short
            model.readAll();
            readTime = std::min(readTime, cpuSeconds() - start);
            model.mergeCouplings(false);
            start = cpuSeconds();
            model.chainSegments();
            chainTime = std::min(chainTime, cpuSeconds() - start);
            start = cpuSeconds();
            model.mergeCouplings(true);
            model.nameDeviceNodes();
            std::string network;
            model.writeLines(network);
            model.writeVias(network);
            model.writeDummyResistors(network);
            writeTime = std::min(writeTime, cpuSeconds() - start);
        }
        const char* what =
            coupled ? "signal-integrity network, 10 named segments a net, coupled" : "signal-integrity network, 10 segments a net";
        tsn::bench::report(what, n, "read cpu", readTime * 1000.0, "ms");
        tsn::bench::report(what, n, "chain cpu", chainTime * 1000.0, "ms");
        tsn::bench::report(what, n, "write cpu", writeTime * 1000.0, "ms");
        if (n == sizes.front()) {
            first = {readTime, chainTime, writeTime};
        } else {
            tsn::bench::report(what, n, "size growth", double(n) / double(sizes.front()), "x");
            tsn::bench::report(what, n, "read growth", readTime / first[0], "x");
            tsn::bench::report(what, n, "chain growth", chainTime / first[1], "x");
            tsn::bench::report(what, n, "write growth", writeTime / first[2], "x");
        }
        tsn::bench::report(what, n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
