/*
 * Reads a binary bias point file into a map from name to values and answers lookups from that map.
 * The constructor loads once and keeps the result in loaded, while insert gathers repeated names
 * under one entry. Records read ahead of a damaged one stay in the map, so a result of 0 does not
 * mean that lookup finds nothing.
 */
#include "capture/bias_point_cache.h"

#include "capture/eng_format.h"
#include "capture/zpath.h"

#include <bit>
#include <cstring>
#include <fstream>

namespace capture {

namespace {

constexpr size_t kBiasHeaderBytes = 12;

// A string of the file: false when it runs short.
bool readBiasString(std::istream& in, std::string& out) {
    char length = 0;
    if (!in.get(length))
        return false;
    // The length byte is taken as signed: 3 reads three characters, while 0 and 0x80 to 0xFF read
    // no further bytes and give the text NULL.
    const auto n = static_cast<signed char>(length);
    if (n <= 0) {
        out = "NULL";
        return true;
    }
    out.assign(static_cast<size_t>(n), '\0');
    return static_cast<bool>(in.read(out.data(), n));
}

bool readBiasReal(std::istream& in, double& out) {
    unsigned char bytes[8];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return false;
    // The eight bytes stand lowest first in the file, so the loop starts at the last one; the
    // value comes out the same on hosts of either byte order.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    out = std::bit_cast<double>(bits);
    return true;
}

} // namespace

biasPointCache::biasPointCache(const std::string& path, int digits) : precision(digits) {
    loaded = load(path);
}

int biasPointCache::load(const std::string& path) {
    zpath p;
    p.constructFromString(path);
    int rc = 0;
    {
        std::ifstream in(p.existingNativePath(), std::ios::binary);
        if (in)
            rc = read(in);
    }
    return rc;
}

int biasPointCache::read(std::istream& in) {
    char header[kBiasHeaderBytes];
    std::string title;
    if (!in.read(header, sizeof header) || !readBiasString(in, title))
        return 0;
    for (;;) {
        char kind = 0;
        // The data may end only here, between records; running short inside one returns 0.
        if (!in.get(kind))
            return in.bad() ? 0 : 1;
        std::string name;
        if (!readBiasString(in, name))
            return 0;
        biasValue v;
        switch (kind) {
        case 'w': {
            double skipped = 0;
            // The real is read though unused, because the next record starts right behind it.
            if (!readBiasReal(in, skipped))
                return 0;
            continue;
        }
        case 'n':
        case 'N':
        case 'p':
        case 'P': {
            double value = 0;
            if (!readBiasReal(in, value))
                return 0;
            const bool current = kind == 'p' || kind == 'P';
            v.isCurrent = current ? 1 : 0;
            v.unit = current ? "I" : "V";
            v.valueText = formatEngString(value, current ? 'A' : 'V', precision);
            break;
        }
        case 's':
        case 'S': {
            char level = 0;
            if (!in.get(level))
                return 0;
            v.unit = "LVL";
            v.valueText = std::string(1, level);
            break;
        }
        default:
            return 0;
        }
        insert({name, {std::move(v)}});
    }
}

void biasPointCache::insert(biasEntry entry) {
    auto it = entries.find(entry.name);
    if (it == entries.end()) {
        // A separate key is needed because entry is moved away in the same call.
        const std::string key = entry.name;
        entries.emplace(key, std::move(entry));
        return;
    }
    for (biasValue& v : entry.values)
        it->second.values.push_back(std::move(v));
}

int biasPointCache::lookup(const std::string& name, biasEntry& out) const {
    const auto it = entries.find(name);
    if (it == entries.end())
        return 0;
    out = it->second;
    return 1;
}

} // namespace capture
