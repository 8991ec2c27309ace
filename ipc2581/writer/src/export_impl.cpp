/*
 * Runs one IPC-2581 export from start to finish and manages the lifetime of the exporter object.
 * CreateInstance builds the object and binds its dictionaries; each StartExport then resets the
 * state, checks the content information, sets up encryption, opens the output and writes the
 * sections in order. The sections share the writer, the dictionaries and the registries of names,
 * which are emptied again when the export closes. Exceptions raised while the document is written
 * lead to a rollback and an orderly close, and DeleteInstance closes whatever remains before
 * destroying the object.
 */
#include "export_impl.h"

#include "ipc2581/se_translator.h"
#include "writer_guards.h"

namespace IPC2581ExportModule {

using IPC2581ErrorHandling::CIPC2581InterruptException;
using IpcExchangeErrorHandling::RunGuarded;
using IpcExchangeErrorHandling::SETranslatorScope;

// Does not return. With an engine, AbortExport clears the registries and throws by itself; the
// throw below covers a null engine.
void AbortEngine(CIPC2581ExportImpl* engine) {
    if (engine)
        engine->AbortExport();
    throw CIPC2581InterruptException();
}

IErrorHandler* EngineHandler(const CIPC2581ExportImpl* engine) { return engine ? engine->Handler() : nullptr; }

CIPC2581ExportImpl::CIPC2581ExportImpl(IIPC2581DataFlow* flow, IErrorHandler* handler)
    : flow_(flow), handler_(handler) {
    // The writer reports to the same handler as the engine, so serialising errors and export
    // errors arrive in one place.
    writer_.SetErrorHandler(handler_);
}

// CloseExport may already have run through DeleteInstance or a finished export, so it has to
// tolerate being called repeatedly.
CIPC2581ExportImpl::~CIPC2581ExportImpl() { CloseExport(); }

// Must succeed before the first export. The dictionaries are bound to this engine and its writer
// only after registration has gone through; on false, CreateInstance discards the object.
bool CIPC2581ExportImpl::RegisterCategories() {
    SETranslatorScope scope(handler_);
    try {
        RegisterExportCategories(handler_);
    } catch (...) {
        return false;
    }
    standardDictionary_.Bind(*this, writer_);
    userDictionary_.Bind(*this, writer_);
    fontDictionary_.Bind(*this, writer_);
    lineDescDictionary_.Bind(*this, writer_);
    colorDictionary_.Bind(*this, writer_);
    firmwareDictionary_.Bind(*this, writer_);
    return true;
}

// Empties what the sections recorded about one document. Dictionary states, encryption and units
// are not touched here; ResetForExport deals with those. A new registry needs a line here, or its
// names would carry over into the next export.
void CIPC2581ExportImpl::ClearRegistries() {
    steps_.clear();
    layers_.clear();
    components_.clear();
    packages_.clear();
    vplPackages_.clear();
    persons_.clear();
    enterprises_.clear();
    // The neutral value is the text "NONE", not an empty string.
    defaultEnterprise_ = "NONE";
    avlItems_.clear();
    bomItems_.clear();
    avlWritten_ = false;
    references_.clear();
    repeatEdges_.clear();
    repeats_.clear();
    extents_.clear();
}

bool CIPC2581ExportImpl::CloseExport() {
    // The writer's result is kept before the registries are cleared, because it tells StartExport
    // whether the output was completed.
    const bool completed = writer_.Close();
    ClearRegistries();
    return completed;
}

// Leaves by exception, so nothing after a call to it runs. The writer is not closed here; that is
// left to the code further up the stack or to the destructor.
void CIPC2581ExportImpl::AbortExport() {
    ClearRegistries();
    throw CIPC2581InterruptException();
}

void CIPC2581ExportImpl::ResetForExport() {
    // Every export starts clean: what an earlier export on this object accepted, opened or set
    // up for its output does not carry over.
    standardDictionary_.State().Reset();
    userDictionary_.State().Reset();
    fontDictionary_.State().Reset();
    lineDescDictionary_.State().Reset();
    colorDictionary_.State().Reset();
    firmwareDictionary_.State().Reset();
    ClearRegistries();
    writer_.ResetEncryption();
    writer_.SetErrorHandler(handler_);
    units_ = 0;
}

// Stores the export's parameters and fills the layer and step registries from the content
// references. Missing layers and missing steps are tested separately, so both can be reported in
// one run.
bool CIPC2581ExportImpl::CheckContentInfo(const S::ContentInfo& info, IPC2581FileFormat format,
                                          const std::string& name) {
    bool valid = true;
    SETranslatorScope scope(handler_);
    const bool completed = RunGuarded<CInitSuspectErrExcpt>(handler_, "", [&] {
        info_ = info;
        format_ = format;
        name_ = name;
        if (info_.layerRefs.empty()) {
            // Cleared before Raise, so the verdict holds even if raising the error leaves this
            // block early.
            valid = false;
            Raise(CInitExportErrExcpt("Layers are not defined"));
        }
        if (info_.stepRefs.empty()) {
            valid = false;
            Raise(CInitExportErrExcpt("Steps are not defined"));
        }
        if (!valid)
            return;
        // Only names with text are registered, so neither registry receives an empty name from
        // here.
        for (const std::string& layer : info_.layerRefs)
            if (!layer.empty())
                layers_.insert(layer);
        for (const std::string& step : info_.stepRefs)
            if (!step.empty())
                steps_.insert(step);
    });
    // Both flags are needed: an exception can cut the block short while valid is still true.
    return completed && valid;
}

// The first section that returns false stops the later ones, but the checks and the footer still
// run. If WriteBom fails, for example, WriteEcad and WriteAvl are skipped, the footer is written
// and the answer is false.
bool CIPC2581ExportImpl::WriteDocument() {
    bool answer = writer_.WriteHeader(format_ == FORMAT_REVISION_A ? "A" : "");
    if (answer)
        answer = WriteContent();
    if (answer)
        answer = WriteLogisticHeader();
    if (answer)
        answer = WriteHistoryRecord();
    if (answer)
        answer = WriteBom();
    if (answer)
        answer = WriteEcad();
    if (answer)
        answer = WriteAvl();
    // The checks come after the last section and before CloseExport, which empties registries such
    // as references_ and extents_.
    CheckReferences();
    CheckStepRepeatOverlaps();
    writer_.WriteFooter();
    return answer;
}

// Returns false when the content information is rejected, the output cannot be opened or a section
// fails. Failure to set up encryption or to complete the output is thrown as a critical exception
// instead.
bool CIPC2581ExportImpl::StartExport(const std::string& path, const std::string& name, IPC2581FileFormat format,
                                     const S::ContentInfo& info, IIPC2581Output* output) {
    ResetForExport();
    if (!CheckContentInfo(info, format, name)) {
        ClearRegistries();
        return false;
    }
    SETranslatorScope exportScope(handler_);

    bool usePassword = false;
    bool zip = false;
    std::string password;
    // Without a data flow the defaults above stand, and the output is neither zipped nor password
    // protected.
    if (flow_)
        GuardedCall<CExporterSuspectExcpt>(handler_, DataflowErrorPrefix,
                                           [&] { usePassword = flow_->GetOutputOptions(Face(), &zip, &password); });
    if ((usePassword || zip) && !writer_.SetUpEncryption(usePassword, zip, password)) {
        // Never fall back to writing the document in the clear.
        ClearRegistries();
        throw CXMLCriticalExcpt("The file encrypting is failed");
    }

    // The caller's output is handed on as a plain pointer; without one, the writer takes ownership
    // of a new file output.
    const bool opened = output ? writer_.Open(output, path)
                               : writer_.Open(std::make_unique<CIPC2581OutputFile>(), path);
    if (!opened) {
        writer_.Close();
        ClearRegistries();
        Raise(CXMLErrorExcpt("Impossible to open file for writing"));
        return false;
    }

    // Taken before the header is written, so a rollback goes back to the state before the
    // document's first element.
    const int mark = writer_.Mark();
    bool answer = false;
    bool closed = false;
    bool outputCompleted = true;
    {
        SETranslatorScope documentScope(handler_);
        RunGuarded<CExporterSuspectExcpt>(handler_, "", [&] { answer = WriteDocument(); },
                                          [&] {
                                              // On failure the order matters: roll back to the
                                              // mark, write the footer while the writer is still
                                              // open, then close. The inner catch keeps a failing
                                              // footer from preventing the close.
                                              writer_.RollBack(mark);
                                              if (writer_.IsOpen()) {
                                                  try {
                                                      writer_.WriteFooter();
                                                  } catch (...) {
                                                      // the serialiser has failed; Close discards
                                                  }
                                              }
                                              outputCompleted = CloseExport();
                                              // Tells the code below that closing is done; a
                                              // second CloseExport there would overwrite the
                                              // result stored in outputCompleted.
                                              closed = true;
                                          });
    }
    writer_.Release(mark);
    if (!closed)
        outputCompleted = CloseExport();
    ClearRegistries();
    if (!outputCompleted)
        throw CXMLCriticalExcpt("Unexpected error during data writing");
    return answer;
}

// The element name depends on the type and must be known before the start tag, while the value can
// only follow it, hence two switches over the same type. Extend them together: a type added only
// to the first would get its own element but still be written with type STRING.
bool CIPC2581ExportImpl::WriteAttributeElement(const S::IPC2581Attribute& attribute, bool checkName) {
    // With checkName false an empty name is accepted and written as it is.
    if (checkName && attribute.name.empty()) {
        Raise(CAttrExportErrExcpt("Missing Attribute name"));
        return false;
    }
    const char* element = "NonstandardAttribute";
    switch (attribute.type) {
    case S::IPC2581Attribute::BOOLEAN_ATTRIBUTE:
        element = "BooleanAttribute";
        break;
    case S::IPC2581Attribute::DOUBLE_ATTRIBUTE:
        element = "DoubleAttribute";
        break;
    case S::IPC2581Attribute::INTEGER_ATTRIBUTE:
        element = "IntegerAttribute";
        break;
    case S::IPC2581Attribute::OPTION_ATTRIBUTE:
        element = "OptionAttribute";
        break;
    case S::IPC2581Attribute::TEXT_ATTRIBUTE:
        element = "TextAttribute";
        break;
    default:
        break;
    }
    writer_.StartTag(element);
    writer_.WriteAttribute("name", attribute.name);
    switch (attribute.type) {
    case S::IPC2581Attribute::BOOLEAN_ATTRIBUTE:
        writer_.WriteBoolAttribute("value", attribute.boolValue);
        break;
    case S::IPC2581Attribute::DOUBLE_ATTRIBUTE:
        writer_.WriteDoubleAttribute("value", attribute.doubleValue);
        break;
    case S::IPC2581Attribute::INTEGER_ATTRIBUTE:
        writer_.WriteIntAttribute("value", attribute.intValue);
        break;
    case S::IPC2581Attribute::OPTION_ATTRIBUTE:
    case S::IPC2581Attribute::TEXT_ATTRIBUTE:
        writer_.WriteAttribute("value", attribute.textValue);
        break;
    default:
        writer_.WriteAttribute("type", "STRING");
        writer_.WriteAttribute("value", attribute.textValue);
        break;
    }
    writer_.EndTag(element);
    return true;
}

} // namespace IPC2581ExportModule

