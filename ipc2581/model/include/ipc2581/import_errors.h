#pragma once
// The reader's error categories and exception classes.
//
// The class tree follows the kind of the raising code (parser or converter) and the severity:
// every leaf derives from one of four family classes. The category tree follows the part of the
// file. Names are kept exactly as clients see them, misspellings included.

#include "ipc2581/error_handling.h"

#include <string>

namespace IPC2581ImportModule {

using IPC2581ErrorHandling::IErrorHandler;

// X(identifier, name, parent identifier), in the order of announcement.
#define IPC2581_IMPORT_CATEGORIES(X)                                                             \
    X(Memory, "Memory errors", None)                                                             \
    X(XmlCritical, "XML parser critical errors", None)                                           \
    X(Xml, "XML parser errors", None)                                                            \
    X(Parser, "IPC2581 data parser errors", None)                                                \
    X(Converter, "IPC2581 data converter errors", None)                                          \
    X(AvlConverter, "Avl data converter errors", Converter)                                      \
    X(BomConverter, "Bom data converter errors", Converter)                                      \
    X(CadDataConverter, "Ecad data converter errors", Converter)                                 \
    X(CadSpecConverter, "CadData Header Spec data converter errors", Converter)                  \
    X(CadSurfaceFinishConverter, "CadData Header SurfaceFinish data converter errors", Converter) \
    X(ComponentConverter, "Component data converter errors", Converter)                          \
    X(ContentConverter, "Content data converter errors", Converter)                              \
    X(ColorDictConverter, "DictionaryColor data converter errors", Converter)                    \
    X(FontDictConverter, "DictionaryFont data converter errors", Converter)                      \
    X(LineDictConverter, "DictionaryLineDescr data converter errors", Converter)                 \
    X(StandardDictConverter, "DictionaryStandard data converter errors", Converter)              \
    X(UserDictConverter, "DictionaryUser data converter errors", Converter)                      \
    X(DfxConverter, "DfxMeasurement data converter errors", Converter)                           \
    X(HistoryConverter, "HistoryRecord data converter errors", Converter)                        \
    X(LayerFeatureConverter, "LayerFeature data converter errors", Converter)                    \
    X(LayerConverter, "Layer data converter errors", Converter)                                  \
    X(StackupConverter, "LayerStackup data converter errors", Converter)                         \
    X(LogisticConverter, "LogisticHeader data converter errors", Converter)                      \
    X(NetConverter, "Net data converter errors", Converter)                                      \
    X(PackageConverter, "Package data converter errors", Converter)                              \
    X(PadStackConverter, "PadStack data converter errors", Converter)                            \
    X(StepConverter, "Step data converter errors", Converter)                                    \
    X(VplConverter, "Vpl data converter errors", Converter)                                      \
    X(ChangeRecConverter, "ChangeRecord data converter errors", Converter)                       \
    X(RouteConverter, "Route data converter errors", Converter)                                  \
    X(FirmwareDictParser, "IPC2581 Firmware Dictionary data parser errors", Parser)              \
    X(ColorDictParser, "IPC2581 Color Dictionary data parser errors", Parser)                    \
    X(FontDictParser, "IPC2581 Font Dictionary data parser errors", Parser)                      \
    X(LineDictParser, "IPC2581 LineDescr Dictionary data parser errors", Parser)                 \
    X(StandardDictParser, "IPC2581 Standard Dictionary data parser errors", Parser)              \
    X(UserDictParser, "IPC2581 User Dictionary data parser errors", Parser)                      \
    X(CadDataParser, "Ecad data parser errors", Parser)                                          \
    X(LayerParser, "Layer data parser errors", Parser)                                           \
    X(PackageParser, "Package data parser errors", Parser)                                       \
    X(LayerFeatureParser, "LayerFeature data parser errors", Parser)                             \
    X(StepParser, "Step data parser errors", Parser)                                             \
    X(ParserWarnings, "IPC2581 data parser warnings", None)                                      \
    X(FirmwareDictWarnings, "IPC2581 Firmware Dictionary data parser warnings", ParserWarnings)  \
    X(ColorDictWarnings, "IPC2581 Color Dictionary data parser warnings", ParserWarnings)        \
    X(FontDictWarnings, "IPC2581 Font Dictionary data parser warnings", ParserWarnings)          \
    X(LineDictWarnings, "IPC2581 LineDescr Dictionary data parser warnings", ParserWarnings)     \
    X(StandardDictWarnings, "IPC2581 Standard Dictionary data parser warnings", ParserWarnings)  \
    X(UserDictWarnings, "IPC2581 User Dictionary data parser warnings", ParserWarnings)          \
    X(LayerWarnings, "Layer data parser warnins", ParserWarnings)                                \
    X(PackageWarnings, "Package data parser warnins", ParserWarnings)                            \
    X(LayerFeatureWarnings, "LayerFeature data parser warnins", ParserWarnings)                  \
    X(GeomParser, "Geometry parser errors", Parser)                                              \
    X(CadDataParserSuspects, "Ecad parser errors", Parser)                                       \
    X(ColorDictParserSuspects, "DictionaryColor parser errors", Parser)                          \
    X(FontDictParserSuspects, "DictionaryFont parser errors", Parser)                            \
    X(LineDictParserSuspects, "DictionaryLineDesc parser errors", Parser)                        \
    X(DfxParser, "DfxMeasurement parser errors", Parser)                                         \
    X(GeomWarnings, "Geometry parser warnings", ParserWarnings)                                  \
    X(LayerParserSuspects, "Layer parser errors", Parser)                                        \
    X(NetParser, "Net parser errors", Parser)                                                    \
    X(StepParserSuspects, "Step parser errors", Parser)                                          \
    X(VplParser, "Vpl parser errors", Parser)                                                    \
    X(VplWarnings, "Vpl parser warnings", ParserWarnings)

enum class ImportCategory {
    None = -1,
#define IPC2581_CATEGORY_ENUMERATOR(id, name, parent) id,
    IPC2581_IMPORT_CATEGORIES(IPC2581_CATEGORY_ENUMERATOR)
#undef IPC2581_CATEGORY_ENUMERATOR
        Count
};

IPCEXCHANGE_API std::string CategoryName(ImportCategory category);
IPCEXCHANGE_API std::string CategoryParentName(ImportCategory category);
IPCEXCHANGE_API bool RegisterCategory(IErrorHandler* handler, ImportCategory category);
// "Runtime errors" and then every category of the table, each once. Nothing for a null handler.
IPCEXCHANGE_API void RegisterImportCategories(IErrorHandler* handler);

#define IPC2581_IMPORT_EXCEPTION(ClassName, BaseName, categoryId)                                \
    class IPCEXCHANGE_API ClassName : public BaseName {                                          \
    public:                                                                                      \
        explicit ClassName(const std::string& description) : BaseName(description) {}           \
        std::string GetErrorName() const override { return CategoryName(ImportCategory::categoryId); } \
    };

using IpcExchangeErrorHandling::CIPC2581ErrorExcpt;
using IpcExchangeErrorHandling::CIPC2581SuspectExcpt;
using IpcExchangeErrorHandling::CIPC2581WarningExcpt;

IPC2581_IMPORT_EXCEPTION(CXMLErrorExcpt, CIPC2581ErrorExcpt, Xml)
IPC2581_IMPORT_EXCEPTION(CIPC2581ParserErrorExcpt, CIPC2581ErrorExcpt, Parser)
IPC2581_IMPORT_EXCEPTION(CIPC2581ParserSuspectExcpt, CIPC2581SuspectExcpt, Parser)
IPC2581_IMPORT_EXCEPTION(CIPC2581ParserWarningExcpt, CIPC2581WarningExcpt, ParserWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581ConverterSuspectExcpt, CIPC2581SuspectExcpt, Converter)

IPC2581_IMPORT_EXCEPTION(CIPC2581AvlConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, AvlConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581BomConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, BomConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581CADDataConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, CadDataConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581CADHeaderSpecConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, CadSpecConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581CADHeaderSurfaceFinishConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt,
                         CadSurfaceFinishConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581ComponentConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, ComponentConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581ContentConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, ContentConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581ColorDictConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, ColorDictConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581FontDictConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, FontDictConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581LineDictConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, LineDictConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581DictStandardConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt,
                         StandardDictConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581UserDictConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, UserDictConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581DfxConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, DfxConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581HistoryRecordConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, HistoryConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerFeatureConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt,
                         LayerFeatureConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, LayerConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerStackupConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, StackupConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581LogisticHeaderConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt,
                         LogisticConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581NetConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, NetConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581PackageConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, PackageConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581PadStackConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, PadStackConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581StepConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, StepConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581VplConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, VplConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581ChangeRecFinishConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt,
                         ChangeRecConverter)
IPC2581_IMPORT_EXCEPTION(CIPC2581RouteConverterSuspectExcpt, CIPC2581ConverterSuspectExcpt, RouteConverter)

IPC2581_IMPORT_EXCEPTION(CIPC2581FirmDictParserErrorExcpt, CIPC2581ParserErrorExcpt, FirmwareDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581ColorDictParserErrorExcpt, CIPC2581ParserErrorExcpt, ColorDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581FontDictParserErrorExcpt, CIPC2581ParserErrorExcpt, FontDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581LineDictParserErrorExcpt, CIPC2581ParserErrorExcpt, LineDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581StandardDictParserErrorExcpt, CIPC2581ParserErrorExcpt, StandardDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581UserDictParserErrorExcpt, CIPC2581ParserErrorExcpt, UserDictParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581CADDataParserErrorExcpt, CIPC2581ParserErrorExcpt, CadDataParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerParserErrorExcpt, CIPC2581ParserErrorExcpt, LayerParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581PackageParserErrorExcpt, CIPC2581ParserErrorExcpt, PackageParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581StepParserErrorExcpt, CIPC2581ParserErrorExcpt, StepParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581GeomParserErrorExcpt, CIPC2581ParserErrorExcpt, GeomParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581DfxParserErrorExcpt, CIPC2581ParserErrorExcpt, DfxParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581NetParserErrorExcpt, CIPC2581ParserErrorExcpt, NetParser)
IPC2581_IMPORT_EXCEPTION(CIPC2581VplParserErrorExcpt, CIPC2581ParserErrorExcpt, VplParser)

IPC2581_IMPORT_EXCEPTION(CIPC2581CADDataParserSuspectExcpt, CIPC2581ParserSuspectExcpt, CadDataParserSuspects)
IPC2581_IMPORT_EXCEPTION(CIPC2581ColorDictParserSuspectExcpt, CIPC2581ParserSuspectExcpt, ColorDictParserSuspects)
IPC2581_IMPORT_EXCEPTION(CIPC2581FontDictParserSuspectExcpt, CIPC2581ParserSuspectExcpt, FontDictParserSuspects)
IPC2581_IMPORT_EXCEPTION(CIPC2581LineDictParserSuspectExcpt, CIPC2581ParserSuspectExcpt, LineDictParserSuspects)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerParserSuspectExcpt, CIPC2581ParserSuspectExcpt, LayerParserSuspects)
IPC2581_IMPORT_EXCEPTION(CIPC2581StepParserSuspectExcpt, CIPC2581ParserSuspectExcpt, StepParserSuspects)

IPC2581_IMPORT_EXCEPTION(CIPC2581FirmwDictParserWarningExcpt, CIPC2581ParserWarningExcpt, FirmwareDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581ColorDictParserWarningExcpt, CIPC2581ParserWarningExcpt, ColorDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581FontDictParserWarningExcpt, CIPC2581ParserWarningExcpt, FontDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581LineDictParserWarningExcpt, CIPC2581ParserWarningExcpt, LineDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581StandardDictParserWarningExcpt, CIPC2581ParserWarningExcpt, StandardDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581UserDictParserWarningExcpt, CIPC2581ParserWarningExcpt, UserDictWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerParserWarningExcpt, CIPC2581ParserWarningExcpt, LayerWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581PackageParserWarningExcpt, CIPC2581ParserWarningExcpt, PackageWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581LayerFeatureParserWarningExcpt, CIPC2581ParserWarningExcpt, LayerFeatureWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581GeomParserWarningExcpt, CIPC2581ParserWarningExcpt, GeomWarnings)
IPC2581_IMPORT_EXCEPTION(CIPC2581VplParserWarningExcpt, CIPC2581ParserWarningExcpt, VplWarnings)

#undef IPC2581_IMPORT_EXCEPTION

} // namespace IPC2581ImportModule
