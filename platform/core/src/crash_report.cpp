/*
 * Writes a text report to disk when the process gets a fatal signal or the program reports an
 * error of its own, then tells the user on stderr where it is. The signal handler and the public
 * entry points meet in writeReport, which takes a one-shot flag, creates the file and has helpers
 * append header, system facts, stack and module list in that order. The helpers share one static
 * buffer and its fill count, so a flush must come before anything that writes straight to the
 * descriptor. installCrashReporter gathers name and folder ahead of time, while the process is
 * still healthy.
 */
#include "platform/crash_report.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {

std::filesystem::path writeReport(int signal, uint32_t code, const void* faultAddress,
                                  const crashSender* sender, const char* place);

struct codeText {
    uint32_t code;
    const char* text;
};

// Each text carries its own article because it is dropped into the sentence "<program> caused
// <text> (0x...)".
constexpr codeText exceptionCodes[] = {
    {0x40010005, "a Control-C"},
    {0x40010008, "a Control-Break"},
    {0x80000002, "a Datatype Misalignment"},
    {0x80000003, "a Breakpoint"},
    {0xc0000005, "an Access Violation"},
    {0xc0000006, "an In Page Error"},
    {0xc0000017, "a No Memory"},
    {0xc000001d, "an Illegal Instruction"},
    {0xc0000025, "a Noncontinuable Exception"},
    {0xc0000026, "an Invalid Disposition"},
    {0xc000008c, "an Array Bounds Exceeded"},
    {0xc000008d, "a Float Denormal Operand"},
    {0xc000008e, "a Float Divide by Zero"},
    {0xc000008f, "a Float Inexact Result"},
    {0xc0000090, "a Float Invalid Operation"},
    {0xc0000091, "a Float Overflow"},
    {0xc0000092, "a Float Stack Check"},
    {0xc0000093, "a Float Underflow"},
    {0xc0000094, "an Integer Divide by Zero"},
    {0xc0000095, "an Integer Overflow"},
    {0xc0000096, "a Privileged Instruction"},
    {0xc00000fd, "a Stack Overflow"},
    {0xc0000142, "a DLL Initialization Failed"},
    {0xe06d7363, "a Microsoft C++ Exception"},
};

// The report is built in one static buffer and written in pieces: a crashed heap is not
// trusted.
char crashLogBuffer[8192];
// Bytes of crashLogBuffer waiting to be written. It stays at or below 8191, which crashLogPrint
// ensures by flushing first.
int crashLogFill = 0;
// True while a report may still be written. writeReport swaps it to false, so the first caller
// wins even if two threads crash together.
std::atomic<bool> reportArmed{true};
char crashProgramName[256] = "Unknown";
// Empty until installCrashReporter or the first report fills it; writeReport takes the empty text
// as "not set yet".
char crashFolderText[4096] = "";

// write may take just a part: of 5000 bytes it may accept 4096, and the loop goes on with the
// remaining 904. An interrupted call is repeated; another error, or a result of 0, drops the rest
// rather than looping forever. The count is cleared in either case, so a full disk cannot make the
// buffer overflow.
void crashFlush(int fd) {
    const char* p = crashLogBuffer;
    size_t left = static_cast<size_t>(crashLogFill);
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    crashLogFill = 0;
}

// One call adds at most 1023 characters. The flush above 7168 leaves at least 8192 - 7168 = 1024
// bytes, just what vsnprintf is allowed to use with its terminator. vsnprintf returns the
// untruncated length, so a result of 1500 counts as 1023; a negative result adds nothing.
__attribute__((format(printf, 2, 3))) void crashLogPrint(int fd, const char* format, ...) {
    if (crashLogFill > 7168)
        crashFlush(fd);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(crashLogBuffer + crashLogFill, 1024, format, args);
    va_end(args);
    if (n > 0)
        crashLogFill += n < 1024 ? n : 1023;
}

