// The model built from a library package definition and written back into one. The library
// holds, per package type, one row per pin name with one pin number per gate; the model holds
// one pin per pad of the footprint.

#include "capture/generic_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/package_defs/pkg_def_model.h"
#include "capture/pkgdef.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace capture {

void reportNames(int code, const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) {
        if (!joined.empty())
            joined += ',';
        joined += n;
    }
    libraryWarning(code, joined);
}

// The names come by value: a caller may pass the model's own name, which clear() empties.
void CPkgDefPackage::load(pkgdef* from, std::string packageName, std::string baseName,
                          CFootprintPinExtractor* extractor) {
    clear();
    definition = from;
    if (!from)
        return;
    name = std::move(packageName);
    akoBase = std::move(baseName);

    const pinOutType* firstType = from->pinOutTypes().empty() ? nullptr : from->pinOutTypes().front().get();
    if (firstType) {
        footprints.push_back(std::make_unique<CPkgDefFootprint>(this));
        CPkgDefFootprint& fp = *footprints.back();
        fp.setFootprints(firstType->names, false);
        fp.loadPads(extractor);
        const std::vector<std::string> sharedNames = firstType->sharedNames();
        const std::vector<std::string> sharedNumbers = firstType->sharedFirstValues();
        for (size_t k = 0; k < sharedNames.size(); ++k) {
            pinNames.insert(sharedNames[k]);
            fp.pins.push_back(std::make_unique<CPkgDefPin>());
            CPkgDefPin& p = *fp.pins.back();
            p.name = sharedNames[k];
            p.shared = true;
            p.footprint = &fp;
            p.number = k < sharedNumbers.size() ? sharedNumbers[k] : std::string();
            fp.sharedPins.push_back(&p);
        }
    }

    std::vector<std::unique_ptr<CPkgDefGate>> all;
    for (const gateDesc* libraryType : from->gateTypes()) {
        gateTypes.push_back(std::make_unique<CPkgDefGateType>());
        CPkgDefGateType& type = *gateTypes.back();
        type.name = libraryType->name;
        for (const std::string& gateName : libraryType->gates) {
            all.push_back(std::make_unique<CPkgDefGate>());
            CPkgDefGate& g = *all.back();
            g.name = gateName;
            g.type = &type;
            g.updateLabel();
            type.gates.push_back(&g);
        }
        for (const auto& fp : footprints) {
            const pinNoList* entry = firstType ? firstType->findGate(libraryType->name.c_str()) : nullptr;
            if (!entry)
                continue;
            for (const nameArray& row : entry->rows) {
                type.pinNames.insert(row.name);
                pinNames.insert(row.name);
                // The k-th number is the k-th gate's: by place in the list, so that two gates of
                // one name (a damaged file) each keep their own pin.
                for (size_t position = 0; position < type.gates.size(); ++position) {
                    CPkgDefGate* g = type.gates[position];
                    if (position >= row.values.size() || row.values[position].empty())
                        continue;
                    // The pin is owned by the assignment; placePins puts it on its pad.
                    fp->pins.push_back(std::make_unique<CPkgDefPin>());
                    CPkgDefPin& p = *fp->pins.back();
                    p.number = row.values[position];
                    p.name = row.name;
                    p.gate = g;
                    p.footprint = fp.get();
                    fp->gatePinsOf(*g).pins.push_back(&p);
                }
            }
        }
        if (libraryType->swaps)
            for (const std::string& swap : *libraryType->swaps)
                type.addSwapGroup(swap);
    }
    // The gates are the package's from here on; nameLoadedGates orders them.
    std::vector<CPkgDefGate*> order;
    for (auto& g : all) {
        order.push_back(g.get());
        gates.push_back(std::move(g));
    }

    for (const auto& fp : footprints)
        placePins(*fp);
    for (const auto& fp : footprints) {
        while (static_cast<int>(fp->pins.size()) < pinCount)
            fp->appendNewPin();
        fp->syncPads();
    }
    nameLoadedGates(order);
}

