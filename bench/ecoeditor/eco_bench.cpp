// Merges generated netlists of growing part count into a board with the EcoEditor program, as
// forward annotation runs it, and prints per size the CPU time and peak memory of the EcoEditor
// process and their growth from the first size. The netlist holds the amplifier's library and
// N resistors, the first four placed, joined in two-pin nets (at most the board's 10 000), merged
// into the amplifier's template board.
//
// A leading "--ground" joins pin 1 of every part to one net GND instead (half the pins on one
// unrouted net, pin 2 pairing neighbours); "--one-net" puts pin 1 of every part on one net and
// leaves pin 2 free (N unplaced pins on one net). Two shapes merge into the shipped two-layer
// technology file (standard2.tch) with no part placed, so that every pin stands on one spot:
// "--half-ground" puts half of all pins, drawn at random from both pins of every part, on GND and
// joins the others in nets of 2 to 4 pins; "--smallest" puts pin 1 of every part and pin 2 of
// every fourth on GND and nothing else on a net; "--neighbours" writes the netlist as a designer's
// schematic of capacitors on CK05 and resistors on RC05 in turn does (the parts of the template's
// library), each pin on GND with probability 1/2 and the others in nets of 2 to 4 neighbouring
// pins. "--files A.asc B.asc ..." merges the named netlists instead (each counts as its size in
// parts). With TSN_BENCH_KEEP naming a folder, each merged board is kept there ("<shape>-<n>.qel").
#include "platform/process.h"
#include "tsn_bench/bench_support.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class shape { pairs, ground, oneNet, halfGround, smallest, neighbours, files };

struct Shape {
    const char* option;
    shape kind;
    const char* what;
    const char* keepName;
};

constexpr Shape kShapes[] = {
    {"", shape::pairs, "EcoEditor", "pairs-"},
    {"--ground", shape::ground, "EcoEditor, half the pins on GND", "ground-"},
    {"--one-net", shape::oneNet, "EcoEditor, every part on one net", "one-net-"},
    {"--half-ground", shape::halfGround, "EcoEditor onto standard2.tch, half of all pins on GND", "half-ground-"},
    {"--smallest", shape::smallest, "EcoEditor onto standard2.tch, pin 1 and every fourth pin 2 on GND",
     "smallest-"},
    {"--neighbours", shape::neighbours,
     "EcoEditor onto standard2.tch, C and R parts, half of all pins on GND, nets of neighbouring pins", "neighbours-"},
    {"--files", shape::files, "EcoEditor onto standard2.tch, the netlists named", "file-"},
};

// The pins of one net, ten to a line.
std::string netPins(const std::string& name, const std::vector<std::string>& pins) {
    std::string text = "*NET \"" + name + "\" W: 12\n";
    for (size_t i = 0; i < pins.size(); ++i)
        text += pins[i] + ((i + 1) % 10 == 0 || i + 1 == pins.size() ? "\n" : " ");
    return text;
}

std::string pinName(long part, int pin) {
    return "R" + std::to_string(part) + "." + std::to_string(pin);
}

// GND and the nets of the shapes onto standard2.tch.
std::string groundNets(long parts, shape kind) {
    std::vector<std::string> ground, others;
    if (kind == shape::smallest) {
        for (long i = 1; i <= parts; ++i)
            ground.push_back(pinName(i, 1));
        for (long i = 4; i <= parts; i += 4)
            ground.push_back(pinName(i, 2));
        return netPins("GND", ground);
    }
    std::vector<std::string> pins;
    for (long i = 1; i <= parts; ++i)
        for (int p = 1; p <= 2; ++p)
            pins.push_back(pinName(i, p));
    tsn::bench::Random random(159);
    for (size_t i = pins.size(); i > 1; --i)
        std::swap(pins[i - 1], pins[size_t(random() % i)]);
    ground.assign(pins.begin(), pins.begin() + parts);
    std::string text = netPins("GND", ground);
    size_t next = size_t(parts), net = 1;
    while (next < pins.size()) {
        const size_t left = pins.size() - next;
        size_t size = 2 + size_t(random() % 3);
        // No net of one pin: the last net takes what is left, or one pin more or less.
        if (size >= left)
            size = left;
        else if (left - size == 1)
            size = size < 4 ? size + 1 : size - 1;
        text += netPins("N" + std::to_string(net++),
                        std::vector<std::string>(pins.begin() + long(next), pins.begin() + long(next + size)));
        next += size;
    }
    return text;
}

