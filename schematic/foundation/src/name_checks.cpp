/*
 * Checks and builds the names, codes and version texts that a schematic program takes from users
 * and files, and words two of its dialogs. The functions are independent and keep no state. Their
 * results differ in sense: the signal and symbol checks return 0 for a good name and otherwise a
 * message number, while the file and library tests return 1 for a match.
 */
#include "capture/name_checks.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/name_stepping.h"
#include "capture/string_table.h"
#include "capture/wildcard.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <strings.h>

namespace capture {

// Null and empty names pass here, whereas checkSymbolName answers 1213 for both. Whitespace is
// tested over the whole name first, so it wins over a bracket or backslash problem.
int checkSignalName(const char* name) {
    if (!name)
        return 0;
    int backslashes = 0;
    for (const char* p = name; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)))
            return 1208;
        if (*p == '\\')
            ++backslashes;
    }
    // Backslashes have to come in pairs: "\A\" passes this test and "\A" gives 1210.
    if (backslashes % 2)
        return 1210;
    bool open = false;
    for (const char* p = name; *p; ++p) {
        if (*p == '[') {
            if (!std::strchr(p + 1, ']'))
                return 1209;
            open = true;
        } else if (*p == ']') {
            // A closing bracket needs an open one before it, so "A]0[" fails at its first bracket;
            // the opening case above catches "A[0".
            if (!open)
                return 1209;
            open = false;
        }
    }
    return 0;
}

int checkSymbolName(const char* name) {
    if (!name || !*name)
        return 1213;
    for (const char* p = name; *p; ++p)
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')
            return 1212;
    return 0;
}

char* makeIdentifier(const char* source, char* dest, size_t size) {
    if (!source || !*source || !dest || size == 0)
        return nullptr;
    // Each character maps to one character, so "a-b c" becomes "a_b_c". The loop stops one short
    // of size to leave room for the terminator, cutting longer names.
    size_t i = 0;
    for (; source[i] && i + 1 < size; ++i)
        dest[i] = std::isalnum(static_cast<unsigned char>(source[i])) ? source[i] : '_';
    dest[i] = '\0';
    return dest;
}

char* expandRefdesTemplate(const char* prefix, const char* templ, const char* refdes, char* dest,
                           size_t size) {
    std::string out = "??";
    if (templ && refdes) {
        out.clear();
        for (const char* p = templ; *p; ++p) {
            if (std::isspace(static_cast<unsigned char>(*p)))
                break;
            if (*p == '^') {
                out += prefix ? prefix : "";
            } else if (*p == '@') {
                if (strncasecmp(p + 1, "refdes", 6) == 0) {
                    out += refdes;
                    // Six for the word here and one from the loop step pass over the whole
                    // "@refdes".
                    p += 6;
                }
            } else {
                out += *p;
            }
        }
    }
    if (dest && size > 0) {
        size_t n = out.size() < size ? out.size() : size - 1;
        std::memcpy(dest, out.c_str(), n);
        dest[n] = '\0';
    }
    return dest;
}

int startsWithStar(const char* name) {
    return name && name[0] == '*' ? 1 : 0;
}

int isStarName(const char* name) {
    return startsWithStar(name);
}

// Drops the star and steps the rest n times: "*A" with n = 2 starts as "A0" and ends as "A2",
// while "*U7" with n = 1 gives "U8". Null means no star or no room; dest may then already hold an
// intermediate name.
char* numberedStarName(const char* name, int n, char* dest, size_t size) {
    if (!startsWithStar(name) || !dest || size == 0)
        return nullptr;
    std::string base = name + 1;
    if (base.empty() || !std::isdigit(static_cast<unsigned char>(base.back())))
        base += '0';
    if (base.size() + 1 > size)
        return nullptr;
    std::memcpy(dest, base.c_str(), base.size() + 1);
    for (int i = 0; i < n; ++i)
        if (incrementName(dest, size) != 0)
            return nullptr;
    return dest;
}

namespace {

std::string extensionOf(const char* name) {
    zpath p;
    p.constructFromString(name);
    return p.extension(true);
}

bool usableName(const char* name) {
    return name && *name && std::strcmp(name, "*") != 0;
}

} // namespace

int isSchematicFileName(const char* name) {
    if (!usableName(name))
        return 0;
    std::string ext = extensionOf(name);
    // A name without an extension counts as a schematic too.
    return ext.empty() || platform::compareNoCase(ext, ".sch") == 0 ? 1 : 0;
}

