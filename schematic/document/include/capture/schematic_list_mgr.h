#pragma once
// The list of open designs. Every design, root or hierarchical instance, is opened through the
// manager, which opens a file only once per instance path, counts the references taken on each
// design and destroys a design when its last reference goes. An instance of a file cannot be
// opened while the file's definition is open for editing (2910).

#include "capture/schematic_list.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class hierPath;
class schematic;
class schematicTree;
class genericLib;

class vSchedSchematicListMgr : public schematicListMgr {
public:
    vSchedSchematicListMgr();
    ~vSchedSchematicListMgr() override; // destroys every design
    vSchedSchematicListMgr(const vSchedSchematicListMgr&) = delete;
    vSchedSchematicListMgr& operator=(const vSchedSchematicListMgr&) = delete;

    // Claims a file for this program; 0, or 2610 when another application holds it. Files are
    // not arbitrated between programs here, so every claim is granted.
    virtual int claimFile(const std::string& path);
    virtual void releaseFile(const std::string& path);

    // The open design of that file (extension ".sch" forced) and instance text (none: a root).
    schematic* findOpen(const std::string& path, const char* instanceText) const;
    schematic* findByPath(const std::string& path) override;
    int countOpenByFile(const std::string& path, std::vector<schematic*>* out) const;
    int contains(const schematic* design) const;
    int addRefChecked(schematic* design);
    void addRef(schematic* sch) override { addRefChecked(sch); }

    // Opens (or shares) a design: 0, 2910 with the design that blocks an instance (a reference
    // taken), a claim's refusal, or the load's result (the design is held even then).
    int openSchematic(const std::string& path, schematic* parent, const char* instanceText,
                      const hierPath* instancePath, schematic** out, int noShare);
    int openSchematic(const std::string& childPath, schematic* parent, const std::string& instancePathText,
                      const hierPath& path, schematic** out) override;
    // Gives back a reference; the design is destroyed at 0. Without closeLog its message log
    // is kept for the Messages pane.
    void release(schematic* design, int closeLog) override;
    // The same, clearing the caller's pointer.
    void releaseDesign(schematic*& design, int closeLog) {
        release(design, closeLog);
        design = nullptr;
    }

    int reapplyTargets(schematic* root);

    const std::vector<std::unique_ptr<schematic>>& designs() const { return designs_; }
    void setTree(schematicTree* tree) { tree_ = tree; }

private:
    std::vector<std::unique_ptr<schematic>> designs_;
    schematicTree* tree_ = nullptr;
};

} // namespace capture
