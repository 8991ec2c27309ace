#include "capture/generic_lib.h"

#include "capture/cfg_keys.h"
#include "capture/lib_messages.h"
#include "capture/libdef.h"
#include "capture/name_checks.h"
#include "capture/name_set.h"
#include "capture/path_search.h"
#include "capture/zfile.h"

#include "platform/atomic_file.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace capture {

namespace {

constexpr size_t kIndexLineMax = 1023;

// The detail of a load report: the file and the line in hand.
std::string lineDetail(const zpath& path, const std::string& line) {
    return path.fullPath() + ", line = \"" + line + "\"";
}

std::string lowerText(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A temporary file made from a prefix, held until the object goes (then deleted).
struct tempBodyFile {
    std::unique_ptr<zfile> file;
    ~tempBodyFile() {
        if (!file)
            return;
        const zpath where = file->getPath();
        file->discardChanges();
        file.reset();
        where.removeFile();
    }
};

int openTempBody(tempBodyFile& out, const char* prefix) {
    zfile* made = nullptr;
    const int err = openTempFile("w+b", &made, nullptr, nullptr, prefix, nullptr);
    out.file.reset(made);
    return err;
}

} // namespace

genericLib::genericLib(std::unique_ptr<indexliblist> index) : index_(std::move(index)) {
    registerLibraryStrings();
}

genericLib::genericLib(std::unique_ptr<indexliblist> index, const indexCacheRecord& record)
    : genericLib(std::move(index)) {
    pageAreaStart = record.areaStart;
    fileMajor = record.major;
    fileMinor = record.minor;
    path_.constructFromString(record.path);
    state = libState::inStep;
}

genericLib::~genericLib() {
    destroyBody();
}

void genericLib::destroyBody() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (index_) {
        index_->deleteDefinitions();
        index_.reset();
    }
    names_.reset();
    file_.reset();
}

bool genericLib::mayHold(const char* name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!name || !names_)
        return false;
    // Only the bit table is consulted: the names themselves live in the entries.
    const uint32_t bit = nameSet::hash(name, names_->bitCount);
    return (names_->bits[bit >> 3] & (1u << (bit & 7))) != 0;
}

void genericLib::enterName(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!name)
        return;
    if (!names_)
        names_ = std::make_unique<nameSet>(1024, 16384);
    names_->testAndSetBit(name);
}

int genericLib::openFile(const zpath& path, const char* mode) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (file_ && file_->samePath(path)) {
        if (strcasecmp(file_->getMode().c_str(), mode) == 0)
            return 0;
        return file_->setMode(mode) == 0 ? 0 : libmsg::cannotOpenLibrary;
    }
    auto made = std::make_unique<zfile>(path, mode);
    zfile* old = file_.get();
    if (old)
        for (const auto& e : *index_)
            if (e->file() == old)
                e->rebase(0, made.get());
    file_ = std::move(made);
    path_ = path;
    return file_->getState() == 0 ? 0 : libmsg::cannotOpenLibrary;
}

int genericLib::load(const zpath& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string where = path.fullPath();
    if (const int err = openFile(path, "rb")) {
        state = libState::fresh;
        libraryReport(err, {}, where);
        return libmsg::symbolReadin;
    }
    if (const int err = file_->seek(0, SEEK_SET)) {
        libraryReport(err, where, where);
        return libmsg::symbolReadin;
    }
    char buffer[1024];
    int err = 0;
    const char* first = file_->getLine(buffer, sizeof buffer, &err);
    if (!first) {
        libraryReport(err ? err : libmsg::cannotReadVersion, lineDetail(path, ""), where);
        return libmsg::symbolReadin;
    }
    pageAreaChecksum = 0;
    fileMajor = 0;
    fileMinor = 0;
    unsigned long checksum = 0;
    if (std::sscanf(first, "*version %d.%d %lu", &fileMajor, &fileMinor, &checksum) < 3) {
        libraryReport(libmsg::cannotReadVersion, {}, where);
        return libmsg::symbolReadin;
    }
    pageAreaChecksum = static_cast<uint32_t>(checksum);
    const char* atLine = file_->getLine(buffer, sizeof buffer, &err);
    if (!atLine || atLine[0] != '@') {
        libraryReport(err ? err : libmsg::unexpectedEnd, lineDetail(path, atLine ? atLine : ""), where);
        return libmsg::symbolReadin;
    }
    std::string stopLine;
    if (const int code = readIndex(atLine, stopLine)) {
        libraryReport(code, stopLine.empty() ? std::string() : lineDetail(path, stopLine), where);
        return libmsg::symbolReadin;
    }
    index_->rebase(pageAreaStart, file_.get());
    state = libState::inStep;
    return 0;
}

