// Saving a design. The file is rewritten as a whole: the page area (every page's text in
// index order) is assembled first in a temporary file, the old file is backed up, and the new
// header and the page area are written through the atomic writer as one new file that
// replaces the old one only when it is complete. Until then the index entries keep pointing at
// the old file and at the parked page files, so a failure at any step leaves the old file
// byte-identical and the design able to reach every page.
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/error_reporter.h"
#include "capture/file_errors.h"
#include "capture/opt_param.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_section.h"
#include "capture/path_search.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/schematic_tree.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "platform/locks.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace capture {

namespace {

constexpr size_t kCopyBlock = 1024;

// A temporary file of the save, removed from the disk when the object goes.
struct saveTempFile {
    std::unique_ptr<zfile> file;

    int open(const char* prefix) {
        zfile* raw = nullptr;
        if (openTempFile("w+b", &raw, nullptr, nullptr, prefix, nullptr) != 0 || !raw)
            return docerr::noTempFile;
        file.reset(raw);
        return 0;
    }
    void remove() {
        if (!file)
            return;
        const zpath path = file->getPath();
        file->close();
        file.reset();
        path.removeFile();
    }
    ~saveTempFile() { remove(); }
};

// Appends `length` bytes of the source from its current position to the target file.
int copyBytes(zfile& source, int64_t length, zfile& target) {
    char block[kCopyBlock];
    while (length > 0) {
        const size_t want =
            length < static_cast<int64_t>(sizeof block) ? static_cast<size_t>(length) : sizeof block;
        size_t got = 0;
        if (int rc = source.read(block, 1, want, &got))
            return rc;
        if (got == 0)
            return fileErr::readMode;
        if (int rc = target.write(block, 1, got))
            return rc;
        length -= static_cast<int64_t>(got);
    }
    return 0;
}

// Appends a page text of `length` bytes from the source, positioned at its "*page" line, to the
// area, the line carrying the entry's current number: a page inserted or deleted before it has
// renumbered the entry since its text was written. The rest of the text is copied as it is.
int appendPageText(zfile& source, int32_t length, int number, zfile& area, int32_t* written) {
    char line[1024];
    int err = 0;
    int64_t before = 0;
    int64_t after = 0;
    if (int rc = source.tell(&before))
        return rc;
    const char* head = source.getLine(line, sizeof line, &err, 1);
    if (!head || !beginsWithKeyword(head, "*page") || source.tell(&after) != 0 || after - before > length)
        return errInvalidPageOffset;
    std::string renumbered(head);
    const size_t numberAt = renumbered.find_first_not_of(' ', 5);
    const size_t numberEnd = numberAt == std::string::npos
                                 ? std::string::npos
                                 : renumbered.find_first_not_of("0123456789", numberAt);
    if (numberAt != std::string::npos && numberAt > 5 && numberEnd != numberAt &&
        numberEnd != std::string::npos)
        renumbered.replace(numberAt, numberEnd - numberAt, std::to_string(number));
    if (int rc = area.write(renumbered.data(), 1, renumbered.size()))
        return rc;
    const int64_t rest = length - (after - before);
    if (int rc = copyBytes(source, rest, area))
        return rc;
    *written = static_cast<int32_t>(static_cast<int64_t>(renumbered.size()) + rest);
    return 0;
}

// Streams a whole temporary file into the atomic writer.
bool streamInto(zfile& source, platform::AtomicFileWriter& writer) {
    if (source.seek(0, SEEK_SET) != 0)
        return false;
    char block[64 * 1024];
    for (;;) {
        size_t got = 0;
        if (source.read(block, 1, sizeof block, &got) != 0)
            return false;
        if (got == 0)
            return true;
        if (!writer.write(std::string_view(block, got)))
            return false;
    }
}

void reportWriteRefused(schematic& sch, const char* path, const std::string& reason,
                        int code = docerr::cannotWrite) {
    registerDocumentStrings();
    std::string text = writeDetailText(path);
    if (!reason.empty())
        text += " " + reason;
    schematicErrorHandler().report(code, text.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                   schErrHandler::kNoPosition, sch.getMessageLog());
}

// Makes sure that a save copies no page text from the design's file by an offset that does not
// lead to it: 0, or the reported reason to refuse the save.
//
// A file that another program replaced or rewrote since the design read it is overwritten by no
// save to its own path, since that would drop the other program's work; a save to another path
// takes every page whose text lay in it from memory, and refuses when a page is not loaded.
// Otherwise every text must lie where its entry says; an index that sends one elsewhere is
// rebuilt from the file once, and a text still not found refuses the save.
int securePageTexts(schematic& sch, bool samePath, const zpath& target) {
    if (sch.fileChangedOnDisk(true)) {
        if (samePath && target.exists()) {
            reportWriteRefused(sch, target.fullPathText(),
                               (sch.stateBits & stateNewDesign)
                                   ? "another program wrote the file since this new design was started"
                                   : "the file was changed by another program since this design read it");
            return docerr::cannotWrite;
        }
        for (auto& entry : sch.pageIndex) {
            if (!sch.textInDesignFile(*entry))
                continue;
            page* pg = entry->loaded();
            const int rc = pg ? pg->write(nullptr, nullptr) : docerr::cannotOpen;
            if (rc) {
                char reason[160];
                std::snprintf(reason, sizeof reason,
                              "page %d lies only in %s, which another program has changed since it was read",
                              entry->number, sch.filePath.c_str());
                reportWriteRefused(sch, target.fullPathText(), reason, rc);
                return rc;
            }
        }
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const pageLoc* misplaced = nullptr;
        for (const auto& entry : sch.pageIndex)
            if (!misplaced && sch.textInDesignFile(*entry) &&
                !pageTextInPlace(*sch.file, entry->offset, entry->length))
                misplaced = entry.get();
        if (!misplaced)
            return 0;
        if (pass == 0) {
            sch.rebuildPageIndex();
            continue;
        }
        char reason[120];
        std::snprintf(reason, sizeof reason, "page %d is not where the page index says", misplaced->number);
        reportWriteRefused(sch, target.fullPathText(), reason, errInvalidPageOffset);
    }
    return errInvalidPageOffset;
}

// The offsets and lengths of the index entries, to put back after a header write that
// rewrote them for a save that did not happen.
struct savedEntryPlaces {
    std::vector<std::pair<int32_t, int32_t>> places;

