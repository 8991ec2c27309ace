// The document sections: logistic header, history and change records, BOM, AVL, VPL.

#include "creators.h"
#include "import_run.h"

#include "ipc2581/enum_texts.h"

#include <gtest/gtest.h>

using namespace ipc2581_import_test;

TEST(LogisticHeaderTest, RolesEnterprisesAndPersonsArriveInDocumentOrder) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        document("<LogisticHeader>"
                 "<Role id=\"Buyer1\" roleFunction=\"BUYER\"/><Role name=\"BUYER\"/><Role name=\"OTHER\"/>"
                 "<Role name=\"owner\"/><Role/>"
                 "<Enterprise id=\"E1\" code=\"1\" codeType=\"CAGE\"/><Enterprise id=\"E2\" code=\"2\" "
                 "codeType=\"cage\"/>"
                 "<Person name=\"P\" enterpriseRef=\"E1\" roleNameRef=\"R1\" roleRef=\"R2\"/>"
                 "<Person name=\"Q\" enterpriseRef=\"E2\" roleRef=\"R2\"/>"
                 "</LogisticHeader><LogisticHeader/>"));
    ASSERT_EQ(flow.logistic.size(), 2u);
    const S::LogisticHeader& h = flow.logistic[0];
    ASSERT_EQ(h.roles.size(), 5u);
    EXPECT_EQ(h.roles[0].id, "Buyer1");
    EXPECT_EQ(h.roles[0].roleFunction, 6);
    EXPECT_EQ(h.roles[1].roleFunction, 6);
    EXPECT_EQ(h.roles[1].id, "");
    EXPECT_EQ(h.roles[2].roleFunction, 0);
    EXPECT_EQ(h.roles[2].id, "");
    EXPECT_EQ(h.roles[3].id, "owner");
    EXPECT_EQ(h.enterprises[0].codeType, 2);
    EXPECT_EQ(h.enterprises[1].codeType, 1);
    EXPECT_EQ(h.persons[0].roleRef, "R1");
    EXPECT_EQ(h.persons[1].roleRef, "R2");
    EXPECT_TRUE(handler.received("Missing required XML tag attribute Role->name"));
    EXPECT_TRUE(flow.logistic[1].roles.empty()) << "a second header starts empty";
}

TEST(HistoryRecordTest, RevisionsAndChangeRecordsEachCarryTheirOwnData) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        document(
            "<HistoryRecord number=\"1\" origination=\"2020-01-02T03:04:05Z\" toolRef=\"Tool\" "
            "lastChange=\"2020-01-02T03:04:05Z\">"
            "<FileRevision fileRevisionId=\"A\" comment=\"c\" label=\"L\"><SoftwarePackage name=\"S\" "
            "vendor=\"V\" revision=\"1\"><Certification certificationStatus=\"alpha\"/>"
            "<Certification certificationStatus=\"BETA\" certificationCategory=\"GLUEDOT\"/>"
            "<Certification certificationStatus=\"BETA\" certificationCategory=\"SINGLEBOARDPARTSLIST\"/>"
            "<Certification certificationStatus=\"BETA\" certificationCategory=\"MULTIBOARDPARTLIST\"/>"
            "</SoftwarePackage></FileRevision>"
            "<FileRevision fileRevisionId=\"B\" comment=\"d\"/>"
            "<ChangeRec datetime=\"2020-01-03T00:00:00Z\" personRef=\"P\" application=\"A\" change=\"x\">"
            "<Approval datetime=\"2020-01-04T00:00:00Z\" personRef=\"Q\"/><Approval "
            "datetime=\"2020-01-05T00:00:00Z\"/>"
            "</ChangeRec></HistoryRecord>"));
    ASSERT_EQ(flow.histories.size(), 1u);
    EXPECT_EQ(flow.histories[0].software, "Tool");
    EXPECT_FALSE(handler.received("Missing required XML tag attribute HistoryRecord->software"));
    ASSERT_EQ(flow.revisions.size(), 2u);
    ASSERT_EQ(flow.revisions[0].softwarePackage.certifications.size(), 4u);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[0].certificationStatus, 0);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[1].certificationCategory, 15);
    // The part-list categories in the schema's spelling and without its "S".
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[2].certificationCategory, 20);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[3].certificationCategory, 17);
    EXPECT_EQ(flow.revisions[1].label, "");
    EXPECT_TRUE(flow.revisions[1].softwarePackage.certifications.empty());
    ASSERT_EQ(flow.changeBegins.size(), 1u);
    EXPECT_TRUE(flow.changeBegins[0].approvals.empty());
    ASSERT_EQ(flow.changeEnds[0].approvals.size(), 2u);
    EXPECT_EQ(flow.changeEnds[0].approvals[1].personRef, "");
    EXPECT_TRUE(handler.received("Missing required XML tag attribute Approval->personRef"));
    EXPECT_TRUE(flow.called("EndHistoryRecord"));
}

