#include "boarddb/record_kinds.h"

#include "db_context.h"
#include "record_bytes.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

// The routing strategy template: the name "Default" in a 32-byte field, then the sweep settings.
constexpr uint8_t kSfHead[] = {
    0x03, 0x00, 0x12, 0x10, 0x01, 0x00, 0x12, 0x00, 0x12, 0x00, 0x00, 0x00, 0x32, 0x32, 0x32, 0x32, // 32
    0x64, 0x32, 0x32, 0x32, 0x32, 0x64, 0x32, 0x32, 0x32, 0x32, 0x64, 0x32, 0x32, 0x32, 0x32, 0x32, // 48
    0x02, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00,                                                 // 64
};
constexpr uint8_t kSfPasses[] = {0x4b, 0x19, 0x50, 0x14, 0x55, 0x0f, 0x5a, 0x0a, 0x4b, 0x19, 0x4b,
                                 0x19, 0x4b, 0x19, 0x4b, 0x19, 0x4b, 0x19, 0x50, 0x14, 0x55, 0x0f,
                                 0x5a, 0x0a, 0x4b, 0x19, 0x4b, 0x19, 0x4b, 0x19, 0x00}; // 100..130
constexpr uint8_t kSfTail[] = {
    0xb4, 0x00, 0x78, 0x00, 0x2a, 0x00, 0x1f, 0x00, 0x1a, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 192
    0xff, 0xff, 0xff, 0x00, 0x01, 0x04, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0xff, 0x00, // 208
    0xff, 0xff, 0xff, 0x00,                                                                         // 224
};

void strategyDefault(uint8_t* b, int32_t n) {
    std::memset(b, 0, 228);
    std::memcpy(b + 32, kSfHead, sizeof kSfHead);
    std::memcpy(b + 100, kSfPasses, sizeof kSfPasses);
    std::memset(b + 131, 0x32, 61);
    b[161] = 0;
    std::memcpy(b + 192, kSfTail, sizeof kSfTail);
    std::snprintf(reinterpret_cast<char*>(b), 32, "Sweep %d", int(n));
}

} // namespace
} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t DbSizeOf(int32_t kind, const void* record) {
    const uint8_t* r = bytes(record);
    switch (kind) {
    case 2:
        return hdr::kSize;
    case 3:
        return 228;
    case 4:
        return 148;
    case 6:
        return 52;
    case 7:
        return 756;
    case 8:
        return 20 * rd16(r, 8) + 52;
    case 9:
        return 16 * rd16(r, 8) + 32;
    case 10:
        return 60;
    case 11:
        return 44;
    case 12:
        return 20 * rd16(r, 34) + 36;
    case 13:
        return 20 * rd16(r, 46) + 52;
    case 14:
        return 156;
    case 15:
        return int32_t(strnlen(reinterpret_cast<const char*>(r), boarddb::kUnionBufferSize - 1)) + 1;
    case 16:
        return 12;
    case 17:
        return 52;
    case 18:
        return 848;
    case 19:
        return 40;
    case 24:
        return 16;
    case 25:
        return 16;
    case 26:
        return 10;
    case 27:
        return rdu16(r, 2);
    case 33:
        return 4;
    default:
        fatal(21272, kind);
    }
}

extern "C" void DbDefault(int32_t kind, void* buffer, int32_t n) {
    uint8_t* b = bytes(buffer);
    n = int16_t(n);
    switch (kind) {
    case 2:
        headerDefaults(b);
        return;
    case 3:
        strategyDefault(b, n);
        return;
    case 4:
        std::memset(b, 0, 148);
        for (int i = 0; i < 12; ++i)
            wr16(b, 2 * i, 4);
        wr16(b, 138, 256);
        return;
    case 6:
        std::memset(b, 0, 52);
        for (int off : {0, 4, 8})
            wr32(b, off, numberNameId(n));
        for (int off = 16; off <= 40; off += 4)
            wr32(b, off, 600);
        return;
    case 7:
        std::memset(b, 0, 756);
        wr32(b, 0, numberNameId(n));
        return;
    case 8:
        std::memset(b, 0, 64072);
        wr32(b, 0, numberNameId(n));
        for (int i = 1; i <= 3201; ++i)
            wr32(b, 20 * i + 32, numberNameId(i));
        return;
    case 9:
        std::memset(b, 0, 51248);
        wr32(b, 0, numberNameId(n));
        for (int i = 1; i <= 3201; ++i)
            wr32(b, 16 * i + 20, numberNameId(i));
        return;
    case 10:
        std::memset(b, 0, 60);
        wr32(b, 0, numberNameId(n));
        return;
    case 11: {
        // New nets start as the header's default net, so changing it there changes new nets.
        if (dbActive()) {
            std::memcpy(b, activeHeader(21255) + hdr::kDefaultNet, 44);
        } else {
            uint8_t h[hdr::kSize];
            headerDefaults(h);
            std::memcpy(b, h + hdr::kDefaultNet, 44);
        }
        wr32(b, 0, numberNameId(n));
        return;
    }
    case 12:
        std::memset(b, 0, 20056);
        return;
    case 13:
        std::memset(b, 0, 20072);
        wr32(b, 0, numberNameId(n));
        wr16(b, 38, -32767);
        return;
    case 14:
        std::memset(b, 0, 156);
        wr32(b, 0, numberNameId(n));
        wr32(b, 24, 600);
        wr32(b, 28, 4500);
        wr16(b, 48, 100);
        return;
    case 15:
        std::memset(b, 0, 255);
        std::snprintf(reinterpret_cast<char*>(b), 255, "Note %d", int(n));
        return;
    case 16:
        std::memset(b, 0, 12);
        return;
    case 17:
        std::memset(b, 0, 52);
        return;
    case 18:
        std::memset(b, 0, 848);
        wr16(b, 12, 0x4003);
        wr16(b, 30, 1);
        wr16(b, 32, 1);
        wr32(b, 0, nameCreate("*.GBR"));
        wr32(b, 16, nameCreate("No Title"));
        wr32(b, 8, nameCreate("GERBER"));
        return;
    case 19:
        std::memset(b, 0, 40);
        return;
    case 24:
    case 25:
        std::memset(b, 0, 16);
        return;
    case 26:
        std::memset(b, 0, 10);
        return;
    case 33:
        wr32(b, 0, int32_t(0xE1F671F0u));
        return;
    default:
        fatal(21255, kind);
    }
}

extern "C" void DbVersion(char* buffer) {
    std::sprintf(buffer, "Torvy NimbPCB %s", libraryVersion());
}
