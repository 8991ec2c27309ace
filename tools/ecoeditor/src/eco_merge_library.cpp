// Writes B's layers, padstacks and footprints into board A through the pairs of the mapping:
// a paired object takes B's unique id and name, an unpaired padstack or footprint is added.
#include "eco_merge_parts.h"

#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// Whether BoardDb takes a pad definition of B's padstack: a known shape, equal extents for the
// round ones, none negative for the others.
bool padDefinitionFits(const uint8_t* d) {
    // This test comes before the extents, so a definition carrying a refused flag fails even when
    // it has no pad.
    if (getField(d, boarddb::ThruPad::flags) & boarddb::ThruPadRefused)
        return false;
    int32_t e[4];
    for (int32_t i = 0; i < 4; ++i)
        e[i] = getField(d, boarddb::ThruPad::extent(i));
    // One zero extent is enough: 20, 20, 0, 20 passes here, and the shape is then not looked at,
    // so an unknown shape passes too.
    if (e[0] == 0 || e[1] == 0 || e[2] == 0 || e[3] == 0)
        return true; // no pad on this layer
    switch (getField(d, boarddb::ThruPad::shape)) {
    case boarddb::ThruShapeNone:
        return true;
    case boarddb::ThruShapeRound:
    case boarddb::ThruShapeSquare:
    case boarddb::ThruShapeThermal:
    case boarddb::ThruShapeAnnular:
        // All four extents are compared with the first: 30, 30, 30, 30 passes and 30, 30, 30, 31
        // does not.
        return e[1] == e[0] && e[2] == e[0] && e[3] == e[0];
    case boarddb::ThruShapeOblong:
    case boarddb::ThruShapeRectangle:
    case boarddb::ThruShapeOval:
        return e[0] >= 0 && e[1] >= 0 && e[2] >= 0 && e[3] >= 0;
    default:
        return false;
    }
}

// Whether B's footprint has pads BoardDb takes once their padstacks are A's.
bool footprintFits(const EcoJobState& job, const Record& fp, int32_t padstacks) {
    const int32_t pads = getField(fp.data(), boarddb::SymRec::padCount);
    // The count is checked against the record's real length before the loop, because the loop
    // reads pads straight out of the record.
    if (pads < 0 || pads > boarddb::SymRec::maxPads || size_t(boarddb::SymRec::sizeFor(pads)) > fp.size())
        return false;
    for (int32_t p = 0; p < pads; ++p) {
        const uint8_t* pad = element(fp.data(), boarddb::SymRec::pads, p);
        // This needs the padstack pairs, so EcoMergePadstacks has to run first. A padstack it
        // skipped as damaged has no pair, and every footprint using that padstack is then refused
        // here as well.
        const int32_t padstack = job.maps.padstacks.a(getField(pad, boarddb::SymPad::padstack));
        if (padstack < 1 || padstack > padstacks || getField(pad, boarddb::SymPad::pinName) == 0 ||
            getField(pad, boarddb::SymPad::flags) < 0)
            return false;
    }
    return true;
}

} // namespace

std::string ecoNameText(int32_t id) {
    // Zero, negative and unknown ids all give an empty string. The text is returned as a copy, so
    // callers can go on creating names while they hold it.
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? std::string(s) : std::string();
}

void ecoReportRenamed(EcoJobState& job, const char* what, int32_t aName, int32_t bName) {
    // Ids are compared, not texts. Callers must call this before they write B's name into A's
    // record, or both ids would be the same and nothing would be reported.
    if (aName != bName)
        job.report.line(
            ecoFormat("%s %s renamed to %s\n", what, ecoNameText(aName).c_str(), ecoNameText(bName).c_str()));
}

// Three outcomes must be kept apart by callers: 0 when B names no single layer, a positive A layer
// when paired, and -1 when A lacks the layer. Padstacks turn -1 into 0, while obstacles and texts
// are skipped on it.
int32_t EcoLayerOfB(const EcoJobState& job, int32_t bLayer) {
    if (bLayer <= 0)
        return 0;
    const int32_t a = job.maps.layers.a(bLayer);
    return a > 0 ? a : -1;
}

