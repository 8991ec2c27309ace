#pragma once
// Named records of the schematic and the netlist writers.
//
// Name/value pairs hold the schematic's own attributes ("UseTemplates", "MakeDotParamGlobal")
// and the settings of translators and block set-ups; in the schematic header each is a line
//   a <name>=<value>
// A pair marked inherited is never written. Names compare ignoring case.
//
// Named items are the polymorphic records (parts, nets and the like) that the netlist writers
// collect in item lists: plain, sorted by name, or sorted without repeated names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class zfile;

inline constexpr uint32_t kPairInherited = 0x1;

struct nameValuePair {
    std::string name;
    std::string value;
    uint32_t flags = 0;

    int setName(const char* text);
    int setValue(const char* text);
    int copyFrom(const nameValuePair* other);
};

class nameValueList {
public:
    int count() const { return static_cast<int>(pairs_.size()); }
    nameValuePair* at(int i) const;
    nameValuePair* append(std::unique_ptr<nameValuePair> pair);
    nameValuePair* append(const char* name, const char* value, uint32_t flags = 0);
    // The first pair of that name (ignoring case), or null.
    nameValuePair* findByName(const char* name) const;
    // Its value, or null.
    const char* findValue(const char* name) const;
    // Takes the pair out and hands it over; null when it is not in the list.
    std::unique_ptr<nameValuePair> remove(const nameValuePair* pair);
    void deleteAll() { pairs_.clear(); }
    // The count difference when the counts differ; else, pair by pair, 1 for a name the other
    // lacks or the case-blind comparison of the values; 0 when all agree.
    int compare(const nameValueList& other) const;
    // "a name=value" lines of the pairs not marked inherited; the first write error.
    int write(zfile& file) const;
    // Reads consecutive lines starting with 'a' into pairs (inherited when bit 0 of
    // inheritedFlag is set); a line without '=' sets malformedOut and is skipped. Answers the
    // first line that does not start with 'a', or null at the end of the file.
    char* read(zfile& file, char* line, int size, int* malformedOut, int inheritedFlag);
    // The pair parsed from one "a" line (the name is the last word before the '=', the value
    // all after it, line ends dropped); false without '='. The design header's "@attributes"
    // lines are read and written by these two as well.
    static bool parseLine(const char* line, std::string& name, std::string& value);
    // One "a name=value" line; the write's error.
    static int writeLine(zfile& file, const std::string& name, const std::string& value);

    auto begin() const { return pairs_.begin(); }
    auto end() const { return pairs_.end(); }

private:
    std::vector<std::unique_ptr<nameValuePair>> pairs_;
};

class namedItem {
public:
    explicit namedItem(const char* itemName = nullptr) : name(itemName ? itemName : "???") {}
    virtual ~namedItem() = default;
    namedItem(const namedItem&) = delete;
    namedItem& operator=(const namedItem&) = delete;

    const char* setName(const char* text);

    std::string name;
};

// Owns its items. add takes an item over when it accepts it (the pointer is then empty) and
// leaves it with the caller when it refuses.
class itemList {
public:
    virtual ~itemList() = default;
    // Appends; 1.
    virtual int add(std::unique_ptr<namedItem>& item);
    // The listed item of the probe's name; when there is none and addFlag is set, the probe is
    // added (addedOut 1) and answered.
    namedItem* find(std::unique_ptr<namedItem>& probe, bool addFlag, int* addedOut);
    namedItem* findByName(const char* itemName) const;
    // 0 when an item of that name is listed; else appends and answers 1.
    int addIfMissing(std::unique_ptr<namedItem>& item);

    int count() const { return static_cast<int>(items_.size()); }
    namedItem* at(int i) const;

protected:
    // Inserts before the first item whose name is not smaller (ignoring case).
    void insertSorted(std::unique_ptr<namedItem>& item);

    std::vector<std::unique_ptr<namedItem>> items_;
};

class sortedItemList : public itemList {
public:
    int add(std::unique_ptr<namedItem>& item) override;
};

class sortedUniqueItemList : public itemList {
public:
    // 0, and the item stays with the caller, when an item of that name is listed.
    int add(std::unique_ptr<namedItem>& item) override;
};

class pldPartList : public sortedUniqueItemList {};

} // namespace capture