TEST(HistoryRecordTest, ARefusedRevisionSkipsTheRestOfTheRecord) {
    RecordingFlow flow;
    flow.refuse = {"AddFileRevision"};
    RecordingHandler handler;
    importText(flow, &handler,
               document("<HistoryRecord number=\"1\"><FileRevision fileRevisionId=\"A\"/>"
                        "<FileRevision fileRevisionId=\"B\"/><ChangeRec change=\"x\"/></HistoryRecord>" +
                        std::string("<LogisticHeader/>")));
    EXPECT_EQ(flow.revisions.size(), 1u);
    EXPECT_FALSE(flow.called("BeginChangeRec"));
    EXPECT_FALSE(flow.called("EndHistoryRecord"));
    EXPECT_TRUE(flow.called("EndLogisticHeader")) << "what follows the record is read";
}

namespace {

const std::string kBom =
    "<Bom name=\"B\"><BomHeader assembly=\"A\" revision=\"1\" affecting=\"True\"><StepRef "
    "name=\"s\"/></BomHeader>"
    "<BomItem OEMDesignNumberRef=\"X\" quantity=\"2,5\" numberIO=\"3\" category=\"electrical\" "
    "packageRef=\"P\">"
    "<RefDes name=\"R1\" populate=\"TRUE\"><Tuning value=\"t\"/><Firmware progName=\"p\" progVersion=\"v\">"
    "<File name=\"f\" crc=\"c\"/><CachedFirmware hexEncodedBinary=\"00FF\"/></Firmware></RefDes>"
    "<Characteristics category=\"MATERIAL\"><Measured/><Measured measuredCharacteristicName=\"m\"/>"
    "<Ranged rangedCharacteristicLowerValue=\"1\"/><Enumerated "
    "enumeratedCharacteristicValue=\"2\"/></Characteristics>"
    "</BomItem>"
    "<BomItem OEMDesignNumberRef=\"Y\" quantity=\"x\" numberIO=\"0\" category=\"MECHANICAL\">"
    "<RefDes name=\"R2\"><Firmware progName=\"p\" progVersion=\"v\"><FirmwareRef "
    "id=\"NONE\"/></Firmware></RefDes>"
    "</BomItem></Bom>";

} // namespace

TEST(BomTest, HeaderItemsReferencesAndCharacteristicsArrive) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(flow, &handler, document(kBom));
    ASSERT_EQ(flow.boms.size(), 1u);
    EXPECT_EQ(flow.boms[0].name, "B");
    EXPECT_EQ(flow.boms[0].stepRef, "s");
    EXPECT_FALSE(flow.boms[0].affecting);
    ASSERT_EQ(flow.bomItems.size(), 2u);
    EXPECT_DOUBLE_EQ(flow.bomItems[0].quantity, 2.5);
    EXPECT_EQ(flow.bomItems[0].category, 0);
    EXPECT_DOUBLE_EQ(flow.bomItems[1].quantity, 0);
    EXPECT_EQ(flow.bomItems[1].packageRef, "") << "nothing carries over from the previous item";
    ASSERT_EQ(flow.refDes.size(), 2u);
    EXPECT_TRUE(flow.refDes[0].populate);
    ASSERT_EQ(flow.refDes[0].firmware.size(), 1u);
    EXPECT_EQ(flow.refDes[0].firmware[0].crc, "c");
    EXPECT_EQ(flow.refDes[0].firmware[0].firmwareGroup.hexEncodedBinary, "00FF");
    ASSERT_EQ(flow.refDes[1].firmware.size(), 1u);
    EXPECT_EQ(flow.refDes[1].firmware[0].firmwareGroup.hexEncodedBinary, "");
    EXPECT_TRUE(handler.received("Unresolved FirmwareRef NONE"));
    ASSERT_EQ(flow.characteristics.size(), 1u);
    EXPECT_EQ(flow.characteristics[0].category, 4);
    EXPECT_EQ(flow.characteristics[0].measured.size(), 1u) << "an empty Measured adds nothing";
    EXPECT_EQ(flow.characteristics[0].ranged.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.characteristics[0].enumerated[0].value, 2);
    EXPECT_TRUE(flow.called("EndBOM"));
}

TEST(BomTest, RefusalsSkipWhatTheyCover) {
    {
        RecordingFlow flow;
        flow.refuse = {"AddRefDes"};
        RecordingHandler handler;
        importText(flow, &handler, document(kBom));
        EXPECT_EQ(flow.refDes.size(), 2u);
        EXPECT_TRUE(flow.characteristics.empty()) << "the rest of the refused item is skipped";
        EXPECT_EQ(flow.bomItems.size(), 0u);
        EXPECT_TRUE(flow.called("EndBOM"));
    }
    {
        RecordingFlow flow;
        flow.refuse = {"BeginBOM"};
        RecordingHandler handler;
        importText(flow, &handler, document(kBom));
        EXPECT_TRUE(flow.called("BeginBOM"));
        EXPECT_FALSE(flow.called("BeginBomItem"));
        EXPECT_FALSE(flow.called("AddRefDes"));
        EXPECT_FALSE(flow.called("EndBOM"));
    }
}