void writeSystemSection(int fd) {
    const time_t now = std::time(nullptr);
    struct tm local {};
    char when[64] = "";
    // If the conversion fails, the time stays empty and the rest of the section is still written.
    if (localtime_r(&now, &local))
        std::snprintf(when, sizeof when, "%d/%d/%d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    crashLogPrint(fd, "Error occurred at %s.\n", when);
    char program[4096] = "Unknown";
    const ssize_t len = ::readlink("/proc/self/exe", program, sizeof program - 1);
    // readlink adds no terminator, hence the byte kept free above. On failure the index 7 is the
    // end of the seven letters of "Unknown", so the default text survives.
    program[len > 0 ? len : 7] = 0;
    const char* user = std::getenv("USER");
    crashLogPrint(fd, "%s, run by %s.\n", program, user && *user ? user : "Unknown");
    struct utsname system {};
    if (::uname(&system) == 0)
        crashLogPrint(fd, "Operating system:  %s (%s).\n", system.sysname, system.release);
    else
        crashLogPrint(fd, "Operating system:  unknown (%s).\n", "");
    // The structure was zeroed, so machine prints as an empty text when uname failed.
    crashLogPrint(fd, "%ld processor(s), type %s.\n", ::sysconf(_SC_NPROCESSORS_ONLN), system.machine);
    struct sysinfo memory {};
    if (::sysinfo(&memory) == 0) {
        // Converts counts of mem_unit into MBytes, rounded up: 1 byte gives 1, exactly 1048576
        // bytes give (1048576 + 1048575) >> 20 = 1, and one byte more gives 2. The widening comes
        // before the product so that it is not computed in a narrower type.
        const auto mb = [&](unsigned long v) {
            return static_cast<unsigned long long>(
                (static_cast<unsigned long long>(v) * memory.mem_unit + 0xfffff) >> 20);
        };
        // A whole percentage, rounded down: 8000 units with 2000 free give 75. The test for zero
        // avoids a division by zero.
        const unsigned long long used =
            memory.totalram ? 100ULL * (memory.totalram - memory.freeram) / memory.totalram : 0;
        crashLogPrint(fd, "%llu%% memory in use.\n", used);
        crashLogPrint(fd, "%llu MBytes physical memory.\n", mb(memory.totalram));
        crashLogPrint(fd, "%llu MBytes physical memory free.\n", mb(memory.freeram));
        crashLogPrint(fd, "%llu MBytes paging file.\n", mb(memory.totalswap));
        crashLogPrint(fd, "%llu MBytes paging file free.\n", mb(memory.freeswap));
    }
}

// The module list: the executable mappings of the process as the kernel lists them ("address
// range, permissions, offset, device, inode, path"), the stand-in for a dump's module table. Read
// with plain reads into a static buffer: nothing here allocates.
void writeModuleList(int fd) {
    crashLogPrint(fd, "\nModules:\n");
    // The lines below go straight to the descriptor; without this flush they would land ahead of
    // the heading.
    crashFlush(fd);
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    static char line[4608];
    size_t fill = 0;
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(maps, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] != '\n') {
                // A longer line is cut at 4607 bytes, which keeps one byte for the newline added
                // later. The fill count lives outside the read loop because a line may be split
                // across two chunks.
                if (fill < sizeof line - 1)
                    line[fill++] = chunk[i];
                continue;
            }
            // "start-end perms ...": keep executable mappings of a file (a path follows).
            const char* perms = static_cast<const char*>(std::memchr(line, ' ', fill));
            // perms points at the blank before the permissions, so in " r-xp" index 3 is the x.
            // The bound check keeps a short line from being read past its filled part, where bytes
            // of an earlier line may remain.
            const bool executable = perms && perms + 4 < line + fill && perms[3] == 'x';
            if (executable && std::memchr(line, '/', fill)) {
                line[fill++] = '\n';
                (void)!::write(fd, line, fill);
            }
            fill = 0;
        }
    }
    ::close(maps);
}