    explicit savedEntryPlaces(const pageLocList& index) {
        for (const auto& e : index)
            places.emplace_back(e->offset, e->length);
    }
    void restore(pageLocList& index) const {
        for (size_t i = 0; i < index.size() && i < places.size(); ++i) {
            index[i]->offset = places[i].first;
            index[i]->length = places[i].second;
        }
    }
};

} // namespace

int schematic::parkModifiedPages() {
    int first = 0;
    for (auto& entry : pageIndex) {
        page* pg = entry->loaded();
        if (!pg || !(pg->stateFlags & (pageflag::fresh | pageflag::modified)))
            continue;
        const int rc = pg->write(nullptr, nullptr);
        if (rc && !first)
            first = rc;
        if (!rc) {
            stateBits |= stateHeaderChanged;
            viewFilesStale = 1;
        }
    }
    return first;
}

int schematic::gatherPages(std::unique_ptr<zfile>& out, std::vector<int32_t>& lengths) {
    registerDocumentStrings();
    lengths.clear();
    saveTempFile area;
    if (int rc = area.open("upd"))
        return rc;
    // A text copied as it was read although it could not be read whole gets no fresh checksum.
    bool suspect = false;
    for (auto& entry : pageIndex)
        suspect = suspect || textSuspect(*entry);
    for (auto& entry : pageIndex) {
        int32_t length = 0;
        zfile* source = nullptr;
        if (int rc = entry->openForRead(&length, &source))
            return rc;
        if (length == 0 || !source) {
            // A page that was never written: the loaded page when there is one (a new page
            // may already hold its title block), else an empty page with its attributes.
            int rc = 0;
            if (page* loadedPage = entry->loaded()) {
                rc = loadedPage->write(nullptr, nullptr);
            } else {
                page blank(this, entry.get());
                blank.initPageAttributes();
                rc = blank.write(nullptr, nullptr);
            }
            if (rc)
                return rc;
            if (entry->openForRead(&length, &source) != 0 || length == 0 || !source)
                return docerr::noTempPageFile;
        }
        int32_t written = 0;
        if (int rc = appendPageText(*source, length, entry->number, *area.file, &written))
            return rc;
        lengths.push_back(written);
    }
    if (int rc = area.file->flush())
        return rc;
    pageAreaChecksum = checksumToWrite(area.file->checksumFrom(0), suspect);
    out = std::move(area.file);
    return 0;
}

int schematic::createNew(const char* path) {
    if (path && *path) {
        zpath target;
        target.constructNormalized(path);
        if (target.exists()) {
            registerDocumentStrings();
            prepareDocumentDefaults();
            stateBits = stateNewDesign;
            return docerr::fileExists;
        }
    }
    return startAnew(path);
}

