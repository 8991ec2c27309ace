/*
 * Holds one process-wide state and uses it to collect messages, open and close files and split
 * input lines into tokens. TrRun prints the banner, marks the run active and calls the work; an
 * error report adds its text to the message buffer and ends in reportStop, which throws TrUnwind
 * back to TrRun. With no run active the same report returns, and its caller hands back null, false
 * or 0. An input goes through TrOpenFile, TrSetInput and then TrReadLine, which also fetches the
 * first token; TrNextToken moves on, and TrToken, TrReadFloat and TrLookupKeyword look at the
 * current token without moving.
 */
#include "translator_runtime.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>
#include <strings.h>

namespace pcb {
namespace {

constexpr std::string_view kBlanks = " \t\n\r";
constexpr const char* kVersionText = "  Version 16.2.0";
constexpr const char* kNotice = "\tTranslates between layout designs and IDF 2.0 board and library files.";

bool isBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

// Holds a valid action only while g_interruptInstalled is true.
struct sigaction g_previousInterrupt;
bool g_interruptInstalled = false;

void restoreInterruptHandler() {
    if (g_interruptInstalled) {
        sigaction(SIGINT, &g_previousInterrupt, nullptr);
        g_interruptInstalled = false;
    }
}

// Runs in signal context, so it only sets the atomic flag; TrReadLine and TrStop act on it later.
void onInterruptSignal(int) {
    trState().interrupt.store(true);
}

void installInterruptHandler() {
    // A second installation would save our own handler as the previous one, and the original could
    // not be restored.
    if (g_interruptInstalled)
        return;
    struct sigaction action {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    g_interruptInstalled = sigaction(SIGINT, &action, &g_previousInterrupt) == 0;
}

// The end of every report: during a run, control goes back to the run's start.
void reportStop(int16_t code) {
    TranslatorState& s = trState();
    // Code 0 keeps the result that is already stored.
    if (code != 0)
        s.resultCode = code;
    restoreInterruptHandler();
    if (s.runActive)
        throw TrUnwind{};
}

void header() {
    const TranslatorState& s = trState();
    if (s.programName.empty())
        TrPrint("\nERROR, ");
    else
        TrPrint("\nERROR (%s), ", s.programName.c_str());
}

// Replaces a name that holds "./" (or ".\") by its full path.
std::string expandCurrentFolder(std::string name) {
    // The search also hits the "./" inside "../", so names that go through a parent folder are
    // expanded too.
    if (name.find(".\\") == std::string::npos && name.find("./") == std::string::npos)
        return name;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec);
    // Normalizing works on the text alone: "/a/./b" becomes "/a/b" without a look at the disk.
    return ec ? name : full.lexically_normal().string();
}

} // namespace

// Closes an input whose owner was dropped by an unwind. TrCloseFile clears the pointer after its
// own close, so no stream is closed twice.
TrFile::~TrFile() {
    if (input)
        std::fclose(input);
}

TranslatorState& trState() {
    static TranslatorState state;
    return state;
}

// The confirm callback, the program name and the run flag keep their values. The input is only
// forgotten here, not closed, since its owner does that.
void TrBeginSession() {
    TranslatorState& s = trState();
    s.messages.clear();
    s.messages.shrink_to_fit();
    s.interrupt.store(false);
    s.overwriteAll = false;
    s.resultCode = TrResultNone;
    s.currentFile.clear();
    s.currentLine.clear();
    s.haveLineText = false;
    s.lineNumber = 0;
    s.input = nullptr;
    s.oldFileName.clear();
}

int TrVPrint(const char* format, va_list args) {
    // The buffer grows in steps of 1024 bytes, as the error files of earlier runs show.
    if (const std::optional<int> n = platform::appendFormattedV(trState().messages, 1024, format, args))
        return *n;
    // The buffer cannot take this report, so it is shown in a box; then the run ends as after an
    // error.
    platform::MessageBoxRequest box;
    box.caption = "Message Buffer Failure";
    box.text = "Failure to extend the message buffer.\nSome error messages were lost.\n";
    platform::messageBox(box);
    reportStop(TrResultFailed);
    return 0;
}

int TrPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = TrVPrint(format, args);
    va_end(args);
    return n;
}

void TrWarning(const char* format, ...) {
    const TranslatorState& s = trState();
    if (s.programName.empty())
        TrPrint("\nWARNING, ");
    else
        TrPrint("\nWARNING (%s), ", s.programName.c_str());
    va_list args;
    va_start(args, format);
    TrVPrint(format, args);
    va_end(args);
    // Neither the mark nor reportStop follows, so the result code stays as it was and the caller
    // goes on.
    TrPrintLocation();
}

