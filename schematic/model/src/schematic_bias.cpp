/*
 * Gives a design its bias point data, loaded on demand from a companion file beside the schematic
 * and cached at the root. All instances therefore share one cache and one digits setting.
 */
#include "capture/bias_point_cache.h"
#include "capture/cfg_keys.h"
#include "capture/schematic.h"
#include "capture/zpath.h"

#include <cstdlib>

namespace capture {

namespace {

constexpr const char* kBiasDigitsAttribute = "SimDataSigDigits";

} // namespace

int schematic::biasDigits() const {
    const char* own = root()->attributeValue(kBiasDigitsAttribute);
    // The design's attribute wins over the configured default; text that is not a number reads as
    // 0.
    return own ? std::atoi(own) : cfg::SimulationDataSigDigits.value;
}

void schematic::setBiasDigits(int digits) {
    root()->setAttributeValue(kBiasDigitsAttribute, std::to_string(digits).c_str());
}

std::string schematic::companionFileName(const char* extension) const {
    if (filePath.empty())
        return {};
    zpath p;
    p.constructFromString(filePath);
    p.replaceExtension(extension ? extension : "");
    return p.fullPath();
}

// With rebuild set, the old cache is dropped before the file is looked for, so a missing or
// unreadable file leaves none and the result is null.
biasPointCache* schematic::biasCache(bool rebuild) {
    schematic* top = root();
    if (top->bias && !rebuild)
        return top->bias.get();
    top->bias.reset();
    const std::string path = top->companionFileName(".1op");
    zpath p;
    if (!path.empty())
        p.constructFromString(path);
    if (path.empty() || !p.isRegularFile())
        return nullptr;
    auto cache = std::make_unique<biasPointCache>(path, std::abs(top->biasDigits()));
    if (cache->loaded)
        top->bias = std::move(cache);
    return top->bias.get();
}

} // namespace capture
