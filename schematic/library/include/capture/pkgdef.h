#pragma once
// A package definition: how one logical part is cut into gates (gate types) and how the pins
// of those gates land on the pins of each physical package it can be built in (pin-out
// types). Package libraries (.plb) hold them as "*package" bodies:
//
//   *package <name>[,<alias>...] [b] [ako <base>]
//   @types <total gate count>
//   g <gate type> <gate>,<gate>,...    with its "w" swap rows     (see gate_desc.h)
//   @pinout
//   t <type>,...  g <gate type>  p ...  s ...                     (see pin_out_type.h)
//
// An "@attributes" section is read and ignored. A package derived from another (AKO) shares
// its base's gate types, holds copies of its pin-out types, and writes its header line only.
// A body is read within the length its index gives, so no section can run into the next body.

#include "capture/gate_desc.h"
#include "capture/generic_lib.h"
#include "capture/libdef.h"
#include "capture/pin_out_type.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class pkglib;

// Package type names (upper case) to package classes, for choosing a default package type.
using packageClassMap = std::map<std::string, std::string>;

class pkgdef : public libdef {
public:
    pkgdef(const char* name, genericLib* library, indexlib* entry);
    // A deep copy; the check result of resolving the copied pin-out types in checkResult.
    pkgdef(const pkgdef& other, int* checkResult);
    ~pkgdef() override;

    int store(const char* path, genericLib* library, zfile* file) override;
    int writeBody(zfile& file, const char* names) override;
    std::string bodyText(const char* names) const;
    // Reads the body through the index entry: 0, 1018, 1047 (reported), 1001, 1006, 1041.
    int readBody(genericLib* library);
    bool isLoaded() const { return loaded_; }

    int setAko(const char* baseName, genericLib* library, pkgdef* baseDefinition);
    void clearAko(bool clearName);
    int copyFrom(const pkgdef& other, genericLib* library);
    pkgdef* ako() const { return static_cast<pkgdef*>(base_); }
    // Resolves every pin-out type against the gate types and recomputes the total: 0 or 1023
    // with the gate type name in message.
    int validate(std::string* message);
    std::string reportText() const;
    int writeReport(zfile& file) const;

    const std::vector<gateDesc*>& gateTypes() const { return gateTypes_; }
    const std::vector<std::unique_ptr<pinOutType>>& pinOutTypes() const { return pinOuts_; }
    int32_t totalGates = 0;

    // ---- queries ----
    int32_t gatePinCount(const char* gateType) const;
    int32_t gateNames(std::vector<std::string>* out) const;
    int gatePins(const char* gateType, std::vector<std::string>& out) const;
    int gateNamesText(const char* gateType, std::string& out) const;
    int gateNameAt(int32_t index, std::string& out, const char* gateType) const;
    int gateNameUsed(const char* gateName) const;
    gateDesc* findGateType(const char* gateType) const;
    int hasGateType(const char* gateType) const { return findGateType(gateType) ? 1 : 0; }
    int hasType(const char* type) const;
    int hasTypeName(const char* type) const { return type ? hasType(type) : 0; }
    pinOutType* findType(const char* type) const;
    pinOutType* typeOrFirst(const char* type) const;
    int32_t typeNames(std::string& out) const;
    void appendTypeNames(std::vector<std::string>& list) const;
    int chooseType(std::string& out, size_t size, const std::vector<std::string>* classes, bool fallBack,
                   const packageClassMap* classOf = nullptr) const;
    int findPkgPin(const char* type, const char* gateName, const char* pinName, std::string& out,
                   const char* gateType) const;
    int mapPin(const char* type, const char* gateType, const char* packagePin, std::string& gateOut,
               std::string& pinOut) const;
    int typeGatePins(std::vector<std::string>& list, const char* gateType, const char* type) const;
    int pinRowCount(int32_t* count, const char* gateType, const char* type) const;
    int copyPinRow(nameArray& out, const char* pinName, const char* gateType, const char* type) const;
    int sharedNames(std::vector<std::string>& list, const char* type) const;
    int sharedFirstValues(std::vector<std::string>& list, const char* type) const;
    int sharedCount(int32_t* count, const char* type) const;
    int pinNameInUse(const char* pinName, const char* gateType, const char* type) const;
    int swapGroupCount(int32_t* count, const char* gateType) const;
    int pinInSwapGroup(const char* pinName, const char* gateType) const;
    int copySwapGroupsOfType(const char* gateType, std::optional<std::vector<std::string>>& out) const;
    int setSwapGroupsOfType(const char* gateType, const std::vector<std::string>* groups);