// Layers are neither added nor removed here. Those without a partner on either side are only
// reported, and paired ones are then updated in A.
void EcoMergeLayers(EcoJobState& job) {
    const auto& layers = job.b.layers;
    // Slot 0 of the list is no layer, which is why the loops start at 1 and a list of one entry
    // counts as empty.
    if (layers.size() < 2)
        return; // B has no layers of its own (a netlist)
    DbRec a{};
    DbGet(&a);
    for (size_t i = 1; i < layers.size(); ++i)
        if (!job.maps.layers.a(int32_t(i)))
            job.report.line(
                ecoFormat("Layer %s not found in file A\n",
                          ecoNameText(getField(layers[i].data(), boarddb::LevRec::name)).c_str()));
    uint8_t rec[boarddb::LevRec::size];
    for (int32_t id = 1; id <= a.layerCount; ++id)
        if (!job.maps.layers.b(id)) {
            LevGet(id, rec);
            job.report.line(ecoFormat("Layer %s not found in file B\n",
                                      ecoNameText(getField(rec, boarddb::LevRec::name)).c_str()));
        }
    for (size_t i = 1; i < layers.size(); ++i) {
        const int32_t id = job.maps.layers.a(int32_t(i));
        if (!id)
            continue;
        const uint8_t* b = layers[i].data();
        // A's record is read first and only its unique id and name are changed, so every other
        // setting of the layer stays A's.
        LevGet(id, rec);
        if (getField(b, boarddb::LevRec::uid) > 0)
            setField(rec, boarddb::LevRec::uid, getField(b, boarddb::LevRec::uid));
        ecoReportRenamed(job, "Layer", getField(rec, boarddb::LevRec::name),
                         getField(b, boarddb::LevRec::name));
        setField(rec, boarddb::LevRec::name, getField(b, boarddb::LevRec::name));
        LevPut(id, rec);
    }
}

void EcoMergePadstacks(EcoJobState& job) {
    // Slot 0 is used besides the numbered layers, so the highest layer is one less than the slot
    // count. The limit keeps the pad reads below inside the record.
    const int32_t bLayers = std::min<int32_t>(job.b.header.layerCount, boarddb::ThruRec::layerSlots - 1);
    std::vector<uint8_t> rec(size_t{boarddb::ThruRec::size});
    for (size_t i = 0; i < job.b.padstacks.size(); ++i) {
        const uint8_t* b = job.b.padstacks[i].data();
        const int32_t bNo = int32_t(i + 1);
        int32_t id = job.maps.padstacks.a(bNo);
        if (id) {
            // A paired padstack keeps A's pads and flags; only the unique id, when B has a
            // positive one, and the name come from B.
            ThruGet(id, rec.data());
            if (getField(b, boarddb::ThruRec::uid) > 0)
                setField(rec.data(), boarddb::ThruRec::uid, getField(b, boarddb::ThruRec::uid));
            ecoReportRenamed(job, "Padstack", getField(rec.data(), boarddb::ThruRec::name),
                             getField(b, boarddb::ThruRec::name));
            setField(rec.data(), boarddb::ThruRec::name, getField(b, boarddb::ThruRec::name));
        } else {
            // Every definition is tested before ThruCreate is called, so a damaged padstack leaves
            // neither a half-filled record nor a pair behind.
            bool fits = true;
            for (int32_t layer = 0; layer <= bLayers; ++layer)
                fits = fits && padDefinitionFits(element(b, boarddb::ThruRec::pads, layer));
            if (!fits) {
                job.report.error(ecoFormat("ERROR: FILE-B padstack %s is damaged\n",
                                           ecoNameText(getField(b, boarddb::ThruRec::name)).c_str()));
                continue;
            }
            job.report.line(
                ecoFormat("Adding padstacks %s\n", ecoNameText(getField(b, boarddb::ThruRec::name)).c_str()));
            id = ThruCreate();
            job.maps.padstacks.pair(bNo, id);
            // The buffer is shared by all padstacks. Reading the new record back replaces what the
            // previous one left in it, and fields not set below keep what ThruCreate gave them.
            ThruGet(id, rec.data());
            setField(rec.data(), boarddb::ThruRec::name, getField(b, boarddb::ThruRec::name));
            setField(rec.data(), boarddb::ThruRec::uid, std::max(getField(b, boarddb::ThruRec::uid), 0));
            setField(rec.data(), boarddb::ThruRec::flags, getField(b, boarddb::ThruRec::flags));
            // Each B layer's pad goes to the A layer paired with it; layer 0 and the layers A
            // lacks go to A's layer 0.
            for (int32_t layer = 0; layer <= bLayers; ++layer) {
                // With B's layer 3 paired to A's layer 5, the pad moves from slot 3 to slot 5. A
                // layer without a pair yields -1, which becomes slot 0.
                const int32_t to = std::max(EcoLayerOfB(job, layer), 0);
                std::copy_n(element(b, boarddb::ThruRec::pads, layer), boarddb::ThruPad::size,
                            element(rec.data(), boarddb::ThruRec::pads, to));
            }
        }
        ThruPut(id, rec.data());
    }
}

