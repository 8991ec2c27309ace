#pragma once
// The subcircuit headers of a model library, for making symbols: ".SUBCKT", the name, the pins,
// then optionally "OPTIONAL:" and optional pins, "PARAMS:" and parameters, "TEXT:" and text
// parameters. `subcktFile` reads a library once and keeps the normalised header of every
// subcircuit (continuation lines joined, ';' comments dropped, blanks around '=' removed when
// the header holds no '*') and the names of the subcircuits that others instantiate.
// `subcktCursor` walks a list of headers.

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace capture {

using subcktHeaderList = std::list<std::string>;

class subcktFile {
public:
    explicit subcktFile(std::string path);

    // 0, or -1 when the file cannot be read.
    int read();
    // The headers whose name is none of the given names (ignoring case).
    const std::vector<const std::string*>& headersExcept(const std::vector<std::string>& names);

    // The first header read, then the others in the reverse order of reading.
    subcktHeaderList headers;
    std::vector<std::string> usedNames;

private:
    std::vector<const std::string*> selection_;
    std::string path_;
};

struct subcktLayoutIndex;

// A cursor and its copies share what they learnt of the list's pin layouts: the list is not
// changed while they walk it (a list of another length is learnt anew).
class subcktCursor {
public:
    explicit subcktCursor(subcktHeaderList& list)
        : list_(&list), node_(list.begin()),
          layouts_(std::make_shared<std::shared_ptr<const subcktLayoutIndex>>()) {}

    const std::string* current() const { return node_ == list_->end() ? nullptr : &*node_; }
    // Moves to the first header whose name is exactly that; the header, or null (past the end).
    const std::string* findIndexLine(const std::string& name);
    std::string currentName() const;
    int pinCount() const;
    int optionalPinCount() const;
    std::string pinNames(bool markOptional) const;
    int smallestPinCountAtLeast(int count) const;
    int seekSmallestPinCount();
    int nextWithSamePins();
    // Moves to the next header with a pin layout not met before, by increasing pin count; its
    // pin count, 0 when none is left.
    int seekNextPinCount(int count);

    subcktHeaderList& list() { return *list_; }

private:
    const subcktLayoutIndex& layouts() const;

    subcktHeaderList* list_;
    subcktHeaderList::iterator node_;
    std::shared_ptr<std::shared_ptr<const subcktLayoutIndex>> layouts_; // shared by the copies
};

} // namespace capture
