#pragma once
// The records that describe a document rather than the board: the content description, the
// logistic header, the history record, the bill of materials, the approved vendor list, the DFX
// measurements, user attributes and the firmware and font dictionaries. Each has its defaults
// from a default constructor, and Clear brings it back to them.

#include "ipc2581/shapes.h"

#include <string>
#include <vector>

namespace IPC2581Structures {

struct IPCEXCHANGE_API FunctionMode {
    void Clear() { *this = FunctionMode(); }
    int mode = 0; // 2 DESIGN, 3 FABRICATION, 4 ASSEMBLY, 5 TEST, any other FULL
    int level = 0;
    std::string comment; // written only when not empty
};

// What the file holds; handed to the writer when an export starts.
struct IPCEXCHANGE_API ContentInfo {
    void Clear() { *this = ContentInfo(); }
    std::string roleRef;
    FunctionMode functionMode;
    std::vector<std::string> stepRefs;  // must not be empty
    std::vector<std::string> layerRefs; // must not be empty
    std::vector<std::string> bomRefs;   // one Bom is written per name
    std::string avlRef;
};

struct IPCEXCHANGE_API Role {
    void Clear() { *this = Role(); }
    int roleFunction = 0; // 1 SENDER ... 9 BILLTO, any other OTHER
    std::string id;
    std::string description;
    std::string publicKey;
    std::string authority;
};

struct IPCEXCHANGE_API Enterprise {
    void Clear() { *this = Enterprise(); }
    std::string id;
    std::string name;
    int codeType = 1; // 0 none, 2 CAGE, any other DUNS
    std::string code;
    std::string address1;
    std::string address2;
    std::string city;
    std::string stateProvince;
    std::string country;
    std::string postalCode;
    std::string phone;
    std::string fax;
    std::string email;
    std::string url;
};

struct IPCEXCHANGE_API Person {
    void Clear() { *this = Person(); }
    std::string name;
    std::string enterpriseRef;
    std::string roleRef;
    std::string title;
    std::string email;
    std::string phone;
    std::string fax;
    std::string mailstop;
    std::string publicKey;
};

struct IPCEXCHANGE_API LogisticHeader {
    void Clear() { *this = LogisticHeader(); }
    std::vector<Role> roles;
    std::vector<Enterprise> enterprises;
    std::vector<Person> persons;
};

struct IPCEXCHANGE_API HistoryRecordHeader {
    void Clear() { *this = HistoryRecordHeader(); }
    std::string number;   // "1.0" is written when empty
    std::string software; // the writer's own name is written when empty
    DateTime origination; // the current time is written when not valid
    DateTime lastChange;
    std::string externalConfigurationEntryPoint;
};

struct IPCEXCHANGE_API Certification {
    void Clear() { *this = Certification(); }
    int certificationStatus = 0;
    int certificationCategory = 0;
};

struct IPCEXCHANGE_API SoftwarePackage {
    void Clear() { *this = SoftwarePackage(); }
    std::string name;
    std::string vendor;
    std::string revision;
    std::string model;
    std::vector<Certification> certifications;
};

struct IPCEXCHANGE_API FileRevision {
    void Clear() { *this = FileRevision(); }
    std::string fileRevisionId; // "1.0" is written when empty
    std::string comment;
    std::string label;
    SoftwarePackage softwarePackage;
};

struct IPCEXCHANGE_API BOMHeader {
    void Clear() { *this = BOMHeader(); }
    std::string name;
    std::string assembly;
    std::string revision;
    bool affecting = false;
    std::string stepRef;
};

struct IPCEXCHANGE_API BOMItemHeader {
    void Clear() { *this = BOMItemHeader(); }
    std::string OEMDesignNumberRef;
    double quantity = 0;
    int numberIO = 0;
    int category = 0; // 1 ELECTRICAL, 2 PROGRAMMABLE, 3 MECHANICAL, 4 MATERIAL, any other UNDEFINED
    std::string internalPartNumber;
    std::string description;
    std::string packageRef;
};

struct IPCEXCHANGE_API Tuning {
    void Clear() { *this = Tuning(); }
    std::string value;
    std::string comments;
};

struct IPCEXCHANGE_API FirmwareGroup {
    void Clear() { *this = FirmwareGroup(); }
    std::string firmwareRef;      // id of a firmware dictionary entry
    std::string hexEncodedBinary; // cached firmware, written when there is no reference
};

struct IPCEXCHANGE_API RefDesFirmware {
    void Clear() { *this = RefDesFirmware(); }
    std::string progName;
    std::string progVersion;
    std::string fileName;
    std::string crc;
    FirmwareGroup firmwareGroup;
};

struct IPCEXCHANGE_API RefDes {
    void Clear() { *this = RefDes(); }
    std::string name;
    bool populate = false;
    std::vector<Tuning> tunings;
    std::vector<RefDesFirmware> firmware;
};

struct IPCEXCHANGE_API Measured {
    void Clear() { *this = Measured(); }
    std::string definitionSource;
    std::string measuredCharacteristicName;
    double measuredCharacteristicValue = 0;
    std::string engineeringUnitOfMeasure;
    double engineeringNegativeTolerance = 0;
    double engineeringPositiveTolerance = 0;
};

struct IPCEXCHANGE_API Ranged {
    void Clear() { *this = Ranged(); }
    std::string definitionSource;
    std::string rangedCharacteristicName;
    double rangedCharacteristicLowerValue = 0;
    double rangedCharacteristicUpperValue = 0;
    std::string engineeringUnitOfMeasure;
    double engineeringNegativeTolerance = 0;
    double engineeringPositiveTolerance = 0;
};

struct IPCEXCHANGE_API Enumerated {
    void Clear() { *this = Enumerated(); }
    std::string definitionSource;
    std::string name;
    double value = 0; // written only when not 0
};

struct IPCEXCHANGE_API Textual {
    void Clear() { *this = Textual(); }
    std::string definitionSource;
    std::string name;
    double value = 0;
};

struct IPCEXCHANGE_API Characteristics {
    void Clear() { *this = Characteristics(); }
    int category = 0;
    std::vector<Measured> measured;
    std::vector<Ranged> ranged;
    std::vector<Enumerated> enumerated;
    std::vector<Textual> textual;
};

struct IPCEXCHANGE_API AvlHeader {
    void Clear() { *this = AvlHeader(); }
    std::string name;
    std::string title;
    std::string source;
    std::string author;
    DateTime datetime;
    int version = 0; // 1 is written when 0
    std::string comment;
    int modeRef = 0; // a FunctionMode mode, written when not 0
};

struct IPCEXCHANGE_API AvlVmpn {
    void Clear() { *this = AvlVmpn(); }
    std::string evplVendor;
    std::string evplMpn;
    int qualified = 0; // written as a boolean, true when 1
    int chosen = 0;
    std::string mpnName;
    int rank = 0;
    double cost = 0;
    int moistureSensitivity = 0;
    bool availability = false;
    std::string other;
    std::string enterpriseRef;
};

struct IPCEXCHANGE_API AvlItem {
    // Clears the header only when asked.
    void Clear(bool withHeader) {
        if (withHeader)
            header.Clear();
        OEMDesignNumber.clear();
        vmpns.clear();
    }
    AvlHeader header;
    std::string OEMDesignNumber;
    std::vector<AvlVmpn> vmpns;
};

struct IPCEXCHANGE_API DfxMeasurementListHeader {
    void Clear() { *this = DfxMeasurementListHeader(); }
    std::string name;
    int category = 0; // 1 COMPONENT ... 5 DATAQUALITY, any other UNDEFINED
    double criteria = 0;
};

struct IPCEXCHANGE_API FeatureDescription {
    std::string featureRef;
    std::string layerRef;
};

struct IPCEXCHANGE_API DfxMeasurement {
    void Clear() {
        value = 0;
        unitMode = 0;
        shapes.DeleteAll();
        featureDescriptions.clear();
        locations.clear();
    }
    double value = 0;
    int unitMode = 0;
    VectorShapes shapes;
    std::vector<FeatureDescription> featureDescriptions;
    std::vector<Point> locations;
};

struct IPCEXCHANGE_API IPC2581Attribute {
    enum AttributeType : int {
        BOOLEAN_ATTRIBUTE = 1,
        DOUBLE_ATTRIBUTE = 2,
        INTEGER_ATTRIBUTE = 3,
        OPTION_ATTRIBUTE = 4,
        TEXT_ATTRIBUTE = 5,
    }; // any other value: a non-standard attribute

    void Clear() { *this = IPC2581Attribute(); }
    std::string name;
    int type = 0;
    std::string textValue;
    int intValue = 0;
    double doubleValue = 0;
    bool boolValue = false;
};

struct IPCEXCHANGE_API DictFirmware {
    void Clear() { entries.clear(); }
    std::vector<FirmwareGroup> entries; // id in firmwareRef
};

struct IPCEXCHANGE_API FontGlyph {
    int charCode = 0;
    double lowerLeftX = 0;
    double lowerLeftY = 0;
    double upperRightX = 0;
    double upperRightY = 0;
    VectorShapes shapes; // the glyph's strokes
};

struct IPCEXCHANGE_API Font {
    enum FontKind : int {
        FONT_EMBEDDED = 1,
        FONT_EXTERNAL = 2,
    };

    int kind = 0;
    int units = UNITS_NONE; // of the glyph geometry; 0 takes the dictionary's
    std::string id;
    std::string name;
    std::string urn;
    LineDescGroup lineDesc;
    VectorPointers<FontGlyph> glyphs;
};

} // namespace IPC2581Structures
