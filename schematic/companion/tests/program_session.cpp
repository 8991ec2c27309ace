/*
 * Runs a program over two pipes. The constructor forks and execs it, waitForLine() moves its
 * output through buffer_ into output_ one whole line at a time, and finish() closes its input and
 * collects its exit status. terminate() and the destructor both end in finish(), which resets
 * pid_, so a later call returns -1 without waiting again.
 */
#include "program_session.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

programSession::programSession(const std::vector<std::string>& argv) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(fromChild[1], 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv() needs the null end and searches no PATH, so argv[0] must be a path.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

programSession::~programSession() {
    finish();
}

std::string programSession::waitForLine(const std::string& prefix, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Buffered lines go first: with "a\nselected: J1\nb" and prefix "selected", "a" is passed
        // over and "b" stays for a later call.
        for (size_t eol; (eol = buffer_.find('\n')) != std::string::npos;) {
            const std::string line = buffer_.substr(0, eol);
            buffer_.erase(0, eol + 1);
            output_ += line + "\n";
            if (line.rfind(prefix, 0) == 0)
                return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0 || out_ < 0)
            return {};
        pollfd p{out_, POLLIN, 0};
        // A timeout or interrupted poll returns to the deadline check above.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char chunk[1024];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

int programSession::terminate() {
    if (pid_ > 0)
        ::kill(pid_, SIGTERM);
    return finish();
}

int programSession::finish() {
    if (pid_ <= 0)
        return -1;
    if (in_ >= 0)
        ::close(in_);
    in_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (out_ >= 0)
        ::close(out_);
    out_ = -1;
    pid_ = -1;
    // Death by signal maps above 128: SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