int genericLib::readIndex(const std::string& atLine, std::string& stopLine) {
    stopLine = atLine;
    if (strncasecmp(atLine.c_str(), "@index", 6) != 0)
        return libmsg::noIndex;
    int64_t indexStart = 0;
    if (const int err = file_->tell(&indexStart))
        return err;
    // The index is read in large raw blocks; a line ends at CR or LF and any run of CR and
    // LF between lines is skipped.
    std::vector<std::string> lines;
    std::string current;
    int64_t consumed = 0;       // bytes of the index lines taken, with their line ends
    int64_t pending = 0;        // bytes read since the last line taken
    bool atLineStart = true;
    bool stopped = false;
    std::vector<char> block(64 * 1024);
    while (!stopped) {
        size_t got = 0;
        if (const int err = file_->read(block.data(), 1, block.size(), &got))
            return err;
        if (got == 0)
            break;
        for (size_t i = 0; i < got && !stopped; ++i) {
            const char c = block[i];
            ++pending;
            if (c == '\r' || c == '\n') {
                if (!current.empty()) {
                    lines.push_back(std::move(current));
                    current.clear();
                }
                consumed += pending;
                pending = 0;
                atLineStart = true;
                continue;
            }
            if (atLineStart) {
                atLineStart = false;
                if (c == '*') {
                    stopped = true;
                    --pending;
                    break;
                }
            }
            current += c;
            if (current.size() > kIndexLineMax) {
                stopLine = current.substr(0, 60) + "...";
                return libmsg::invalidIndexEntry;
            }
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
        consumed += pending;
    }
    for (const std::string& line : lines) {
        if (strncasecmp(line.c_str(), "symloc", 6) != 0) {
            stopLine = line;
            return libmsg::cannotReadIndex;
        }
    }
    if (!lines.empty())
        enterName(""); // the name filter exists for every library with an index
    indexlib* e = index_->create(static_cast<int32_t>(lines.size()));
    for (size_t i = 0; e && i < lines.size(); ++i) {
        indexlib* entry = index_->entryAt(static_cast<int32_t>(i));
        if (const int code = entry->parseIndexLine(lines[i].c_str(), this)) {
            stopLine = lines[i];
            return code;
        }
    }
    pageAreaStart = indexStart + consumed;
    stopLine.clear();
    return 0;
}

std::optional<std::string> genericLib::readIndexLinesFrom(zfile& source, int& err) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    err = 0;
    std::vector<std::string> lines;
    char buffer[1024];
    std::optional<std::string> ending;
    while (const char* line = source.getLine(buffer, sizeof buffer, &err)) {
        if (line[0] == '*') {
            ending = line;
            break;
        }
        lines.emplace_back(line);
    }
    if (err)
        return std::nullopt;
    if (!names_)
        names_ = std::make_unique<nameSet>(1024, 16384);
    const int32_t first = index_->count();
    index_->create(static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const int code = index_->entryAt(first + static_cast<int32_t>(i))->parseIndexLine(lines[i].c_str(), this)) {
            err = code;
            return std::nullopt;
        }
    }
    return ending;
}

std::string genericLib::headerAndIndexText(uint32_t checksum, const std::vector<int32_t>* lengths) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    char version[96];
    std::snprintf(version, sizeof version, "*version %d.%d %lu\n@index\n", programVersionMajor, programVersionMinor,
                  static_cast<unsigned long>(checksum));
    std::string out = version;
    int64_t offset = 0;
    size_t i = 0;
    for (const auto& e : *index_) {
        if (lengths && i < lengths->size()) {
            const int32_t own = e->length();
            e->setLength((*lengths)[i]);
            offset = e->writeIndexLine(out, offset);
            e->setLength(own);
        } else {
            offset = e->writeIndexLine(out, offset);
        }
        ++i;
    }
    return out;
}