TEST(AvlTest, ItemsCarryTheirVendorPartsAndTheHeader) {
    const std::string avl =
        "<Avl name=\"L\"><AvlHeader title=\"t\" source=\"s\" author=\"a\" datetime=\"2020-01-01T00:00:00Z\" "
        "version=\"2\" modRef=\"FABRICATION\"/>"
        "<AvlItem OEMDesignNumber=\"X\"><AvlVmpn qualified=\"true\" chosen=\"false\"><AvlMpn name=\"m1\" "
        "moistureSensitivity=\"BAKE\" cost=\"1,5\"/><AvlVendor enterpriseRef=\"E\"/></AvlVmpn>"
        "<AvlVmpn chosen=\"true\"><AvlMpn name=\"m2\" moistureSensitivity=\"bake\"/></AvlVmpn></AvlItem>"
        "<AvlItem OEMDesignNumber=\"Y\"/></Avl>";
    RecordingFlow flow;
    RecordingHandler handler;
    importText(flow, &handler, document(avl));
    ASSERT_EQ(flow.avlBegins.size(), 1u);
    EXPECT_EQ(flow.avlBegins[0].header.modeRef, 3);
    ASSERT_EQ(flow.avlItems.size(), 2u);
    ASSERT_EQ(flow.avlItems[0].vmpns.size(), 2u);
    EXPECT_EQ(flow.avlItems[0].vmpns[0].moistureSensitivity, 8);
    EXPECT_DOUBLE_EQ(flow.avlItems[0].vmpns[0].cost, 1.5);
    EXPECT_EQ(flow.avlItems[0].vmpns[1].qualified, 0);
    EXPECT_EQ(flow.avlItems[0].vmpns[1].moistureSensitivity, 0);
    EXPECT_TRUE(handler.received("Missing required XML tag attribute AvlVmpn->qualified"));
    EXPECT_TRUE(flow.avlItems[1].vmpns.empty());
    EXPECT_EQ(flow.avlItems[1].header.title, "t");

    RecordingFlow refusing;
    refusing.refuse = {"BeginAvl"};
    importText(refusing, &handler, document(avl));
    EXPECT_FALSE(refusing.called("AddAvlItem"));
    EXPECT_FALSE(refusing.called("EndAvl"));
}

TEST(VplTest, PackagesAndComponentsArriveOncePerElement) {
    // The step parser that leads to the vendor part lists is not built yet: the test files them
    // under the document element.
    tsn::test::TempDir dir;
    tsn::test::writeFile(
        dir / "doc.xml",
        document("<VplPackage name=\"P\" type=\"SOIC\" height=\"1,5\"><Circle diameter=\"1\"/></VplPackage>"
                 "<VplComponent componentRef=\"U1\" bomItemRef=\"B\"><CadVmpn cadMpn=\"m\" "
                 "cadAvlVendor=\"v\" qualify=\"true\" chosen=\"no\"/><CadVmpn cadMpn=\"n\" "
                 "cadAvlVendor=\"w\"/></VplComponent>"));
    RecordingFlow flow;
    RecordingHandler handler;
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, nullptr, &handler);
    auto* impl = static_cast<IPC2581ImportModule::CIPC2581ImportImpl*>(reader);
    impl->Root().Register(IPC2581ImportModule::KIND_VPL, {"VplPackage", "VplComponent"},
                          IPC2581ImportModule::KIND_ROOT, &IPC2581ImportModule::kVplParserCreator);
    EXPECT_TRUE(reader->StartImport((dir / "doc.xml").string(), IAPI::ImportMode::Import, nullptr));
    IAPI::CImportManager::DeleteInstance(reader);
    ASSERT_EQ(flow.vplPackages.size(), 1u);
    EXPECT_EQ(S::PackageTypeText(flow.vplPackages[0].type), "SOIC");
    EXPECT_DOUBLE_EQ(flow.vplPackages[0].height, 1.5);
    ASSERT_NE(flow.vplPackages[0].outline.get(), nullptr);
    EXPECT_TRUE(handler.received("Incorrect VplPackage Outline geometry type"));
    ASSERT_EQ(flow.vplComponents.size(), 1u);
    ASSERT_EQ(flow.vplComponents[0].cadVmpns.size(), 2u);
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[0].qualify, 1);
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[0].chosen, 2);
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[1].qualify, 0);
}