    // ---- edits (an AKO package refuses them with 1077 unless noted) ----
    gateDesc* addGate(const char* gateTypeName);
    int addGateToType(const char* gateType, const char* gateName);
    int removeGate(const char* gateType, int32_t index);
    int setGateName(const char* gateType, const char* gateName, int32_t index);
    int addPin(const char* pinName, const char* gateType);
    int removePin(const char* pinName, const char* gateType);
    int renamePin(const char* oldName, const char* newName, const char* gateType);
    int setPinNumber(const char* pinName, const char* gateName, const char* packagePin, const char* gateType,
                     const char* type);
    int setPinNumbers(const char* pinName, const std::vector<std::string>& list, const char* gateType,
                      const char* type);
    int clearPinNumbers(const char* pinName, const char* gateType, const char* type);
    int addSharedPin(const char* name);
    int removeSharedPin(const char* name);
    int renameSharedPin(const char* oldName, const char* newName);
    int setSharedNumber(const char* name, const char* packagePin, const char* type);
    int addPinOutType(const char* names);
    int renamePinOutType(const char* oldName, const char* newNames);
    void appendPinOutType(std::unique_ptr<pinOutType> type);
    int addSwapGroup(const char* groupText, const char* gateType);
    int addSwapGroupFromList(const std::vector<std::string>& pins, const char* gateType);
    int removeSwapGroup(const char* groupText, const char* gateType);

    // ---- checks ----
    int checkGateNamesUnique(std::vector<std::string>* list) const;
    int checkSwapsUnique(const char* gateType, std::vector<std::string>* list) const;
    int duplicatePkgPins(const char* type, std::vector<std::string>* list) const;
    int duplicatePinNames(const char* gateType, const char* type, std::vector<std::string>* list) const;
    int checkPinNumbers(const char* gateType, const char* type, std::vector<std::string>* list) const;
    int checkSharedNumbers(const char* type, std::vector<std::string>* list) const;
    int checkPinNamesConsistent(const char* gateType, std::vector<std::string>* list) const;
    int checkSharedConsistent(std::vector<std::string>* list) const;
    // The symbol side comes as a package of one gate type: its pin rows are the symbol's pins
    // and its shared rows the hidden pins. Missing names go to the lists.
    int checkAgainstSymbolPins(const pkgdef& symbolSide, std::vector<std::string>* missingHere,
                               std::vector<std::string>* missingOnSymbol, std::vector<std::string>* sharedHere,
                               std::vector<std::string>* sharedOnSymbol) const;
    static int compareNameLists(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                std::vector<std::string>* result);

private:
    // Applies an edit to every pin-out type: 0 when at least one took it, else the code.
    template <class Edit>
    int applyToEveryType(Edit edit, int noneTookIt) {
        bool taken = false;
        for (const auto& t : pinOuts_)
            taken = edit(*t) == 0 || taken;
        return taken ? 0 : noneTookIt;
    }
    void dropOwnContent();
    void emptyArrays();
    int readSections(const std::string& text, size_t headerEnd);

    std::vector<gateDesc*> gateTypes_;                 // own or, under AKO, the base's
    std::vector<std::unique_ptr<gateDesc>> ownGates_;  // owned gate types
    std::vector<std::unique_ptr<pinOutType>> pinOuts_;
    bool loaded_ = false;
};

// A package library (.plb).
class pkglib : public genericLib {
public:
    pkglib();
    explicit pkglib(const indexCacheRecord& record);
    ~pkglib() override;

    const char* definitionExtension() const override { return ".pkg"; }

    // The package of that name or alias, loaded on first use: 0, 1043 when no entry has the
    // name, or a load or check error. loadedNow, when given, runs the check again.
    int getPackage(const char* name, pkgdef** out, int* loadedNow = nullptr);
    // Loaded packages derived from the name follow the new base, or drop their shared content.
    int rebindAkoChildren(const char* name, pkgdef* newBase);

protected:
    // A deleted base takes its gate types with it: its loaded children drop what they shared.
    void entryRemoving(indexlib& entry) override;
};

} // namespace capture
