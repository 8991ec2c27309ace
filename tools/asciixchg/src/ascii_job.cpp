/*
 * Converts an ASCII layout netlist into a stream of binary records and has that stream saved. The
 * extractAscii entry settles the file names, convertAsciiNetlist builds a job for them, and run
 * opens the report, reads the input between the header and end records and calls the saver. Parse
 * and job errors pass through errorLine to the report, the status lines or the log, and raise one
 * shared count; that count decides whether the netlist is saved and what result the caller gets.
 * The value helpers work on the tokenizer's current token and report through the same path.
 */
#include "ascii_job.h"

#include "messages.h"

#include "toolshell/file_dialogs.h"
#include "toolshell/status_lines.h"
#include "toolshell/tool_shell.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"

#include "platform/log.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace asciixchg {

using boarddb::DbRecordKind;

namespace {

constexpr int16_t kLastStatusLine = 100;
constexpr size_t kParseMessageMax = 200;
constexpr int32_t kErrorCountMax = 32767;

// Whether a file can be made at `path`: its folder exists and takes new files.
bool outputLocationWritable(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "board.mnl" has an empty parent path, which stands for the current
    // folder.
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    // The error_code overloads keep a missing path from throwing: it simply reads as not being a
    // directory, so an output file that does not exist yet passes.
    return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0 &&
           !std::filesystem::is_directory(path, ec);
}

} // namespace

// The tokenizer keeps a reference to input_ and a callback holding this job's address, so input_
// must stay declared ahead of tok_ and the job must not be copied or moved.
AsciiJob::AsciiJob(const AsciiJobFiles& files, const NetlistSaver& save)
    : files_(files), save_(save),
      tok_(input_, [this](const std::string& message) { reportParseError(message); }) {}

AsciiJob::~AsciiJob() = default;

// --- messages ---

void AsciiJob::logLine(const std::string& text) {
    report_.line(text);
}

void AsciiJob::logWarning(const std::string& text) {
    report_.line("Warning:" + text);
}

void AsciiJob::countError() {
    // The count saturates: a job with errors never reads as a success.
    if (errorCount_ < kErrorCountMax)
        ++errorCount_;
}

void AsciiJob::errorLine(std::string text, bool alwaysLogged) {
    // The cut comes before the "Error:" prefix is added, so a report line can reach 206
    // characters.
    if (text.size() > kParseMessageMax)
        text.resize(kParseMessageMax);
    if (report_.isOpen()) {
        report_.line("Error:" + text);
    } else {
        // Each error takes the next status line, from 19 up to 100; after that the last line is
        // overwritten.
        toolshell::UStatusLine(errorStatusLine_, text.c_str());
        if (errorStatusLine_ < kLastStatusLine)
            ++errorStatusLine_;
    }
    if (alwaysLogged || !report_.isOpen())
        LogStr(text.c_str());
}

// One error gives two lines, the message and then the input line with its number, but is counted
// once.
void AsciiJob::reportParseError(const std::string& message) {
    errorLine(message, false);
    const int64_t line = std::min<int64_t>(input_.lineNumber(), INT32_MAX);
    errorLine(catalogueText(MsgLineReport, int32_t(line), input_.currentLine().c_str()), false);
    countError();
}

void AsciiJob::reportJobError(const std::string& text) {
    errorLine(text, true);
    countError();
}

void AsciiJob::announce(int16_t line, const std::string& text) {
    if (report_.isOpen())
        logLine(text);
    else
        toolshell::UStatusLine(line, text.c_str());
}

// --- tokens and values ---

int32_t AsciiJob::numberIn(int32_t low, int32_t high) {
    // The longest 32-bit number, "-2147483648", has 11 characters, so a longer token is refused
    // whatever its value. With the range 0..32767, 40000 is reported and becomes 32767, and -5
    // becomes 0. The token stays current.
    const int32_t value = token().value;
    if (value >= low && value <= high && token().text.size() <= 11)
        return value;
    reportParseError(catalogueText(MsgNumberOutOfRange, token().text.c_str()));
    return value < low ? low : high;
}

// Built from the header at each call, so a directive that changes the header's units affects the
// coordinates read after it.
MeasureUnits AsciiJob::units() const {
    MeasureUnits u;
    u.inchFactor = header_.inchesPerBase;
    u.userUnits = header_.displayResolution;
    u.metric = (header_.flags & DbFlagMetric) != 0;
    return u;
}

// A coordinate of no unit, a zero denominator or beyond 32 bits is an error of its own: the
// object it places is not written, and the job must not read as a success.
bool AsciiJob::checkedMeasure(int32_t value) {
    if (value != InvalidMeasure)
        return true;
    reportParseError("Unreadable coordinate \"" + token().text + "\"");
    return false;
}

// Reads "[x, y]" with the bracket as the current token. On success the closing "]" is still
// current, and the caller has to step past it.
bool AsciiJob::getCoordPair(int32_t& x, int32_t& y) {
    bool ok = true;
    // The tokenizer delivers a lone "[" as a name, while "," and "]" come as punctuation, hence
    // the different tests.
    if (!tok_.isName("[")) {
        reportParseError(catalogueText(MsgPairOpen));
        ok = false;
    }
    next();
    x = parseMeasure(token().text, units());
    // The check stands before "&& ok" so that a bad coordinate is reported even when the pair has
    // already failed.
    ok = checkedMeasure(x) && ok;
    next();
    if (!(token().kind == TokPunct && token().text == ",")) {
        reportParseError(catalogueText(MsgPairComma));
        // "[10.5, 3]": the pair is lost, and the rest of it on this line is passed over, so
        // that its numbers are not taken for what follows.
        const int64_t line = input_.lineNumber();
        while (!tok_.atDirective() && input_.lineNumber() == line &&
               !(token().kind == TokPunct && token().text == "]"))
            next();
        return false;
    }
    next();
    y = parseMeasure(token().text, units());
    ok = checkedMeasure(y) && ok;
    next();
    if (!(token().kind == TokPunct && token().text == "]")) {
        reportParseError(catalogueText(MsgPairClose));
        return false;
    }
    return ok;
}

