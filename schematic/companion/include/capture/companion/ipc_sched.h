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
// batch ends with "OK\n" on its own. The work handed to the other programs (ipc_sched_work.cpp)
// travels the same way, one request per operation, its words on the first line:
//   "File Open\n<file>\n"  "File Close\n<file>\n"  "File Add\n<file>\n"  "File Has\n<file>\n"
//   "File SaveClose\n<file>\n"  "File Modified\n<file>\n"  "File Save\n<file>\n"
//   "Library Open\n<library>\n"  "Window Select\n<file>\n"
//   "Display Restore\n<session>\n"  "Part Get|Copy|Create\n<part>[\n<source>\n<target>]\n"
//   "Stimulus Edit\n<name>\n<width>\n<kind>\n<file>\n<Analog|Digital>\n"
//   "Compile\n<database>\n<flag>\n<design>...\n"  "CheckSyntax\n<design>\n"  "Abort\n<design>\n"
// A file or name that cannot travel as one field (a double quote or a line end in it) is not
// handed on: the operation answers as for a program that is not running.

#include "capture/companion/program_control.h"

#include <chrono>
#include <string>
#include <vector>

namespace companion {
class companionServer;
}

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

    // ---- work handed to the companion programs (ipc_sched_work.cpp) ----
    // Each answers, when the program is not running or the request did not arrive, the value
    // the comment names; the reason is in lastError().
    int openFileInProgram(const std::string& file, int bit);       // 0, else 1
    int openLibraryInProgram(const std::string& library, int bit); // 0, else 1
    // The model editor (bit 32 only; another bit answers 1).
    int getPartInModelEditor(const std::string& part, int bit);
    int copyPartInModelEditor(const std::string& part, const std::string& source, const std::string& target,
                              int bit);
    int createPartInModelEditor(const std::string& part, int bit);
    // The program's own back annotation: a "BackAnnotate" request queued on its own link
    // (setOwnLink) and carried out once no command runs. 0, else 1 (no own link, a field that
    // cannot travel, the queue full).
    int requestBackAnnotation(const std::string& schematic, const std::string& format,
                              const std::string& file);
    void setOwnLink(::companion::companionServer* own) { ownLink_ = own; }
    bool openInWaveformViewer(const std::string& dataFile, bool allSections);
    bool closeInWaveformViewer(const std::string& dataFile);
    bool selectWaveformWindow(const std::string& dataFile);
    // The saved display of a session ("LAST SESSION" for an empty one).
    bool restoreWaveformDisplay(const std::string& session);
    // Whether the program of `bit` holds the file open ("File Has") or holds it with unsaved
    // changes ("File Modified"): its reply "1". False when it is not running.
    bool programHoldsFile(int bit, const std::string& file);
    bool programHoldsModified(int bit, const std::string& file);
    // Asks the program of `bit` to save the file ("File Save").
    bool saveInProgram(int bit, const std::string& file);
    // The stimulus editor ("Nuvik"): whether it holds the file open (its reply "1").
    bool stimulusEditorHasFile(const std::string& file);
    bool saveAndCloseInStimulusEditor(const std::string& file);
    // Open (or create) a stimulus file, or a stimulus in it: the editor is started first with its
    // command line when it is not running.
    bool openStimulusFile(const std::string& file, const std::string& commandLine);
    bool editStimulus(const std::string& name, int width, const std::string& kind, const std::string& file,
                      bool digital, const std::string& commandLine);
    // The stimulus batch (stimulus requests collected between beginBatch and this end) to the
    // stimulus editor.
    void endStimulusBatch();
    // The PLD synthesis program ("Zelvo").
    bool pldCompile(const std::vector<std::string>& designs, const std::string& database, int flag);
    bool pldAbort(const std::string& design);
    // The text editor on a file at a line: started with its command line, the file and "/G<line>"
    // as arguments of their own. startProgram's result; 2641 for a file that cannot travel.
    int showInTextEditor(const std::string& commandLine, const std::string& file, unsigned line);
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

    // What the link was handed, oldest first (the latest 256); taking it empties the record.
    std::vector<std::string> takeHandedOn();
    const std::vector<std::string>& handedOn() const { return handedOn_; }

private:
    void add(const std::string& request);
    bool handOn(const char* program, const std::string& text);
    void noteHandedOn(const std::string& text);
    // A request of words and fields, each field one line; false when a field cannot travel.
    bool sendFields(const char* program, const std::string& words, const std::vector<std::string>& fields);

    ::companion::companionServer* ownLink_ = nullptr;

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
