#pragma once
// The part search: the names of the open symbol libraries that match a name pattern and/or a
// description expression, found on a worker thread and handed to a window a few at a time.
// The Parts pane and the Place Part dialog own one context each.
//
// The worker reports only through the poster its owner gives (the window's queue): the library
// list rebuilt, progress (percentage, matches so far) and the end of an uncancelled search.
// The owner reads the two result lists through the locked accessors while the worker fills
// them; every accessor hands out copies, so a text stays valid however the list grows.

#include "capture/liblist.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace capture {

namespace partsearchmsg {
inline constexpr int libraries = 1025; // the library list was rebuilt (wParam, lParam 0)
inline constexpr int progress = 1026;  // wParam percentage 0..100, lParam matches so far
inline constexpr int done = 1027;      // the search ran to its end without being cancelled
} // namespace partsearchmsg

enum partMatchKind : int32_t {
    matchName = 1,
    matchDescription = 2,
    matchNameOrDescription = 3,
    matchNameAndDescription = 4,
};

struct partLibraryEntry {
    std::string fileName; // with extension
    std::string fullPath;
    int32_t nameCount = 0; // definition names and aliases, base parts left out
};

struct partMatch {
    std::string name;
    int32_t libraryIndex = -1; // -1: filled from one given library (the part editor's)
    uint8_t isDerived = 0;     // the entry names an AKO base
    uint8_t isBase = 0;        // the entry carries the base-part flag
};

// Where the worker's messages go: (message, wParam, lParam). Called on the worker thread.
using partSearchPoster = std::function<void(int message, int64_t wParam, int64_t lParam)>;

class libSearchExpressions;
class genericLib;

class partSearchContext {
public:
    partSearchContext();
    // Stops a running search first (with cancel): the worker never outlives its context.
    ~partSearchContext();
    partSearchContext(const partSearchContext&) = delete;
    partSearchContext& operator=(const partSearchContext&) = delete;

    // Starts the worker over the libraries a designer browses (the active schematic's own, then
    // the configured ones), taken on the calling thread. A search still running is
    // cancelled and waited for first, so a cancel request never leaks into the new search.
    // editorActive: base-part entries are matched too (the part editor is the active view).
    void start(partSearchPoster poster, const std::string& namePattern, const std::string& expression,
               int32_t kind, int32_t libraryIndex, bool rebuildLibraries, bool editorActive = false);
    // Waits for the running search to end, asking it to stop first when cancel is set.
    void stopAndWait(bool cancel);
    void cancel();
    int isRunning() const { return runningCount_.load() > 0 ? 1 : 0; }

    int libraryCount() const;
    int libraryEntry(int32_t index, partLibraryEntry& out) const;
    int matchCount() const;
    int matchEntry(int32_t index, partMatch& out) const;
    std::optional<std::string> matchNameAt(int32_t index) const;
    uint32_t nameTotal() const { return nameTotal_.load(); }
    // The open library of the search's library list at that position (null for a negative
    // position or one past its end).
    libraryRef libraryAt(int32_t index) const;

    // The synchronous fill for the part editor: the match list becomes every name of the
    // library's index, base parts included, in index order, each with library position -1 (no
    // message is posted). A running search is stopped first; null empties the list.
    void listLibraryParts(const genericLib* library);

    // The match test: appends a match and answers 1 when the candidate passes the kind's test.
    int addMatch(int32_t kind, const std::string& name, const std::string& description, uint8_t isDerived,
                 uint8_t isBase, int32_t libraryIndex, const std::string& pattern,
                 const libSearchExpressions& descriptionTest);

private:
    void run(partSearchPoster poster, std::vector<libraryRef> libraries, std::string pattern,
             std::string expression, int32_t kind, int32_t libraryIndex, bool rebuild, bool editorActive);
    void postProgress(const partSearchPoster& poster, int64_t found, int64_t total) const;

    mutable std::mutex librariesLock_;
    mutable std::mutex matchesLock_;
    std::vector<partLibraryEntry> libraries_;
    std::vector<libraryRef> libraryRefs_; // the libraries of libraries_, in its order
    std::vector<partMatch> matches_;
    std::atomic<uint32_t> nameTotal_{0};
    std::atomic<int32_t> runningCount_{0};
    std::atomic<bool> cancelRequested_{false};
    std::thread worker_;
};

// The percentage of found over total, truncated, capped at 100 (0 for no total).
int64_t searchPercentage(int64_t found, int64_t total);

} // namespace capture
