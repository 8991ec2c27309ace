#pragma once
// The reader's inside: the element parser base, the creators, the root parser over expat and
// the reader object with its run tables.
//
// A run feeds the file to expat; every start tag, end tag and text piece goes to the root
// parser, which hands it to the parser on top of the parser stack. A parser reads the tags of
// its own family (GetElementId answers non-zero), makes a child parser for a tag that the
// registry names under its kind, and skips everything else. Every call of a parser's handler and
// every call into the client runs in a guarded region that turns problems into reports.

#include "ipc2581/import_api.h"
#include "ipc2581/import_errors.h"
#include "ipc2581/standard_guard.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The entity amplification limits are declared only for a library built with DTD support,
// which the Debian library is.
#define XML_DTD 1
#include <expat.h>

#if !defined(XML_MAJOR_VERSION) || XML_MAJOR_VERSION < 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION < 4)
#error "the reader needs expat 2.4 or later (entity amplification limits)"
#endif

namespace IPC2581ImportModule {

namespace API = IPC2581ImportAPI;
namespace S = IPC2581Structures;
using API::ImportMode;
using IpcExchangeErrorHandling::RaiseByRule;
using IpcExchangeErrorHandling::RunGuarded;

class CIPC2581ImportImpl;
class CIPC2581Parser;
// What expat holds at once, counted by the memory suite of its parser.
struct ExpatBudget {
    std::size_t used = 0;
    bool exceeded = false;
};

using AttributeTable = std::map<std::string, std::string>;

// Parser kinds: what GetParserKind answers; the registry files children under them.
enum ParserKind : int {
    KIND_NONE = 0,
    KIND_ROOT = 1,
    KIND_CONTENT = 2,
    KIND_DICT_STANDARD = 3,
    KIND_DICT_USER = 4,
    KIND_GEOMETRY = 5,
    KIND_COMPLEX_GEOMETRY = 6,
    KIND_TEXT = 7,
    KIND_DICT_FONT = 8,
    KIND_DICT_LINE_DESC = 9,
    KIND_DICT_COLOR = 10,
    KIND_LOGISTIC = 11,
    KIND_HISTORY = 12,
    KIND_BOM = 13,
    KIND_CAD_DATA = 14,
    KIND_ATTRIBUTE = 15,
    KIND_CHANGE_REC = 18,
    KIND_CAD_HEADER_SPEC = 16,
    KIND_SURFACE_FINISH = 17,
    KIND_LAYER = 19,
    KIND_STACKUP = 20,
    KIND_STEP = 21,
    KIND_ROUTE = 22,
    KIND_PACKAGE = 23,
    KIND_MARKING = 24,
    KIND_PIN = 25,
    KIND_PAD = 26,
    KIND_COMPONENT = 27,
    KIND_PADSTACK = 28,
    KIND_NET = 29,
    KIND_VPL = 30,
    KIND_DFX = 31,
    KIND_LAYER_FEATURE = 32,
    KIND_AVL = 33,
};

// A tag table: tag name to id; a negative id marks a tag at which a parser of the class starts.
using TagTable = std::map<std::string, int>;
int GetTagId(const TagTable& table, const std::string& tag);
std::vector<std::string> CollectRootTags(const TagTable& table);

class CIPC2581ElementParser {
public:
    explicit CIPC2581ElementParser(CIPC2581ImportImpl* reader) : reader_(reader) {}
    CIPC2581ElementParser(const CIPC2581ElementParser&) = delete;
    CIPC2581ElementParser& operator=(const CIPC2581ElementParser&) = delete;
    // The stack below a parser belongs to the root parser, which releases it one by one.
    virtual ~CIPC2581ElementParser();

    virtual int GetParserKind() const { return KIND_NONE; }
    virtual int GetElementId(const std::string& /*tag*/) const { return 0; }
    virtual void Reset();
    virtual bool OnStartElement(const std::string& /*tag*/, const AttributeTable& /*attributes*/) {
        return false;
    }
    virtual bool OnEndElement(const std::string& /*tag*/) { return false; }
    virtual bool OnText(const std::string& /*text*/) { return true; }
    virtual bool AcceptChild(CIPC2581ElementParser* /*child*/) { return true; }
    virtual bool ChildFinished(CIPC2581ElementParser* /*child*/) { return true; }
    virtual std::string StartConvertingText(const std::string& what) {
        return "Error on start converting " + what;
    }
    virtual std::string EndConvertingText(const std::string& what) {
        return "Error on end converting " + what;
    }
    virtual std::string ConvertingText(const std::string& what) { return "Error on converting " + what; }