// The designer's netlist of "--neighbours": C1, R1, C2, R2, ... ; the pins in part order, each on
// GND with probability 1/2, the others taken in runs of 2 to 4 as nets.
std::string neighbourNetlist(long parts) {
    std::string text = "*Torvy\n\n\n*USER            60\n*INCH            0.00001666666666666667\n"
                       "*METRIC          NO\n\n\n*START\n";
    std::vector<std::string> names;
    for (long i = 1; i <= parts; ++i) {
        const bool capacitor = i % 2 == 1;
        names.push_back((capacitor ? "C" : "R") + std::to_string((i + 1) / 2));
        text += "*COMP " + names.back() + (capacitor ? " \"C\" Footprint=\"CK05\"\n" : " \"R\" Footprint=\"RC05\"\n");
    }
    tsn::bench::Random random(165);
    std::vector<std::string> ground, rest;
    for (const std::string& name : names)
        for (int p = 1; p <= 2; ++p)
            (random() % 2 == 0 ? ground : rest).push_back(name + ".\"" + std::to_string(p) + "\"");
    std::vector<std::pair<std::string, std::vector<std::string>>> nets{{"GND", ground}};
    for (size_t next = 0; next < rest.size();) {
        size_t size = 2 + size_t(random() % 3);
        const size_t left = rest.size() - next;
        if (size >= left || left - size == 1)
            size = left; // no net of one pin
        nets.emplace_back("N" + std::to_string(nets.size()),
                          std::vector<std::string>(rest.begin() + long(next), rest.begin() + long(next + size)));
        next += size;
    }
    for (const auto& net : nets)
        text += "*NET \"" + net.first + "\"\n";
    for (const auto& [name, pins] : nets) {
        text += "*NET \"" + name + "\" ";
        for (size_t i = 0; i < pins.size(); ++i)
            text += (i > 0 && i % 6 == 0 ? "\n  " : " ") + pins[i];
        text += "\n";
    }
    return text + "*END\n";
}

std::string netlist(long parts, shape kind) {
    if (kind == shape::neighbours)
        return neighbourNetlist(parts);
    const std::string amplifier = readText(AMPLIFIER_NETLIST);
    std::string text = amplifier.substr(0, amplifier.find("*COMP")) + "*COMP\n";
    const bool ontoTechnology = kind == shape::halfGround || kind == shape::smallest;
    for (long i = 1; i <= parts; ++i) {
        text += "R" + std::to_string(i) + " \"RES\" SYMBOL=1 PACKAGE=\"RES\"";
        if (i <= 4 && !ontoTechnology)
            text += " [" + std::to_string(1000 * i) + ", 1000]" + (i == 2 ? "" : " MIRRORED");
        text += "\n";
    }
    if (ontoTechnology)
        return text + groundNets(parts, kind) + "*END\n";
    if (kind != shape::pairs) {
        std::vector<std::string> shared;
        for (long i = 1; i <= parts; ++i)
            shared.push_back("R" + std::to_string(i) + ".1");
        text += netPins(kind == shape::ground ? "GND" : "BIG", shared);
        for (long i = 1; kind == shape::ground && i + 1 <= parts; i += 2)
            text += netPins("N" + std::to_string(i), {"R" + std::to_string(i) + ".2", "R" + std::to_string(i + 1) + ".2"});
        return text + "*END\n";
    }
    const long nets = std::min(parts / 2, 10000L);
    for (long n = 1; n <= nets; ++n)
        text += "*NET \"N" + std::to_string(n) + "\" W: 12\nR" + std::to_string((2 * n - 2) % parts + 1) +
                ".1 R" + std::to_string((2 * n - 1) % parts + 1) + ".2\n";
    return text + "*END\n";
}

