#include "capture/netlist/net_name_index.h"

#include "capture/netlist/flat_net.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

void removeFrom(std::vector<flatNet*>& holders, const flatNet* n) {
    const auto at = std::find(holders.begin(), holders.end(), n);
    if (at != holders.end()) {
        *at = holders.back();
        holders.pop_back();
    }
}

} // namespace

std::string netNameIndex::folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string netNameIndex::cutOf(const std::string& label) const {
    if (cut_ == '\0')
        return label;
    const size_t at = label.rfind(cut_);
    return at == std::string::npos ? label : label.substr(0, at);
}

void netNameIndex::changed(flatNet* n) {
    if ((!designBuilt_ && !scopeBuilt_) || n->nameChangeNoted_)
        return;
    n->nameChangeNoted_ = true;
    pending_.push_back(n);
}

void netNameIndex::refresh() {
    // A net may be noted again while it is placed (its own changes): the list is taken first.
    std::vector<flatNet*> changes;
    changes.swap(pending_);
    for (flatNet* n : changes) {
        n->nameChangeNoted_ = false;
        unplace(n);
        place(n);
    }
}

void netNameIndex::place(flatNet* n) {
    if (!n->isLive())
        return;
    if (designBuilt_)
        placeInDesign(n);
    if (scopeBuilt_ && n->serial > scopeMarker_)
        placeInScope(n);
}

void netNameIndex::placeInDesign(flatNet* n) {
    if (n->globalNames.empty())
        return;
    std::vector<std::string>& keys = designPlaced_[n];
    for (const std::string& g : n->globalNames) {
        keys.push_back(folded(g));
        designGlobals_[keys.back()].push_back(n);
    }
}

void netNameIndex::placeInScope(flatNet* n) {
    if (!n->hasNames())
        return;
    placement& p = scopePlaced_[n];
    for (const std::string& l : n->labels) {
        p.labels.push_back(folded(l));
        scopeNames_[p.labels.back()].labelHolders.push_back(n);
        rescore(p.labels.back());
        p.cuts.push_back(folded(cutOf(l)));
        scopeCuts_[p.cuts.back()].push_back(n);
    }
    for (const std::string& g : n->globalNames) {
        p.globals.push_back(folded(g));
        scopeNames_[p.globals.back()].globalHolders.push_back(n);
        rescore(p.globals.back());
    }
}

void netNameIndex::unplace(flatNet* n) {
    if (const auto found = designPlaced_.find(n); found != designPlaced_.end()) {
        for (const std::string& key : found->second) {
            const auto holders = designGlobals_.find(key);
            removeFrom(holders->second, n);
            if (holders->second.empty())
                designGlobals_.erase(holders);
        }
        designPlaced_.erase(found);
    }
    const auto found = scopePlaced_.find(n);
    if (found == scopePlaced_.end())
        return;
    const placement p = std::move(found->second);
    scopePlaced_.erase(found);
    for (const std::string& key : p.labels)
        if (const auto holders = scopeNames_.find(key); holders != scopeNames_.end()) {
            removeFrom(holders->second.labelHolders, n);
            rescore(key);
        }
    for (const std::string& key : p.globals)
        if (const auto holders = scopeNames_.find(key); holders != scopeNames_.end()) {
            removeFrom(holders->second.globalHolders, n);
            rescore(key);
        }
    for (const std::string& key : p.cuts) {
        const auto holders = scopeCuts_.find(key);
        removeFrom(holders->second, n);
        if (holders->second.empty())
            scopeCuts_.erase(holders);
    }
}

// Whether the name is one that two nets of the scope share, kept in the two sets; a name no
// net holds any more leaves the index.
void netNameIndex::rescore(const std::string& key) {
    const auto found = scopeNames_.find(key);
    if (found == scopeNames_.end())
        return;
    const scopeName* s = &found->second;
    if (s->labelHolders.empty() && s->globalHolders.empty()) {
        sharedLabels_.erase(s);
        sharedNames_.erase(s);
        scopeNames_.erase(found);
        return;
    }
    if (s->labelHolders.size() >= 2)
        sharedLabels_.insert(s);
    else
        sharedLabels_.erase(s);
    // A net may hold the name both as a label and as a global name: it counts once.
    size_t distinct = s->labelHolders.size();
    for (const flatNet* g : s->globalHolders)
        if (std::find(s->labelHolders.begin(), s->labelHolders.end(), g) == s->labelHolders.end())
            ++distinct;
    if (!s->labelHolders.empty() && distinct >= 2)
        sharedNames_.insert(s);
    else
        sharedNames_.erase(s);
}

const std::vector<flatNet*>* netNameIndex::globalHolders(std::string_view name, const netRange& nets) {
    if (!designBuilt_) {
        designBuilt_ = true;
        for (flatNet* n : nets)
            if (n->isLive())
                placeInDesign(n);
    }
    refresh();
    const auto found = designGlobals_.find(folded(name));
    return found == designGlobals_.end() ? nullptr : &found->second;
}

void netNameIndex::useScope(uint32_t marker, char cut, netRange::const_iterator from, netRange::const_iterator to) {
    refresh();
    if (scopeBuilt_ && scopeMarker_ == marker && cut_ == cut)
        return;
    scopePlaced_.clear();
    scopeNames_.clear();
    scopeCuts_.clear();
    sharedLabels_.clear();
    sharedNames_.clear();
    scopeBuilt_ = true;
    scopeMarker_ = marker;
    cut_ = cut;
    for (auto it = from; it != to; ++it)
        if ((*it)->isLive() && (*it)->serial > marker)
            placeInScope(*it);
}

const netNameIndex::scopeName* netNameIndex::scopeNameOf(std::string_view key) const {
    const auto found = scopeNames_.find(std::string(key));
    return found == scopeNames_.end() ? nullptr : &found->second;
}

const std::vector<flatNet*>* netNameIndex::cutHolders(std::string_view key) const {
    const auto found = scopeCuts_.find(std::string(key));
    return found == scopeCuts_.end() ? nullptr : &found->second;
}

} // namespace capture