namespace IPC2581ExportAPI {

using IPC2581ExportModule::CExporterSuspectExcpt;
using IPC2581ExportModule::CInitSuspectErrExcpt;
using IPC2581ExportModule::CIPC2581ExportImpl;
using IpcExchangeErrorHandling::SETranslatorScope;

CExportManager::~CExportManager() = default;

// The base class exports nothing and reports failure; the instances handed out by CreateInstance
// override this with the real export.
bool CExportManager::StartExport(const std::string&, const std::string&, IPC2581FileFormat, const S::ContentInfo&,
                                 IIPC2581Output*) {
    return false;
}

void CExportManager::AbortExport() {}

// Returns null on failure, after reporting it to the handler, and lets no construction error
// escape. The caller owns the result and gives it back through DeleteInstance.
CExportManager* CExportManager::CreateInstance(IIPC2581DataFlow* flow, IErrorHandler* handler) {
    SETranslatorScope scope(handler);
    CIPC2581ExportImpl* writer = nullptr;
    try {
        writer = new CIPC2581ExportImpl(flow, handler);
    } catch (...) {
        CInitSuspectErrExcpt("Exporter creating failed").Handle(handler);
        return nullptr;
    }
    if (!writer->RegisterCategories()) {
        CInitSuspectErrExcpt("Exporter initialization failed").Handle(handler);
        writer->CloseExport();
        delete writer;
        return nullptr;
    }
    return writer;
}

// Accepts null. The object must not be used afterwards.
void CExportManager::DeleteInstance(CExportManager* writer) {
    if (!writer)
        return;
    auto* impl = dynamic_cast<CIPC2581ExportImpl*>(writer);
    // Fetched before the delete, because the catch block needs the handler when the object may
    // already be gone.
    IErrorHandler* handler = impl ? impl->Handler() : nullptr;
    SETranslatorScope scope(handler);
    try {
        // Closing explicitly inside the try lets an exception from it be caught; destructors are
        // noexcept by default, so one escaping there would end the program.
        if (impl)
            impl->CloseExport();
        delete writer;
    } catch (...) {
        CExporterSuspectExcpt("Exporter destroying failed").Handle(handler);
    }
}

} // namespace IPC2581ExportAPI
