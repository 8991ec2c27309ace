// What the free-via modules share beyond their exports.
#pragma once

#include <cstdint>
#include <string>

namespace boarddb::rec {

struct FreeViaState;

// The edit of a conversion driver. The driver owns it when no level is open or no conversion is
// under way: then it sets the ids of what the conversion creates above those in use (and, going
// into free vias, starts the names again), opens a level and installs or discards it at the end.
class ConversionEdit {
public:
    enum class Direction { ToFreeVias, ToConnections };
    ConversionEdit(FreeViaState& state, Direction direction);
    bool owned() const { return own_; }
    void finish(bool keep);

private:
    FreeViaState& s_;
    bool own_;
};

// Names the component record with the next free-via ("~FV") or test-point ("~TP") name after
// `last` that no component other than `id` uses; returns the name.
std::string assignFreeViaName(void* record, int32_t id, const std::string& last, bool testPoint);

// Whether FrViaSetupDatabase has filled the free-via tables of the active database.
bool freeViaTablesReady();

} // namespace boarddb::rec
