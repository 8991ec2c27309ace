// Writing the header of a schematic file (the layout is described in
// schematic_header_read.cpp). The page index is written with offsets counted from the first
// byte after the header, so the page texts follow it back to back in index order.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/name_checks.h"
#include "capture/named_items.h"
#include "capture/page_loc.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "header_format.h"

#include <cstdio>
#include <ctime>

namespace capture {

namespace {

// Writes the target attributes of a list; the first error.
int writeTargetList(zfile& out, const list2p& list) {
    // Each item is cast to an attribute without a check, so only lists that hold attributes may be
    // passed.
    for (const list2pNode* n = list.head; n; n = n->next)
        if (int rc = static_cast<const attribute*>(n->item)->write(out))
            return rc;
    return 0;
}

} // namespace

// Writes the kept library lines back in their order. If the file had no such section, nothing is
// written, not even the keyword.
int schematic::writeLibraries(zfile& out) const {
    if (!libraryLines)
        return 0;
    if (int rc = out.printf("@libraries\n"))
        return rc;
    for (const std::string& l : *libraryLines)
        if (int rc = out.printf("%s\n", l.c_str()))
            return rc;
    return 0;
}

// Writes a line for every known flag, cleared ones as 0, so that reading the file back also clears
// bits that were set beforehand.
int schematic::writeSetup(zfile& out) const {
    if (int rc = out.printf("@setup\n"))
        return rc;
    for (const auto& [name, bit] : setupFlagNames())
        if (int rc = out.printf("%s %d\n", name, (setupFlags & bit) ? 1 : 0))
            return rc;
    return 0;
}

// Writes the sections in the order the readers expect and stops at the first error, leaving the
// header incomplete in the file. Without a target it writes to the design's own file.
int schematic::writeHeader(int64_t* pageAreaStartOut, zfile* target, const list2p* extraTargets) {
    registerDocumentStrings();
    zfile* out = target ? target : file.get();
    if (!out)
        return docerr::cannotWrite;
    // Our own header writes go to a file that was opened for writing; the design's own file is
    // reopened for writing only when no other file is given.
    if (out->getState() == static_cast<int>(zfileState::failed) ||
        (!target && out->setMode("w+b") != 0) || out->seek(0, SEEK_SET) != 0) {
        const std::string detail = writeDetailText(out->pathText());
        schematicErrorHandler().report(docerr::cannotWrite, detail.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                       schErrHandler::kNoPosition, getMessageLog());
        return docerr::cannotWrite;
    }
    designDocumentData& data = designData(*this);

    // The version written is the program's, not the one the file was read with. The checksum goes
    // out as it stands, so it must be set before this call.
    if (int rc = out->printf("*version %d.%d %lu\n", programVersionMajor, programVersionMinor,
                             static_cast<unsigned long>(pageAreaChecksum)))
        return rc;
    for (size_t i = 0; i < symbolLibraries.count(); ++i) {
        const libraryRef lib = symbolLibraries.at(i);
        if (!lib)
            continue;
        if (int rc = out->printf("lib \"%s\" %lu\n", lib->getPath().fullPathText(),
                                 static_cast<unsigned long>(lib->pageAreaChecksum)))
            return rc;
    }
    // Written even if there are no libraries, because readVersion reads stamps until it meets this
    // line.
    if (int rc = out->printf("u %lu\n", static_cast<unsigned long>(nextItemId)))
        return rc;
    if (int rc = counters.write(*out))
        return rc;
    if (int rc = writeLibraries(*out))
        return rc;
    if (int rc = data.analysis.writeSection(*out))
        return rc;
    if (data.si)
        if (int rc = data.si->writeSection(*out))
            return rc;

    if (int rc = out->printf("@targets\n"))
        return rc;
    // Up to three lists share one section, so reading the file back puts them all in a single list
    // in this order.
    if (int rc = writeTargetList(*out, parent ? ownTargets : targets))
        return rc;
    if (int rc = writeTargetList(*out, pendingTargets))
        return rc;
    if (extraTargets)
        if (int rc = writeTargetList(*out, *extraTargets))
            return rc;

    if (int rc = out->printf("@attributes\n"))
        return rc;
    for (const auto& [name, value] : attributes)
        if (int rc = nameValueList::writeLine(*out, name, value))
            return rc;

    if (int rc = out->printf("@translators\n"))
        return rc;
    {
        // A temporary list lends the translators the attribute line format that readTranslators
        // expects. It is released before the result is tested, so a failed write releases it too.
        attrList entries;
        for (const auto& [name, value] : translators)
            entries.adopt(std::make_unique<attribute>(name.c_str(), value.c_str()));
        const int rc = entries.write(*out, 0);
        entries.release();
        if (rc)
            return rc;
    }

    if (int rc = writeSetup(*out))
        return rc;

    if (int rc = out->printf("@index\n"))
        return rc;
    // Each entry is written with the running offset and passes back the one for the next: pages of
    // 120 and 80 bytes get offsets 0 and 120. Stored offsets are not used.
    int32_t offset = 0;
    for (auto& entry : pageIndex)
        if (int rc = entry->writeIndexLine(*out, offset, &offset))
            return rc;

    if (int rc = out->printf("@status\n"))
        return rc;
    bool hasChangeRecord = false;
    for (auto& record : revisions.records) {
        // Change records take the design's current modification time just before they are written.
        if (record->kind == 'c') {
            record->time = modificationTime;
            hasChangeRecord = true;
        }
        if (int rc = record->writeLine(*out))
            return rc;
    }
    // A design without a change record gets one if its results or netlist are out of date. It
    // joins the revisions as well, so the next write updates it instead of adding another.
    if (!hasChangeRecord && (simResultState == simResultsOutOfDate || modifiedSinceNetlist)) {
        revRecord* change = revisions.add(std::make_unique<revRecord>(modificationTime, nullptr, 'c', 0,
                                                                      nullptr, 0));
        if (int rc = change->writeLine(*out))
            return rc;
    }
    // The position after the last status line is the first byte of the page area, the same point
    // that readStatus arrives at.
    int64_t position = 0;
    if (int rc = out->tell(&position))
        return rc;
    if (pageAreaStartOut)
        *pageAreaStartOut = position;
    return 0;
}

} // namespace capture