    // The framework's entries (see reader.h's head).
    bool StartElement(const std::string& tag, const AttributeTable& attributes);
    bool EndElement(const std::string& tag);
    bool Text(const std::string& text);

    CIPC2581ImportImpl* Reader() const { return reader_; }
    IPC2581ErrorHandling::IErrorHandler* Handler() const;
    API::CDataFlowManager* Manager() const;
    bool IsImportMode() const;

    CIPC2581ElementParser* parent = nullptr;
    const class CElementParserCreator* creator = nullptr; // who made it, for reuse

    // Attribute reading. A required attribute that is absent draws the missing-attribute
    // warning naming `element`; the target keeps its value.
    static const std::string* Find(const AttributeTable& attributes, const char* name);
    bool Required(const AttributeTable& attributes, const std::string& element, const char* name,
                  std::string& target) const;
    static bool Optional(const AttributeTable& attributes, const char* name, std::string& target);
    // The same, converted (by one of readers.h's StringTo... functions); the target is set only
    // when the attribute is there.
    template <class T>
    bool Required(const AttributeTable& attributes, const std::string& element, const char* name, T& target,
                  T (*convert)(const std::string&)) const {
        std::string text;
        if (!Required(attributes, element, name, text))
            return false;
        target = convert(text);
        return true;
    }
    template <class T>
    static bool Optional(const AttributeTable& attributes, const char* name, T& target,
                         T (*convert)(const std::string&)) {
        std::string text;
        if (!Optional(attributes, name, text))
            return false;
        target = convert(text);
        return true;
    }

protected:
    // A client call in a guarded region with the given suspect class; false when a problem was
    // reported (the caller's preset answer then stands).
    template <class Suspect, class Body, class Cleanup = IpcExchangeErrorHandling::NoCleanup>
    bool CallClient(const std::string& prefix, Body&& body, Cleanup&& cleanup = {}) {
        return RunGuarded<Suspect>(Handler(), prefix, std::forward<Body>(body),
                                   std::forward<Cleanup>(cleanup));
    }
    // A client call that answers whether the reading goes on with the element: a refusal skips
    // the rest of it (`levels` levels of it).
    template <class Suspect, class Body, class Cleanup = IpcExchangeErrorHandling::NoCleanup>
    bool ClientAgrees(const std::string& prefix, Body&& body, Cleanup&& cleanup = {}, int levels = 1) {
        const bool answer =
            ClientAnswer<Suspect>(prefix, std::forward<Body>(body), std::forward<Cleanup>(cleanup));
        if (!answer)
            skipDepth_ += levels;
        return answer;
    }
    // What a client call answered; true when the call failed (the problem was reported).
    template <class Suspect, class Body, class Cleanup = IpcExchangeErrorHandling::NoCleanup>
    bool ClientAnswer(const std::string& prefix, Body&& body, Cleanup&& cleanup = {}) {
        bool answer = true;
        CallClient<Suspect>(
            prefix, [&] { answer = body(); }, std::forward<Cleanup>(cleanup));
        return answer;
    }
    // The error rule for a problem the parser found: thrown when the handler breaks on it,
    // otherwise reported.
    template <class Exception> void Raise(const Exception& problem) const { RaiseByRule(Handler(), problem); }

    std::vector<std::string> openTags_;
    int skipDepth_ = 0;
    int currentElementId_ = 0;
    int familyState_ = 0;

private:
    CIPC2581ImportImpl* reader_;
};

// A parser of one element family (its kind and its tag table) that hands what it reads to a
// client's data flow.
template <class Flow, int Kind, const TagTable& (*Tags)()> class CFlowParser : public CIPC2581ElementParser {
public:
    CFlowParser(CIPC2581ImportImpl* reader, Flow* flow) : CIPC2581ElementParser(reader), flow_(flow) {}

    int GetParserKind() const override { return Kind; }
    int GetElementId(const std::string& tag) const override { return GetTagId(Tags(), tag); }

protected:
    Flow* flow_;
};

void ReportMissingAttribute(const std::string& attribute, const CIPC2581ElementParser* parser,
                            const std::string& element);
// The warning for a child element the schema requires that `parent` lacks, and what follows.
void ReportMissingElement(const std::string& element, const CIPC2581ElementParser* parser,
                          const std::string& parent, const std::string& consequence);
std::string StartParsingText(const std::string& tag);
std::string EndParsingText(const std::string& tag);

// One process-wide instance per creator kind; the registry refers to them.
class CElementParserCreator {
public:
    using Factory = CIPC2581ElementParser* (*)(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow);
    explicit constexpr CElementParserCreator(Factory factory) : factory_(factory) {}
    CIPC2581ElementParser* Create(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) const;

private:
    Factory factory_;
};

// The expat wrapper: owns one parser handle made with a memory suite that counts what expat
// allocates and refuses more than its budget, so that no token (a name, an attribute value, a
// text run expat must keep whole) can make the reader grow without bound. Documents with a DTD
// are refused, so no entity is ever declared, fetched or expanded.
// What StringToDouble throws for a number no client can use (readers.h). It is critical, so the
// guards of the element parsers pass it on; the expat wrapper ends the parse with an error
// naming the element and the line.
class CNumberRefused : public IpcExchangeErrorHandling::CIPC2581CriticalExcpt {
public:
    explicit CNumberRefused(const std::string& number)
        : CIPC2581CriticalExcpt("The number '" + number.substr(0, 40) + "' is not finite or out of range"),
          text(number) {}
    std::string text;
};

class CExpat {
public:
    // Bytes expat may hold at once.
    static constexpr std::size_t kMemoryBudget = std::size_t(32) << 20;

