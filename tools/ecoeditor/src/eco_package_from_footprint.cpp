// A package rebuilt from the footprint its component resolved to. In file B such a package's
// pins follow the pads of B's footprint of the same number (pin i belongs to pad i, whose pin
// name is the one that counts); the rebuilt package has one pin per pad of A's footprint, in
// A's pad order, each the B pin of the pad of the same name, so that the component's pins land
// on the pads of the same name.
#include "eco_steps.h"
#include "eco_merge_parts.h"

#include "boarddb/footprints.h"
#include "boarddb/pack_rec.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;

std::string rebuildNameText(int32_t id) {
    return ecoNameText(id);
}

// Pin names compare as the footprint check compares them: by text, in any letter case.
bool samePinName(int32_t a, int32_t b) {
    if (a == b)
        return a != 0;
    const std::string x = rebuildNameText(a), y = rebuildNameText(b);
    return !x.empty() && strcasecmp(x.c_str(), y.c_str()) == 0;
}

} // namespace

int32_t EcoBuildPackageFromFootprint(EcoJobState& job, int32_t package, int32_t footprint) {
    FileBStore& b = job.b;
    if (package <= 0 || size_t(package) > b.packages.size() || size_t(package) > b.footprints.size() ||
        footprint <= 0)
        return 1;
    // A later rebuild of the same package starts from the pins as read.
    const Record& bPack = b.packagesAsRead.try_emplace(package, b.packages[size_t(package) - 1]).first->second;
    Record& bFootprint = b.footprints[size_t(package) - 1];

    std::vector<uint8_t> aFootprint(size_t(boarddb::SymRec::bufferSize), 0);
    SymGet(footprint, aFootprint.data());
    const int32_t aPads = std::clamp<int32_t>(getField(aFootprint.data(), boarddb::SymRec::padCount), 0,
                                              boarddb::SymRec::maxPads);
    // B's pads beyond its package's pins (or beyond the record as read) have no pin to give.
    const int32_t bPins = std::max<int32_t>(getField(bPack.data(), boarddb::PackRec::pinCount), 0);
    int32_t bPads = std::max<int32_t>(getField(bFootprint.data(), boarddb::SymRec::padCount), 0);
    bPads = std::min<int32_t>(bPads, int32_t((bFootprint.size() - size_t(boarddb::SymRec::pads.offset)) /
                                             size_t(boarddb::SymPad::size)));
    const int32_t pinsAsRead = std::min<int32_t>(
        bPins, int32_t((bPack.size() - size_t(boarddb::PackRec::pins.offset)) / size_t(boarddb::PackPin::size)));

    const std::string fpName = rebuildNameText(getField(aFootprint.data(), boarddb::SymRec::name));
    const std::string packName = rebuildNameText(getField(bPack.data(), boarddb::PackRec::name));

    Record rebuilt(size_t(boarddb::PackRec::sizeFor(aPads)), 0);
    setField(rebuilt.data(), boarddb::PackRec::name, getField(bPack.data(), boarddb::PackRec::name));
    setField(rebuilt.data(), boarddb::PackRec::uid, getField(bPack.data(), boarddb::PackRec::uid));
    setField(rebuilt.data(), boarddb::PackRec::pinCount, int16_t(aPads));
    setField(rebuilt.data(), boarddb::PackRec::flags, getField(bPack.data(), boarddb::PackRec::flags));

    std::vector<bool> used(size_t(bPads), false);
    for (int32_t i = 0; i < aPads; ++i) {
        const int32_t padName =
            getField(element(aFootprint.data(), boarddb::SymRec::pads, i), boarddb::SymPad::pinName);
        uint8_t* pin = element(rebuilt.data(), boarddb::PackRec::pins, i);
        int32_t matches = 0;
        for (int32_t j = 0; j < bPads; ++j) {
            const int32_t bPadName =
                getField(element(bFootprint.data(), boarddb::SymRec::pads, j), boarddb::SymPad::pinName);
            if (!samePinName(padName, bPadName))
                continue;
            if (++matches > 1)
                job.report.line(ecoFormat("Pin \"%s\" in footprint %s is used more than once by package %s\n",
                                          rebuildNameText(padName).c_str(), fpName.c_str(), packName.c_str()));
            if (j < pinsAsRead)
                std::copy_n(element(bPack.data(), boarddb::PackRec::pins, j), boarddb::PackPin::size, pin);
            used[size_t(j)] = true;
        }
        // A matched pin keeps its name within its gate (back annotation names swapped pins by
        // it); a pad that no B pin gave anything becomes a pin of no gate named by the pad.
        if (getField(pin, boarddb::PackPin::pinName) == 0)
            setField(pin, boarddb::PackPin::pinName, padName);
    }

    int32_t result = 1;
    for (int32_t j = 0; j < bPads; ++j) {
        if (used[size_t(j)])
            continue;
        const int32_t bPadName =
            getField(element(bFootprint.data(), boarddb::SymRec::pads, j), boarddb::SymPad::pinName);
        job.report.error(ecoFormat("ERROR: Pin \"%s\" in package %s wasn't defined by footprint %s\n",
                                   rebuildNameText(bPadName).c_str(), packName.c_str(), fpName.c_str()));
        result = 0;
    }
    b.packages[size_t(package) - 1] = std::move(rebuilt);
    // B's footprint has served: it is not merged into A.
    setField(bFootprint.data(), boarddb::SymRec::flags,
             uint8_t(getField(bFootprint.data(), boarddb::SymRec::flags) | boarddb::SymFlagTemporary));
    return result;
}

} // namespace ecoeditor
