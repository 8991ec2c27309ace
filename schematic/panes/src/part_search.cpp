/*
 * Searches part libraries by name and description on a worker thread and keeps the matches for the
 * owner to read by index. Starting a search first stops the previous one, then the worker either
 * rebuilds the library list or reuses the last, collects matches and reports through the poster.
 * Libraries and matches each have their own lock, and every library's mutex is held while its
 * index is walked. Cancelling is cooperative through an atomic flag that the worker checks between
 * entries.
 */
#include "capture/panes/part_search.h"

#include "capture/generic_lib.h"
#include "capture/index_list.h"
#include "capture/lib_search.h"
#include "capture/wildcard.h"

#include <cmath>

namespace capture {

namespace {

// Progress is posted every so many names while one library is searched.
constexpr int progressEvery = 30;
// The description buffer of the test.
constexpr size_t descriptionSize = 1024;

} // namespace

int64_t searchPercentage(int64_t found, int64_t total) {
    // An empty total would divide by zero, so it counts as complete once something was found.
    // Otherwise the share is cut, not rounded, and capped: 2 of 3 gives 66, 7 of 5 gives 100.
    if (total <= 0)
        return found > 0 ? 100 : 0;
    const double p = std::trunc(static_cast<double>(found) / static_cast<double>(total) * 100.0);
    return p > 100.0 ? 100 : static_cast<int64_t>(p);
}

partSearchContext::partSearchContext() = default;

partSearchContext::~partSearchContext() {
    // The worker uses this object through `this`, and destroying a joinable std::thread ends the
    // program, so the thread must be joined first.
    stopAndWait(true);
}

void partSearchContext::start(partSearchPoster poster, const std::string& namePattern, const std::string& expression,
                              int32_t kind, int32_t libraryIndex, bool rebuildLibraries, bool editorActive) {
    // Has to come before the assignment to worker_: assigning over a joinable thread ends the
    // program.
    stopAndWait(true);
    cancelRequested_ = false;
    // Counted in before the thread runs: the owner sees the search running at once.
    ++runningCount_;
    // The list as it stands now: a library unloaded meanwhile lives until the search lets go.
    worker_ =
        std::thread([this, poster = std::move(poster), libraries = browsableSymbolLibraries(), namePattern,
                     expression, kind, libraryIndex, rebuildLibraries, editorActive]() mutable {
            run(std::move(poster), std::move(libraries), namePattern, expression, kind, libraryIndex,
                rebuildLibraries, editorActive);
        });
}

// With cancelFirst false the search runs to its end before this returns. The caller must not hold
// a library's mutex, since the worker may need it before it can finish.
void partSearchContext::stopAndWait(bool cancelFirst) {
    if (cancelFirst && runningCount_.load() > 0)
        cancelRequested_ = true;
    // A finished worker stays joinable until joined, so this is not tied to the running count. The
    // id check keeps the worker from joining itself.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
    // Cleared after the join, so a late request cannot cancel the next search.
    cancelRequested_ = false;
}

void partSearchContext::cancel() {
    // Returns at once; the worker notices at its next check. With no search running the flag stays
    // clear.
    if (runningCount_.load() > 0)
        cancelRequested_ = true;
}

int partSearchContext::libraryCount() const {
    std::lock_guard lock(librariesLock_);
    return static_cast<int>(libraries_.size());
}

int partSearchContext::libraryEntry(int32_t index, partLibraryEntry& out) const {
    std::lock_guard lock(librariesLock_);
    // The list may be replaced between libraryCount and this call, so the index is checked again
    // under the lock. The entry is copied out, leaving the caller nothing that points into the
    // list.
    if (index < 0 || static_cast<size_t>(index) >= libraries_.size())
        return 0;
    out = libraries_[static_cast<size_t>(index)];
    return 1;
}

int partSearchContext::matchCount() const {
    std::lock_guard lock(matchesLock_);
    return static_cast<int>(matches_.size());
}

int partSearchContext::matchEntry(int32_t index, partMatch& out) const {
    std::lock_guard lock(matchesLock_);
    if (index < 0 || static_cast<size_t>(index) >= matches_.size())
        return 0;
    out = matches_[static_cast<size_t>(index)];
    return 1;
}

std::optional<std::string> partSearchContext::matchNameAt(int32_t index) const {
    std::lock_guard lock(matchesLock_);
    if (index < 0 || static_cast<size_t>(index) >= matches_.size())
        return std::nullopt;
    return matches_[static_cast<size_t>(index)].name;
}

libraryRef partSearchContext::libraryAt(int32_t index) const {
    if (index < 0)
        return nullptr;
    std::lock_guard lock(librariesLock_);
    // Positions agree with libraryEntry, as both lists are replaced together under this lock. The
    // returned reference keeps the library alive after the lock is released.
    return static_cast<size_t>(index) < libraryRefs_.size() ? libraryRefs_[static_cast<size_t>(index)]
                                                            : nullptr;
}

int partSearchContext::addMatch(int32_t kind, const std::string& name, const std::string& description,
                                uint8_t isDerived, uint8_t isBase, int32_t libraryIndex, const std::string& pattern,
                                const libSearchExpressions& descriptionTest) {
    // The tests are lambdas so that only those the kind needs are run: in the "or" kind a name
    // that matches spares the description test.
    const auto nameTest = [&] { return wildcardMatch(pattern.c_str(), name.c_str()) == 1; };
    const auto descriptionTestPasses = [&] { return descriptionTest.matches(description.c_str()) == 1; };
    bool matched = false;
    switch (kind) {
    case matchName:
        matched = nameTest();
        break;
    case matchDescription:
        matched = descriptionTestPasses();
        break;
    case matchNameOrDescription:
        matched = nameTest() || descriptionTestPasses();
        break;
    case matchNameAndDescription:
        matched = nameTest() && descriptionTestPasses();
        break;
    default:
        return 0;
    }
    if (!matched)
        return 0;
    // The lock is taken only for the append, so the owner can read matches while a search runs.
    // The result, 1 or 0, is added to the caller's count.
    std::lock_guard lock(matchesLock_);
    matches_.push_back({name, libraryIndex, isDerived, isBase});
    return 1;
}

void partSearchContext::listLibraryParts(const genericLib* library) {
    // Works on the calling thread, so the worker has to be finished before the shared match list
    // is cleared and refilled.
    stopAndWait(true);
    {
        std::lock_guard lock(matchesLock_);
        matches_.clear();
    }
    if (!library)
        return;
    const libSearchExpressions noDescription("");
    for (const auto& entry : library->index()) {
        const uint8_t derived = entry->baseName().has_value() ? 1 : 0;
        const uint8_t base = entry->isBasePart() ? 1 : 0;
        // The pattern "*" accepts every name, and this kind does not run the description test.
        // Library index -1 marks entries that belong to no position in the library list.
        addMatch(matchName, entry->name(), {}, derived, base, -1, "*", noDescription);
        for (const std::string& alias : entry->aliases())
            addMatch(matchName, alias, {}, derived, base, -1, "*", noDescription);
    }
}

void partSearchContext::postProgress(const partSearchPoster& poster, int64_t found, int64_t total) const {
    if (poster)
        poster(partsearchmsg::progress, searchPercentage(found, total), found);
}

void partSearchContext::run(partSearchPoster poster, std::vector<libraryRef> libraries, std::string pattern,
                            std::string expression, int32_t kind, int32_t libraryIndex, bool rebuild,
                            bool editorActive) {
    const auto post = [&](int message, int64_t w, int64_t l) {
        if (poster)
            poster(message, w, l);
    };
    if (rebuild) {
        std::vector<partLibraryEntry> rebuilt;
        uint32_t total = 0;
        for (const libraryRef& lib : libraries) {
            // Each library is locked only while it is read and released before librariesLock_ is
            // taken, so the two locks are not held together here.
            std::lock_guard libLock(lib->mutex());
            partLibraryEntry e{lib->getFileName(), lib->getPath().fullPath(), lib->countNames(false)};
            // A negative count adds nothing, so it cannot wrap the unsigned total.
            total += static_cast<uint32_t>(std::max<int32_t>(e.nameCount, 0));
            rebuilt.push_back(std::move(e));
        }
        {
            std::lock_guard lock(librariesLock_);
            libraries_ = std::move(rebuilt);
            // Both lists change under one lock, which keeps a position in the entries valid for
            // the references.
            libraryRefs_ = libraries;
        }
        nameTotal_ = total;
        // Posted after the lock is released, so an owner who reads the new list at once is not
        // held up.
        post(partsearchmsg::libraries, 0, 0);
    } else {
        // The positions the owner passes are those of the list it shows, the last one built.
        std::lock_guard lock(librariesLock_);
        libraries = libraryRefs_;
    }
    // Checked before the old matches are cleared: a search cancelled this early leaves the
    // previous results in place.
    bool cancelled = cancelRequested_.load();
    if (!cancelled) {
        {
            std::lock_guard lock(matchesLock_);
            matches_.clear();
            matches_.reserve(nameTotal_.load());
        }
        int64_t denominator = nameTotal_.load();
        const size_t n = std::min(static_cast<size_t>(libraryCount()), libraries.size());
        int countdown = progressEvery;
        const libSearchExpressions descriptionTest(expression.c_str());
        int64_t found = 0;
        std::string description;
        for (size_t i = 0; i < n && !cancelled; ++i) {
            if (cancelRequested_.load()) {
                cancelled = true;
                break;
            }
            if (libraryIndex >= 0 && static_cast<size_t>(libraryIndex) != i)
                continue;
            // When one library is searched, its own name count is the whole: 30 matches among 120
            // names report 25 percent, even if all libraries hold 5000.
            if (libraryIndex >= 0) {
                partLibraryEntry entry;
                if (libraryEntry(libraryIndex, entry))
                    denominator = entry.nameCount;
            }
            const libraryRef& lib = libraries[i];
            {
                std::lock_guard libLock(lib->mutex());
                for (const auto& entry : lib->index()) {
                    if (cancelRequested_.load()) {
                        cancelled = true;
                        break;
                    }
                    // Base parts are offered only when the editor is active; their aliases are
                    // skipped with them.
                    if (entry->isBasePart() && !editorActive)
                        continue;
                    description.clear();
                    // The description is fetched only for kinds that test it, and a failed fetch
                    // leaves it empty rather than half filled.
                    if (kind != matchName && entry->getDescription(description, descriptionSize) != 0)
                        description.clear();
                    const uint8_t derived = entry->baseName().has_value() ? 1 : 0;
                    const uint8_t base = entry->isBasePart() ? 1 : 0;
                    const auto pos = static_cast<int32_t>(i);
                    found += addMatch(kind, entry->name(), description, derived, base, pos, pattern, descriptionTest);
                    // An alias is a match of its own under the same library position, so one entry
                    // can add several rows.
                    for (const std::string& alias : entry->aliases())
                        found += addMatch(kind, alias, description, derived, base, pos, pattern, descriptionTest);
                    // The countdown goes by index entries, not aliases, and applies only to a
                    // single-library search; a search of all libraries reports once after each.
                    // The poster is called here with the library's mutex held, so it must not wait
                    // for anything that needs that library.
                    if (nameTotal_.load() != 0 && libraryIndex >= 0 && --countdown == 0) {
                        postProgress(poster, found, denominator);
                        countdown = progressEvery;
                    }
                }
            }
            if (nameTotal_.load() != 0)
                postProgress(poster, found, denominator);
        }
    }
    // The search ends before its closing messages: the owner, refreshed by them, finds it over
    // (a cancelled search sends no "done", so its last progress report is all the owner gets).
    --runningCount_;
    // The share counts matches among names and usually stops short of 100, so a final 100 closes
    // the display, with the number of matches held.
    post(partsearchmsg::progress, 100, matchCount());
    if (!cancelled)
        post(partsearchmsg::done, 0, 0);
}

} // namespace capture
