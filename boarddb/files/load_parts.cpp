// The reader's steps for footprints, packages and components.
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "files/design_loader.h"
#include "files/design_reach.h"
#include "files/files_internal.h"
#include "files/owned_objects.h"
#include "files/v7_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

std::string nameOf(int32_t id) {
    char text[256];
    NameLoad(NameId(id), 255, text);
    return text;
}

int32_t padsOf(int32_t footprint) {
    // A number outside the design's footprints gives -1, so two components that both lack a valid
    // footprint compare as having equal pad counts.
    return footprint >= 1 && footprint <= activeHeader().footprintCount ? SymPads(footprint) : -1;
}

// A footprint with one pad on a permanent padstack, which may stay a free-via or test-point
// footprint in files of older versions.
bool onePermanentPad(const uint8_t* sym, int32_t permanent) {
    // The count is tested first, so pad 0 is read only when it exists.
    if (getField(sym, SymRec::padCount) != 1)
        return false;
    const int32_t thru = getField(element(sym, SymRec::pads, 0), SymPad::padstack);
    return thru >= 1 && thru <= permanent;
}

} // namespace

void DesignLoader::onFootprint(uint8_t* r) {
    const int32_t fileIndex = index_[size_t(DbKind::Sym)]++;
    const int32_t pads = getField(r, SymRec::padCount);
    // One name for the footprint and one for each pad must be waiting: 8 pads need exactly 9
    // names, otherwise the load fails before anything is stored.
    if (names_.count() != pads + 1)
        throw LoadFailure{kLoadBadSymNames};
    if (old_) {
        std::vector<uint8_t> v7(r, r + UnionBufferSize);
        const DbRec& h = activeHeader();
        const int32_t scale = (h.flags & DbFlagMetric) ? 0 : h.resolution / 60;
        symFromV7(v7.data(), r, true, scale);
    }
    takeNames(DbKind::Sym, r, SymRec::sizeFor(pads), pads + 1, kLoadBadSymNames);
    checkFootprintReach(r);
    for (int32_t i = 0; i < pads; ++i) {
        uint8_t* pad = element(r, SymRec::pads, i);
        // A padstack without an entry in the map keeps the number it was read with.
        if (const int32_t mapped = mapId(thruMap_, getField(pad, SymPad::padstack)))
            setField(pad, SymPad::padstack, int16_t(mapped));
    }
    if (!old_ && fileMajor_ < kKindFlagsMajor && !onePermanentPad(r, filePermanentThrus_))
        setField(r, SymRec::flags, uint8_t(getField(r, SymRec::flags) & ~kSymKindFlags));
    // Kept in the file's numbering, before the field is remapped or cleared below; the pad counts
    // stored here let later footprints check the one they were copied from.
    const int32_t original = getField(r, SymRec::original);
    if (size_t(fileIndex) < symOriginal_.size()) {
        symOriginal_[size_t(fileIndex)] = original;
        symPins_[size_t(fileIndex)] = pads;
    }

    // Whole loads and all V7 files create a new footprint each time, without looking for one of
    // the same name.
    if (!merge_ || old_) {
        if (const int32_t mapped = mapId(symMap_, original))
            setField(r, SymRec::original, int16_t(mapped));
        const int32_t id = SymCreate();
        SymPut(id, r);
        record(symMap_, fileIndex, id);
        return;
    }

    // A merged copy of a footprint collapses into the design footprint it was copied from.
    int32_t found = 0;
    if (original != 0) {
        // The source must come earlier in the file, so that it is already mapped, and must have
        // the same number of pads.
        if (original < fileIndex && size_t(original) < symPins_.size() && symPins_[size_t(original)] == pads)
            found = mapId(symMap_, original);
        std::string name = nameOf(getField(r, SymRec::name));
        // Otherwise the name is cut at its underscores from the right: "SO8_A_1" tries "SO8_A",
        // then "SO8". A match must not be a copy itself and must have as many pads. Stopping at
        // position 0 avoids an empty name and keeps cut - 1 from wrapping round.
        for (size_t cut = name.rfind('_'); found == 0 && cut != std::string::npos && cut > 0;
             cut = name.rfind('_', cut - 1)) {
            const int32_t candidate = SymFind(name.substr(0, cut).c_str());
            uint8_t head[SymRec::storedHeadSize];
            if (candidate != 0) {
                SymGetHeader(candidate, head);
                if (getField(head, SymRec::original) == 0 && SymPads(candidate) == pads)
                    found = candidate;
            }
        }
        if (found != 0) {
            // The design's footprint stays as it is; the file's copy is discarded and only its
            // number is mapped.
            record(symMap_, fileIndex, found);
            return;
        }
    } else {
        found = SymFind(nameOf(getField(r, SymRec::name)).c_str());
    }
    // Whatever gets here is stored as a footprint in its own right, including a copy whose source
    // was not found.
    setField(r, SymRec::original, 0);
    if (found != 0) {
        uint8_t head[SymRec::storedHeadSize];
        SymGetHeader(found, head);
        // The file's contents replace the footprint of the same name, while its number and uid
        // stay, so components using it need no change.
        setField(r, SymRec::uid, getField(head, SymRec::uid));
        SymPut(found, r);
        record(symMap_, fileIndex, found);
        return;
    }
    setField(r, SymRec::uid, 0);
    const int32_t id = SymCreate();
    SymPut(id, r);
    record(symMap_, fileIndex, id);
}