int genericLib::gatherBodies(std::string& bodies, std::vector<int32_t>& lengths, bool changesFromMemory) {
    bodies.clear();
    lengths.clear();
    tempBodyFile scratch; // where definitions written from memory go on their way
    for (const auto& e : *index_) {
        const size_t before = bodies.size();
        libdef* def = e->definition();
        const bool fromMemory =
            def && (!e->file() || (changesFromMemory && (def->state == defState::modified ||
                                                         def->state == defState::fresh)));
        if (fromMemory) {
            if (!scratch.file)
                if (const int err = openTempBody(scratch, "upd"))
                    return err;
            int64_t start = 0;
            scratch.file->tell(&start);
            if (const int err = def->writeBody(*scratch.file, e->name().c_str()))
                return err;
            int64_t end = 0;
            scratch.file->tell(&end);
            std::string text(static_cast<size_t>(end - start), '\0');
            size_t got = 0;
            if (scratch.file->seek(start, SEEK_SET) != 0 || scratch.file->read(text.data(), 1, text.size(), &got) != 0 ||
                got != text.size() || scratch.file->seek(end, SEEK_SET) != 0)
                return libmsg::cannotOpenSymbolData;
            bodies += text;
        } else if (const int err = e->copyBody(bodies)) {
            return err;
        }
        lengths.push_back(static_cast<int32_t>(bodies.size() - before));
    }
    return 0;
}

int genericLib::writeLibraryFile(const zpath& target, const std::string& bodies, const std::vector<int32_t>& lengths,
                                 std::string* error) const {
    platform::AtomicFileWriter writer(target.existingNativePath());
    const std::string head = headerAndIndexText(checksumBytes(bodies.data(), bodies.size()), &lengths);
    if (!writer.write(head) || !writer.write(bodies) || !writer.commit()) {
        if (error)
            *error = writer.error();
        return libmsg::cannotWrite;
    }
    return 0;
}

std::string genericLib::backupFolder() const {
    return cfg::BACKUP.c_str();
}

int genericLib::saveAs(const zpath* path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const zpath target = path && path->isNotEmpty() ? *path : path_;
    const std::string where = target.fullPath();
    if (target.isEmpty()) {
        libraryReport(libmsg::noFileName, {}, {});
        return libmsg::noFileName;
    }
    const bool otherPath = path_.isEmpty() || path_.compareTo(target.fullPath()) != 0;
    if (target.isRegularFile() && target.isReadOnly()) {
        libraryReport(libmsg::cannotWrite, where, where);
        return libmsg::cannotWrite;
    }
    if (const int err = preSaveHook())
        return err;

    std::string bodies;
    std::vector<int32_t> lengths;
    if (const int err = gatherBodies(bodies, lengths, false)) {
        libraryReport(err, where, where);
        return err;
    }
    const uint32_t checksum = checksumBytes(bodies.data(), bodies.size());

    // The old file is backed up first; a backup that fails stops the save, and the library
    // and its file stay as they were.
    if (!otherPath && state != libState::fresh && file_ && file_->getState() != 2 && target.isRegularFile()) {
        if (const int err = file_->backupTo(backupFolder())) {
            libraryReport(libmsg::backupFailed, std::string(resText(err)) + " " + where, where);
            return libmsg::backupFailed;
        }
    }

    std::string error;
    if (const int err = writeLibraryFile(target, bodies, lengths, &error)) {
        libraryReport(err, where + ": " + error, where);
        return err;
    }

    // The new file stands: the entries now point into it.
    pageAreaChecksum = checksum;
    pageAreaStart = static_cast<int64_t>(headerAndIndexText(checksum, &lengths).size());
    index_->releasePrivateFiles();
    file_.reset();
    file_ = std::make_unique<zfile>(target, "rb");
    path_ = target;
    int64_t running = 0;
    size_t i = 0;
    for (const auto& e : *index_) {
        e->setLength(lengths[i++]);
        e->setOffset(static_cast<int32_t>(running));
        running += e->length();
    }
    index_->rebase(pageAreaStart, file_.get());
    fileMajor = programVersionMajor;
    fileMinor = programVersionMinor;
    state = libState::inStep;
    modified = false;
    return 0;
}