int32_t AsciiJob::layerMaskFromList(std::string_view list, bool strict) {
    if (list.empty())
        return -1;
    int32_t mask = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string nickname(
            list.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const int16_t layer = layerFromNickname(nickname);
        if (layer == LayerNone) {
            reportParseError("Unable to translate layer name \"" + nickname + "\"");
            reportParseError("Use standard three letter nicknames (TOP, BOT, IN1, etc.)");
            return strict ? -1 : 0;
        }
        // Layer n sets bit n - 1: layers 1 and 3 give 1 | 4 = 5.
        mask |= int32_t(1) << (layer - 1);
        if (comma == std::string_view::npos)
            return mask;
        start = comma + 1;
    }
}

// --- the job ---

AsciiJobResult AsciiJob::run() {
    AsciiJobResult result;
    // A report that cannot be opened does not stop the job or count as an error; messages then go
    // to the status lines and the log.
    if (!files_.report.empty() && !report_.open(files_.report)) {
        const std::string text = "Cannot create the report file " + files_.report;
        LogStr(text.c_str());
        platform::logLine(text);
    }
    // A fatal error of the library ends the process: the report then says so, and no binary
    // netlist is written.
    toolshell::setJobAbortStep([this](std::string_view fatalLine) {
        report_.line("Error:" + std::string(fatalLine));
        std::string ignored;
        report_.commit(ignored);
    });

    if (!outputLocationWritable(files_.output)) {
        if (report_.isOpen())
            report_.line("Error:Error Opening file: " + files_.output);
        else
            LogStrStr("Error Opening file:", files_.output.c_str());
        countError();
    } else {
        out_.header();
        CreateDatabase("ASCX");
        scratchDatabase_ = GetActiveDatabase();
        DbInit();
        readAsciiFile();
        out_.end();
        // DeleteActiveDatabase acts on whichever database is active, so the scratch one is
        // selected again first.
        SetActiveDatabase(scratchDatabase_);
        DeleteActiveDatabase();
        // A netlist with errors is not written: the binary netlist of the last good run stays,
        // so that no ECO takes a partial netlist for the design (and deletes what it lacks).
        if (errorCount_ == 0) {
            announce(16, catalogueText(MsgWritingOutput, files_.output.c_str()));
            const SaveResult saved = save_(files_.output, out_);
            if (!saved.ok)
                reportJobError(catalogueText(MsgCannotWriteOutput, files_.output.c_str(), saved.error.c_str()));
        }
    }

    // Tested after the save, since a failed save raises the count too. With an open report no
    // closing line is added for a failed job.
    if (errorCount_ != 0) {
        if (!report_.isOpen())
            toolshell::UStatusLine(17, catalogueText(MsgExtractionFailed).c_str());
    } else if (report_.isOpen()) {
        logLine("Success:ASCII Extraction complete.");
    } else {
        toolshell::UStatusLine(18, catalogueText(MsgExtractionComplete).c_str());
    }
    // The abort step holds this job's address and must be cleared before the job goes out of
    // scope.
    toolshell::setJobAbortStep({});
    std::string reportError;
    if (!report_.commit(reportError)) {
        const std::string text =
            catalogueText(MsgCannotWriteReport, files_.report.c_str(), reportError.c_str());
        LogStr(text.c_str());
        platform::logLine(text);
        // A failed commit turns the result to 0 even when the binary netlist has already been
        // saved.
        countError();
    }
    result.result = errorCount_ == 0 ? 1 : 0;
    result.errorCount = errorCount_;
    // The stream is moved out, also when it was not saved, so a job can be run only once.
    result.records = std::move(out_);
    return result;
}

AsciiJobResult convertAsciiNetlist(const AsciiJobFiles& files, const NetlistSaver& save) {
    AsciiJob job(files, save);
    return job.run();
}

// Returns 1 for a conversion without errors, and 0 for a failed one or a cancelled dialog. A
// dialog appears just for a name that was not given.
int32_t extractAscii() {
    AsciiJobFiles files;
    files.input = LoadFilename ? LoadFilename : "";
    files.output = SaveFilename ? SaveFilename : "";
    if (!files.input.empty()) {
        toolshell::UAppendExtension(files.input, ".asc");
    } else {
        if (toolshell::UFileOpenDialog(catalogueText(MsgOpenTitle).c_str(), "ASCII|*.asc", ".asc") != 1)
            return 0;
        files.input = LoadFilename;
    }
    if (!files.output.empty()) {
        toolshell::UAppendExtension(files.output, ".mnl");
    } else {
        if (toolshell::UFileSaveDialog(catalogueText(MsgSaveTitle).c_str(), "Netlist|*.mnl|Binary|*.qel",
                                       ".mnl") != 1)
            return 0;
        files.output = SaveFilename;
    }
    files.report = StratFilename ? StratFilename : "";
    return convertAsciiNetlist(files).result;
}

} // namespace asciixchg
