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

void appendParamPair(std::string& out, const std::string& name, const std::string& value) {
    if (name.empty() || value.empty())
        return;
    if (out.empty())
        out = "PARAMS:";
    out += ' ' + name + '=' + value;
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

int subcktParamMap::getParam(const char* blockName, const char* paramName, std::string& value) const {
    const paramMap* params = lookup(blockName);
    if (!params || !paramName)
        return 0;
    if (*paramName == '@' || *paramName == '&')
        ++paramName;
    const auto it = params->find(upperCased(paramName));
    if (it == params->end())
        return 0;
    value = it->second;
    return 1;
}

void subcktParamMap::paramsText(const char* blockName, std::string& out) const {
    out.clear();
    if (const paramMap* params = lookup(blockName))
        for (const auto& [name, value] : *params)
            appendParamPair(out, name, value);
}

void subcktParamMap::paramsTextFor(const char* blockName, const paramPart& part, std::string& out) const {
    out.clear();
    const paramMap* params = lookup(blockName);
    if (!params)
        return;
    for (const auto& entry : *params) {
        const paramAttribute* own = part.find(entry.first.c_str());
        if (!own || own->value.empty() || own->value[0] == ' ')
            continue;
        appendParamPair(out, entry.first, own->value);
    }
}

} // namespace capture