// A log file of this report: created anew under a name of its own (never an older file,
// never through a link).
int createReportFile(char* path, size_t size) {
    const time_t now = std::time(nullptr);
    struct tm utc {};
    gmtime_r(&now, &utc);
    // Only a name that is already taken leads to another try, with the next number at its end:
    // "-0.txt", then "-1.txt", up to 99. A different error, such as a missing folder, is returned
    // at once as a negative descriptor.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(path, size, "%s/CrashLog-%04d%02d%02d-%02d%02d%02d-%ld-%d.txt", crashFolderText,
                      utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<long>(::getpid()), attempt);
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Runs on the thread that took the signal. If the report was already claimed elsewhere,
// writeCrashReport returns at once and the process still ends by the signal.
void crashSignalHandler(int signal, siginfo_t* info, void*) {
    // A signal sent with kill or sigqueue (si_code 0 or below) carries the sender's process id
    // where a fault carries its address: such a report names the sender and no location.
    if (info && info->si_code <= 0)
        writeCrashReport(signal, signalExceptionCode(signal, info->si_code),
                         crashSender{info->si_pid, info->si_uid}, "ExceptionAttacher - signal handler");
    else
        writeCrashReport(signal, signalExceptionCode(signal, info ? info->si_code : 0),
                         info ? info->si_addr : nullptr, "ExceptionAttacher - signal handler");
    // The process ends with the signal, so whoever started it sees that it failed.
    ::signal(signal, SIG_DFL);
    // The kernel blocks a signal while its handler runs, so raise would merely leave it pending.
    // Unblocking it lets the default action end the process here; the _exit below is the fallback,
    // with status 139 for signal 11.
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

const char* exceptionCodeText(uint32_t code) {
    for (const codeText& c : exceptionCodes)
        if (c.code == code)
            return c.text;
    return "an Unknown exception type";
}

// Maps a signal and its si_code to a code of the table above, so a SIGFPE with FPE_INTDIV becomes
// 0xc0000094, "an Integer Divide by Zero". Signals without a counterpart, SIGABRT among them, give
// 0, which exceptionCodeText reports as an unknown type.
uint32_t signalExceptionCode(int signal, int code) {
    switch (signal) {
    case SIGSEGV:
        return 0xc0000005;
    case SIGBUS:
        return 0x80000002;
    case SIGILL:
        return code == ILL_PRVOPC ? 0xc0000096 : 0xc000001d;
    case SIGTRAP:
        return 0x80000003;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return 0xc0000094;
        case FPE_INTOVF:
            return 0xc0000095;
        case FPE_FLTDIV:
            return 0xc000008e;
        case FPE_FLTOVF:
            return 0xc0000091;
        case FPE_FLTUND:
            return 0xc0000093;
        case FPE_FLTRES:
            return 0xc000008f;
        case FPE_FLTINV:
            return 0xc0000090;
        case FPE_FLTSUB:
            return 0xc000008c;
        default:
            return 0xc0000090;
        }
    case SIGINT:
        return 0x40010005;
    default:
        return 0;
    }
}

// A relative or empty XDG_STATE_HOME is ignored. Then HOME counts, then the home folder in the
// user database, then "/". With HOME=/home/a the base is /home/a/.local/state.
std::filesystem::path crashReportFolder() {
    std::filesystem::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/";
        }
        base = std::filesystem::path(home) / ".local" / "state";
    }
    const std::filesystem::path folder = base / "Tessarine" / "crash";
    std::error_code ec;
    // The error is not reported here: if the folder cannot be made, creating the report file fails
    // later and writeReport says so.
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

// Copies both texts into static arrays, so the caller's string need not outlive the call and a
// later crash has no need to read the environment.
void installCrashReporter(const char* program) {
    std::snprintf(crashProgramName, sizeof crashProgramName, "%s", program ? program : "Unknown");
    std::snprintf(crashFolderText, sizeof crashFolderText, "%s", crashReportFolder().c_str());
    // The first backtrace loads the unwinder; done here, not in a crashed process.
    void* frames[4];
    (void)::backtrace(frames, 4);
    struct sigaction action {};
    action.sa_sigaction = crashSignalHandler;
    // SA_SIGINFO passes the siginfo_t that tells a fault from a sent signal. SA_RESETHAND restores
    // the default action on entry, so a second signal of the same kind does not enter the handler
    // again.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(s, &action, nullptr);
}

