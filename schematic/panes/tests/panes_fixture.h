#pragma once
// What the pane tests share: libraries opened into the global symbol manager for one test (and
// closed after it), a search poster that records the worker's messages, and their delivery to
// the Parts pane.

#include "capture/liblist.h"
#include "capture/panes/part_search.h"
#include "capture/panes/parts_pane.h"

#include "tsn_test/support.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace panestest {

// Opens the library files into the global symbol manager, in order; closes them at the end.
class openLibraries {
public:
    explicit openLibraries(const std::vector<std::filesystem::path>& files) {
        for (const auto& f : files)
            capture::symbolLibraryManager().insertByName(f.filename().string().c_str(), false, false,
                                                         f.parent_path().string().c_str());
    }
    ~openLibraries() {
        capture::symbolLibraryManager().deleteAllLibraries();
        capture::packageLibraryManager().deleteAllLibraries();
    }
    openLibraries(const openLibraries&) = delete;
    openLibraries& operator=(const openLibraries&) = delete;
};

struct postedMessage {
    int message;
    int64_t w, l;
    bool operator==(const postedMessage&) const = default;
};

// The worker's messages, in order.
class messageRecorder {
public:
    capture::partSearchPoster poster() {
        return [this](int m, int64_t w, int64_t l) {
            std::lock_guard lock(mutex_);
            messages_.push_back({m, w, l});
        };
    }
    std::vector<postedMessage> take() {
        std::lock_guard lock(mutex_);
        std::vector<postedMessage> out;
        out.swap(messages_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<postedMessage> messages_;
};

// Delivers the recorded messages of the pane's searches until no search is left running.
inline void pumpSearches(messageRecorder& recorder, capture::partsPaneModel& model) {
    for (int rounds = 0; rounds < 20; ++rounds) {
        model.search().stopAndWait(false);
        const auto messages = recorder.take();
        if (messages.empty())
            return;
        for (const auto& m : messages)
            model.onSearchMessage(m.message, m.w, m.l);
    }
}

// A symbol definition text with a description.
inline std::string symbolBody(const std::string& name, const std::string& description, bool base = false) {
    return "*symbol " + name + (base ? " b" : "") + "\nd " + description +
           "\n@type p 16.60\n@attributes\n@pins\n@graphics 40 20 0 10 10\nr 0 10 5 30 15\n";
}

} // namespace panestest