struct ChildCost {
    double cpuSeconds;
    double peakMiB; // the largest child so far
};

ChildCost childrenSoFar() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), double(u.ru_maxrss) / 1024.0};
}

bool run(const fs::path& work, const std::vector<std::string>& argv) {
    platform::ProcessOptions options;
    options.workingDirectory = work;
    const platform::ProcessResult r = platform::runProcess(argv, options);
    if (!r.started || r.exitCode != 0) {
        std::fprintf(stderr, "%s failed (exit %d) %s\n", argv[0].c_str(), r.exitCode, r.error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const Shape* chosen = &kShapes[0];
    for (const Shape& option : kShapes)
        if (argc > 1 && *option.option && std::string(argv[1]) == option.option)
            chosen = &option;
    if (chosen != &kShapes[0]) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const shape kind = chosen->kind;
    const bool ontoTechnology =
        kind == shape::halfGround || kind == shape::smallest || kind == shape::neighbours || kind == shape::files;
    const fs::path work = fs::temp_directory_path() / "eco_bench";
    fs::create_directories(work);
    fs::copy_file(ontoTechnology ? TECHNOLOGY_TEMPLATE : ECO_TEMPLATE, work / "template.qel",
                  fs::copy_options::overwrite_existing);
    double firstCpu = 0;
    long firstParts = 0;
    std::vector<long> sizes;
    std::vector<std::string> files;
    if (kind == shape::files) {
        for (int i = 1; i < argc; ++i) {
            files.push_back(fs::absolute(argv[i]).string());
            const std::string text = readText(argv[i]);
            long comps = 0;
            for (size_t at = text.find("*COMP "); at != std::string::npos; at = text.find("*COMP ", at + 1))
                ++comps;
            sizes.push_back(comps);
        }
    } else {
        sizes = tsn::bench::sizesFromArguments(argc, argv, {2500, 5000, 10000, 20000});
    }
    for (size_t at = 0; at < sizes.size(); ++at) {
        const long parts = sizes[at];
        if (kind == shape::files)
            fs::copy_file(files[at], work / "large.asc", fs::copy_options::overwrite_existing);
        else
            std::ofstream(work / "large.asc", std::ios::binary) << netlist(parts, kind);
        if (!run(work, {ASCIIXCHG_PROGRAM, "-b", "large.asc", "large.mnl", "large.log"}))
            return 1;
        fs::remove(work / "large.qel");
        const ChildCost before = childrenSoFar();
        tsn::bench::Stopwatch clock;
        if (!run(work, {ECOEDITOR_PROGRAM, "-b", "-k", "template.qel", "&FILE", "large.mnl", "large.qel"}))
            return 1;
        const double wall = clock.seconds();
        const ChildCost after = childrenSoFar();
        const double cpu = after.cpuSeconds - before.cpuSeconds;
        tsn::bench::report(chosen->what, parts, "cpu", cpu * 1000, "ms");
        tsn::bench::report(chosen->what, parts, "time", wall * 1000, "ms");
        tsn::bench::report(chosen->what, parts, "peak (largest child so far)", after.peakMiB, "MiB");
        if (firstParts == 0) {
            firstParts = parts;
            firstCpu = cpu;
        } else {
            tsn::bench::report(chosen->what, parts, "growth", cpu / firstCpu, "x");
            tsn::bench::report(chosen->what, parts, "size growth", double(parts) / double(firstParts), "x");
        }
        if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep)
            fs::copy_file(work / "large.qel", fs::path(keep) / (chosen->keepName + std::to_string(parts) + ".qel"),
                          fs::copy_options::overwrite_existing);
    }
    return 0;
}
