#pragma once
// The design's layer table as the stackup editor sees it: for every routing, plane, unused and
// documentation layer its old number, the number it gets when the edit is saved, its kind and
// whether a stack component has taken it. Inserting, deleting and moving copper layers change
// only this table; apply() then renames, retypes and renumbers the layers of the design and
// rewrites every record that refers to a layer number.

#include <cstdint>
#include <string>
#include <vector>

namespace stackup {

struct LogicalLayer {
    std::string name;
    std::string nickName;
    int32_t kind = 0;       // StackKind: 3 top, 4 inner signal, 5 bottom, 6 plane, 0 unused, 13 other
    int16_t oldNumber = 0;  // the design layer number when the table was loaded
    int16_t newNumber = 0;  // the number it gets at apply
    int16_t layerFlags = 0; // a copy of the layer's flags word (LevFlag* bits)
    uint8_t used = 0;       // 0xFF when a stack component has taken it
    uint8_t kindChanged = 0;
};

class LogicalLayerTable {
public:
    static constexpr size_t capacity = 31;

    // Builds the table from the design in database `db`.
    void load(uint8_t db);
    // The entry with that nick name (exact case); a routing or plane entry is marked used.
    // Throws NO_NICK_NAME for an empty nick and NO_MACTHING_LAYER_IN_REPOS for an unknown one.
    LogicalLayer& findByNick(const std::string& nick);
    // The first routing or plane entry not used yet, marked used; NO_ENABLED_LAYERS when none.
    LogicalLayer& nextEnabled();
    // Frees the copper layer of a deleted stack component: it becomes the first unused layer.
    void release(const std::string& nick);
    void setLayerName(const std::string& nick, const std::string& name);
    // An unused layer for a new copper layer just below the reference one; ALL_LAYERS_USED when
    // none is left. The caller then gives it its kind (setKind).
    LogicalLayer& allocate(const std::string& referenceNick);
    // An allocated layer becomes a signal layer (4) or a plane (6).
    static void setKind(LogicalLayer& entry, int32_t kind);
    // Writes the table into the design in database `db` (made active for the time of the call).
    void apply(uint8_t db);

    // Whether one of the first 30 entries has exactly that name.
    bool hasName(const std::string& name) const;
    const LogicalLayer* find(const std::string& nick) const;
    LogicalLayer* find(const std::string& nick);
    const std::vector<LogicalLayer>& entries() const { return entries_; }
    int16_t nextFree() const { return nextFree_; }

private:
    std::vector<LogicalLayer> entries_;
    int16_t nextFree_ = 3;
};

} // namespace stackup
