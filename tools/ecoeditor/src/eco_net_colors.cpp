// Net colours by net group (section NET_COLORS of the product INI file), the widths a net takes
// from A's net "DEFAULT", and the table of A's layers by nickname.
#include "eco_merge_parts.h"

#include "boarddb/database.h"
#include "boarddb/ini.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ecoeditor {
namespace {

using boarddb::getField;
using boarddb::setField;

// The sixteen colours a net group may name: red, green, blue.
constexpr uint8_t NetPalette[16][3] = {{0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                                       {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
                                       {127, 127, 127}, {127, 0, 0},     {0, 127, 0},     {0, 0, 127},
                                       {127, 127, 0},   {127, 0, 127},   {0, 127, 127},   {192, 192, 192}};

// The keys of NET_COLORS, in the order of NetColorGroups::index.
constexpr const char* NetGroupKeys[21] = {
    "GROUP_0",      "GROUP_1",      "GROUP_2",      "GROUP_3",      "GROUP_4",      "GROUP_5",      "GROUP_6",
    "GROUP_7",      "GROUP_8",      "GROUP_9",      "GROUP_10",     "GROUP_11TO19", "GROUP_20TO29", "GROUP_30TO39",
    "GROUP_40TO49", "GROUP_50TO59", "GROUP_60TO69", "GROUP_70TO79", "GROUP_80TO89", "GROUP_90TO99", "GROUP_100"};

constexpr size_t NetColorKeyMax = 255;

// The group key that covers a net group: 0..10 their own, then one per ten, then 100 and above.
size_t groupSlot(int32_t group) {
    if (group <= 10)
        return size_t(std::max(group, 0));
    if (group >= 100)
        return 20;
    // Integer division groups the tens: 11 to 19 give slot 11, 25 gives slot 12 and 99 gives slot
    // 19. Group 10 would also give 11, so the first test must catch it and keep it in its own slot
    // 10.
    return size_t(10 + group / 10);
}

// A's layers by nickname index; the names are those of the nickname index 1..16.
constexpr const char* LayerNicknames[17] = {"",    "TOP", "BOT", "GND", "PWR", "IN1", "IN2", "IN3", "IN4",
                                            "IN5", "IN6", "IN7", "IN8", "IN9", "I10", "I11", "I12"};

} // namespace

// An overlong key or a bad value ends the parse and drops the lines after it, while an unknown key
// skips only its own line. Slots set before the stop keep their new colours.
void EcoParseNetColors(const std::vector<std::pair<std::string, std::string>>& lines, NetColorGroups& groups,
                       std::vector<std::string>& log) {
    for (const auto& [key, value] : lines) {
        if (key.size() > NetColorKeyMax) {
            log.push_back("NET_COLORS value too long: " + key.substr(0, 32));
            return;
        }
        // An empty value is accepted and selects palette entry 0.
        int32_t colour = 0;
        if (!value.empty()) {
            // Only digits pass, so a sign or a space is rejected here and std::stoi below cannot
            // fail to find a number.
            if (value.find_first_not_of("0123456789") != std::string::npos) {
                log.push_back("Net color attribute value must be an integer: " + value);
                return;
            }
            // The length is checked first so that a long run of digits never reaches std::stoi,
            // which throws on overflow. 99 merely lands above 15: "07" gives 7, but "100" and
            // "007" are both reported as out of range.
            colour = value.size() > 2 ? 99 : std::stoi(value);
            if (colour > 15) {
                log.push_back("Net color attribute number out-of-range: " + value);
                return;
            }
        }
        // The table size stands for "not found". Keys must match exactly, upper case included;
        // EcoReadNetColors converts them beforehand.
        size_t slot = std::size(NetGroupKeys);
        for (size_t i = 0; i < std::size(NetGroupKeys); ++i)
            if (key == NetGroupKeys[i])
                slot = i;
        if (slot == std::size(NetGroupKeys)) {
            log.push_back("Unknown net group range " + key);
            continue;
        }
        // When a key occurs twice, the later line wins.
        groups.index[slot] = colour;
    }
}

void EcoReadNetColors(NetColorGroups& groups) {
    if (groups.read)
        return;
    // Set before reading, so a missing or faulty section is not read and logged again for each
    // net.
    groups.read = true;
    // The section's entries are 0-based; the first entry's count holds how many there are.
    auto entries = std::make_unique<IniEntry[]>(size_t(IniSectionMax) + 1);
    ComIniGetProfileSection("NET_COLORS", entries.get());
    std::vector<std::pair<std::string, std::string>> lines;
    for (int32_t i = 0; i < entries[0].count && i < IniSectionMax; ++i) {
        std::string key = entries[size_t(i)].key ? entries[size_t(i)].key : "";
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        lines.emplace_back(key, entries[size_t(i)].value ? entries[size_t(i)].value : "");
    }
    // The lines hold their own copies of keys and values, so the entries can be released before
    // parsing.
    ComIniFreeProfileSection(entries.get());
    std::vector<std::string> log;
    EcoParseNetColors(lines, groups, log);
    for (const std::string& line : log)
        LogStr(line.c_str());
}

int32_t EcoGroupColor(const NetColorGroups& groups, int32_t group) {
    // The clamp keeps the palette access in bounds whatever the table holds.
    const int32_t index = std::clamp(groups.index[groupSlot(group)], 0, 15);
    const uint8_t* rgb = NetPalette[index];
    // Red is the lowest byte: palette entry 4 (255, 255, 0) gives 255 + 65280 = 65535.
    return int32_t(rgb[0]) + 256 * int32_t(rgb[1]) + 65536 * int32_t(rgb[2]);
}

void EcoNetColor(EcoJobState& job, uint8_t* net) {
    // 0 means no colour, so a net whose group selects palette entry 0 still counts as uncoloured
    // afterwards.
    if (getField(net, boarddb::NetRec::colour) != 0)
        return;
    EcoReadNetColors(job.trail.netColors);
    setField(net, boarddb::NetRec::colour, EcoGroupColor(job.trail.netColors, getField(net, boarddb::NetRec::group)));
}

void EcoNetDefaults(uint8_t* net) {
    uint8_t d[boarddb::NetRec::size];
    if (const int32_t id = NetFind("DEFAULT"); id > 0) {
        NetGet(id, d);
    } else {
        // Without a net "DEFAULT", the default net kept in the database record supplies the
        // values.
        DbRec a{};
        DbGet(&a);
        std::memcpy(d, a.defaultNet, sizeof d);
    }
    // Each width is filled on its own, so a net with only its width set keeps that and takes the
    // other two.
    for (const auto& f : {boarddb::NetRec::width, boarddb::NetRec::minWidth, boarddb::NetRec::maxWidth})
        if (getField(net, f) == 0)
            setField(net, f, getField(d, f));
    // Only nets of group 0 take this colour; the others are left to their group's colour.
    if (getField(net, boarddb::NetRec::colour) == 0 && getField(net, boarddb::NetRec::group) == 0)
        setField(net, boarddb::NetRec::colour, getField(d, boarddb::NetRec::colour));
}

std::vector<int32_t> EcoLayerNicknames() {
    std::vector<int32_t> table(std::size(LayerNicknames), 0);
    DbRec a{};
    DbGet(&a);
    uint8_t rec[boarddb::LevRec::size];
    // Runs through layerCount inclusive, as layer 0 is visited besides the counted ones.
    for (int32_t layer = 0; layer < a.layerCount + 1 && layer <= boarddb::LevRec::maxLayers; ++layer) {
        LevGet(layer, rec);
        const int32_t nick = getField(rec, boarddb::LevRec::nickname);
        const std::string text = ecoNameText(nick);
        if (text.empty())
            continue;
        // The lowest layer above 0 with a nickname keeps it. A match on layer 0 stores 0, which
        // still reads as none, so a later layer can take the entry.
        for (size_t k = 1; k < table.size(); ++k)
            if (table[k] == 0 && text == LayerNicknames[k])
                table[k] = layer;
    }
    return table;
}

} // namespace ecoeditor