int schematic::startAnew(const char* path) {
    registerDocumentStrings();
    prepareDocumentDefaults();
    stateBits = stateNewDesign;
    file.reset();
    if (!path || !*path)
        return docerr::cannotWrite;
    zpath target;
    target.constructNormalized(path);
    // Nothing is created on the disk until the design is first saved; what is there now is
    // remembered, so that a file another program writes there meanwhile is not overwritten.
    filePath = target.fullPath();
    rememberDiskState();
    int rc = 0;
    if (!parent) {
        log.designName = filePath;
        zpath xrefPath;
        xrefPath.constructFromText(companionFileName(".xrf"));
        rc = designData(*this).xref->load(xrefPath, false);
        if (rc == docerr::noXrefFile)
            rc = 0;
    }
    // A folder that is missing or takes no file: the design is still set up, and the first
    // save says why it cannot be written there.
    const std::filesystem::path folder = target.nativePath().parent_path();
    std::error_code ec;
    if (!rc && (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0))
        rc = docerr::cannotWrite;
    return rc;
}

std::string schematic::savedFileName(const std::string& typed) {
    const size_t slash = typed.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? typed : typed.substr(slash + 1);
    if (file.empty() || file.find('.') != std::string::npos)
        return typed;
    return typed + ".sch";
}

