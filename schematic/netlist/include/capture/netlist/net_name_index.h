#pragma once
// The names of a design's nets, looked up rather than walked: which live nets hold a global name
// (ignoring case), for `netList::findOrCreate`; and, for the nets after one marker (the schematic
// being flattened), which hold each label and global name, and which names two of them share,
// for the page-by-page join by labels (`flattenContext::joinByLabels`).
//
// A net tells its list when its names change or it is merged away (`flatNet::addLabel`,
// `addGlobalName`, `absorb`); the index takes those changes in when it is next asked
// (`refresh`). Each part of the index is built the first time it is asked for and kept from then
// on, so that a design that never asks pays nothing but the notes.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace capture {

class flatNet;

class netNameIndex {
public:
    using netRange = std::list<flatNet*>;

    // The holders of one name (lower case) among the nets after the marker.
    struct scopeName {
        std::vector<flatNet*> labelHolders;
        std::vector<flatNet*> globalHolders;
    };

    // A net's names changed, or it was merged away.
    void changed(flatNet* n);
    // Takes in the changes noted since the last call.
    void refresh();

    // The live nets holding the global name (any case), in no order; null when none does. The
    // first call indexes the nets of the list.
    const std::vector<flatNet*>* globalHolders(std::string_view name, const netRange& nets);

    // Makes the nets after the marker (serial `marker`, standing at `from` in the list) the
    // scope; the first call for a marker indexes every live net after it. `cut` is the character
    // before the page suffix of local labels ('\0': none), by which `cutHolders` finds labels.
    void useScope(uint32_t marker, char cut, netRange::const_iterator from, netRange::const_iterator to);
    const scopeName* scopeNameOf(std::string_view folded) const;
    // The nets of the scope whose labels, cut before their last `cut` character, read the name.
    const std::vector<flatNet*>* cutHolders(std::string_view folded) const;
    // The names two nets of the scope share: as labels (`sharedLabels`), or as a label of one
    // that is a label or a global name of another (`sharedNames`).
    const std::unordered_set<const scopeName*>& sharedLabels() const { return sharedLabels_; }
    const std::unordered_set<const scopeName*>& sharedNames() const { return sharedNames_; }

    static std::string folded(std::string_view name);

private:
    // The keys a net stands under, to take it out again.
    struct placement {
        std::vector<std::string> labels, globals, cuts;
    };
    void place(flatNet* n);
    void unplace(flatNet* n);
    void placeInDesign(flatNet* n);
    void placeInScope(flatNet* n);
    void rescore(const std::string& key);
    std::string cutOf(const std::string& label) const;

    bool designBuilt_ = false;
    bool scopeBuilt_ = false;
    uint32_t scopeMarker_ = 0;
    char cut_ = '\0';
    std::vector<flatNet*> pending_;
    std::unordered_map<const flatNet*, std::vector<std::string>> designPlaced_;
    std::unordered_map<const flatNet*, placement> scopePlaced_;
    std::unordered_map<std::string, std::vector<flatNet*>> designGlobals_;
    std::unordered_map<std::string, scopeName> scopeNames_;
    std::unordered_map<std::string, std::vector<flatNet*>> scopeCuts_;
    std::unordered_set<const scopeName*> sharedLabels_, sharedNames_;
};

} // namespace capture