std::string_view TrMessageBuffer() {
    return trState().messages;
}

void TrPrintLocation() {
    const TranslatorState& s = trState();
    // Line number 0 means that no line has been read since the file was opened, set or closed, so
    // there is no place to print.
    if (s.lineNumber == 0)
        return;
    TrPrint("\nFile: %s, Line: %d\n", s.currentFile.c_str(), s.lineNumber);
    if (!s.haveLineText)
        return;
    std::string echo = s.currentLine;
    // Each tab becomes one blank, so that the echo has one column per byte and the mark of
    // TrPrintCaret falls under the token. In "\tx 5" the token "5" is at position 3 and gets three
    // blanks before its mark.
    for (char& c : echo)
        if (c == '\t')
            c = ' ';
    // The last line of a file may lack its line feed; without one the mark would land on the same
    // row.
    if (echo.empty() || echo.back() != '\n')
        echo += '\n';
    // The line goes in as an argument, not as the format, because file text may contain '%'.
    TrPrint("%s", echo.c_str());
}

void TrPrintCaret() {
    const TranslatorState& s = trState();
    if (s.lineNumber == 0)
        return;
    TrPrint("%s\x18\n", std::string(s.tokenPos, ' ').c_str());
}

void TrErrorV(const char* format, va_list args) {
    header();
    TrVPrint(format, args);
    TrPrintLocation();
    TrPrintCaret();
    reportStop(TrResultFailed);
}

void TrError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TrErrorV(format, args);
    va_end(args);
}

void TrOutOfMemory(const char* what) {
    header();
    std::printf("Out of memory %s\n", what);
    reportStop(TrResultFailed);
}

void TrUserAbort() {
    header();
    TrPrint("User abort on filename conflict\n");
    TrPrint("\n");
    TrPrintLocation();
    TrPrintCaret();
    reportStop(TrResultFailed);
}

// Names the file from currentFile, which TrCloseFile sets before it calls this.
void TrCloseError(const std::string& systemText) {
    header();
    TrPrint("Problem closing '%s'\n%s", trState().currentFile.c_str(), systemText.c_str());
    reportStop(TrResultFileError);
}

void TrStop(int16_t code) {
    TranslatorState& s = trState();
    if (code != 0)
        s.resultCode = code;
    restoreInterruptHandler();
    // Unlike reportStop, code 0 lets an active run go on unless the interrupt flag is set. The
    // handler is restored in both cases.
    if (s.runActive && (code != 0 || s.interrupt.load()))
        throw TrUnwind{};
}

void TrSetProgramName(const char* name) {
    try {
        // A null name is stored as empty, and reports then leave out the parentheses.
        trState().programName = name ? name : "";
    } catch (const std::bad_alloc&) {
        TrOutOfMemory("Storing the program name");
    }
}

void TrBanner(const char* programName) {
    installInterruptHandler();
    TrSetProgramName(programName);
    TrPrint("%s %s\n%s", programName, kVersionText, kNotice);
    TrPrint("\n");
}

void TrRun(const char* programName, const std::function<void()>& work, const std::function<void()>& cleanup) {
    TranslatorState& s = trState();
    s.resultCode = TrResultNone;
    TrBanner(programName);
    // Set only after the banner, because a throw before the try block would leave TrRun uncaught.
    s.runActive = true;
    try {
        work();
    } catch (const TrUnwind&) {
        s.resultCode = TrResultFailed;
    } catch (const std::bad_alloc&) {
        // If this report fails too, it must not throw: the handlers beside this one would not
        // catch it, and the clean-up would be skipped.
        s.runActive = false;
        header();
        TrPrint("Out of memory\n");
        s.runActive = true;
        s.resultCode = TrResultFailed;
    }
    // The clean-up reports a failed close like any report, but the run has already ended.
    try {
        cleanup();
    } catch (const TrUnwind&) {
        // Keeps the code that the report stored, for example 13 after a failed close.
        s.resultCode = s.resultCode ? s.resultCode : int16_t(TrResultFailed);
    }
    s.runActive = false;
    // The file may be gone once the work and the clean-up are done, so the bare pointer is
    // dropped.
    s.input = nullptr;
    s.lineNumber = 0;
    // The run flag is already off, so this stores the code and restores the handler but cannot
    // throw.
    TrStop(s.resultCode);
}

