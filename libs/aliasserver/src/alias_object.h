#pragma once
// The alias object behind IAlias: writes alias files line by line, or reads a whole file into
// its tables and answers lookups from them. Tables only grow; a fresh object per file keeps
// files apart.

#include "alias_file_reader.h"
#include "alias_tables.h"
#include "aliasserver/alias_interface.h"
#include "line_writer.h"
#include "output_file.h"

#include <memory>
#include <string>

namespace aliasserver {

class CAlias final : public IAlias {
public:
    CAlias();
    ~CAlias() override;

    int32_t openFile(const char* path, const char* mode) override;
    void setMode(uint8_t fileMode) override;
    int32_t addInstanceMap(const AliasString& alias, const AliasString& device, const AliasString& part,
                           const AliasPairMap& pinToNode, const AliasString& cn) override;
    int32_t addInstance(const AliasString& alias, const AliasString& device, const AliasString& part,
                        const AliasStringList& pins, const AliasStringList& nodes,
                        const AliasString& cn) override;
    int32_t addNodeAlias(const AliasString& name, const AliasString& alias) override;
    int32_t beginDevice(const AliasString& name, const AliasStringList& pins) override;
    int32_t endDevice() override;
    int32_t writeLine(const AliasString& text) override;
    int32_t translate(const AliasString& name, int32_t table, AliasString** result) override;
    int32_t partOfAlias(const AliasString& alias, AliasString** result) override;
    int32_t normalizeName(const AliasString& name, AliasString** result) override;
    int32_t namesOfAlias(const AliasString& alias, int32_t kind, AliasResultList** result) override;
    int32_t freeList(AliasResultList** list) override;
    void freeString(AliasString** text) override;
    int32_t pinsOfAlias(const AliasString& alias, AliasResultList** pins, AliasResultList** nodes) override;
    int32_t translateExpression(const AliasString& expression, AliasString** result) override;
    int32_t closeFile(int32_t unused) override;
    const char* messageText(uint32_t code) override;
    int32_t listJoinedNodes(AliasResultList** result) override;
    int32_t nodeNumber(const AliasString& name, int32_t* number) override;
    int32_t nodeNumberText(const AliasString& name, AliasString** result) override;
    int32_t listTable(int32_t table, AliasResultList** result) override;
    int32_t partCN(const AliasString& name, AliasString** result) override;

private:
    enum FileState : int32_t { kNoFile = 0, kFileRead = 1, kFileWriting = 2 };

    int32_t readWholeFile(const std::string& path);
    // The common part of addInstance and addInstanceMap once the pairs are lined up.
    int32_t addPart(const AliasString& alias, const AliasString& device, const AliasString& part,
                    const PinNodePairs& pairs, const AliasString& cn);
    void write(const std::string& text);
    int32_t writeReadable(const std::string& text);
    bool writingToFile() const { return fileMode_ != 0; }

    uint8_t fileMode_ = 1;
    FileState fileState_ = kNoFile;
    std::unique_ptr<OutputFile> file_;
    AliasTables tables_;
    AliasFileReader reader_{tables_};
};

} // namespace aliasserver