    CExpat() = default;
    CExpat(const CExpat&) = delete;
    CExpat& operator=(const CExpat&) = delete;
    virtual ~CExpat();

    bool Create();
    void Destroy();
    XML_Parser Handle() const { return parser_; }

    // Feeds one piece; false on an XML error (see Error). An exception that a handler raised is
    // rethrown here, after expat has returned.
    bool Parse(const char* data, std::size_t length, bool final);
    // Why the last Parse failed.
    std::string Error() const;

    virtual void AfterCreate() {}
    virtual void OnElementStart(const XML_Char* /*name*/, const XML_Char** /*attributes*/) {}
    virtual void OnElementEnd(const XML_Char* /*name*/) {}
    virtual void OnCharacters(const XML_Char* /*text*/, int /*length*/) {}

protected:
    // Stops expat from inside a handler; Parse rethrows the exception in flight.
    void StopWith(std::exception_ptr failure);
    void StopWithError(std::string text);
    // Stops with the error of a refused number met in `element`, naming the line.
    void StopWithRefusedNumber(const CNumberRefused& number, const std::string& element);
    bool Stopped() const { return failure_ != nullptr || !ownError_.empty(); }
    void HookHandlers(bool characters);

private:
    static void XMLCALL StartThunk(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL EndThunk(void* self, const XML_Char* name);
    static void XMLCALL CharactersThunk(void* self, const XML_Char* text, int length);
    static void XMLCALL DoctypeThunk(void* self, const XML_Char* name, const XML_Char* sysid,
                                     const XML_Char* pubid, int hasInternalSubset);

    XML_Parser parser_ = nullptr;
    std::unique_ptr<ExpatBudget> budget_;
    std::exception_ptr failure_;
    std::string ownError_;
};

// The root parser: checks the document element, keeps the parser stack and the registry.
class CIPC2581Parser : public CExpat {
public:
    // Elements nested deeper than this end the parse with an error.
    static constexpr int kMaxDepth = 1000;

    CIPC2581Parser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow)
        : reader_(reader), rootFlow_(rootFlow) {}
    ~CIPC2581Parser() override;

    bool Initialize();
    bool Register(int childKind, const std::vector<std::string>& tags, int parentKind,
                  const CElementParserCreator* creator);
    CIPC2581ElementParser* CreateChildParser(const std::string& tag, int parentKind);
    void Push(CIPC2581ElementParser* child);
    void PopParser(bool skip);
    void Reset();

    int currentUnits = 0;

    void AfterCreate() override;
    void OnElementStart(const XML_Char* name, const XML_Char** attributes) override;
    void OnElementEnd(const XML_Char* name) override;
    void OnCharacters(const XML_Char* text, int length) override;

private:
    void deleteStack();

    struct Entry {
        int childKind = 0;
        const CElementParserCreator* creator = nullptr;
    };
    CIPC2581ImportImpl* reader_;
    API::IIPC2581DataFlow* rootFlow_;
    CIPC2581ElementParser* top_ = nullptr;
    std::unique_ptr<CIPC2581ElementParser> spare_;
    int skipCounter_ = 0;
    int depth_ = 0;
    bool started_ = false;
    std::map<int, std::map<std::string, Entry>> registry_;
};

int CheckRevision(const std::string& value, CIPC2581ElementParser* anyParser,
                  IPC2581ErrorHandling::IErrorHandler* h);

// What a run collects for resolving references; emptied at the end of each run.
struct RunTables {
    void Clear();
    std::map<std::string, std::unique_ptr<S::Shape>> standardPrimitives;
    std::map<std::string, std::unique_ptr<S::Shape>> userPrimitives;
    std::map<std::string, std::unique_ptr<S::Font>> fonts;
    std::map<std::string, S::LineDescGroup> lineDescs;
    std::map<std::string, S::ColorGroup> colors;
    std::map<std::string, std::unique_ptr<S::FirmwareGroup>> firmware;
    // References of user primitives to dictionaries that follow them in the file. Colour and
    // font names are kept apart: a colour and a font may carry the same name.
    std::map<std::string, std::vector<S::ShapeSimple*>> pendingLineDescs;
    std::map<std::string, std::vector<S::Font*>> pendingFontLineDescs;
    // The line description dictionary stands after the user and font dictionaries: until it
    // was read (or Content ended), a reference to a line description is one for later.
    bool lineDescsRead = false;
    std::map<std::string, std::vector<S::Text*>> pendingColors;
    std::map<std::string, std::vector<S::Text*>> pendingFonts;

