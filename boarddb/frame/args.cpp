// The shared command line: file names and one-letter switches.
#include "boarddb/args.h"

#include "boarddb/errors.h"
#include "boarddb/memory.h"

#include "platform/text.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

char* LoadFilename = nullptr;
char* SaveFilename = nullptr;
char* StratFilename = nullptr;
char* FourthFilename = nullptr;
char* FifthFilename = nullptr;
char* SixthFilename = nullptr;
uint8_t* Flags = nullptr;

namespace {

constexpr int kNames = 6;
char** const names[kNames] = {&LoadFilename,   &SaveFilename,  &StratFilename,
                              &FourthFilename, &FifthFilename, &SixthFilename};
MemHandle handles[kNames + 1] = {};

void* takeBuffer(int index, int32_t size, int32_t ramCode, int32_t lockCode) {
    handles[index] = MemAlloc(size);
    if (!handles[index])
        ComErrRam(ramCode);
    void* memory = MemLock(handles[index]);
    if (!memory)
        ComErrVoid(lockCode);
    return memory;
}

// The buffers of an earlier parse, which a second ParseArgs without ParseClose would lose.
void releaseBuffers() {
    for (int i = 0; i <= kNames; ++i) {
        if (handles[i]) {
            MemUnlock(handles[i]);
            MemFree(handles[i]);
        }
        handles[i] = nullptr;
    }
    for (char** name : names)
        *name = nullptr;
    Flags = nullptr;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A file name as written: one double quote at its start and one at its end are not part of it.
std::string_view unquoted(std::string_view name) {
    if (!name.empty() && name.front() == '"')
        name.remove_prefix(1);
    if (!name.empty() && name.back() == '"')
        name.remove_suffix(1);
    return name;
}

// The words of a command line: a word ends at a control character, or at a blank outside
// double quotes.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        if (static_cast<unsigned char>(line[i]) < '!') {
            ++i;
            continue;
        }
        const size_t start = i;
        bool quoted = false;
        while (i < line.size() && static_cast<unsigned char>(line[i]) >= ' ' && (quoted || line[i] != ' ')) {
            if (line[i] == '"')
                quoted = !quoted;
            ++i;
        }
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

enum class NameFit { Cut, Refuse };

// Takes one word of the command line: a switch, a switch followed by a file name, or a file
// name. A word that begins with '/' and goes on past one letter is a path, not a switch. Returns
// false when the word's file name is too long and `fit` refuses it.
bool takeWord(std::string_view word, int& next, NameFit fit) {
    std::string_view name = word;
    if (!word.empty() && (word.front() == '-' || word.front() == '/')) {
        const std::string_view rest = word.substr(1);
        if (platform::toLowerAscii(rest.substr(0, 11)) == "debugexport")
            return true;
        const bool slashPath = word.front() == '/' && !(rest.size() == 1 && isLetter(rest.front()));
        if (!slashPath) {
            name = rest;
            if (!name.empty() && isLetter(name.front())) {
                Flags[platform::asciiLower(name.front()) - 'a'] = 1;
                name.remove_prefix(1);
            }
            if (Flags['z' - 'a'] || name.empty())
                return true;
        }
    }
    // An empty word (the line's "") is an empty name that holds its place.
    name = unquoted(name);
    if (name.size() > size_t(ArgNameSize - 1)) {
        if (fit == NameFit::Refuse)
            return false;
        name = name.substr(0, size_t(ArgNameSize - 1));
    }
    if (next < kNames) {
        std::memcpy(*names[next], name.data(), name.size());
        (*names[next])[name.size()] = '\0';
        ++next;
    }
    return true;
}

// The buffers, cleared, and the QELDEBUG switch.
void startParse() {
    const int32_t ramCodes[kNames] = {37822, 37832, 37842, 37843, 37843, 37843};
    const int32_t lockCodes[kNames] = {37824, 37834, 37844, 37846, 37846, 37846};
    releaseBuffers();
    for (int i = 0; i < kNames; ++i) {
        *names[i] = static_cast<char*>(takeBuffer(i, ArgNameSize, ramCodes[i], lockCodes[i]));
        (*names[i])[0] = '\0';
    }
    Flags = static_cast<uint8_t*>(takeBuffer(kNames, 26, 37812, 37814));
    if (std::getenv("QELDEBUG"))
        DebugEnabled = 1;
    std::memset(Flags, 0, 26);
}

} // namespace

int32_t ParseArgs(const char* commandLine) {
    startParse();
    int next = 0;
    for (const std::string_view word : wordsOf(commandLine ? commandLine : ""))
        takeWord(word, next, NameFit::Cut);
    return 0;
}

int32_t ParseArgv(int32_t count, const char* const* words) {
    startParse();
    int next = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!takeWord(words && words[i] ? words[i] : "", next, NameFit::Refuse))
            return i + 1;
    return 0;
}

void ParseClose(void) {
    OutStr("ParseClose: started");
    releaseBuffers();
    OutStr("ParseClose: done");
}