// Puts every loaded pin on the pad its number names; pins that collide take the free places,
// the most recent first, and what is left over is dropped.
void CPkgDefPackage::placePins(CPkgDefFootprint& fp) {
    std::vector<CPkgDefPin*> order; // shared first, then each gate group: the placing order
    std::vector<CPkgDefPin*> reserveOrder;
    for (const auto& g : fp.gatePins)
        reserveOrder.insert(reserveOrder.end(), g->pins.begin(), g->pins.end());
    reserveOrder.insert(reserveOrder.end(), fp.sharedPins.begin(), fp.sharedPins.end());
    int largest = 0;
    for (CPkgDefPin* p : reserveOrder) {
        if (p->index <= 0)
            p->index = fp.reservePad(p->number);
        largest = std::max(largest, p->index);
    }
    order.insert(order.end(), fp.sharedPins.begin(), fp.sharedPins.end());
    for (const auto& g : fp.gatePins)
        order.insert(order.end(), g->pins.begin(), g->pins.end());

    // Ownership moves to the slots; pins not placed stay in the pool until dropped.
    std::vector<std::unique_ptr<CPkgDefPin>> pool = std::move(fp.pins);
    auto take = [&](CPkgDefPin* p) {
        auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& o) { return o.get() == p; });
        std::unique_ptr<CPkgDefPin> out = std::move(*it);
        pool.erase(it);
        return out;
    };
    std::vector<std::unique_ptr<CPkgDefPin>> slots(static_cast<size_t>(largest));
    std::vector<CPkgDefPin*> aside;
    for (CPkgDefPin* p : order) {
        if (p->index > 0 && !slots[static_cast<size_t>(p->index - 1)]) {
            slots[static_cast<size_t>(p->index - 1)] = take(p);
        } else {
            p->index = 0;
            aside.push_back(p);
        }
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i])
            continue;
        if (!aside.empty()) {
            slots[i] = take(aside.back());
            aside.pop_back();
        } else {
            slots[i] = std::make_unique<CPkgDefPin>();
        }
        slots[i]->index = static_cast<int>(i + 1);
        slots[i]->footprint = &fp;
        if (slots[i]->number.empty())
            slots[i]->number = std::to_string(i + 1);
    }
    for (CPkgDefPin* p : aside) {
        if (p->shared)
            fp.sharedPins.erase(std::remove(fp.sharedPins.begin(), fp.sharedPins.end(), p), fp.sharedPins.end());
        else
            assignPinToGate(p, std::string(), false);
    }
    pool.clear();
    fp.pins = std::move(slots);
    pinCount = std::max(pinCount, largest);
}

void CPkgDefPackage::nameLoadedGates(std::vector<CPkgDefGate*>& all) {
    // Keys as the gates' names give them: a single letter sorts by itself, longer names after
    // them in their order. Equal keys (one letter used twice in a gate type) keep both gates.
    std::vector<std::pair<std::string, CPkgDefGate*>> keyed;
    int counter = 0;
    for (CPkgDefGate* g : all) {
        std::string upper = g->name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string typeName = g->type ? g->type->name : std::string();
        if (upper.size() == 1) {
            keyed.emplace_back(upper + typeName, g);
        } else {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "Z%2d", ++counter);
            keyed.emplace_back(buffer + typeName, g);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::unique_ptr<CPkgDefGate>> ordered;
    for (size_t k = 0; k < keyed.size(); ++k) {
        CPkgDefGate* g = keyed[k].second;
        auto it = std::find_if(gates.begin(), gates.end(), [&](const auto& o) { return o.get() == g; });
        ordered.push_back(std::move(*it));
    }
    // Labels change with the names: the groups follow because they hold the gate itself.
    gates = std::move(ordered);
    for (size_t k = 0; k < gates.size(); ++k) {
        CPkgDefGate& g = *gates[k];
        g.index = static_cast<int>(k);
        if (k < 26) {
            g.name = std::string(1, static_cast<char>('A' + k));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "Z%d", static_cast<int>(k - 26));
            g.name = buffer;
        }
        g.updateLabel();
    }
}