int schematic::save(const char* path) {
    optimizerPartSeen() = false;
    registerDocumentStrings();
    if (instanceEdit) {
        commitPendingTargets();
        stateBits = stateReadFromFile;
        return 0;
    }
    if (!path || !*path) {
        reportWriteRefused(*this, "", "");
        return docerr::cannotWrite;
    }
    zpath target;
    target.constructNormalized(savedFileName(path).c_str());
    zpath current;
    if (!filePath.empty())
        current.constructNormalized(filePath);
    const bool samePath = current.isNotEmpty() && target.equals(current);
    if (target.exists() && target.isReadOnly() == 1) {
        reportWriteRefused(*this, target.fullPathText(), "the file is read-only");
        return docerr::cannotWrite;
    }
    designDocumentData& data = designData(*this);
    // Another editor's deny-write lock refuses the save; this design's own lock does not count.
    // The lock of a file saved under a new name is held for the time of the save.
    std::unique_ptr<platform::FileLock> saveLock;
    if (!(samePath && data.editLock) && target.exists()) {
        saveLock = platform::FileLock::acquire(target.existingNativePath());
        if (!saveLock) {
            reportWriteRefused(*this, target.fullPathText(),
                               "the file is open for editing in another program");
            return docerr::cannotWrite;
        }
    }
    if (int rc = securePageTexts(*this, samePath, target))
        return rc;

    // Pages with unsaved changes are parked first, so that gathering only copies texts and a
    // change is never lost to the text the page was read from.
    if (int rc = parkModifiedPages())
        return rc;

    const savedEntryPlaces places(pageIndex);
    const int staleBefore = viewFilesStale;
    viewFilesStale = 0;
    // What the new file will say of its pages: texts copied as read that could not be read
    // keep their damage (and the file a checksum that shows it); texts written from memory,
    // changed by the user, lose it.
    std::vector<std::string> suspectPages;
    std::vector<pageLoc*> rewritten;
    bool staleKept = false; // a text suspect only through the old file's checksum is copied
    for (auto& entry : pageIndex) {
        if (textSuspect(*entry)) {
            suspectPages.push_back(std::to_string(entry->number) + " (" + entry->name + ")");
            staleKept = staleKept || !entry->textDamaged;
        } else if (!textInDesignFile(*entry)) {
            rewritten.push_back(entry.get());
        }
    }
    std::unique_ptr<zfile> area;
    std::vector<int32_t> lengths;
    if (int rc = gatherPages(area, lengths)) {
        viewFilesStale = staleBefore;
        return rc;
    }
    saveTempFile areaFile;
    areaFile.file = std::move(area);
    for (size_t i = 0; i < pageIndex.size(); ++i)
        pageIndex[i]->length = lengths[i];
    if (samePath && !(stateBits & stateNewDesign) && file &&
        file->getState() != static_cast<int>(zfileState::failed)) {
        if (data.xref)
            if (const int xrefBackup = data.xref->backup())
                errorReporter::showError(xrefBackup, 0, "Cannot back up xrf file");
        if (file->backupTo(std::string(cfg::BACKUP.value)) != 0) {
            // The old file stays as it was; the design goes to a file of its own instead, and
            // the save counts as failed so that nobody takes the design for saved.
            saveTempFile copy;
            int rc = copy.open("sch");
            int64_t start = 0;
            if (!rc)
                rc = writeHeader(&start, copy.file.get(), nullptr);
            if (!rc && areaFile.file->seek(0, SEEK_SET) == 0)
                rc = copyBytes(*areaFile.file, areaFile.file->getPath().fileSize(), *copy.file);
            if (!rc)
                rc = copy.file->close();
            places.restore(pageIndex);
            viewFilesStale = staleBefore;
            if (rc)
                return rc;
            const std::string kept = copy.file->pathText();
            copy.file.reset(); // the copy stays on the disk
            errorReporter::showError(docerr::backupFailed, 0, kept.c_str());
            return docerr::backupFailed;
        }
    }

    commitPendingTargets();

    saveTempFile header;
    int64_t headerLength = 0;
    int rc = header.open("upd");
    if (!rc)
        rc = writeHeader(&headerLength, header.file.get(), nullptr);
    if (!rc)
        rc = header.file->flush();
    if (rc) {
        places.restore(pageIndex);
        viewFilesStale = staleBefore;
        return rc;
    }
    // The index holds 32-bit offsets: a file that would reach past them could not be read back.
    if (headerLength + areaFile.file->getPath().fileSize() > INT32_MAX) {
        places.restore(pageIndex);
        viewFilesStale = staleBefore;
        reportWriteRefused(*this, target.fullPathText(),
                           "the design is larger than a schematic file can hold");
        return docerr::cannotWrite;
    }

    {
        platform::AtomicFileWriter writer(target.nativePath());
        const bool written = writer.ok() && streamInto(*header.file, writer) &&
                             streamInto(*areaFile.file, writer) && writer.commit();
        if (!written) {
            places.restore(pageIndex);
            viewFilesStale = staleBefore;
            reportWriteRefused(*this, target.fullPathText(), writer.error());
            return docerr::cannotWrite;
        }
    }

    // The new file is in place: the design reads its pages from it from now on.
    if (!samePath || !file) {
        if (int bind = openFile(target.fullPathText(), "rb")) {
            stateBits = stateSaveFailed;
            return bind;
        }
    } else {
        file->close(); // reopened by path on its next use: the new file
    }
    for (pageLoc* entry : rewritten)
        entry->textDamaged = false;
    pageAreaStale = staleKept;
    storedChecksum = pageAreaChecksum;
    if (!suspectPages.empty()) {
        std::string detail = target.fullPath() + ": the page(s)";
        for (const std::string& p : suspectPages)
            detail += " " + p;
        detail += " could not be read whole and were written as they were read; the file's checksum still "
                  "shows the damage";
        schematicErrorHandler().report(docerr::damageKept, detail.c_str(), nullptr, -1,
                                       schErrHandler::kNoPosition, schErrHandler::kNoPosition,
                                       getMessageLog(), true);
    }
    pageAreaStart = headerLength;
    // The file's size was checked against the index's 32-bit offsets before it was written.
    [[maybe_unused]] const bool rebased =
        rebasePageLocs(pageIndex, static_cast<int32_t>(headerLength), file.get());
    rememberDiskState();
    if (data.editLock && !samePath)
        data.editLock =
            saveLock ? std::move(saveLock) : platform::FileLock::acquire(target.existingNativePath());
    stateBits = stateReadFromFile;
    headerModified = 0;
    changed = 0;
    indexModified = 0;
    data.analysis.markSaved();
    if (data.si)
        data.si->markSaved();

    int result = 0;
    if (data.xref && !parent) {
        zpath xrefPath;
        xrefPath.constructFromText(companionFileName(".xrf"));
        result = data.xref->save(xrefPath);
    }
    if (!samePath) {
        if (data.treeNode && activeSchematicTree())
            activeSchematicTree()->renameDesignNode(data.treeNode, filePath);
        for (std::string* viewPath : {&data.viewFilePath, &data.viewXrefPath}) {
            if (!viewPath->empty()) {
                zpath old;
                old.constructFromText(*viewPath);
                old.removeFile();
                viewPath->clear();
            }
        }
    }
    return result;
}

