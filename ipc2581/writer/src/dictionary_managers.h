#pragma once
// The six dictionary managers of the Content section. Each is a member of the export object and
// keeps, for one export, whether its dictionary element was opened and the ids it accepted;
// shape and line-description references elsewhere in the file are checked against those ids.
// The four measured dictionaries (standard, user, font, line description) also keep the units
// the client gave for them.

#include "manager_base.h"
#include "name_set.h"

#include <set>
#include <string>

namespace IPC2581ExportModule {

using namespace IPC2581ExportAPI;

struct DictionaryState {
    bool opened = false;        // the dictionary element has been started
    NameSet ids;                // ids of the accepted entries, as written
    int units = 0;              // the client's units for the dictionary (measured ones)

    void Reset() { *this = DictionaryState(); }
};

// Whether `id` names an accepted entry (an empty id never does).
bool IsDictionaryEntryDefined(const DictionaryState& dictionary, const std::string& id);

template <class Interface>
class DictionaryManager : public ManagerBase<Interface> {
public:
    DictionaryState& State() { return state_; }
    const DictionaryState& State() const { return state_; }

protected:
    DictionaryState state_;
};

class CColorDictDataFlowManagerImpl final : public DictionaryManager<CColorDictDataFlowManager> {
public:
    bool AddEntryColor(const std::string& id, int rgb) override;
    bool AddEntryColorGroup(const std::string& id, unsigned char r, unsigned char g, unsigned char b) override;
    bool Run(IContentDataFlow* flow);

private:
    bool AddEntry(const std::string& id, int r, int g, int b);
};

class CFirmwareDictDataFlowManagerImpl final : public DictionaryManager<CFirmwareDictDataFlowManager> {
public:
    bool AddEntryFirmware(const std::string& id, const std::string& hexEncodedBinary) override;
    bool Run(IContentDataFlow* flow);
};

class CLineDescDictDataFlowManagerImpl final : public DictionaryManager<CLineDescDictDataFlowManager> {
public:
    int GetUnits() override { return state_.units; }
    bool AddEntryLineDesc(const std::string& id, double lineWidth, IPC2581Structures::LineEndCap lineEnd,
                          int units) override;
    bool Run(IContentDataFlow* flow);
};

class CFontDictDataFlowManagerImpl final : public DictionaryManager<CFontDictDataFlowManager> {
public:
    int GetUnits() override { return state_.units; }
    bool AddEntryFont(IPC2581Structures::Font& font) override;
    bool Run(IContentDataFlow* flow);

private:
    bool ValidateFont(const IPC2581Structures::Font& font, std::string& message);
    bool CheckGlyph(std::string& message, const IPC2581Structures::FontGlyph& glyph);
    bool WriteGlyph(const IPC2581Structures::FontGlyph& glyph, int fontUnits);
};

class CStandardDictDataFlowManagerImpl final : public DictionaryManager<CStandardDictDataFlowManager> {
public:
    int GetUnits() override { return state_.units; }
    bool AddEntryStandard(IPC2581Structures::Shape* shape) override;
    bool Run(IContentDataFlow* flow);
};

class CUserDictDataFlowManagerImpl final : public DictionaryManager<CUserDictDataFlowManager> {
public:
    int GetUnits() override { return state_.units; }
    bool AddEntryUser(IPC2581Structures::Shape* shape) override;
    bool Run(IContentDataFlow* flow);
};

} // namespace IPC2581ExportModule
