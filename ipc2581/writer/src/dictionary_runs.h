#pragma once
// The pattern the dictionary managers share: the identifier checks of an Add, the lazy opening
// of the dictionary element, and the run that asks the client for units and entries.

#include "dictionary_managers.h"
#include "export_impl.h"
#include "ipc2581/enum_texts.h"
#include "writer_guards.h"

#include <string>

namespace IPC2581ExportModule {

// The identifier checks of every Add: an empty id and an id already accepted are errors of the
// dictionary's class. true when the id may be accepted.
template <class Error>
bool CheckNewDictionaryId(const CIPC2581ExportImpl& engine, const DictionaryState& dictionary, const std::string& id) {
    if (id.empty()) {
        engine.Raise(Error("Missing Dictionary Entry identifier"));
        return false;
    }
    if (IsDictionaryEntryDefined(dictionary, id)) {
        engine.Raise(Error(id + " - the identifier is already defined in the dictionary"));
        return false;
    }
    return true;
}

// Starts the dictionary element before its first entry (with its units for a measured one).
inline void OpenDictionaryElement(CIPC2581XmlWriter& writer, DictionaryState& dictionary, const char* element,
                                  bool withUnits) {
    if (dictionary.opened)
        return;
    writer.StartTag(element);
    if (withUnits)
        writer.WriteAttribute("units", IPC2581Structures::UnitsName(dictionary.units));
    dictionary.opened = true;
}

// The run of a dictionary without units: refuses a second dictionary, lets the client add its
// entries and closes the element the first entry opened.
template <class Error, class Suspect, class Entries>
bool RunPlainDictionary(CIPC2581ExportImpl& engine, DictionaryState& dictionary, const char* element,
                        const char* writePrefix, Entries&& writeEntries) {
    if (dictionary.opened) {
        engine.Raise(Error("An attempt to write several dictionaries"));
        return false;
    }
    return GuardedWrite<Suspect>(engine.Handler(), engine.Writer(), writePrefix, [&] {
        writeEntries();
        if (dictionary.opened)
            engine.Writer().EndTag(element);
    });
}

// The run of a measured dictionary: as above, after asking the client for the units (no
// dictionary when it answers false; none written, with an error, when it leaves them at 0).
template <class Error, class Suspect, class Units, class Entries>
bool RunMeasuredDictionary(CIPC2581ExportImpl& engine, DictionaryState& dictionary, const char* element,
                           const char* writePrefix, Units&& askUnits, Entries&& writeEntries) {
    if (dictionary.opened) {
        engine.Raise(Error("An attempt to write several dictionaries"));
        return false;
    }
    dictionary.units = 0;
    IpcExchangeErrorHandling::SETranslatorScope scope(engine.Handler());
    bool exists = false;
    if (!GuardedCall<Suspect>(engine.Handler(), DataflowErrorPrefix, [&] { exists = askUnits(&dictionary.units); }))
        return false;
    if (!exists)
        return true;
    if (dictionary.units < IPC2581Structures::UNITS_INCH || dictionary.units > IPC2581Structures::UNITS_MICRON) {
        engine.Raise(Error("Measurement units are not defined"));
        return true;
    }
    return GuardedWrite<Suspect>(engine.Handler(), engine.Writer(), writePrefix, [&] {
        writeEntries();
        if (dictionary.opened)
            engine.Writer().EndTag(element);
    });
}

} // namespace IPC2581ExportModule