bool CPkgDefPackage::save(genericLib* library) {
    if (!akoBase.empty()) {
        if (definition)
            definition->setAko(akoBase.c_str(), library, nullptr);
        return true;
    }
    auto made = std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr);
    pkgdef& def = *made;
    for (const auto& type : gateTypes) {
        if (type->gates.empty())
            continue;
        def.addGate(type->name.c_str());
        if (type->gates.size() > 1) {
            for (size_t i = 0; i < type->gates.size(); ++i) {
                const std::string& gateName = type->gates[i]->name;
                const int r = i == 0 ? def.setGateName(type->name.c_str(), gateName.c_str(), 0)
                                     : def.addGateToType(type->name.c_str(), gateName.c_str());
                if (r)
                    libraryWarning(r, gateName);
            }
        }
        for (const pkgNameSet& group : type->swapGroups) {
            const std::string text = joinNames(group);
            if (const int r = def.addSwapGroup(text.c_str(), type->name.c_str()))
                libraryWarning(r, text);
        }
    }
    bool unusedPin = false;
    // The package type written for each assignment (none when the library refused it).
    std::map<const CPkgDefFootprint*, pinOutType*> typeOf;
    for (const auto& fp : footprints) {
        if (const int r = def.addPinOutType(fp->footprintText.c_str()))
            libraryWarning(r, fp->footprintText);
        else
            typeOf[fp.get()] = def.pinOutTypes().back().get();
        if (!unusedPin)
            for (const auto& p : fp->pins)
                if (p->name.empty() || (!p->gate && !p->shared)) {
                    unusedPin = true;
                    break;
                }
    }
    for (const auto& fp : footprints) {
        std::map<std::string, std::vector<pkgDefPinRow>> rows;
        fp->buildPinRows(rows);
        pinOutType* type = typeOf.count(fp.get()) ? typeOf[fp.get()] : nullptr;
        if (!type)
            continue;
        for (const auto& [typeName, list] : rows) {
            for (const pkgDefPinRow& row : list) {
                std::vector<std::string> numbers;
                for (const CPkgDefPin* p : row.slots)
                    numbers.push_back(p ? p->number : std::string());
                pinNoList* entry = type->findGate(typeName.c_str());
                if (!entry) {
                    libraryWarning(libmsg::invalidGateType, row.name);
                    continue;
                }
                // Two pins of one gate under one name make two rows: the rows are appended
                // as built, so none replaces another.
                nameArray written;
                written.name = row.name;
                written.values = numbers;
                entry->rows.push_back(std::move(written));
            }
        }
        for (const CPkgDefPin* p : fp->sharedPins) {
            if (!p->shared)
                continue;
            int r = type->addSharedPin(p->name.c_str());
            if (!r)
                r = type->setSharedValue(p->name.c_str(), p->number.c_str());
            if (r)
                libraryWarning(r, p->name);
        }
    }

    if (editState == created) {
        if (library) {
            auto* entered = static_cast<pkgdef*>(library->adoptDefinition(std::move(made)));
            definition = entered;
        } else {
            ownedDefinition_ = std::move(made);
            definition = ownedDefinition_.get();
        }
    } else if (definition) {
        definition->copyFrom(def, library);
        if (definition->entry() && name != definition->name())
            definition->entry()->setName(name.c_str(), library);
    }

    if (definition && !definition->pinOutTypes().empty()) {
        const pinOutType& first = *definition->pinOutTypes().front();
        for (const gateDesc* g : definition->gateTypes()) {
            std::vector<std::string> inType;
            if (first.duplicatePinNames(g->name.c_str(), &inType) && !inType.empty())
                reportNames(libmsg::duplicatePinName, inType);
        }
        std::vector<std::string> numbers;
        if (first.duplicatePkgPins(&numbers) && !numbers.empty())
            reportNames(libmsg::duplicatePackagePin, numbers);
    }
    if (unusedPin)
        libraryWarningText(pkgmsg::unusedPins, pkgmsg::text(pkgmsg::unusedPins, {name}));
    return true;
}

} // namespace capture