    // Names the board defines, for checking the references to them. A family that was not read
    // (its client took no flow) is not checked.
    // The names a family defined. Until the family is known to be read (one was defined, or the
    // client takes the family), references to it are not checked; an empty name is never defined.
    struct Names {
        bool read = false;
        bool probed = false;
        std::set<std::string> defined;
        bool Knows(const std::string& name) const { return !read || defined.count(name) != 0; }
        void Add(const std::string& name) {
            read = true;
            if (!name.empty())
                defined.insert(name);
        }
        // Asks once whether the client takes the family (its definitions all stand before the
        // asking user): then a file without any of them still has its references checked.
        template <class ClientReads> void Probe(ClientReads clientReads) {
            if (!read && !probed) {
                probed = true;
                read = clientReads();
            }
        }
    };
    Names layers;
    Names packages;
    Names components;
    Names nets;
    Names steps;
    Names avlItems;
    // References to what may come later in the file, checked at the end of the run: the
    // family, the name, and where it was met.
    struct Pending {
        Names RunTables::*family;
        std::string what;
        std::string name;
        std::string where;
    };
    std::vector<Pending> pending;
};

class CIPC2581ImportImpl final : public API::CImportManager, public API::CDataFlowManager {
public:
    CIPC2581ImportImpl(API::IIPC2581DataFlow* flow, API::IProgressIndicator* progress,
                       IPC2581ErrorHandling::IErrorHandler* handler);
    ~CIPC2581ImportImpl() override;

    bool Initialize();
    bool StartImport(const std::string& path, ImportMode mode, API::IIPC2581Input* input) override;
    void AbortImport() override;
    void EndRun();
    // Reports the references that named nothing the file defined; at the document's end.
    void CheckPendingReferences();
    void Release();

    void ReleaseRun(bool quiet) override;
    ImportMode GetImportMode() override { return mode_; }
    int GetImportCount() override { return importCount_; }
    API::IProgressIndicator* GetProgressIndicator() override { return progress_; }
    IPC2581ErrorHandling::IErrorHandler* GetErrorHandler() override { return handler_; }

    bool IsImportMode() const { return mode_ == ImportMode::Import; }
    API::IIPC2581DataFlow* RootFlow() const { return flow_; }
    CIPC2581Parser& Root() { return root_; }
    RunTables& Tables() { return tables_; }

private:
    bool run(const std::string& path, bool enciphered, bool zipped, bool& ok);
    bool feedPlain(bool& ok);
    bool feedEnciphered(bool& ok);
    bool feedZipped(const std::string& path, bool& ok);
    bool parsePiece(const char* data, std::size_t length, bool final, bool& ok);
    bool askPassword(std::string& password);
    void reportXml(const std::string& text);

    API::IIPC2581DataFlow* flow_;
    API::IProgressIndicator* progress_;
    IPC2581ErrorHandling::IErrorHandler* handler_;
    CIPC2581Parser root_;
    API::IIPC2581Input* input_ = nullptr;
    std::unique_ptr<class CIPC2581InputFile> ownInput_;
    int importCount_ = 0;
    ImportMode mode_ = ImportMode::Import;
    bool running_ = false;
    bool releaseAsked_ = false;
    RunTables tables_;
};

// The reader's own input: the file, opened for reading only.
class CIPC2581InputFile final : public API::IIPC2581Input {
public:
    CIPC2581InputFile() = default;
    virtual ~CIPC2581InputFile();
    bool Open(const std::string& path, bool binary) override;
    bool IsOpen() override { return file_ != nullptr; }
    void Close() override;
    int Read(char* buffer, int size) override;
    bool IsEOF() override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int64_t GetLength() override;

private:
    std::FILE* file_ = nullptr;
};

} // namespace IPC2581ImportModule
