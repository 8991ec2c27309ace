/*
 * Builds line-based text requests about traces and layout selections and queues them as finished
 * messages. While a batch is open, add() joins requests into one text, and the call that ends the
 * batch appends a single closing line for all of them. With no batch open, each request becomes a
 * message of its own. A layout selection gathers in its own buffer, so it can be built while a
 * trace batch is open. Messages wait in the queue until takeHandedOn() collects them.
 */
#include "capture/editor/ipc_sched.h"

namespace capture {

// Built on the first call and shared by all callers, so there is one batch at a time for the whole
// program; beginning another drops what the open one had gathered.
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
        handOn(batch_ + "OK\n");
    batch_.clear();
    batchOpen_ = false;
}

// Differs from endTraceBatch() in the closing line: "Edit Delete" follows the gathered requests,
// so traceSelect() is the request to put in such a batch. An empty batch hands on nothing.
void ipcSched::endTraceDeleteBatch() {
    if (batchOpen_ && !batch_.empty())
        handOn(batch_ + "Edit Delete\n");
    batch_.clear();
    batchOpen_ = false;
}

void ipcSched::discardBatch() {
    batch_.clear();
    batchOpen_ = false;
}

void ipcSched::add(const std::string& request) {
    if (!batchOpen_) {
        handOn(request + "OK\n");
        return;
    }
    // A batch that would grow past its limit is handed on first and a new one begun.
    if (!batch_.empty() && batch_.size() + request.size() > kBatchLimit) {
        handOn(batch_ + "OK\n");
        batch_.clear();
    }
    batch_ += request;
}

void ipcSched::traceAdd(const std::string& name, const std::string& file, const std::string& suffix) {
    add("Trace Add\n" + formatTraceName(name, suffix) + "\n" + file + "\n");
}

void ipcSched::traceSelect(const std::string& name, const std::string& file) {
    add("Trace Select\n" + name + "\n" + file + "\n");
}

void ipcSched::traceDelete(const std::string& name, const std::string& file) {
    add("Trace Select\n" + name + "\n" + file + "\nEdit Delete\n");
}

void ipcSched::replaceTrace(const std::string& oldName, const std::string& oldSuffix, const std::string& newName,
                            const std::string& newSuffix, const std::string& file) {
    add("Trace Replace\n" + formatTraceName(oldName, oldSuffix) + "\n" + formatTraceName(newName, newSuffix) +
        "\n" + file + "\n");
}

int ipcSched::layoutSelectBegin(const std::string& designPath) {
    select_ = "Select\n" + designPath + "\n";
    selectOpen_ = true;
    return 0;
}

// Names arriving before layoutSelectBegin() are ignored, and the result is still 0.
int ipcSched::layoutSelectAdd(const std::string& name) {
    if (selectOpen_)
        select_ += name + "\n";
    return 0;
}

void ipcSched::layoutSelectSend() {
    if (selectOpen_)
        handOn(select_ + "OK\n");
    select_.clear();
    selectOpen_ = false;
}

// Splits at the first ";;": "V(1);;Red" gives "V(1)" and "Red". Without a separator, find() yields
// npos, so substr() takes the whole text as the name and the suffix comes out empty.
void ipcSched::splitNameSuffix(const std::string& text, std::string& name, std::string& suffix) {
    const size_t at = text.find(";;");
    name = text.substr(0, at);
    suffix = at == std::string::npos ? std::string() : text.substr(at + 2);
}

// The reverse of splitNameSuffix(): an empty suffix adds no ";;", so a plain name stays plain.
std::string ipcSched::formatTraceName(const std::string& name, const std::string& suffix) {
    return suffix.empty() ? name : name + ";;" + suffix;
}

// The swap leaves the queue empty, so a message is returned by one call only.
std::vector<std::string> ipcSched::takeHandedOn() {
    std::vector<std::string> out;
    out.swap(handedOn_);
    return out;
}

// The companion link of this system reaches no program: the text is kept, not delivered.
void ipcSched::handOn(const std::string& text) {
    handedOn_.push_back(text);
}

} // namespace capture
