#pragma once
// Small records of the flattened design: the attribute entry of a flat part or net, the interface
// map of a hierarchical block, and the list of unique triples that a connectivity walk keeps.

#include <optional>
#include <string>
#include <vector>

namespace capture {

class flatNet;
class flatPart;
class netRef;

// One attribute of a flat part or net. A value may be absent (not the same as empty).
struct flatAttr {
    flatAttr() = default;
    flatAttr(std::string n, std::optional<std::string> v, int shown = 0)
        : name(std::move(n)), value(std::move(v)), visible(shown) {}
    std::string name;
    std::optional<std::string> value;
    int visible = 0; // 1 when the attribute is shown on the page
};

// The interface map of a hierarchical block: one {member name, net reference} pair per member pin
// of every pin group, groups in symbol pin order and members in order. Built before the block's
// child is flattened, so that the child's interface ports find the nets outside.
class pinNetTable {
public:
    explicit pinNetTable(const flatPart& block);
    // The net of the first pair whose pin name equals the name ignoring case, else null.
    netRef* findNet(const std::string& name) const;
    int count() const { return static_cast<int>(pairs_.size()); }
    const flatPart& part() const { return *part_; }

private:
    struct pair {
        std::string pinName;
        netRef* ref; // not owned: the block's member pin keeps it
    };
    std::vector<pair> pairs_;
    const flatPart* part_;
};

// Three ints compared field by field: {item id, pin index, member index} of a traced wire.
struct triple {
    int a = 0, b = 0, c = 0;
    bool operator==(const triple&) const = default;
};

// A set of triples in insertion order; appendUniqueTriple answers 1 when the triple was new and
// appended, 0 when an equal one is there. The set is hashed, so a page of many wires stays linear.
class tripleSet {
public:
    int appendUniqueTriple(const triple& t);
    bool contains(const triple& t) const;
    size_t size() const { return order_.size(); }
    void clear();

private:
    std::vector<triple> order_;
    // Chains through the triples: the first of each bucket, and the next of each triple (-1
    // ends a chain), so that a triple costs no allocation of its own.
    std::vector<int> heads_;
    std::vector<int> next_;
    size_t bucketOf(const triple& t) const;
    void grow();
};

} // namespace capture
