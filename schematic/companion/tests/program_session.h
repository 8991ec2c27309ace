#pragma once
// A program of the suite run by a test with its standard input and output on pipes: the test
// reads its lines as they come and ends it by closing its input.
#include <chrono>
#include <string>
#include <vector>

class programSession {
public:
    explicit programSession(const std::vector<std::string>& argv);
    ~programSession();
    programSession(const programSession&) = delete;
    programSession& operator=(const programSession&) = delete;

    // The next line that starts with `prefix` (lines before it are kept in output()); empty
    // when none came within the wait or the program ended.
    std::string waitForLine(const std::string& prefix,
                            std::chrono::milliseconds wait = std::chrono::seconds(20));
    // Closes the program's input and waits for its end: the exit code.
    int finish();
    // Ends a program that does not read its input (a window): SIGTERM, then the wait.
    int terminate();
    const std::string& output() const { return output_; }

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string output_;
};