void EcoMergeFootprints(EcoJobState& job) {
    std::vector<uint8_t> rec(size_t{boarddb::SymRec::bufferSize});
    DbRec a{};
    // The header is read after the padstacks were merged, so its count includes those just added;
    // footprintFits checks pads against it.
    DbGet(&a);
    for (size_t i = 0; i < job.b.footprints.size(); ++i) {
        const Record& bRec = job.b.footprints[i];
        const uint8_t* b = bRec.data();
        if (getField(b, boarddb::SymRec::flags) & boarddb::SymFlagTemporary)
            continue; // the pin list of a package, not a footprint
        // This applies to paired footprints too: when B's record is damaged, A's footprint stays
        // exactly as it was.
        if (!footprintFits(job, bRec, a.padstackCount)) {
            job.report.error(ecoFormat("ERROR: FILE-B footprint %s is damaged\n",
                                       ecoNameText(getField(b, boarddb::SymRec::name)).c_str()));
            continue;
        }
        const int32_t bNo = int32_t(i + 1);
        int32_t id = job.maps.footprints.a(bNo);
        std::fill(rec.begin(), rec.end(), uint8_t(0));
        if (id) {
            SymGet(id, rec.data());
            if (getField(b, boarddb::SymRec::uid) > 0)
                setField(rec.data(), boarddb::SymRec::uid, getField(b, boarddb::SymRec::uid));
            ecoReportRenamed(job, "Footprint", getField(rec.data(), boarddb::SymRec::name),
                             getField(b, boarddb::SymRec::name));
        } else {
            // Only a new footprint needs room. The loop goes on after a refusal, because later
            // footprints may be paired and still have to be updated.
            if (!EcoFootprintFits(job))
                continue;
            job.report.line(
                ecoFormat("Adding footprint %s\n", ecoNameText(getField(b, boarddb::SymRec::name)).c_str()));
            id = SymCreate();
            job.maps.footprints.pair(bNo, id);
            // EcoMergeOwnedObjects reads this list later to bring over the obstacles and texts of
            // the footprints added here.
            job.trail.addedFootprints.push_back(bNo);
            // Only the head is copied, and no more than B's record holds; the pads follow one by
            // one below because their padstack numbers need translating.
            std::copy_n(b, std::min<size_t>(bRec.size(), size_t(boarddb::SymRec::storedHeadSize)),
                        rec.data());
            setField(rec.data(), boarddb::SymRec::uid, std::max(getField(b, boarddb::SymRec::uid), 0));
        }
        setField(rec.data(), boarddb::SymRec::name, getField(b, boarddb::SymRec::name));
        // The pad list is B's for paired footprints as well: count and pads both overwrite what
        // SymGet read from A.
        const int32_t pads =
            std::clamp<int32_t>(getField(b, boarddb::SymRec::padCount), 0, boarddb::SymRec::maxPads);
        setField(rec.data(), boarddb::SymRec::padCount, int16_t(pads));
        // B's base footprint for now; made A's below, once every footprint has its pair.
        setField(rec.data(), boarddb::SymRec::original, int16_t(0));
        for (int32_t p = 0; p < pads && size_t(boarddb::SymRec::sizeFor(p + 1)) <= bRec.size(); ++p) {
            uint8_t* pad = element(rec.data(), boarddb::SymRec::pads, p);
            std::copy_n(element(b, boarddb::SymRec::pads, p), boarddb::SymPad::size, pad);
            const int32_t padstack = job.maps.padstacks.a(getField(pad, boarddb::SymPad::padstack));
            if (padstack > 0)
                setField(pad, boarddb::SymPad::padstack, int16_t(padstack));
        }
        SymPut(id, rec.data());
    }
    // Base links need a second pass, since a base may stand later in B's list than the footprint
    // derived from it. If B's footprint 2 is based on 7, the pair of 7 exists only once the first
    // pass is over.
    for (size_t i = 0; i < job.b.footprints.size(); ++i) {
        const uint8_t* b = job.b.footprints[i].data();
        const int32_t base = getField(b, boarddb::SymRec::original);
        const int32_t id = job.maps.footprints.a(int32_t(i + 1));
        if (base <= 0 || !id || (getField(b, boarddb::SymRec::flags) & boarddb::SymFlagTemporary))
            continue;
        const int32_t aBase = job.maps.footprints.a(base);
        // The link stays empty when the base did not come into A, or when base and footprint are
        // paired with the same A footprint, which would make it its own base.
        if (aBase <= 0 || aBase == id)
            continue;
        std::vector<uint8_t> head(size_t(boarddb::SymRec::sizeFor(0)), 0);
        // Only the header is read and written back, so the pads stored by the first pass are not
        // touched.
        SymGetHeader(id, head.data());
        setField(head.data(), boarddb::SymRec::original, int16_t(aBase));
        SymPutHeader(id, head.data());
    }
}

} // namespace ecoeditor
