#pragma once
// A pin-out type of a package definition: for one or several package types (footprint names
// that share one assignment), the package pin of every pin of every gate, and the package
// pins of the shared pins (power, ground) common to all gates. The rule is positional: value
// i of a pin row belongs to gate i of the row's gate type.
//
// Rows in the "@pinout" section of a package body:
//   t <type>,<type>,...      starts a pin-out type
//   g <gate type>            a gate entry, followed by its pin rows
//   p <pin> <n>,<n>,...      one package pin per gate (an empty value between commas is kept)
//   s <pin> <n>,...          shared rows, after the last gate entry

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class gateDesc;

// Bit of a pin-out type's flags: copied from the AKO base of its package.
constexpr int32_t pinOutFromBase = 0x04;

// A pin row: a pin name and its package pins.
struct nameArray {
    std::string name;
    std::vector<std::string> values;

    int getAt(int32_t i, std::string& out) const;
    int setAt(const char* value, int32_t i);
    int removeAt(int32_t i);
    bool hasValue(const char* value) const;
    std::string rowText(char letter) const;
    // Reads a "p" or "s" row: 0, 1004 (no name) or 1078 (a value past the text's limit).
    int parse(const std::string& line);
};

// The rows of one gate type in a pin-out type (or its shared rows, with no gate type).
struct pinNoList {
    std::vector<nameArray> rows;
    gateDesc* gateType = nullptr;              // not owned; none until resolved
    std::optional<std::string> gateTypeName;   // the name as read, until resolved

    bool isOfGateType(const char* name) const;
    nameArray* row(const char* pinName);
    const nameArray* row(const char* pinName) const;
    // Removes the row of that name; false when there is none.
    bool removeRow(const char* pinName);
    std::string typeName() const;
};

class pinOutType {
public:
    pinOutType() = default;
    pinOutType(const pinOutType& other, bool withNumbers);

    int hasName(const char* name) const;
    std::vector<std::string> nameList() const;
    int setNames(const char* text);

    pinNoList* findGate(const char* gateTypeName);
    const pinNoList* findGate(const char* gateTypeName) const;
    int resolveGates(const std::vector<gateDesc*>& gateTypes, std::string& message);
    int findPkgPin(const char* gateName, const char* pinName, std::string& out, const char* gateTypeName) const;
    int reverseMap(const char* gateTypeName, const char* packagePin, std::string& gateOut,
                   std::string& pinOut) const;

    int copyPinRow(const char* gateTypeName, const char* pinName, nameArray& out) const;
    int clearPinRow(const char* gateTypeName, const char* pinName);
    int setValue(const char* pinName, const char* gateName, const char* value, const char* gateTypeName);
    int setValues(const char* pinName, const std::vector<std::string>& values, const char* gateTypeName);
    int addPin(const char* pinName, const char* gateTypeName, int32_t valueCount);
    int removePin(const char* pinName, const char* gateTypeName);
    int renamePin(const char* oldName, const char* newName, const char* gateTypeName);
    int pinRowCount(const char* gateTypeName, int32_t* count) const;
    int pinNamesOfGate(const char* gateTypeName, std::vector<std::string>& out) const;
    int pinNameInUse(const char* gateTypeName, const char* pin) const;
    int removeValueAt(int32_t index, const char* gateTypeName);
    int insertEmptyValueAt(int32_t index, const char* gateTypeName);

    int addSharedPin(const char* name);
    int removeSharedPin(const char* name);
    int renameSharedPin(const char* oldName, const char* newName);
    int setSharedValue(const char* name, const char* value);
    std::vector<std::string> sharedNames() const;
    std::vector<std::string> sharedFirstValues() const;
    int32_t sharedCount() const { return shared ? static_cast<int32_t>(shared->rows.size()) : 0; }
    int hasPinName(const char* name) const;

    int checkRowsComplete(int32_t gateCount, const char* gateTypeName, std::vector<std::string>* list) const;
    int checkSharedComplete(std::vector<std::string>* list) const;
    int duplicatePkgPins(std::vector<std::string>* list) const;
    int duplicatePinNames(const char* gateTypeName, std::vector<std::string>* list) const;

    std::string rowsText() const;

    std::string names;
    std::unique_ptr<pinNoList> shared;
    std::vector<std::unique_ptr<pinNoList>> entries;
    int32_t flags = 0;

private:
    // The row of a pin in the entry of a gate type; null with 1023 (no such entry) or 1044
    // (no such row) in code.
    nameArray* entryRow(const char* gateTypeName, const char* pinName, int& code, pinNoList** entryOut = nullptr);
};

} // namespace capture
