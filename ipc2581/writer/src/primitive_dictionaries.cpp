// The standard and user primitive dictionaries.

#include "dictionary_runs.h"
#include "geometry_writers.h"

namespace IPC2581ExportModule {

namespace {

// The checks of a new entry: a shape, a new id, and content the dictionary can hold.
template <class Error, class Validate>
bool acceptPrimitiveEntry(CIPC2581ExportImpl& engine, const DictionaryState& dictionary, const S::Shape* shape,
                          Validate&& validate) {
    // Must come first: the steps below read shape->name, and the callers' validate lambdas
    // dereference the pointer.
    if (!shape) {
        engine.Raise(Error("Missing geometry"));
        return false;
    }
    // The helper gets the engine and the error type, so nothing more is raised here when it
    // refuses the id.
    if (!CheckNewDictionaryId<Error>(engine, dictionary, shape->name))
        return false;
    std::string reason;
    if (!validate(reason)) {
        engine.Raise(Error(shape->name + ": " + reason));
        return false;
    }
    return true;
}

} // namespace

// Only an accepted entry opens the dictionary element, so refused ones leave no trace in the
// document. The same holds for AddEntryUser.
bool CStandardDictDataFlowManagerImpl::AddEntryStandard(S::Shape* shape) {
    if (!acceptPrimitiveEntry<CStdDictExportErrExcpt>(Engine(), state_, shape, [&](std::string& reason) {
            return CheckStandardShape(*shape, Engine(), reason, true);
        }))
        return false;
    // Taken before the write, so the id cannot be used again even if writing this entry fails.
    state_.ids.insert(shape->name);
    OpenDictionaryElement(Writer(), state_, "DictionaryStandard", true);
    return GuardedWrite<CStdDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryStandard export failure", [&] {
        Writer().StartTag("EntryStandard");
        Writer().WriteAttribute("id", shape->name);
        // The lambda returns nothing, so a false result is turned into an exception; otherwise
        // GuardedWrite could not tell that the entry is incomplete.
        if (!WriteStandardPrimitive(Engine(), *shape, state_.units, false))
            throw CStdDictExportErrExcpt("Unexpected error during data writing");
        Writer().EndTag("EntryStandard");
    });
}

// Passes two callbacks, one that asks the client for the dictionary's units and one that lets it
// add its entries. The entries are written in state_.units, not in the engine's units.
bool CStandardDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunMeasuredDictionary<CStdDictExportErrExcpt, CStdDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryStandard", "DictionaryStandard export failure",
        [&](int* units) { return flow->GetStandardDictionaryUnits(this, units); },
        [&] { flow->WriteStandardDictionary(this); });
}

bool CUserDictDataFlowManagerImpl::AddEntryUser(S::Shape* shape) {
    // Same steps as for standard entries, but with the wider set of user shapes. ValidateUserShape
    // takes the reason before the engine, the reverse of CheckStandardShape.
    if (!acceptPrimitiveEntry<CUserDictExportErrExcpt>(Engine(), state_, shape, [&](std::string& reason) {
            return ValidateUserShape(*shape, reason, Engine(), true);
        }))
        return false;
    state_.ids.insert(shape->name);
    OpenDictionaryElement(Writer(), state_, "DictionaryUser", true);
    return GuardedWrite<CUserDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryUser export failure", [&] {
        Writer().StartTag("EntryUser");
        Writer().WriteAttribute("id", shape->name);
        if (!WriteUserPrimitive(Engine(), *shape, state_.units, false))
            throw CUserDictExportErrExcpt("Unexpected error during data writing");
        Writer().EndTag("EntryUser");
    });
}

bool CUserDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunMeasuredDictionary<CUserDictExportErrExcpt, CUserDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryUser", "DictionaryUser export failure",
        [&](int* units) { return flow->GetUserDictionaryUnits(this, units); },
        [&] { flow->WriteUserDictionary(this); });
}

} // namespace IPC2581ExportModule
