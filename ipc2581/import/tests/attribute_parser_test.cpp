// The typed attribute elements, read by the attribute parser for a parent that collects them.
// The parents of the file (components, stackups) are not built yet: a holder element of the
// test stands in for them.

#include "creators.h"
#include "import_run.h"

#include <gtest/gtest.h>

using namespace ipc2581_import_test;
namespace M = IPC2581ImportModule;

namespace {

// Both registrations in readAttributes use this number: the Holder tag is registered under it, and
// the attribute tags name it as their parent. Changing it in one place would cut the attributes
// off from the holder.
constexpr int kHolderKind = 99;
// Shared by the whole file, because the creator function has no parameter through which a result
// list could reach the holder. Cleared at the start of each readAttributes call.
std::vector<S::IPC2581Attribute> collectedAttributes;

class HolderParser final : public M::CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;
    int GetParserKind() const override { return kHolderKind; }
    int GetElementId(const std::string& tag) const override { return tag == "Holder" ? 1 : 0; }
    bool OnStartElement(const std::string&, const M::AttributeTable&) override { return true; }
    bool OnEndElement(const std::string&) override { return false; }
    // The attribute parsers are the sole children registered below the holder, so a finished child
    // can be read with ChildAttribute without asking for its kind.
    bool ChildFinished(M::CIPC2581ElementParser* child) override {
        collectedAttributes.push_back(M::ChildAttribute(child));
        return true;
    }
};

M::CIPC2581ElementParser* createHolder(M::CIPC2581ImportImpl* reader, IAPI::IIPC2581DataFlow*) {
    return new HolderParser(reader);
}
const M::CElementParserCreator holderCreator(&createHolder);

// Runs a complete import over a one-element document and returns what the holder collected, in
// document order. The handler belongs to the caller, who reads the reports from it afterwards.
std::vector<S::IPC2581Attribute> readAttributes(const std::string& elements, RecordingHandler& handler) {
    collectedAttributes.clear();
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "doc.xml", document("<Holder>" + elements + "</Holder>"));
    RecordingFlow flow;
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, nullptr, &handler);
    // The root parser is reached through the implementation class. Both tags must be registered
    // before StartImport, or the run would meet them as unknown.
    auto& root = static_cast<M::CIPC2581ImportImpl*>(reader)->Root();
    root.Register(kHolderKind, {"Holder"}, M::KIND_ROOT, &holderCreator);
    root.Register(M::KIND_ATTRIBUTE, M::CollectRootTags(M::AttributeTags()), kHolderKind,
                  &M::kAttributeParserCreator);
    // EXPECT rather than ASSERT: the function returns a value, which ASSERT does not allow, and
    // the reader still has to be deleted after a failure.
    EXPECT_TRUE(reader->StartImport((dir / "doc.xml").string(), IAPI::ImportMode::Import, nullptr));
    IAPI::CImportManager::DeleteInstance(reader);
    return collectedAttributes;
}

} // namespace

TEST(AttributeParserTest, EachElementGivesItsTypeAndValue) {
    RecordingHandler handler;
    const auto read = readAttributes("<BooleanAttribute name=\"b\" value=\"TRUE\"/>"
                                     "<BooleanAttribute name=\"c\" value=\"True\"/>"
                                     "<IntegerAttribute name=\"i\" value=\"12ab\"/>"
                                     "<DoubleAttribute name=\"d\" value=\"2,5\"/>"
                                     "<TextAttribute name=\"t\" value=\"x\"/>"
                                     "<OptionAttribute name=\"o\" value=\"y\"><Child/></OptionAttribute>"
                                     "<NonstandardAttribute name=\"n\" type=\"BOOLEAN\" value=\"true\"/>"
                                     "<NonstandardAttribute name=\"m\" type=\"boolean\" value=\"true\"/>"
                                     "<IntegerAttribute value=\"4\"/>",
                                     handler);
    // Nine elements stand at the top level; the Child inside the OptionAttribute is skipped and
    // adds no entry.
    ASSERT_EQ(read.size(), 9u);
    EXPECT_EQ(read[0].type, S::IPC2581Attribute::BOOLEAN_ATTRIBUTE);
    EXPECT_TRUE(read[0].boolValue);
    // "TRUE" and, further down, "true" are accepted, but the mixed spelling "True" reads as false.
    EXPECT_FALSE(read[1].boolValue);
    EXPECT_EQ(read[2].type, S::IPC2581Attribute::INTEGER_ATTRIBUTE);
    // The leading digits count and the rest is dropped: "12ab" gives 12.
    EXPECT_EQ(read[2].intValue, 12);
    // A comma is taken as the decimal point, so "2,5" gives 2.5.
    EXPECT_DOUBLE_EQ(read[3].doubleValue, 2.5);
    EXPECT_EQ(read[4].type, S::IPC2581Attribute::TEXT_ATTRIBUTE);
    EXPECT_EQ(read[5].type, S::IPC2581Attribute::OPTION_ATTRIBUTE);
    EXPECT_EQ(read[5].textValue, "y");
    EXPECT_EQ(read[6].type, S::IPC2581Attribute::BOOLEAN_ATTRIBUTE);
    EXPECT_TRUE(read[6].boolValue);
    // The type name is matched with its case: "BOOLEAN" above gave a boolean, "boolean" leaves
    // type 0 and the value is kept as text.
    EXPECT_EQ(read[7].type, 0);
    EXPECT_EQ(read[7].textValue, "true");
    EXPECT_EQ(read[8].type, 0) << "no name, no type";
    EXPECT_EQ(read[8].intValue, 4);
    EXPECT_TRUE(handler.received("Skipping unknown tag Child"));
    EXPECT_TRUE(handler.received("Missing required XML tag attribute IntegerAttribute->name"));
}
