#pragma once
// "Where": where a window stands in the hierarchy. The design it shows, the instance path of
// the levels pushed into ("X1." below the top) and the names of those levels from the top
// down. It only shows; a test reads it through the scripted host.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

namespace whereid {
inline constexpr int currentSchematic = 301;
inline constexpr int hierarchyPath = 302;
inline constexpr int levels = 401;
} // namespace whereid

struct whereRecord {
    std::string schematicPath;
    std::vector<std::string> levelNames;
    std::string hierarchyPath;
};

class mgrWhere : public dlgMgr {
public:
    explicit mgrWhere(whereRecord record) : record_(std::move(record)) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;

private:
    whereRecord record_;
};

class schState;
// What the window shows: its design's file, the names of its levels from the top down, its
// instance path (the level's, else the design's own).
whereRecord whereRecordOf(const schState& state);

} // namespace capture
