/*
 * Routes the expat events of an IPC-2581 document to a stack of element parsers. Initialize fills
 * a registry that says, for a parent kind and a tag, which creator makes the child parser; the
 * element handlers then create, feed and pop parsers while top_ points at the one in charge. A
 * finished parser is parked in spare_, so that a run of like siblings can reuse it. Skipped
 * elements are passed over by means of skipCounter_, and depth_ counts the open elements, skipped
 * ones included. Initialize has to run before the events arrive, since Reset leaves the registry
 * empty.
 */
#include "creators.h"

namespace IPC2581ImportModule {

CIPC2581Parser::~CIPC2581Parser() {
    deleteStack();
}

bool CIPC2581Parser::Register(int childKind, const std::vector<std::string>& tags, int parentKind,
                              const CElementParserCreator* creator) {
    // A second registration of the same tag under the same parent replaces the first. The creator
    // is stored as a bare pointer and is not deleted here, so it must outlive the registry.
    for (const std::string& tag : tags)
        registry_[parentKind][tag] = Entry{childKind, creator};
    return true;
}

bool CIPC2581Parser::Initialize() {
    registry_.clear();
    const std::vector<std::string> geometry = CollectRootTags(GeometryTags());
    for (int parent :
         std::initializer_list<int>{KIND_DICT_STANDARD, KIND_DICT_USER, KIND_COMPLEX_GEOMETRY, KIND_DICT_FONT,
                                    KIND_PACKAGE, KIND_VPL, KIND_PIN, 24, 26, 32, 29, 31})
        Register(KIND_GEOMETRY, geometry, parent, &kGeometryParserCreator);
    Register(KIND_GEOMETRY, {"Outline", "Polyline", "Contour"}, KIND_STACKUP, &kGeometryParserCreator);
    Register(KIND_GEOMETRY, {"Outline"}, KIND_CAD_HEADER_SPEC, &kGeometryParserCreator);
    // "Profile" is registered by name for the step; the geometry tag table gives it the id of
    // "Contour", so the same parser code reads both.
    Register(KIND_GEOMETRY, {"Profile"}, KIND_STEP, &kGeometryParserCreator);
    // A "UserSpecial" inside a geometry element is read by its own parser, and the geometry parser
    // takes the result in ChildFinished.
    for (int parent : std::initializer_list<int>{KIND_DICT_USER, KIND_GEOMETRY, KIND_LAYER_FEATURE, KIND_PIN,
                                                 KIND_PAD, KIND_MARKING})
        Register(KIND_COMPLEX_GEOMETRY, CollectRootTags(ComplexGeometryTags()), parent,
                 &kComplexGeometryParserCreator);
    Register(KIND_ATTRIBUTE, CollectRootTags(AttributeTags()), KIND_COMPONENT, &kAttributeParserCreator);
    Register(KIND_ATTRIBUTE, CollectRootTags(AttributeTags()), KIND_STACKUP, &kAttributeParserCreator);
    for (int parent : std::initializer_list<int>{KIND_DICT_USER, KIND_COMPLEX_GEOMETRY, 32, KIND_PACKAGE})
        Register(KIND_TEXT, CollectRootTags(TextTags()), parent, &kTextParserCreator);
    Register(KIND_CAD_DATA, CollectRootTags(CADDataTags()), KIND_ROOT, &kCADDataParserCreator);
    Register(KIND_CAD_HEADER_SPEC, CollectRootTags(CADHeaderSpecTags()), KIND_CAD_DATA,
             &kCADHeaderSpecParserCreator);
    Register(KIND_SURFACE_FINISH, CollectRootTags(SurfaceFinishTags()), KIND_CAD_DATA,
             &kSurfaceFinishParserCreator);
    Register(KIND_LAYER, CollectRootTags(LayerTags()), KIND_CAD_DATA, &kLayerParserCreator);
    Register(KIND_STACKUP, CollectRootTags(StackupTags()), KIND_CAD_DATA, &kStackupParserCreator);
    Register(KIND_STACKUP, CollectRootTags(StackupTags()), KIND_LAYER, &kStackupParserCreator);
    Register(KIND_STEP, CollectRootTags(StepTags()), KIND_CAD_DATA, &kStepParserCreator);
    // The schema places the measurement lists in the step; older files put them in CadData.
    Register(KIND_DFX, CollectRootTags(DfxTags()), KIND_CAD_DATA, &kDfxParserCreator);
    Register(KIND_DFX, CollectRootTags(DfxTags()), KIND_STEP, &kDfxParserCreator);
    Register(KIND_PADSTACK, CollectRootTags(PadStackTags()), KIND_STEP, &kPadStackParserCreator);
    Register(KIND_PACKAGE, CollectRootTags(PackageTags()), KIND_STEP, &kPackageParserCreator);
    Register(KIND_COMPONENT, CollectRootTags(ComponentTags()), KIND_STEP, &kComponentParserCreator);
    Register(KIND_ROUTE, CollectRootTags(RouteTags()), KIND_STEP, &kRouteParserCreator);
    Register(KIND_LAYER_FEATURE, CollectRootTags(LayerFeatureTags()), KIND_STEP,
             &kStepLayerFeatureParserCreator);
    // Step and route register different creators for one and the same kind, which is why
    // CreateChildParser compares the creator besides the kind before it reuses a parser. The
    // change records below do likewise.
    Register(KIND_LAYER_FEATURE, CollectRootTags(LayerFeatureTags()), KIND_ROUTE,
             &kRouteLayerFeatureParserCreator);
    Register(KIND_NET, CollectRootTags(NetTags()), KIND_STEP, &kNetParserCreator);
    for (int parent : std::initializer_list<int>{KIND_PACKAGE, KIND_PADSTACK, KIND_LAYER_FEATURE})
        Register(KIND_PAD, CollectRootTags(PadTags()), parent, &kPadParserCreator);
    Register(KIND_PIN, CollectRootTags(PinTags()), KIND_PACKAGE, &kPinParserCreator);
    Register(KIND_PIN, CollectRootTags(PinTags()), KIND_VPL, &kPinParserCreator);
    Register(KIND_MARKING, CollectRootTags(MarkingTags()), KIND_PACKAGE, &kMarkingParserCreator);
    Register(KIND_CONTENT, CollectRootTags(ContentTags()), KIND_ROOT, &kContentParserCreator);
    Register(KIND_DICT_STANDARD, CollectRootTags(DictStandardTags()), KIND_CONTENT,
             &kDictStandardParserCreator);
    Register(KIND_DICT_USER, CollectRootTags(DictUserTags()), KIND_CONTENT, &kDictUserParserCreator);
    Register(KIND_DICT_COLOR, CollectRootTags(DictColorTags()), KIND_CONTENT, &kDictColorParserCreator);
    Register(KIND_DICT_LINE_DESC, CollectRootTags(DictLineDescTags()), KIND_CONTENT,
             &kDictLineDescParserCreator);
    Register(KIND_DICT_FONT, CollectRootTags(DictFontTags()), KIND_CONTENT, &kDictFontParserCreator);
    Register(KIND_BOM, CollectRootTags(BOMTags()), KIND_ROOT, &kBOMParserCreator);
    Register(KIND_LOGISTIC, CollectRootTags(LogisticTags()), KIND_ROOT, &kLogisticInfoParserCreator);
    Register(KIND_HISTORY, CollectRootTags(HistoryTags()), KIND_ROOT, &kHistoryRecordParserCreator);
    Register(KIND_CHANGE_REC, CollectRootTags(ChangeRecTags()), KIND_CAD_DATA, &kChangeRecCADParserCreator);
    Register(KIND_CHANGE_REC, CollectRootTags(ChangeRecTags()), KIND_HISTORY,
             &kChangeRecHistoryParserCreator);
    Register(KIND_VPL, CollectRootTags(VplTags()), KIND_STEP, &kVplParserCreator);
    Register(KIND_AVL, CollectRootTags(AvlTags()), KIND_ROOT, &kAvlParserCreator);
    return true;
}

CIPC2581ElementParser* CIPC2581Parser::CreateChildParser(const std::string& tag, int parentKind) {
    const Entry* entry = nullptr;
    if (auto parent = registry_.find(parentKind); parent != registry_.end())
        if (auto found = parent->second.find(tag); found != parent->second.end())
            entry = &found->second;
    if (!entry) {
        CIPC2581ParserWarningExcpt("Skipping unknown tag " + tag).Handle(reader_->GetErrorHandler());
        spare_.reset();
        return nullptr;
    }
    if (spare_) {
        if (spare_->GetParserKind() == entry->childKind && spare_->creator == entry->creator) {
            // The parked parser can still hold the last element's result, so a Reset override must
            // clear each field its class adds; one left out would carry over into the next
            // element.
            spare_->Reset();
            return spare_.release();
        }
        spare_.reset();
    }
    return entry->creator->Create(reader_, rootFlow_);
}

void CIPC2581Parser::Push(CIPC2581ElementParser* child) {
    child->parent = top_;
    top_ = child;
}

void CIPC2581Parser::PopParser(bool skip) {
    if (top_) {
        CIPC2581ElementParser* parked = top_;
        top_ = parked->parent;
        // The parent link is cut, since a parked parser may be pushed under another parent or
        // become the bottom of a new stack.
        parked->parent = nullptr;
        spare_.reset(parked);
    }
    if (skip)
        skipCounter_ = 1;
}

// One parser at a time, from the top down: a deep stack never recurses.
void CIPC2581Parser::deleteStack() {
    while (top_) {
        CIPC2581ElementParser* parser = top_;
        top_ = parser->parent;
        delete parser;
    }
    spare_.reset();
}

void CIPC2581Parser::Reset() {
    deleteStack();
    registry_.clear();
    skipCounter_ = 0;
    depth_ = 0;
    started_ = false;
    Destroy();
}

void CIPC2581Parser::AfterCreate() {
    HookHandlers(true);
    skipCounter_ = 0;
    depth_ = 0;
    started_ = false;
}

int CheckRevision(const std::string& value, CIPC2581ElementParser*,
                  IPC2581ErrorHandling::IErrorHandler* handler) {
    if (value == "A")
        return 1;
    if (value.empty())
        return 0;
    // An unknown revision does not end the reading by itself: it gives a warning and code 3, which
    // BeginImport receives. A missing one is coded 0 without a warning.
    CIPC2581ParserWarningExcpt(
        "The revision is not supported (some data can be not imported): revision = \"" + value + "\"")
        .Handle(handler);
    return 3;
}

void CIPC2581Parser::OnElementStart(const XML_Char* name, const XML_Char** attributes) {
    // Counted ahead of the skip test, so the limit holds in skipped parts too and the decrement at
    // each end tag finds its match.
    if (++depth_ > kMaxDepth)
        throw CXMLErrorExcpt("Elements are nested more than " + std::to_string(kMaxDepth) + " levels deep");
    if (skipCounter_ > 0) {
        // Example: an unknown element with two children takes the counter through 1, 2, 1, 2, 1,
        // 0, and reading goes on behind its end tag.
        ++skipCounter_;
        return;
    }
    IPC2581ErrorHandling::IErrorHandler* handler = reader_->GetErrorHandler();
    const std::string tag(name);
    if (!started_) {
        if (tag != "IPC-2581" || depth_ != 1)
            throw CIPC2581ParserErrorExcpt("Invalid format: Missing tag IPC-2581");
        std::string revision;
        for (const XML_Char** a = attributes; a && a[0]; a += 2)
            if (std::string(a[0]) == "revision") {
                revision = a[1];
                break;
            }
        const int code = CheckRevision(revision, nullptr, handler);
        // Set only when BeginImport returns. If the guarded call ends without that, false stands
        // and the reading is interrupted just as if the client had declined.
        bool answer = false;
        RunGuarded<CIPC2581ConverterSuspectExcpt>(handler, std::string(),
                                                  [&] { answer = rootFlow_->BeginImport(reader_, code); });
        if (!answer)
            throw IPC2581ErrorHandling::CIPC2581InterruptException();
        started_ = true;
        return;
    }
    RunGuarded<CIPC2581ParserSuspectExcpt>(handler, StartParsingText(tag), [&] {
        if (!top_) {
            // No parser is open between the direct children of the root, so the first level is
            // created here with the root kind as parent.
            top_ = CreateChildParser(tag, KIND_ROOT);
            if (!top_) {
                skipCounter_ = 1;
                return;
            }
        }
        AttributeTable table;
        for (const XML_Char** a = attributes; a && a[0]; a += 2)
            table[a[0]] = a[1];
        // False means that the parser wants no more of this element: it is popped and the rest, up
        // to the end tag, is skipped.
        if (!top_->StartElement(tag, table))
            PopParser(true);
    });
}

void CIPC2581Parser::OnElementEnd(const XML_Char* name) {
    // The depth before the decrement is that of the element now ending, 1 for the root.
    const int depth = depth_--;
    if (skipCounter_ > 0) {
        --skipCounter_;
        return;
    }
    IPC2581ErrorHandling::IErrorHandler* handler = reader_->GetErrorHandler();
    const std::string tag(name);
    if (started_ && depth == 1) {
        // References still open are checked before EndImport, so that they are dealt with before
        // the client hears that the import is over.
        reader_->CheckPendingReferences();
        RunGuarded<CIPC2581ConverterSuspectExcpt>(handler, std::string(),
                                                  [&] { rootFlow_->EndImport(reader_); });
        started_ = false;
        return;
    }
    if (top_)
        RunGuarded<CIPC2581ParserSuspectExcpt>(handler, EndParsingText(tag), [&] {
            // False marks the parser as finished. Nothing is skipped, for the end tag has already
            // been seen.
            if (!top_->EndElement(tag))
                PopParser(false);
        });
}

void CIPC2581Parser::OnCharacters(const XML_Char* text, int length) {
    if (skipCounter_ > 0 || !top_)
        return;
    // expat hands over text without a terminating null, so the length decides. It may deliver one
    // text in several pieces, and each goes to Text on its own.
    const std::string piece(text, static_cast<std::size_t>(length));
    if (piece.find_first_not_of("\n\r\t ") == std::string::npos)
        return;
    RunGuarded<CIPC2581ParserSuspectExcpt>(reader_->GetErrorHandler(), std::string(), [&] {
        if (!top_->Text(piece))
            PopParser(true);
    });
}

} // namespace IPC2581ImportModule
