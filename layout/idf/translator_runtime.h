#pragma once
// The runtime that the IDF translators share: one growing message buffer instead of message
// boxes, a run that ends at its first report by unwinding to its start, result codes and the
// interrupt flag, output and companion file names, files, and the line reader and tokenizer of
// the IDF readers.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AtomicFileWriter;
}

namespace pcb {

// Result codes of a run.
enum TrResultCode : int16_t {
    TrResultNone = 0,
    TrResultInterrupted = 4,
    TrResultFileError = 13,
    TrResultFailed = 16,
};

// Answers of the confirm callback before an existing output file is replaced.
inline constexpr int TrConfirmOverwrite = 1;
inline constexpr int TrConfirmOverwriteAll = 2;

// The longest line the readers take. IDF records are short; a longer line is a damaged file.
inline constexpr size_t TrMaxLineLength = 4096;

// The delimiters the IDF readers split their lines with: '=' and '>' stand alone as tokens.
inline constexpr std::string_view TrIdfDelimiters = " \t\n\r=>";

// A file of a run: an input read line by line, or an output that replaces its target only when
// it is closed after everything was written.
struct TrFile {
    std::string path;
    std::FILE* input = nullptr;
    std::unique_ptr<platform::AtomicFileWriter> output;
    bool textMode = false; // outputs: every line feed becomes carriage return and line feed
    ~TrFile();
};

struct TranslatorState {
    std::string messages;
    std::function<int(const std::string& path)> confirm;
    bool overwriteAll = false;
    bool runActive = false;
    int16_t resultCode = TrResultNone;
    std::atomic<bool> interrupt{false};
    std::string programName;
    // Where reports point: the current file, its current line and line number.
    std::string currentFile;
    std::string currentLine;
    bool haveLineText = false;
    int32_t lineNumber = 0;
    TrFile* input = nullptr;
    size_t tokenPos = 0;
    size_t tokenLen = 0;
    std::string oldFileName;
};

TranslatorState& trState();

// Thrown by a report during a run; caught at the run's start.
struct TrUnwind {
    int value = 12;
};

// Starts a session of runs from a dialog: the message buffer, the interrupt and overwrite-all
// flags and the result code start afresh.
void TrBeginSession();

// Reports and stops.
int TrPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
int TrVPrint(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// A warning goes into the buffer and the run goes on.
void TrWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string_view TrMessageBuffer();
void TrErrorV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void TrError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TrOutOfMemory(const char* what);
void TrUserAbort();
void TrCloseError(const std::string& systemText);
void TrStop(int16_t code);
void TrPrintLocation();
void TrPrintCaret();

// Set-up.
void TrBanner(const char* programName);
void TrSetProgramName(const char* name);

// Runs `work` as a translator run: banner, run flag, and the unwind point; `cleanup` runs
// after the work, also after a report ended it, and then the run stops with its result code.
void TrRun(const char* programName, const std::function<void()>& work, const std::function<void()>& cleanup);

// File names.
std::string TrNewFileName(std::string_view defaultExtension, std::string_view name);
std::string TrReplaceExtension(std::string_view name, std::string_view extension);
bool TrSameFile(const std::string& newName);

// Files. Mode "r" opens an input; a mode beginning with 'w' an output, after asking the
// confirm callback when the file exists. Returns none after a report outside a run.
std::unique_ptr<TrFile> TrOpenFile(const char* mode, const std::string& path);
// Writes the text to an output; false when the write failed.
bool TrWrite(TrFile& file, std::string_view text);
// Closes an input, or commits an output when `commit` is set (otherwise the target stays as it
// was). A failure is reported with TrCloseError.
void TrCloseFile(std::unique_ptr<TrFile>& file, bool commit);

// Input.
void TrSetInput(TrFile* file);
bool TrReadLine();
size_t TrNextToken(std::string_view delimiters);
std::string_view TrToken();
bool TrAtLineEnd();
double TrReadFloat();
int TrLookupKeyword(const std::vector<std::string_view>& list);

// A number with a fixed count of decimals, in the C locale whatever the process's locale is.
std::string TrFixed(double value, int decimals);

// The text of the last system error, ending in a line feed.
std::string TrSystemErrorText(int error);

} // namespace pcb
