/*
 * Turns trace and selection calls into line-based text requests for two named programs. Between
 * beginBatch and an end call, add gathers requests in batch_; with no batch open it sends each one
 * at once with its own closing "OK". Selections are built apart from that in select_, from
 * layoutSelectBegin to layoutSelectSend. Both ways end in handOn, which records the text, sends it
 * and leaves the outcome in lastError_ and lastReply_.
 */
#include "capture/companion/ipc_sched.h"

#include "capture/companion/link.h"

namespace capture {

namespace {
constexpr const char* kViewer = "Ulvic";
constexpr const char* kLayout = "Wendaro";
} // namespace

ipcSched& ipcSched::instance() {
    static ipcSched control;
    return control;
}

void ipcSched::beginBatch() {
    batch_.clear();
    batchOpen_ = true;
}

void ipcSched::endTraceBatch() {
    if (batchOpen_ && !batch_.empty())
        handOn(kViewer, batch_ + "OK\n");
    batch_.clear();
    batchOpen_ = false;
}

// Closes the batch with "Edit Delete" instead of "OK", so one delete follows the requests gathered
// in it. An empty batch sends nothing.
void ipcSched::endTraceDeleteBatch() {
    if (batchOpen_ && !batch_.empty())
        handOn(kViewer, batch_ + "Edit Delete\n");
    batch_.clear();
    batchOpen_ = false;
}

void ipcSched::discardBatch() {
    batch_.clear();
    batchOpen_ = false;
}

void ipcSched::add(const std::string& request) {
    if (!batchOpen_) {
        handOn(kViewer, request + "OK\n");
        return;
    }
    // A batch that would grow past its limit is handed on first and a new one begun.
    if (!batch_.empty() && batch_.size() + request.size() > kBatchLimit) {
        handOn(kViewer, batch_ + "OK\n");
        batch_.clear();
    }
    // A single request longer than kBatchLimit is still taken whole, because an empty batch is not
    // split.
    batch_ += request;
}

void ipcSched::traceAdd(const std::string& name, const std::string& file, const std::string& suffix) {
    add("Trace Add\n" + formatTraceName(name, suffix) + "\n" + file + "\n");
}

// The name goes in as given, unlike in traceAdd, so any suffix must already be joined to it.
void ipcSched::traceSelect(const std::string& name, const std::string& file) {
    add("Trace Select\n" + name + "\n" + file + "\n");
}

void ipcSched::traceDelete(const std::string& name, const std::string& file) {
    add("Trace Select\n" + name + "\n" + file + "\nEdit Delete\n");
}

void ipcSched::replaceTrace(const std::string& oldName, const std::string& oldSuffix,
                            const std::string& newName, const std::string& newSuffix,
                            const std::string& file) {
    add("Trace Replace\n" + formatTraceName(oldName, oldSuffix) + "\n" + formatTraceName(newName, newSuffix) +
        "\n" + file + "\n");
}

// A token of a request that holds blanks travels in double quotes; one holding a quote or a
// line end cannot travel and is left out.
static bool requestToken(const std::string& text, std::string& out) {
    if (text.empty() || text.find_first_of("\"\r\n") != std::string::npos)
        return false;
    out = text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
    return true;
}

int ipcSched::layoutSelectBegin(const std::string& designPath) {
    std::string design;
    // A path that cannot travel becomes an empty quoted token, which keeps the design's line in
    // its place before the names.
    select_ = "Select\n" + (requestToken(designPath, design) ? design : std::string("\"\"")) + "\n";
    selectOpen_ = true;
    return 0;
}

int ipcSched::layoutSelectAdd(const std::string& name) {
    std::string token;
    // A name that cannot travel is dropped without notice; the return value is 0 either way.
    if (selectOpen_ && requestToken(name, token))
        select_ += token + "\n";
    return 0;
}

bool ipcSched::layoutSelectSend() {
    bool sent = false;
    if (selectOpen_)
        sent = handOn(kLayout, select_ + "OK\n");
    select_.clear();
    selectOpen_ = false;
    return sent;
}

int ipcSched::startProgram(const std::string& commandLine, int bit) {
    return companion::startProgram(commandLine, bit, settings, onError);
}

void ipcSched::splitNameSuffix(const std::string& text, std::string& name, std::string& suffix) {
    // Splits at the first ";;": "V(1);;run2" gives "V(1)" and "run2". Without one, at is npos and
    // substr takes the whole text as the name.
    const size_t at = text.find(";;");
    name = text.substr(0, at);
    suffix = at == std::string::npos ? std::string() : text.substr(at + 2);
}

std::string ipcSched::formatTraceName(const std::string& name, const std::string& suffix) {
    return suffix.empty() ? name : name + ";;" + suffix;
}

std::vector<std::string> ipcSched::takeHandedOn() {
    std::vector<std::string> out;
    out.swap(handedOn_);
    return out;
}

void ipcSched::noteHandedOn(const std::string& text) {
    // A session hands on traces and selections without end: only the latest are kept.
    constexpr size_t kKept = 256;
    // With 256 entries kept, 256 - 256 + 1 = 1 oldest entry goes, so the list is back at 256 after
    // the push.
    if (handedOn_.size() >= kKept)
        handedOn_.erase(handedOn_.begin(),
                        handedOn_.begin() + static_cast<std::ptrdiff_t>(handedOn_.size() - kKept + 1));
    handedOn_.push_back(text);
}

bool ipcSched::handOn(const char* program, const std::string& text) {
    // Noted before sending, so requests that fail to arrive are listed too.
    noteHandedOn(text);
    const companion::linkReply reply = companion::sendRequest(program, text, replyWait);
    lastError_ = reply.delivered ? std::string() : reply.text;
    lastReply_ = reply.delivered ? reply.text : std::string();
    return reply.delivered;
}

} // namespace capture