std::string TrNewFileName(std::string_view defaultExtension, std::string_view name) {
    const std::string ext = defaultExtension.empty() ? std::string("new") : std::string(defaultExtension);
    const size_t at = name.find_last_of(".\\/");
    std::string result;
    // A dot at position 0 does not start an extension: ".brd" with "emn" gives ".brd.emn".
    if (at == std::string_view::npos || at == 0)
        result = std::string(name) + "." + ext;
    else if (name[at] != '.')
        result = std::string(name) + "." + ext;
    else
        result = std::string(name);
    return expandCurrentFolder(std::move(result));
}

std::string TrReplaceExtension(std::string_view name, std::string_view extension) {
    const std::string ext = extension.empty() ? std::string("new") : std::string(extension);
    const size_t dot = name.rfind('.');
    std::string result(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
    // An extension that brings its own dot, such as ".err", is added unchanged.
    if (ext.find('.') == std::string::npos)
        result += '.';
    result += ext;
    return expandCurrentFolder(std::move(result));
}

bool TrSameFile(const std::string& newName) {
    const TranslatorState& s = trState();
    if (s.oldFileName.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    bool same = false;
    // Comparing the files themselves needs both to exist, and then also finds one file under two
    // names. Otherwise the resolved paths are compared.
    if (fs::exists(s.oldFileName, ec1) && fs::exists(newName, ec2))
        same = fs::equivalent(s.oldFileName, newName, ec1) && !ec1;
    else {
        const fs::path a = fs::weakly_canonical(s.oldFileName, ec1);
        const fs::path b = fs::weakly_canonical(newName, ec2);
        same = !ec1 && !ec2 && a == b;
    }
    if (!same)
        return false;
    TrError("Old filename and New filename are the same\nFile %s would be destroyed\n", s.oldFileName.c_str());
    // Reached only outside a run; during one, the report has thrown.
    return true;
}

std::string TrFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string TrSystemErrorText(int error) {
    return std::string(std::strerror(error)) + "\n";
}

std::unique_ptr<TrFile> TrOpenFile(const char* mode, const std::string& path) {
    TranslatorState& s = trState();
    // Reports from here on name this file and no line. That holds for outputs too, so opening one
    // while an input is being read starts the line count afresh.
    s.currentFile = path;
    s.currentLine.clear();
    s.haveLineText = false;
    s.lineNumber = 0;
    auto file = std::make_unique<TrFile>();
    file->path = path;
    std::error_code ec;
    if (mode[0] == 'w') {
        if (!s.overwriteAll && std::filesystem::exists(path, ec)) {
            // Without a callback the answer is 0, a refusal, so an existing file is not replaced
            // unless overwrite-all is set.
            const int answer = s.confirm ? s.confirm(path) : 0;
            if (answer == TrConfirmOverwriteAll)
                s.overwriteAll = true;
            else if (answer != TrConfirmOverwrite) {
                TrUserAbort();
                return nullptr;
            }
        }
        file->textMode = std::strchr(mode, 'b') == nullptr;
        file->output = std::make_unique<platform::AtomicFileWriter>(path);
        if (file->output->ok())
            return file;
        header();
        TrPrint("Unable to open '%s'\n%s", path.c_str(), (file->output->error() + "\n").c_str());
    } else {
        file->input = std::fopen(path.c_str(), "rb");
        if (file->input)
            return file;
        // Saved first, because printing the header may change errno.
        const int error = errno;
        header();
        TrPrint("Unable to open '%s'\n%s", path.c_str(), TrSystemErrorText(error).c_str());
    }
    reportStop(TrResultFileError);
    return nullptr;
}

bool TrWrite(TrFile& file, std::string_view text) {
    if (!file.output)
        return false;
    if (!file.textMode)
        return file.output->write(text);
    std::string converted;
    converted.reserve(text.size() + 16);
    // "a\nb" grows from three bytes to four. Callers pass plain line feeds, since "\r\n" would
    // come out as "\r\r\n".
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return file.output->write(converted);
}

void TrCloseFile(std::unique_ptr<TrFile>& file, bool commit) {
    if (!file)
        return;
    TranslatorState& s = trState();
    // The caller's pointer is emptied before anything can throw, so a second close during the
    // clean-up does nothing.
    std::unique_ptr<TrFile> closing = std::move(file);
    if (s.input == closing.get())
        s.input = nullptr;
    s.currentFile = closing->path;
    s.lineNumber = 0;
    if (closing->input) {
        const int failed = std::fclose(closing->input);
        // Cleared before the failure is reported, or the destructor would close the stream again
        // during the unwind.
        closing->input = nullptr;
        if (failed != 0)
            TrCloseError(TrSystemErrorText(errno));
        return;
    }
    if (closing->output && commit && !closing->output->commit())
        TrCloseError(closing->output->error() + "\n");
}

// Keeps a bare pointer; the caller owns the file. The line count restarts, but the file is not
// rewound.
void TrSetInput(TrFile* file) {
    TranslatorState& s = trState();
    s.input = file;
    s.lineNumber = 0;
    s.currentLine.clear();
    s.haveLineText = false;
    s.tokenPos = 0;
    s.tokenLen = 0;
    if (file)
        s.currentFile = file->path;
}

bool TrReadLine() {
    TranslatorState& s = trState();
    for (;;) {
        // Checked once per line, so an interrupt takes effect at the next line, including skipped
        // ones.
        if (s.interrupt.load()) {
            s.resultCode = TrResultInterrupted;
            restoreInterruptHandler();
            if (s.runActive)
                throw TrUnwind{};
        }
        if (!s.input || !s.input->input)
            return false;
        std::string line;
        int c = 0;
        // Tells the end of the file from a last line without a line feed, which is still returned.
        bool any = false;
        while ((c = std::fgetc(s.input->input)) != EOF) {
            any = true;
            line += char(c);
            if (c == '\n')
                break;
            // Tested after the line feed, so 4096 characters plus their line feed pass, and a
            // 4097th character before it is reported.
            if (line.size() > TrMaxLineLength) {
                // Skip the rest of the line so that the report counts it as one line.
                while ((c = std::fgetc(s.input->input)) != EOF && c != '\n') {
                }
                ++s.lineNumber;
                s.currentLine = line.substr(0, 80) + "...\n";
                s.haveLineText = true;
                s.tokenPos = 0;
                s.tokenLen = 0;
                TrError("Line longer than %zu characters\n", TrMaxLineLength);
                return false;
            }
        }
        if (!any)
            return false;
        // Text from the first zero byte on is dropped.
        if (line.find('\0') != std::string::npos)
            line.resize(line.find('\0'));
        ++s.lineNumber;
        s.currentLine = std::move(line);
        s.haveLineText = false;
        s.tokenPos = 0;
        s.tokenLen = 0;
        // Only blanks split the first token, so a line that begins "A=B" yields "A=B" whole, while
        // later calls with the IDF delimiters split it. A line without a token is counted and
        // skipped.
        if (TrNextToken(kBlanks) == 0)
            continue;
        s.haveLineText = true;
        return true;
    }
}

size_t TrNextToken(std::string_view delimiters) {
    TranslatorState& s = trState();
    const std::string& line = s.currentLine;
    size_t pos = std::min(s.tokenPos + s.tokenLen, line.size());
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    s.tokenPos = pos;
    // A ';' starts a comment only where a token would begin: "A ;B" ends after "A", but "A;B" is
    // one token. The position stays put, so further calls also return 0.
    if (pos >= line.size() || line[pos] == ';') {
        s.tokenLen = 0;
        return 0;
    }
    // Blanks were skipped above, so with the IDF delimiters only '=' and '>' get here: "A=B" gives
    // three tokens.
    if (delimiters.find(line[pos]) != std::string_view::npos) {
        s.tokenLen = 1;
        return 1;
    }
    size_t end = pos;
    while (end < line.size() && !isBlank(line[end]) && delimiters.find(line[end]) == std::string_view::npos)
        ++end;
    s.tokenLen = end - pos;
    return s.tokenLen;
}

// The view points into currentLine and is valid only until that changes, as on the next
// TrReadLine.
std::string_view TrToken() {
    const TranslatorState& s = trState();
    // TrOpenFile empties the line but leaves tokenPos, and substr throws when it starts past the
    // end.
    return std::string_view(s.currentLine).substr(std::min(s.tokenPos, s.currentLine.size()), s.tokenLen);
}

bool TrAtLineEnd() {
    return trState().tokenLen == 0;
}

double TrReadFloat() {
    std::string_view token = TrToken();
    // from_chars accepts a leading '-' but not a '+'.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up, and from_chars accepts "nan" and "inf", so finiteness is
    // tested separately.
    if (token.empty() || ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) {
        TrError("Floating point number");
        return 0;
    }
    return value;
}

int TrLookupKeyword(const std::vector<std::string_view>& list) {
    const std::string_view token = TrToken();
    // An empty token would match the first entry, as a prefix of length 0.
    if (token.empty())
        return -1;
    // The token may be any shortened form, in upper or lower case, and the first match wins, so
    // the order of the list matters: ".B" against ".Board", ".Bend" gives 0. A token longer than
    // an entry does not match it.
    for (size_t i = 0; i < list.size(); ++i)
        if (token.size() <= list[i].size() && strncasecmp(token.data(), list[i].data(), token.size()) == 0)
            return int(i);
    return -1;
}

} // namespace pcb
