#pragma once
// The alias object: the correspondence between a schematic's part, node and pin names and the
// names of the netlist written from it, kept in an alias file. The library exports only
// createAliasInterface; everything else is a virtual operation of IAlias, whose slot order is
// fixed because callers reach the operations through the object's table of functions.
//
// Every string or list an operation returns was allocated by the library and goes back to it
// through freeString or freeList, never to the caller's own delete.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#if defined(ALIASSERVER_BUILDING)
#define ALIASSERVER_API __attribute__((visibility("default")))
#else
#define ALIASSERVER_API
#endif

namespace aliasserver {

using AliasString = std::string;
using AliasStringList = std::vector<std::string>;
// Iterated in byte order of its keys, as std::map keeps them.
using AliasPairMap = std::map<std::string, std::string>;
// A result list: strings allocated by the library, released with IAlias::freeList.
using AliasResultList = std::vector<std::string*>;

// The lookup tables of IAlias::translate and IAlias::listTable.
enum AliasTableNumber : int32_t {
    kPartTable = 0, // part names to part aliases
    kNodeTable = 1, // node names to node aliases
    kPinTable = 2,  // "part:pin" to the nodes the pin connects to
};

class IAlias {
public:
    virtual ~IAlias() = default;

    // mode "r" reads and parses the whole file; any other mode starts writing one.
    virtual int32_t openFile(const char* path, const char* mode) = 0;
    // 1 (the default): writing operations go to the open file; 0: they fill the tables.
    virtual void setMode(uint8_t fileMode) = 0;
    virtual int32_t addInstanceMap(const AliasString& alias, const AliasString& device,
                                   const AliasString& part, const AliasPairMap& pinToNode,
                                   const AliasString& cn) = 0;
    virtual int32_t addInstance(const AliasString& alias, const AliasString& device, const AliasString& part,
                                const AliasStringList& pins, const AliasStringList& nodes,
                                const AliasString& cn) = 0;
    virtual int32_t addNodeAlias(const AliasString& name, const AliasString& alias) = 0;
    virtual int32_t beginDevice(const AliasString& name, const AliasStringList& pins) = 0;
    virtual int32_t endDevice() = 0;
    virtual int32_t writeLine(const AliasString& text) = 0;
    virtual int32_t translate(const AliasString& name, int32_t table, AliasString** result) = 0;
    virtual int32_t partOfAlias(const AliasString& alias, AliasString** result) = 0;
    virtual int32_t normalizeName(const AliasString& name, AliasString** result) = 0;
    // kind 0: the parts of a part alias; kind 1: the nodes and pins of a node alias.
    virtual int32_t namesOfAlias(const AliasString& alias, int32_t kind, AliasResultList** result) = 0;
    virtual int32_t freeList(AliasResultList** list) = 0;
    virtual void freeString(AliasString** text) = 0;
    virtual int32_t pinsOfAlias(const AliasString& alias, AliasResultList** pins,
                                AliasResultList** nodes) = 0;
    virtual int32_t translateExpression(const AliasString& expression, AliasString** result) = 0;
    virtual int32_t closeFile(int32_t unused) = 0;
    // The text of a result code, in a buffer shared by every object and overwritten by the
    // next call; codes outside the table leave the buffer as it was.
    virtual const char* messageText(uint32_t code) = 0;
    virtual int32_t listJoinedNodes(AliasResultList** result) = 0;
    virtual int32_t nodeNumber(const AliasString& name, int32_t* number) = 0;
    virtual int32_t nodeNumberText(const AliasString& name, AliasString** result) = 0;
    virtual int32_t listTable(int32_t table, AliasResultList** result) = 0;
    virtual int32_t partCN(const AliasString& name, AliasString** result) = 0;
};

// A new alias object, or null when it cannot be made. The caller deletes it through IAlias's
// destructor, which finishes a file still open for writing.
extern "C" ALIASSERVER_API IAlias* createAliasInterface();

} // namespace aliasserver