std::filesystem::path writeCrashReport(int signal, uint32_t code, const void* faultAddress, const char* place) {
    return writeReport(signal, code, faultAddress, nullptr, place);
}

// The address of the parameter is enough, since writeReport uses it only before it returns. A
// non-null sender is what selects the "was sent by" line.
std::filesystem::path writeCrashReport(int signal, uint32_t code, crashSender sender, const char* place) {
    return writeReport(signal, code, nullptr, &sender, place);
}

namespace {

std::filesystem::path writeReport(int signal, uint32_t code, const void* faultAddress,
                                  const crashSender* sender, const char* place) {
    // exchange returns the previous value, so later or simultaneous callers get an empty path. The
    // flag stays down even when the file cannot be created.
    if (!reportArmed.exchange(false))
        return {};
    // Reached when an error is reported without installCrashReporter having run.
    if (!*crashFolderText)
        std::snprintf(crashFolderText, sizeof crashFolderText, "%s", crashReportFolder().c_str());
    char path[4400];
    const int fd = createReportFile(path, sizeof path);
    if (fd < 0) {
        static const char failed[] = "Error creating exception report\n";
        (void)!::write(2, failed, sizeof failed - 1);
        return {};
    }
    crashLogFill = 0;
    char program[4096] = "Unknown";
    const ssize_t len = ::readlink("/proc/self/exe", program, sizeof program - 1);
    program[len > 0 ? len : 7] = 0;
    // Signal 0 marks an error reported by the program itself. Its code is printed signed again, so
    // reportCustomError(-1) travels as 0xffffffff and reads -1 in the report.
    if (signal != 0) {
        crashLogPrint(fd, "%s caused %s (0x%08x, signal %d)\nin module %s.\n\n", crashProgramName,
                      exceptionCodeText(code), code, signal, program);
    } else {
        crashLogPrint(fd, "%s caused custom error with code %d\nin module %s.\n\n", crashProgramName,
                      static_cast<int>(code), program);
    }
    crashLogPrint(fd, "Exception handler called in %s.\n", place);
    writeSystemSection(fd);
    if (sender)
        crashLogPrint(fd,
                      "Signal %d was sent by process %ld (user %ld); no fault occurred in this process.\n",
                      signal, static_cast<long>(sender->pid), static_cast<long>(sender->uid));
    else if (signal == SIGSEGV || signal == SIGBUS)
        crashLogPrint(fd, "Access to location %p caused an access violation.\n", faultAddress);
    crashLogPrint(fd, "\nStack:\n");
    // backtrace_symbols_fd writes directly to the descriptor and, unlike backtrace_symbols, does
    // not call malloc. The flush puts the text collected so far in front of the frames.
    crashFlush(fd);
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, fd);
    writeModuleList(fd);
    // createReportFile put a slash before the file name, so strrchr finds one. The closing line
    // shows a reader that the report was not cut short.
    crashLogPrint(fd, "\n===== [end of %s] =====\n", std::strrchr(path, '/') + 1);
    crashFlush(fd);
    ::fsync(fd);
    ::close(fd);
    static const char told[] = ": a crash report was written to ";
    (void)!::write(2, crashProgramName, std::strlen(crashProgramName));
    (void)!::write(2, told, sizeof told - 1);
    (void)!::write(2, path, std::strlen(path));
    (void)!::write(2, "\n", 1);
    // Building the returned path allocates, so it comes after the report is written and closed.
    return path;
}

} // namespace

std::filesystem::path reportCustomError(int code) {
    return writeCrashReport(0, static_cast<uint32_t>(code), nullptr, "ExceptionAttacher - ErrorHandler");
}

// Lets a further report be written in the same process. A null name keeps the current one, and the
// folder chosen earlier stays in use.
void rearmCrashReporterForTest(const char* programName) {
    if (programName)
        std::snprintf(crashProgramName, sizeof crashProgramName, "%s", programName);
    reportArmed = true;
}

} // namespace platform
