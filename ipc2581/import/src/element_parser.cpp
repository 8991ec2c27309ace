/*
 * Routes the start, end and text of XML elements for the parsers built on this base class. A start
 * tag goes to the parser's own handler if its table knows the tag, otherwise to a child parser
 * obtained from the root, and is skipped with its content when there is none or it is refused.
 * openTags_ and skipDepth_ record where the parser stands, so starts and ends must come in
 * matching pairs. A finished parser is shown to its parent before it goes, which is when the
 * parent collects the result.
 */
#include "reader.h"

#include <set>

namespace IPC2581ImportModule {

namespace {

// The attribute names a start handler looked up, so that the others can be reported.
thread_local std::set<std::string>* consultedAttributes = nullptr;

// Attributes of later revisions are reported and passed over; namespace declarations and
// qualified names (schema locations) belong to no element.
void reportUnreadAttributes(const CIPC2581ElementParser& parser, const std::string& tag,
                            const AttributeTable& attributes, const std::set<std::string>& consulted) {
    for (const auto& [name, value] : attributes)
        if (!consulted.count(name) && name.find(':') == std::string::npos && name != "xmlns")
            CIPC2581ParserWarningExcpt("Skipping unknown attribute " + tag + "->" + name)
                .Handle(parser.Handler());
}

} // namespace

// Zero means the tag is not in the table, so tables must not use it as a number. Entries of -1 and
// 1 both give 1.
int GetTagId(const TagTable& table, const std::string& tag) {
    auto it = table.find(tag);
    if (it == table.end())
        return 0;
    return it->second < 0 ? -it->second : it->second;
}

std::vector<std::string> CollectRootTags(const TagTable& table) {
    std::vector<std::string> tags;
    for (const auto& [tag, id] : table)
        if (id < 0)
            tags.push_back(tag);
    return tags;
}

std::string StartParsingText(const std::string& tag) {
    return "Error on start of parsing tag " + tag;
}
std::string EndParsingText(const std::string& tag) {
    return "Error on end of parsing tag " + tag;
}

void ReportMissingAttribute(const std::string& attribute, const CIPC2581ElementParser* parser,
                            const std::string& element) {
    CIPC2581ParserWarningExcpt("Missing required XML tag attribute " + element + "->" + attribute)
        .Handle(parser->Handler());
}

void ReportMissingElement(const std::string& element, const CIPC2581ElementParser* parser,
                          const std::string& parent, const std::string& consequence) {
    CIPC2581ParserWarningExcpt("Missing required XML element " + parent + "->" + element + " - " +
                               consequence)
        .Handle(parser->Handler());
}

CIPC2581ElementParser* CElementParserCreator::Create(CIPC2581ImportImpl* reader,
                                                     API::IIPC2581DataFlow* rootFlow) const {
    // A factory may return null to decline the element, and that null is passed on to the caller.
    CIPC2581ElementParser* parser = factory_(reader, rootFlow);
    if (parser)
        parser->creator = this;
    return parser;
}

CIPC2581ElementParser::~CIPC2581ElementParser() = default;

IPC2581ErrorHandling::IErrorHandler* CIPC2581ElementParser::Handler() const {
    return reader_->GetErrorHandler();
}
API::CDataFlowManager* CIPC2581ElementParser::Manager() const {
    return reader_;
}
bool CIPC2581ElementParser::IsImportMode() const {
    return reader_->IsImportMode();
}

void CIPC2581ElementParser::Reset() {
    openTags_.clear();
    skipDepth_ = 0;
    currentElementId_ = 0;
    familyState_ = 0;
}

// The name is noted even when the attribute is absent, since what counts is that the handler knows
// it. The returned pointer leads into the table and lasts no longer than the table does.
const std::string* CIPC2581ElementParser::Find(const AttributeTable& attributes, const char* name) {
    if (consultedAttributes)
        consultedAttributes->insert(name);
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

// On a missing attribute the target keeps its old value, so callers that reuse a variable must
// clear it first.
bool CIPC2581ElementParser::Required(const AttributeTable& attributes, const std::string& element,
                                     const char* name, std::string& target) const {
    if (const std::string* value = Find(attributes, name)) {
        target = *value;
        return true;
    }
    ReportMissingAttribute(name, this, element);
    return false;
}

bool CIPC2581ElementParser::Optional(const AttributeTable& attributes, const char* name,
                                     std::string& target) {
    if (const std::string* value = Find(attributes, name)) {
        target = *value;
        return true;
    }
    return false;
}

bool CIPC2581ElementParser::StartElement(const std::string& tag, const AttributeTable& attributes) {
    // While skipping, depth and open tags grow together, so that EndElement can undo both.
    if (skipDepth_ > 0) {
        ++skipDepth_;
        openTags_.push_back(tag);
        return true;
    }
    if (int id = GetElementId(tag)) {
        currentElementId_ = id;
        openTags_.push_back(tag);
        bool result = true;
        std::set<std::string> consulted;
        // Points at a local set, so it must be cleared before this method returns; the callback
        // and the line after the call both do so.
        consultedAttributes = &consulted;
        RunGuarded<CIPC2581ParserSuspectExcpt>(
            Handler(), StartParsingText(tag), [&] { result = OnStartElement(tag, attributes); },
            [&] { consultedAttributes = nullptr; });
        consultedAttributes = nullptr;
        currentElementId_ = 0;
        // No report when the handler refused the element or began to skip, since it may not have
        // looked at its attributes.
        if (result && skipDepth_ == 0)
            reportUnreadAttributes(*this, tag, attributes, consulted);
        return result;
    }
    CIPC2581ElementParser* child = reader_->Root().CreateChildParser(tag, GetParserKind());
    if (!child) {
        ++skipDepth_;
        openTags_.push_back(tag);
        return true;
    }
    // Owns the child until Push takes it over, so a refused child is deleted on return.
    std::unique_ptr<CIPC2581ElementParser> owned(child);
    bool accepted = true;
    RunGuarded<CIPC2581ParserSuspectExcpt>(Handler(), StartParsingText(tag),
                                           [&] { accepted = AcceptChild(child); });
    if (!accepted) {
        ++skipDepth_;
        openTags_.push_back(tag);
        return true;
    }
    reader_->Root().Push(owned.release());
    // The child receives the same start tag again, this time as one of its own.
    if (!child->StartElement(tag, attributes))
        reader_->Root().PopParser(true);
    return true;
}

bool CIPC2581ElementParser::EndElement(const std::string& tag) {
    if (skipDepth_ > 0) {
        --skipDepth_;
        if (!openTags_.empty())
            openTags_.pop_back();
        // False means the skipped part included this parser's outermost element. With A open and B
        // skipped, the end of B leaves A and gives true.
        return !openTags_.empty();
    }
    bool result = true;
    RunGuarded<CIPC2581ParserSuspectExcpt>(Handler(), EndParsingText(tag),
                                           [&] { result = OnEndElement(tag); });
    if (!result && parent) {
        bool taken = true;
        RunGuarded<CIPC2581ParserSuspectExcpt>(Handler(), EndParsingText(tag),
                                               [&] { taken = parent->ChildFinished(this); });
        // A parent that refuses the result skips the rest of its current element.
        if (!taken)
            ++parent->skipDepth_;
    }
    if (!openTags_.empty())
        openTags_.pop_back();
    return result;
}

bool CIPC2581ElementParser::Text(const std::string& text) {
    // Text inside a skipped element is dropped, and the parser carries on.
    if (skipDepth_ > 0)
        return true;
    bool result = true;
    RunGuarded<CIPC2581ParserSuspectExcpt>(Handler(), std::string(), [&] { result = OnText(text); });
    return result;
}

} // namespace IPC2581ImportModule
