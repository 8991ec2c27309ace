// The colour and firmware dictionaries.

#include "dictionary_runs.h"

namespace IPC2581ExportModule {

// Fills the colour and firmware dictionaries of one export from client calls. Run hands the
// manager to the client's content flow, which calls back into the Add methods; an accepted entry
// has its id recorded in state_ and is written at once. The first accepted entry starts the
// dictionary element and Run closes it after the client returns, so a dictionary without entries
// leaves nothing in the file.
bool IsDictionaryEntryDefined(const DictionaryState& dictionary, const std::string& id) {
    return !id.empty() && dictionary.ids.count(id) != 0;
}

bool CColorDictDataFlowManagerImpl::AddEntry(const std::string& id, int r, int g, int b) {
    if (!CheckNewDictionaryId<CColorDictExportErrExcpt>(Engine(), state_, id))
        return false;
    // Recorded before the entry is written, so a second call with this id is refused even if the
    // write fails.
    state_.ids.insert(id);
    OpenDictionaryElement(Writer(), state_, "DictionaryColor", false);
    return GuardedWrite<CColorDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryColor export failure", [&] {
        Writer().StartTag("EntryColor");
        Writer().WriteAttribute("id", id);
        Writer().StartTag("Color");
        Writer().WriteIntAttribute("r", r);
        Writer().WriteIntAttribute("g", g);
        Writer().WriteIntAttribute("b", b);
        Writer().EndTag("Color");
        Writer().EndTag("EntryColor");
    });
}

bool CColorDictDataFlowManagerImpl::AddEntryColor(const std::string& id, int rgb) {
    // The packed colour holds red in the lowest byte, then green, then blue; the top byte is
    // dropped. 0x00332211 gives r 17, g 34, b 51. The unsigned word makes the shifts independent
    // of the sign of rgb.
    const auto word = static_cast<uint32_t>(rgb);
    return AddEntry(id, static_cast<int>(word & 0xFFu), static_cast<int>(word >> 8 & 0xFFu),
                    static_cast<int>(word >> 16 & 0xFFu));
}

bool CColorDictDataFlowManagerImpl::AddEntryColorGroup(const std::string& id, unsigned char r, unsigned char g,
                                                       unsigned char b) {
    return AddEntry(id, r, g, b);
}

bool CColorDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunPlainDictionary<CColorDictExportErrExcpt, CColorDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryColor", "DictionaryColor export failure",
        [&] { flow->WriteColorDictionary(this); });
}

bool CFirmwareDictDataFlowManagerImpl::AddEntryFirmware(const std::string& id, const std::string& hexEncodedBinary) {
    if (!CheckNewDictionaryId<CFirmDictExportErrExcpt>(Engine(), state_, id))
        return false;
    // Refused before the id is recorded and the element opened, so the same id can still be added
    // later with data.
    if (hexEncodedBinary.empty()) {
        Engine().Raise(CFirmDictExportErrExcpt("CachedFirmware is not defined"));
        return false;
    }
    state_.ids.insert(id);
    OpenDictionaryElement(Writer(), state_, "DictionaryFirmware", false);
    return GuardedWrite<CFirmDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryFirmware export failure", [&] {
        Writer().StartTag("EntryFirmware");
        Writer().WriteAttribute("id", id);
        Writer().StartTag("CachedFirmware");
        Writer().WriteAttribute("hexEncodedBinary", hexEncodedBinary);
        Writer().EndTag("CachedFirmware");
        Writer().EndTag("EntryFirmware");
    });
}

bool CFirmwareDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunPlainDictionary<CFirmDictExportErrExcpt, CFirmDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryFirmware", "DictionaryFirmware export failure",
        [&] { flow->WriteFirmwareDictionary(this); });
}

} // namespace IPC2581ExportModule