int genericLib::checkWritable(const zpath& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (file_ && state != libState::fresh)
        return libmsg::notNew;
    if (path.isEmpty())
        return libmsg::noFileName;
    if (path.isRegularFile()) {
        openFile(path, "rb");
        return libmsg::fileExists;
    }
    file_.reset();
    // The file would be created by the first save; whether it can be is tried now.
    {
        zfile probe(path, "w+b");
        if (probe.getState() != 0)
            return libmsg::cannotWrite;
        probe.discardChanges();
    }
    path.removeFile();
    path_ = path;
    return 0;
}

int genericLib::writeCopyTo(const zpath& destination) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::string bodies;
    std::vector<int32_t> lengths;
    int err = gatherBodies(bodies, lengths, true);
    std::string error;
    if (!err)
        err = writeLibraryFile(destination, bodies, lengths, &error);
    if (err)
        libraryReport(err, destination.fullPath() + (error.empty() ? "" : ": " + error),
                      destination.fullPath());
    return err;
}

std::vector<nameRow> genericLib::buildNameTable(bool withBase, bool withFlagged) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<nameRow> rows;
    std::unordered_set<std::string> earlier;
    for (const auto& e : *index_) {
        if (!e->isBasePart() || withFlagged) {
            nameRow row;
            row.name = e->name();
            if (withBase)
                row.baseName = e->baseName();
            row.duplicate = earlier.count(lowerText(e->name())) != 0;
            rows.push_back(std::move(row));
            for (const std::string& a : e->aliases())
                rows.push_back(nameRow{a, std::nullopt, earlier.count(lowerText(a)) != 0});
        }
        earlier.insert(lowerText(e->name()));
        for (const std::string& a : e->aliases())
            earlier.insert(lowerText(a));
    }
    return rows;
}

int genericLib::hasAlias(const char* name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!name || !index_)
        return 0;
    for (const auto& e : *index_)
        if (e->baseName() && strcasecmp(e->baseName()->c_str(), name) == 0)
            return 1;
    return 0;
}

int genericLib::countNames(bool includeHidden) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    int n = 0;
    if (index_)
        for (const auto& e : *index_)
            if (includeHidden || !e->isBasePart())
                n += 1 + static_cast<int>(e->aliases().size());
    return n;
}

std::vector<std::string> genericLib::listNames(bool includeHidden) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    if (index_)
        for (const auto& e : *index_) {
            if (!includeHidden && e->isBasePart())
                continue;
            out.push_back(e->name());
            out.insert(out.end(), e->aliases().begin(), e->aliases().end());
        }
    return out;
}

void genericLib::deleteEntry(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (indexlib* e = index_->find(name)) {
        entryRemoving(*e);
        index_->remove(e);
    }
}

int genericLib::attachDefinitionFile(libdef& def, std::unique_ptr<zfile> file, int32_t length,
                                     const char* extension) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    indexlib* entry = def.entry();
    bool inIndex = false;
    for (const auto& e : *index_)
        if (e.get() == entry)
            inIndex = true;
    if (!inIndex) {
        if (indexlib* named = index_->find(def.name())) {
            entry = named;
        } else {
            std::unique_ptr<indexlib> own = def.releaseOwnEntry();
            if (!own)
                return libmsg::cannotOpenFile;
            entry = index_->adopt(std::move(own), this);
        }
    }
    def.setOwnsEntry(false);
    def.setLibrary(this);
    entry->attachPrivateFile(std::move(file), length, extension);
    state = libState::changed;
    return 0;
}

libdef* genericLib::adoptDefinition(std::unique_ptr<libdef> def) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!def)
        return nullptr;
    std::unique_ptr<indexlib> own = def->releaseOwnEntry();
    if (!own)
        return nullptr;
    indexlib* entry = index_->adopt(std::move(own), this);
    def->setOwnsEntry(false);
    def->setLibrary(this);
    libdef* raw = def.get();
    entry->adoptDefinition(std::move(def));
    modified = true;
    return raw;
}

int genericLib::forEachDerivedOf(const char* baseName, const libdef* except,
                                 const std::function<void(libdef&)>& fn) {
    if (!baseName)
        return 1;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& e : *index_) {
        libdef* def = e->definition();
        if (def && def != except && e->baseName() && strcasecmp(e->baseName()->c_str(), baseName) == 0)
            fn(*def);
    }
    return 0;
}

int genericLib::closeFile() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (file_)
        file_->close();
    return 0;
}

std::string genericLib::getFileName() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return file_ ? path_.fileNameExt() : std::string();
}

} // namespace capture
