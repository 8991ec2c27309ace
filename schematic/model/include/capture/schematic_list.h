#pragma once
// What the model asks of the application's list of open schematics: the hierarchy opens child
// schematics through it (sharing one that is open, counting its users) and hands them back.
// The document layer installs its manager; with none installed nothing can be opened.

#include <string>

namespace capture {

class hierPath;
class schematic;

// No schematic could be opened for a hierarchy level.
inline constexpr int errCannotFindSubschematic = 2500;

class schematicListMgr {
public:
    virtual ~schematicListMgr() = default;

    // The open schematic whose file path equals the path (ignoring case), or null.
    virtual schematic* findByPath(const std::string& path) = 0;
    virtual void addRef(schematic* sch) = 0;
    // 0 with the child in *out (an open one with its count raised, or newly opened as an
    // instance of `parent`), or an error code.
    virtual int openSchematic(const std::string& childPath, schematic* parent,
                              const std::string& instancePathText, const hierPath& path, schematic** out) = 0;
    // Lowers the count; at zero the schematic is closed.
    virtual void release(schematic* sch, int reopen) = 0;

    // The installed manager, or null. install answers the previous one.
    static schematicListMgr* installed();
    static schematicListMgr* install(schematicListMgr* mgr);
};

} // namespace capture