int isXilinxNetlistFileName(const char* name) {
    if (!usableName(name))
        return 0;
    std::string ext = extensionOf(name);
    for (const char* e : {".XNF", ".XFF", ".XTF"})
        if (platform::compareNoCase(ext, e) == 0)
            return 1;
    return 0;
}

int isDslFileName(const char* name) {
    if (!usableName(name))
        return 0;
    std::string ext = extensionOf(name);
    // The emptiness test keeps a name without an extension from matching, whatever value is
    // configured.
    return !ext.empty() && platform::compareNoCase(ext, cfg::DSLEXT.value) == 0 ? 1 : 0;
}

int isXilinxLibraryName(const char* name) {
    if (!usableName(name))
        return 0;
    for (const char* pattern : {"XC*", "XBLOX", "XILINX"})
        if (wildcardMatch(pattern, name))
            return 1;
    return 0;
}

int parseVersionText(const char* text, int* major, int* minor, int* third) {
    if (!text)
        return 0;
    const char* dot = std::strchr(text, '.');
    if (!dot)
        return 0;
    bool threeParts = false;
    // Looks for a second dot within the first word to choose the format. "4.1.2" is read as three
    // numbers, while in "4.1 b.2" the space ends the scan and two are read, leaving the third 0.
    for (const char* p = dot + 1; *p && !std::isspace(static_cast<unsigned char>(*p)); ++p) {
        if (*p == '.') {
            threeParts = true;
            break;
        }
    }
    int a = 0, b = 0, c = 0;
    if (threeParts) {
        // Once a second dot is seen all three numbers must parse; "4.1.x" fails and the outputs
        // stay untouched.
        if (std::sscanf(text, "%d.%d.%d", &a, &b, &c) != 3)
            return 0;
    } else if (std::sscanf(text, "%d.%d", &a, &b) != 2) {
        return 0;
    }
    if (major)
        *major = a;
    if (minor)
        *minor = b;
    if (third)
        *third = c;
    return 1;
}

int warnRequiredField(const char* fieldLabel, void* /*dialogWindow*/) {
    std::string label = fieldLabel ? fieldLabel : "";
    // Turns a dialog label into plain words: "&Name:" becomes "Name".
    std::erase(label, '&');
    size_t colon = label.rfind(':');
    if (colon != std::string::npos)
        label.resize(colon);
    std::string text = std::string(resText(13063)) + " '" + label + "'.";
    showInfoText(text.c_str(), 0);
    return 1;
}

int confirmDialogExit(int messageId, const char* name, void* /*dialogWindow*/) {
    std::string text =
        std::string(resText(messageId)) + " '" + ((name && *name) ? name : " ") + "'. " + resText(23895);
    // 0 means the user chose Yes; No and Cancel both give 1.
    return askYesNoCancelText(text.c_str(), 0) == 701 ? 0 : 1;
}

// Adds to the caller's counter without resetting it, and counts the ".ends" line too. The file is
// left just behind that line, and the return value is the read error, not the count.
int countSubcktLines(int* counter, zfile* file) {
    if (!file)
        return 0;
    char line[1024];
    int error = 0;
    while (file->getLine(line, sizeof line, &error)) {
        if (counter)
            ++*counter;
        if (strncasecmp(line, ".ends", 5) == 0)
            break;
    }
    return error;
}

namespace {

char checkedCode(char code, const char* accepted, char fallback, int* errorFlags) {
    // The test for zero comes first because strchr also finds the terminator, so a zero code would
    // otherwise be accepted.
    if (code && std::strchr(accepted, code))
        return code;
    if (errorFlags)
        *errorFlags |= 1;
    return fallback;
}

} // namespace

char checkTextOrientation(char code, int* errorFlags) {
    return checkedCode(code, "hvud", 'h', errorFlags);
}

char checkTextVJustify(char code, int* errorFlags) {
    return checkedCode(code, "bnt", 'n', errorFlags);
}

char checkTextHJustify(char code, int* errorFlags) {
    return checkedCode(code, "clr", 'c', errorFlags);
}

std::string programVersionText(int* major, int* minor, int* third) {
    for (auto [out, value] : {std::pair{major, programVersionMajor}, std::pair{minor, programVersionMinor},
                              std::pair{third, programVersionThird}})
        if (out)
            *out = value;
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", programVersionMajor, programVersionMinor, programVersionThird);
    return text;
}

} // namespace capture