void DesignLoader::onPackage(uint8_t* r) {
    const int32_t fileIndex = index_[size_t(DbKind::Pack)]++;
    const int32_t pins = getField(r, PackRec::pinCount);
    // Each pin takes two names and the package one: 14 pins need exactly 29.
    if (names_.count() != 2 * pins + 1)
        throw LoadFailure{kLoadBadPackNames};
    takeNames(DbKind::Pack, r, PackRec::sizeFor(pins), 2 * pins + 1, kLoadBadPackNames);
    // Only a merge looks for the name. A package found there is overwritten under its old number
    // and uid; a whole load always creates one and keeps the file's uid.
    int32_t id = merge_ ? PackFind(nameOf(getField(r, PackRec::name)).c_str()) : 0;
    if (id != 0) {
        uint8_t head[PackRec::storedHeadSize];
        PackGetHeader(id, head);
        setField(r, PackRec::uid, getField(head, PackRec::uid));
    } else {
        if (merge_)
            setField(r, PackRec::uid, 0);
        id = PackCreate();
    }
    PackPut(id, r);
    record(packMap_, fileIndex, id);
}

void DesignLoader::onComponent(uint8_t* r) {
    const int32_t fileIndex = index_[size_t(DbKind::Comp)]++;
    takeNames(DbKind::Comp, r, CompRec::size, 1, kLoadBadCompNames);
    checkComponentReach(r);
    int32_t id = 0;
    if (merge_) {
        // References are translated before the pin comparison below, which therefore sees design
        // footprint numbers on both sides. Footprints and packages must already have been
        // recorded.
        setField(r, CompRec::footprint, int16_t(mapId(symMap_, getField(r, CompRec::footprint))));
        setField(r, CompRec::package, int16_t(mapId(packMap_, getField(r, CompRec::package))));
        setField(r, CompRec::cluster, int16_t(mapId(compMap_, getField(r, CompRec::cluster))));
        shift(r, CompRec::x, dx_);
        shift(r, CompRec::y, dy_);
        std::string name = nameOf(getField(r, CompRec::name));
        const int32_t existing = CompFind(name.c_str());
        if (existing == 0) {
            reportLine("Component " + name + " copied and added");
            setField(r, CompRec::uid, 0);
            id = CompCreate();
        } else {
            uint8_t own[CompRec::size];
            CompGet(existing, own);
            const bool samePins =
                padsOf(getField(own, CompRec::footprint)) == padsOf(getField(r, CompRec::footprint));
            if (!has(DbLoadCopyAllComps) && samePins) {
                // Owners that are components are negative, hence the sign. The old objects go
                // before the component takes over the file's record, so they are not left attached
                // to it.
                deleteOwnedObjects(-existing);
                setField(r, CompRec::uid, getField(own, CompRec::uid));
                id = existing;
                reportLine("Component " + name + " copied, existing comp updated");
            } else {
                std::string renamed = name;
                // At least one "000" is added, then more until the name is free: R1 becomes R1000,
                // or R1000000 if that is taken. The search stops once the name passes 255
                // characters, and the stored name is cut to that length.
                do
                    renamed += "000";
                while (renamed.size() <= 255 && CompFind(renamed.c_str()) != 0);
                // With the copy-all option the renaming is intended, so only a pin mismatch is
                // reported as a failed update.
                if (!has(DbLoadCopyAllComps))
                    reportLine("Unable to update existing component " + name +
                               " -- number of pins does not match.");
                reportLine("Component " + name + " copied and renamed to " + renamed);
                setField(r, CompRec::name, int32_t(NameCreate(renamed.substr(0, 255).c_str())));
                setField(r, CompRec::uid, 0);
                id = CompCreate();
            }
        }
    } else {
        for (auto [field, map] :
             {std::pair{CompRec::footprint, &symMap_}, std::pair{CompRec::package, &packMap_}})
            if (const int32_t mapped = mapId(*map, getField(r, field)))
                setField(r, field, int16_t(mapped));
        id = CompCreate();
    }
    setField(r, CompRec::state, uint16_t(getField(r, CompRec::state) & ~CompStateSpread));
    const int32_t footprint = getField(r, CompRec::footprint);
    bool keepKind = !old_ && footprint != 0;
    if (keepKind && fileMajor_ < kKindFlagsMajor) {
        // For files before kKindFlagsMajor the footprint decides: it must carry a kind flag and
        // have its single pad on a permanent padstack. It is read from the design, so the design's
        // own permanent count applies.
        std::vector<uint8_t> sym(static_cast<size_t>(SymRec::bufferSize));
        SymGet(footprint, sym.data());
        keepKind = (getField(sym.data(), SymRec::flags) & kSymKindFlags) != 0 &&
                   onePermanentPad(sym.data(), activeHeader().viaPadstackCount);
    }
    if (!keepKind)
        setField(r, CompRec::kindFlags, uint16_t(0));
    CompPut(id, r);
    // Reads the component back, so that r leaves here as the design holds it.
    CompGet(id, r);
    // From here on, connections, obstacles and texts that name this component by its file number
    // can be translated.
    record(compMap_, fileIndex, id);
}

} // namespace boarddb::files
