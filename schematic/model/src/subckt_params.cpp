#include "capture/subckt_params.h"

#include "capture/name_checks.h"
#include "line_scan.h"

#include <cctype>

namespace capture {

namespace {

constexpr size_t kBlockKeyLength = 1023;

std::string upperCased(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isSubparamPart(const paramPart& p) {
    if (const paramAttribute* a = p.find("part"))
        return equalNoCase(a->value, "SUBPARAM");
    return equalNoCase(p.name, "SUBPARAM");
}

} // namespace

const paramAttribute* paramPart::find(const char* attributeName) const {
    for (const paramAttribute& a : attributes)
        if (attributeName && equalNoCase(a.name, attributeName))
            return &a;
    return nullptr;
}

std::string subcktParamMap::blockKey(const char* blockName) {
    char buffer[kBlockKeyLength + 1] = {0};
    makeIdentifier(blockName ? blockName : "", buffer, sizeof buffer);
    return upperCased(buffer);
}

void subcktParamMap::buildFromParts(const char* blockName, const std::vector<const paramPart*>& parts) {
    const std::string key = blockKey(blockName);
    blocks_.erase(key);
    paramMap params;
    for (const paramPart* p : parts) {
        if (!p || !isSubparamPart(*p))
            continue;
        for (const paramAttribute& a : p->attributes)
            if (a.setMark != 0 && !a.value.empty())
                params[upperCased(a.name)] = a.value;
    }
    if (!params.empty())
        blocks_.emplace(key, std::move(params));
}

const subcktParamMap::paramMap* subcktParamMap::lookup(const char* blockName) const {
    const auto it = blocks_.find(blockKey(blockName));
    return it == blocks_.end() ? nullptr : &it->second;
}

} // namespace capture