int schematic::writeCopy(const char* path, const char* xrefPath, const list2p* extraTargets,
                         const std::vector<xrfEntry>* extraXref) {
    registerDocumentStrings();
    if (!path || !*path)
        return docerr::noTempFile;
    saveTempFile area;
    if (int rc = area.open("upd"))
        return rc;
    std::vector<int32_t> lengths;
    // Texts in a file that another program changed since the design read it are not used.
    const bool sourceChanged = fileChangedOnDisk(false);
    for (auto& entry : pageIndex) {
        page* pg = entry->loaded();
        int32_t length = 0;
        if (pg && (pg->stateFlags & (pageflag::fresh | pageflag::modified))) {
            if (int rc = pg->write(area.file.get(), &length))
                return rc;
        } else if (pg && sourceChanged && textInDesignFile(*entry)) {
            if (int rc = pg->write(area.file.get(), &length))
                return rc;
        } else {
            if (sourceChanged && textInDesignFile(*entry))
                return docerr::cannotOpen;
            zfile* source = nullptr;
            if (int rc = entry->openForRead(&length, &source))
                return rc;
            if (textInDesignFile(*entry) && !pageTextInPlace(*source, entry->offset, entry->length))
                return errInvalidPageOffset;
            if (source && (source->seek(entry->offset, SEEK_SET) != 0 ||
                           appendPageText(*source, length, entry->number, *area.file, &length) != 0))
                return errInvalidPageOffset;
        }
        lengths.push_back(length);
    }
    if (int rc = area.file->flush())
        return rc;

    // The copy is a design file of its own: its header carries the checksum of the copy's page
    // area (marked when a text was copied as it was read although it is suspect), and the
    // design keeps the checksum of its own file.
    bool suspect = false;
    for (auto& entry : pageIndex)
        suspect = suspect || textSuspect(*entry);
    const uint32_t ownChecksum = pageAreaChecksum;
    pageAreaChecksum = checksumToWrite(area.file->checksumFrom(0), suspect);
    const savedEntryPlaces places(pageIndex);
    for (size_t i = 0; i < pageIndex.size(); ++i)
        pageIndex[i]->length = lengths[i];
    saveTempFile header;
    int rc = header.open("upd");
    if (!rc)
        rc = writeHeader(nullptr, header.file.get(), extraTargets);
    if (!rc)
        rc = header.file->flush();
    places.restore(pageIndex);
    pageAreaChecksum = ownChecksum;
    if (rc)
        return rc;

    zpath target;
    target.constructNormalized(path);
    platform::AtomicFileWriter writer(target.nativePath());
    if (!writer.ok() || !streamInto(*header.file, writer) || !streamInto(*area.file, writer) ||
        !writer.commit())
        return docerr::noTempFile;
    if (xrefPath && *xrefPath && designData(*this).xref) {
        zpath xref;
        xref.constructNormalized(xrefPath);
        static const std::vector<xrfEntry> none;
        return designData(*this).xref->writeTo(xref, extraXref ? *extraXref : none);
    }
    return 0;
}

int schematic::writeViewFiles(const char* viewExtension, const char* xrefExtension, int force,
                              const list2p* extraTargets, const std::vector<xrfEntry>* extraXref) {
    if (!force && !viewFilesStale)
        return 0;
    designDocumentData& data = designData(*this);
    if (!instanceEdit) {
        if (data.viewFilePath.empty()) {
            const std::string companion = companionFileName(viewExtension);
            if (!companion.empty()) {
                data.viewFilePath = companion;
            } else {
                zpath temp;
                if (makeTempFileName(temp, "upd", nullptr, nullptr, viewExtension, 0) != 0)
                    return docerr::noTempFile;
                data.viewFilePath = temp.fullPath();
            }
        }
        if (data.viewXrefPath.empty()) {
            zpath xref;
            xref.constructFromText(data.viewFilePath);
            xref.replaceExtension(xrefExtension);
            data.viewXrefPath = xref.fullPath();
        }
        const int rc =
            writeCopy(data.viewFilePath.c_str(), data.viewXrefPath.c_str(), extraTargets, extraXref);
        if (rc == 0)
            viewFilesStale = 0;
        return rc;
    }
    // An instance being edited: the root writes the files, with this instance's values that
    // are not committed yet.
    viewFilesStale = 0;
    list2p pending;
    for (auto& entry : pageIndex) {
        page* pg = entry->loaded();
        if (!pg || !(pg->stateFlags & (pageflag::fresh | pageflag::modified)))
            continue;
        for (list2pNode* n = pg->appliedTargets.head; n; n = n->next)
            pending.append(n->item);
    }
    const int rc =
        parent ? parent->writeViewFiles(viewExtension, xrefExtension, force, &pending, extraXref) : 0;
    if (rc)
        viewFilesStale = 1;
    return rc;
}

} // namespace capture
