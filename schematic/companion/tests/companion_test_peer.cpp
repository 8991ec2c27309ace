// A companion program for the tests: registers the name given and serves requests the way it
// is told: "echo" answers 0 and the request, "die" reads a request and ends without an answer,
// "hang" reads a request and never answers, "exit" registers and ends at once. Ends after one
// request (or after 10 s), so that a failed test leaves nothing running.
#include "companion/link.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace companion;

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
