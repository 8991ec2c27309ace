/*
 * Turns a translator's settings into one line of KEY:value pairs and back. parse reads the pairs
 * into optional fields, and formatText writes the ones that are set. The reference-pin separator
 * travels as an index into kSeparators, not as its character. The setters go through a shared
 * helper that marks the object as changed, while parse leaves that mark alone.
 */
#include "capture/translator_def.h"

#include "line_scan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capture {

// The order is part of the stored text: REFPINSEP:2 means "-", so moving an entry changes what
// saved settings mean.
const char* const translatorDef::kSeparators[kSeparatorCount] = {".", "/", "-", " "};

namespace {

// A hand-edited settings file may separate the items with tabs as well as blanks.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Counting the terminator as an end keeps the scans in parse from running past the text.
bool isTranslatorTokenEnd(char c) {
    return c == '\0' || c == ':' || isBlank(c);
}

// Case is ignored: setting "net" over "NET" keeps the old spelling and leaves changed as it was. A
// null value clears the field.
void setIfDifferent(std::optional<std::string>& field, const char* value, int& changed) {
    if (field && value && equalNoCase(*field, value))
        return;
    if (value)
        field = value;
    else
        field.reset();
    changed = 1;
}

// An empty value is left out because parse skips blanks after the colon and would take the next
// key as the value.
void appendTranslatorPair(std::string& out, const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty())
        out += std::string(key) + ':' + *value + ' ';
}

} // namespace

translatorDef::translatorDef(const char* translatorName) {
    if (translatorName)
        name = translatorName;
}

// The changed mark is not carried over to the copy.
translatorDef::translatorDef(const translatorDef& other)
    : name(other.name), ext(other.ext), ecoExt(other.ecoExt), parEx(other.parEx), refPinSep(other.refPinSep),
      mapFiles(other.mapFiles), kind(other.kind), rdbExt(other.rdbExt) {}

// Keys match in any case, unknown keys are skipped with their value, and a repeated key overwrites
// the earlier one. Fields whose key is absent keep their value, and null reads as empty text.
int translatorDef::parse(const char* textForm) {
    const char* p = textForm ? textForm : "";
    for (;;) {
        while (isBlank(*p))
            ++p;
        if (!*p)
            break;
        const char* keyStart = p;
        while (!isTranslatorTokenEnd(*p))
            ++p;
        if (!*p)
            break; // a key without separator ends the text
        const std::string key(keyStart, p);
        ++p;
        while (isBlank(*p))
            ++p;
        const char* valueStart = p;
        while (!isTranslatorTokenEnd(*p))
            ++p;
        const std::string value(valueStart, p);
        if (*p)
            ++p;
        if (equalNoCase(key, "EXT"))
            ext = value;
        else if (equalNoCase(key, "ECOEXT"))
            ecoExt = value;
        else if (equalNoCase(key, "MAPFILE"))
            mapFiles[0] = value;
        else if (equalNoCase(key, "MAPFILE1"))
            mapFiles[1] = value;
        else if (equalNoCase(key, "MAPFILE2"))
            mapFiles[2] = value;
        else if (equalNoCase(key, "PAREX"))
            parEx = value;
        else if (equalNoCase(key, "RDBEXT"))
            rdbExt = value;
        else if (equalNoCase(key, "REFPINSEP")) {
            // Values outside the table leave no separator rather than pointing past it.
            const long index = std::strtol(value.c_str(), nullptr, 10);
            refPinSep = index >= 0 && index < kSeparatorCount ? kSeparators[index] : nullptr;
        }
    }
    return 0;
}

// Compares the text, not the address, so an equal string stored elsewhere is found too. Gives -1
// when no separator is set.
int translatorDef::separatorIndex() const {
    for (int i = 0; refPinSep && i < kSeparatorCount; ++i)
        if (std::strcmp(refPinSep, kSeparators[i]) == 0)
            return i;
    return -1;
}

std::string translatorDef::formatText() const {
    std::string out;
    appendTranslatorPair(out, "EXT", ext);
    appendTranslatorPair(out, "ECOEXT", ecoExt);
    appendTranslatorPair(out, "MAPFILE", mapFiles[0]);
    appendTranslatorPair(out, "MAPFILE1", mapFiles[1]);
    appendTranslatorPair(out, "MAPFILE2", mapFiles[2]);
    appendTranslatorPair(out, "PAREX", parEx);
    // The index is written because parse would drop the blank separator: " " goes out as
    // REFPINSEP:3.
    if (const int index = separatorIndex(); index >= 0)
        out += "REFPINSEP:" + std::to_string(index) + ' ';
    appendTranslatorPair(out, "RDBEXT", rdbExt);
    return out;
}

void translatorDef::setExt(const char* value) {
    setIfDifferent(ext, value, changed);
}

void translatorDef::setEcoExt(const char* value) {
    setIfDifferent(ecoExt, value, changed);
}

// The pointer belongs to the stored string, so it lasts only until that entry changes.
const char* translatorDef::mapFile(int index) const {
    if (index < 0 || index > 2 || !mapFiles[static_cast<size_t>(index)])
        return nullptr;
    return mapFiles[static_cast<size_t>(index)]->c_str();
}

const char* translatorDef::familyName() const {
    switch (kind) {
    case 0:
    case 3:
    case 4:
        return "PCB";
    case 2:
        return "ZUDUZI";
    default:
        return name ? name->c_str() : nullptr;
    }
}

} // namespace capture
