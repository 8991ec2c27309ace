// The footprint library index: each library's footprint names are read once per build (into a
// database of their own, deleted again), and a footprint is then found by a binary search.
#include "library_index.h"

#include "eco_steps.h"

#include "boarddb/database.h"
#include "boarddb/file_names.h"
#include "boarddb/footprints.h"
#include "boarddb/ini.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/sym_rec.h"

#include "platform/text.h"

#include <algorithm>
#include <memory>

namespace ecoeditor {
namespace {

// The footprint names of the library file, upper-cased; false when it cannot be read. The
// design active before stays active.
bool libraryFootprintNames(const std::string& path, std::vector<std::string>& names) {
    // Reading a library makes another database the active one, so the number of the caller's
    // design is kept here and set again on both ways out.
    const uint8_t previous = GetActiveDatabase();
    if (DbLoadFpNames(path.c_str()) != 1) {
        SetActiveDatabase(previous);
        return false;
    }
    DbRec h{};
    DbGet(&h);
    uint8_t head[boarddb::SymRec::storedHeadSize] = {};
    for (int32_t id = 1; id <= h.footprintCount; ++id) {
        SymGetHeader(id, head);
        // A record without a name is left out; an empty string in the index would otherwise answer
        // a search for an empty footprint name.
        const int32_t name = boarddb::getField(head, boarddb::SymRec::name);
        const char* text = name ? NameStr(NameId(name)) : nullptr;
        if (text && *text)
            names.push_back(platform::toUpperAscii(text));
    }
    // The deletion acts on whichever database is active, so it must come before the switch back;
    // the other way round the caller's design would go. The names are copies of their own by now.
    DeleteActiveDatabase();
    SetActiveDatabase(previous);
    return true;
}

std::string foundLibraryFile(const std::string& name) {
    if (name.empty())
        return {};
    char found[FilePathMax + 2] = {};
    return SwFindFile(name.c_str(), found) == 1 ? std::string(found) : std::string();
}

} // namespace

std::vector<LibraryEntry> LibraryIndex::entriesFor(const std::string& footprintMapFile) {
    // The file stands as the key with an empty value, so build finds nothing by value and takes it
    // by its key.
    if (!footprintMapFile.empty())
        return {{footprintMapFile, ""}};
    std::vector<LibraryEntry> out;
    auto entries = std::make_unique<IniEntry[]>(size_t(IniSectionMax) + 1);
    ComIniGetProfileSection("LIBRARY", entries.get());
    // The count stands in the first entry, beside that entry's own key and value. Null pointers
    // become empty strings, and the texts are copied before the section is freed.
    for (int32_t i = 0; i < entries[0].count; ++i)
        out.push_back({entries[i].key ? entries[i].key : "", entries[i].value ? entries[i].value : ""});
    ComIniFreeProfileSection(entries.get());
    return out;
}

void LibraryIndex::build(const std::vector<LibraryEntry>& entries, EcoReport& report) {
    files_.clear();
    names_.clear();
    // Set even if no library turns up, so that EcoFindLibrary does not search for the files again
    // at each question.
    built_ = true;
    for (const LibraryEntry& e : entries) {
        if (e.key.size() + e.value.size() >= LibraryEntryWarnLength)
            report.warning(ecoFormat("***WARNING***, the path to this library is too long and cannot be used "
                                     "reliably:\n %s\n",
                                     e.key.c_str()));
        std::string path = foundLibraryFile(e.value);
        if (path.empty())
            path = foundLibraryFile(e.key);
        std::vector<std::string> names;
        if (path.empty() || !libraryFootprintNames(path, names))
            continue;
        // The number is the place this library takes in files_ just below. Libraries that failed
        // were skipped before, so the numbers have no gaps: if the second of three entries is not
        // found, the third gets number 1.
        for (std::string& n : names)
            names_.emplace_back(std::move(n), files_.size());
        files_.push_back(path);
    }
    // Equal names keep their library order, so the first library that holds a footprint wins.
    std::stable_sort(names_.begin(), names_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string LibraryIndex::find(std::string_view footprint) const {
    const std::string wanted = platform::toUpperAscii(footprint);
    // The search needs the order build leaves. It stops at the first entry not below the wanted
    // name, which is either the first of its equals or proof that the name is missing.
    const auto at = std::lower_bound(names_.begin(), names_.end(), wanted,
                                     [](const auto& entry, const std::string& w) { return entry.first < w; });
    if (at == names_.end() || at->first != wanted)
        return {};
    return files_[at->second];
}

void EcoBuildLibraryIndex(EcoJobState& job) {
    job.libraries.build(LibraryIndex::entriesFor(job.footprintMap.path()),
                        job.report);
}

std::string EcoFindLibrary(EcoJobState& job, std::string_view footprint) {
    if (!job.libraries.built())
        EcoBuildLibraryIndex(job);
    return job.libraries.find(footprint);
}

} // namespace ecoeditor
