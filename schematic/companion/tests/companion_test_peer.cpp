// A companion program for the tests: registers the name given and serves requests the way it
// is told: "echo" answers 0 and the request, "die" reads a request and ends without an answer,
// "hang" reads a request and never answers, "exit" registers and ends at once. Ends after one
// request (or after 10 s), so that a failed test leaves nothing running.
//
// "holder [file | modified:file]..." plays a program of the line that holds files: "File Has"
// and "File Modified" answer "1" or "0", "File Close" and "File Save" let go, "Compile"
// (the PLD database request) is answered and then reported back to NimbCapture ("Brevane") as
// "MakeDatabase "<database>" 0"; "Quit" ends it, else it ends after 20 s. "stubborn" is a
// holder that never closes a file.
//
// "simulator [fail]" plays the companion simulator for one run: the request names the circuit,
// output and data files (each in double quotes); it writes the output file with a bias solution
// (with "fail": writes nothing), answers, and then tells NimbCapture ("Brevane") that the run
// ended: "SimulationDone "<circuit>" 0" (1 with "fail").
#include "companion/link.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>

using namespace companion;

namespace {

// The request's first line (its words) and its fields.
std::pair<std::string, std::vector<std::string>> fieldsOf(const std::string& request) {
    std::stringstream in(request);
    std::string words;
    std::getline(in, words);
    std::vector<std::string> fields;
    for (std::string f; std::getline(in, f);)
        fields.push_back(f);
    return {words, fields};
}

int serveAsHolder(companionServer& server, int argc, char** argv, bool stubborn) {
    std::set<std::string> held, modified;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("modified:", 0) == 0)
            modified.insert(a.substr(9));
        else
            held.insert(a);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool quit = false;
    while (!quit && std::chrono::steady_clock::now() < end) {
        std::string report;
        server.pump(
            [&](const std::string& request) -> handlerResult {
                const auto [words, fields] = fieldsOf(request);
                const std::string file = fields.empty() ? std::string() : fields.front();
                if (words == "File Has")
                    return {0, held.count(file) ? "1" : "0"};
                if (words == "File Modified")
                    return {0, modified.count(file) ? "1" : "0"};
                if (words == "File Close" && !stubborn)
                    held.erase(file);
                if (words == "File Save")
                    modified.erase(file);
                if (words == "Compile")
                    report = "MakeDatabase \"" + file + "\" 0";
                if (words == "Quit")
                    quit = true;
                std::printf("%s\n", words.c_str());
                std::fflush(stdout);
                return {0, "0"};
            },
            false, std::chrono::milliseconds(100));
        // Reported once the request is answered: the requester waits for that answer.
        if (!report.empty())
            sendRequest("Brevane", report);
    }
    return 0;
}

// The quoted fields of a request, in order.
std::vector<std::string> quotedFields(const std::string& request) {
    std::vector<std::string> out;
    for (size_t at = request.find('"'); at != std::string::npos;) {
        const size_t end = request.find('"', at + 1);
        if (end == std::string::npos)
            break;
        out.push_back(request.substr(at + 1, end - at - 1));
        at = request.find('"', end + 1);
    }
    return out;
}

int serveAsSimulator(companionServer& server, bool failing) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string report;
    while (report.empty() && std::chrono::steady_clock::now() < end)
        server.pump(
            [&](const std::string& request) -> handlerResult {
                const std::vector<std::string> files = quotedFields(request);
                if (files.size() < 2)
                    return {1, "no circuit and output files"};
                if (!failing)
                    if (FILE* out = std::fopen(files[1].c_str(), "w")) {
                        std::fprintf(out, "Circuit: %s\n\n SMALL SIGNAL BIAS SOLUTION\n\n V(1) 10\n",
                                     files[0].c_str());
                        std::fclose(out);
                    }
                report = "SimulationDone \"" + files[0] + "\" " + (failing ? "1" : "0");
                return {0, "0"};
            },
            false, std::chrono::milliseconds(100));
    // Told once the request is answered: NimbCapture waits for that answer first.
    if (!report.empty())
        sendRequest("Brevane", report, std::chrono::seconds(30));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string name = argv[1], mode = argv[2];
    std::string error;
    auto server = companionServer::listen(name, error);
    if (!server) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    if (mode == "exit")
        return 0;
    if (mode == "simulator")
        return serveAsSimulator(*server, argc > 3 && std::string(argv[3]) == "fail");
    if (mode == "holder" || mode == "stubborn")
        return serveAsHolder(*server, argc, argv, mode == "stubborn");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int handled = 0;
    while (handled == 0 && std::chrono::steady_clock::now() < end) {
        handled = server->pump(
            [&](const std::string& request) -> handlerResult {
                if (mode == "die")
                    std::_Exit(0);
                if (mode == "hang")
                    std::this_thread::sleep_for(std::chrono::seconds(3));
                return {0, request};
            },
            false, std::chrono::milliseconds(100));
    }
    return 0;
}
