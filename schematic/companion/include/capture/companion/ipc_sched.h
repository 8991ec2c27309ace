#pragma once
// The companion-program control: what the editor asks of the waveform viewer when markers are
// placed, moved or deleted, and of the layout program when it cross-probes. Trace requests are
// collected in a batch (up to 999 characters of text; a longer one is handed on and a new batch
// begun) and handed to the companion link at the batch's end, addressed to the program's
// registered name (the waveform viewer "Ulvic", the layout program "Wendaro"). What was handed
// on is also kept, in order, for whoever reads it (tests, the log). A program that is not
// running, dies or answers garbage leaves its reason in lastError(); the caller tells the user
// and goes on.
//
// Request texts, one field a line:
//   "Trace Add\n<trace>\n<file>\n"               add a trace (trace = name, or name;;colour)
//   "Trace Select\n<trace>\n<file>\n"            select a trace
//   "Trace Select\n<trace>\n<file>\nEdit Delete\n"  select and delete a trace
//   "Trace Replace\n<old trace>\n<new trace>\n<file>\n"
//   "Select\n<design>\n<name>\n...OK\n"        the layout program's selection (cross-probing)
// A trace batch ends with "OK\n", a delete batch with "Edit Delete\n"; a request outside a
// batch ends with "OK\n" on its own.

#include "capture/companion/program_control.h"

#include <chrono>
#include <string>
#include <vector>

namespace capture {

class ipcSched {
public:
    // The program's one companion-program control.
    static ipcSched& instance();

    // Starts an empty batch (the current one's text is dropped).
    void beginBatch();
    // Hands the batch's text on with "OK" (nothing for an empty batch) and ends it.
    void endTraceBatch();
    // Hands the batch's selections on followed by "Edit Delete" (nothing for an empty batch).
    void endTraceDeleteBatch();
    // Ends the batch without handing anything on.
    void discardBatch();
    bool batchOpen() const { return batchOpen_; }

    void traceAdd(const std::string& name, const std::string& file, const std::string& suffix);
    void traceSelect(const std::string& name, const std::string& file);
    // Selects the trace and deletes it ("Edit Delete" after the selection).
    void traceDelete(const std::string& name, const std::string& file);
    void replaceTrace(const std::string& oldName, const std::string& oldSuffix, const std::string& newName,
                      const std::string& newSuffix, const std::string& file);

    // The layout program's selection request: the design's path first (it clears the layout
    // program's selection), then each part or net name, then the send. Answers 0; the send
    // answers whether the layout program took the request.
    int layoutSelectBegin(const std::string& designPath);
    int layoutSelectAdd(const std::string& name);
    bool layoutSelectSend();

    // Starts the companion program of `bit` (see program_control.h) with the settings below;
    // failures are told through the error sink. 0, or 2641.
    int startProgram(const std::string& commandLine, int bit);
    companion::startSettings settings;
    companion::errorSink onError;
    // How long a request waits for its reply.
    std::chrono::milliseconds replyWait{2000};

    // Why the latest request did not reach its program; empty after one that did.
    const std::string& lastError() const { return lastError_; }
    // The reply text of the latest request that was delivered.
    const std::string& lastReply() const { return lastReply_; }

    // "name;;suffix" split at the first ";;" (the whole text is the name without one).
    static void splitNameSuffix(const std::string& text, std::string& name, std::string& suffix);
    // name;;suffix, or the name alone for an empty suffix.
    static std::string formatTraceName(const std::string& name, const std::string& suffix);

    // What the link was handed, oldest first; taking it empties the record.
    std::vector<std::string> takeHandedOn();
    const std::vector<std::string>& handedOn() const { return handedOn_; }

private:
    void add(const std::string& request);
    bool handOn(const char* program, const std::string& text);

    static constexpr size_t kBatchLimit = 999;
    bool batchOpen_ = false;
    std::string batch_;
    bool selectOpen_ = false;
    std::string select_;
    std::vector<std::string> handedOn_;
    std::string lastError_;
    std::string lastReply_;
};

} // namespace capture
