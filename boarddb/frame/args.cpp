// The shared command line: file names and one-letter switches.
#include "boarddb/args.h"

#include "boarddb/errors.h"
#include "boarddb/memory.h"

#include "platform/text.h"

#include <cstdlib>
#include <cstring>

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

} // namespace

int32_t ParseArgs(const char* commandLine) {
    const int32_t ramCodes[kNames] = {37822, 37832, 37842, 37843, 37843, 37843};
    const int32_t lockCodes[kNames] = {37824, 37834, 37844, 37846, 37846, 37846};
    releaseBuffers();
    for (int i = 0; i < kNames; ++i)
        *names[i] = static_cast<char*>(takeBuffer(i, ArgNameSize, ramCodes[i], lockCodes[i]));
    Flags = static_cast<uint8_t*>(takeBuffer(kNames, 26, 37812, 37814));

    if (std::getenv("QELDEBUG"))
        DebugEnabled = 1;
    std::memset(Flags, 0, 26);
    const char* p = commandLine ? commandLine : "";
    int next = 0;
    while (*p) {
        if (static_cast<unsigned char>(*p) < '!') {
            ++p;
            continue;
        }
        if (*p == '-' || *p == '/') {
            ++p;
            if (std::strncmp(platform::toLowerAscii(std::string_view(p).substr(0, 11)).c_str(), "debugexport",
                             11) == 0) {
                while (*p && *p != ' ')
                    ++p;
                continue;
            }
            if (isLetter(*p)) {
                Flags[platform::asciiLower(*p) - 'a'] = 1;
                ++p;
            }
            if (Flags['z' - 'a'])
                while (*p && *p != ' ')
                    ++p;
            continue;
        }
        // A file name: up to the first control character, or the first blank outside quotes.
        std::string token;
        bool quoted = false;
        while (*p && static_cast<unsigned char>(*p) >= ' ' && (quoted || *p != ' ')) {
            if (*p == '"')
                quoted = !quoted;
            token += *p++;
        }
        if (token.size() > ArgNameSize - 1)
            token.resize(ArgNameSize - 1);
        if (token.size() >= 1 && token.front() == '"')
            token.erase(0, 1);
        if (token.size() >= 1 && token.back() == '"')
            token.pop_back();
        if (next < kNames)
            std::strcpy(*names[next++], token.c_str());
    }
    return 0;
}

void ParseClose(void) {
    OutStr("ParseClose: started");
    releaseBuffers();
    OutStr("ParseClose: done");
}
