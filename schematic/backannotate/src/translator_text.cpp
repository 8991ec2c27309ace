/*
 * Cuts change-file lines into words and names, fills message texts, and carries the steps that
 * touch the schematic. runAtOnce brackets a translator's work between the start of the annotation
 * and the commit of the swaps recorded meanwhile. Inside it, readWholeLine supplies the lines and
 * renamePart applies a rename. Failures are reported against the schematic and also answered as
 * numbers, and a number set earlier is not overwritten by a later one.
 */
#include "translator_text.h"

#include "capture/attribute.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace capture::ecotext {

std::vector<std::string> splitWords(const char* line, const char* separators) {
    std::vector<std::string> words;
    const char* p = line;
    while (*p) {
        p += std::strspn(p, separators);
        const size_t n = std::strcspn(p, separators);
        // A separator at the end of the line leaves a run of length 0, which is no word:
        // "\tR1\t\tR7\t" gives R1 and R7.
        if (n)
            words.emplace_back(p, n);
        p += n;
    }
    return words;
}

const char* afterFirstWord(const char* line, const char* separators) {
    const char* p = line + std::strspn(line, separators);
    return p + std::strcspn(p, separators);
}

void cutAtDot(const std::string& word, std::string& reference, std::string& gate) {
    const size_t dot = word.find('.');
    // Without a dot the length is npos, which takes the whole word: "U7.A" gives U7 and A, "R1"
    // gives R1 and no gate.
    reference = word.substr(0, dot);
    gate = dot == std::string::npos ? std::string() : word.substr(dot + 1);
}

std::string filledText(std::string text, std::initializer_list<const std::string*> values) {
    size_t from = 0;
    for (const std::string* v : values) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *v);
        // The search goes on behind the inserted value, so a name that itself holds "%s" is not
        // filled by the next value.
        from = at + v->size();
    }
    return text;
}

std::string filled(int message, std::initializer_list<const std::string*> values) {
    return filledText(resText(message), values);
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

int renamePart(schematic& target, const std::string& from, const std::string& to) {
    if (target.backAnnotateAttribute(attributeKindName(akPKGREF), to, from, {}, false) == 0)
        return 0;
    reportEco(target, ecomsg::annotationError, filled(ecomsg::renaming, {&from, &to}));
    return ecomsg::annotationError;
}

bool readWholeLine(schematic& target, zfile& file, std::string& line, int& result, bool* cut) {
    char buffer[kFileLineBuffer];
    if (cut)
        *cut = false;
    for (;;) {
        // The count of cut lines is compared around the read: if it grew, the buffer holds only
        // part of a line.
        const uint64_t cutBefore = file.linesCut();
        int error = 0;
        if (!file.getLine(buffer, sizeof buffer, &error)) {
            // A read error also answers false; only the report and `result` tell it from the end
            // of the file.
            if (error) {
                reportEco(target, ecomsg::syntaxError,
                          std::string("the file could not be read to its end: ") + file.pathText());
                if (!result)
                    result = ecomsg::syntaxError;
            }
            return false;
        }
        if (file.linesCut() == cutBefore) {
            line = buffer;
            return true;
        }
        reportEco(target, ecomsg::syntaxError,
                  "line too long, not applied: " + file.lastCutLine().substr(0, 60));
        if (!result)
            result = ecomsg::syntaxError;
        if (cut) {
            *cut = true;
            line.clear();
            return true;
        }
    }
}

int runAtOnce(schematic& target, const std::function<int()>& translate) {
    if (const int r = target.beginBackAnnotation())
        reportEco(target, r, {});
    int result = translate();
    if (const int committed = target.commitSwapRecords()) {
        reportEco(target, committed, {});
        if (!result)
            result = ecomsg::cannotUpdate;
    }
    return result;
}

} // namespace capture::ecotext
