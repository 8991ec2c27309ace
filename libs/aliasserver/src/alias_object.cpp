/*
 * Carries out the operations of the alias object on two targets: a text file being written, or
 * tables in memory filled by reading a file or by the add operations. An add operation checks its
 * arguments, then either writes one line or enters the same facts in the tables; the lookups use
 * the tables alone. fileState_ leaves kNoFile in openFile, for writing or for a file read, and
 * returns to it in closeFile; writing operations need the writing state. Operations run their work
 * inside guarded, so that an exception becomes a result code.
 */
#include "alias_object.h"

#include "aliasserver/result_codes.h"
#include "expression_translator.h"
#include "line_writer.h"
#include "message_table.h"
#include "name_normalizer.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "result_strings.h"

#include <cstdio>
#include <new>
#include <string_view>

namespace aliasserver {

namespace {

// No failure of an operation escapes to the caller: running out of memory gives the
// operation's code for it, anything unforeseen the internal error.
template <class Operation> int32_t guarded(int32_t outOfMemory, Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (...) {
        return kInternalError;
    }
}

// Exactly one letter counts: "rb" is not a read mode here, although it starts with r.
bool isReadMode(std::string_view mode) {
    return mode.size() == 1 && (mode[0] == 'r' || mode[0] == 'R');
}

// A part needs a name, and an instance of a device needs an alias to prefix its body with.
int32_t checkPartArguments(const AliasString& alias, const AliasString& device, const AliasString& part) {
    if (part.empty())
        return kNoAliasName;
    if (alias.empty() && !device.empty())
        return kInvalidDeviceEntry;
    return kNoError;
}

// Where a file to be written goes: an existing file or folder of that name in another letter
// case is the one meant.
std::filesystem::path writeTarget(const char* stored) {
    if (auto existing = platform::findStoredPath(stored))
        return *existing;
    const std::filesystem::path native = platform::toNativePath(stored);
    // For "Out/a.als" with a folder "out" on disk, the result is "out/a.als". A bare name has no
    // parent to look up and is taken as it is.
    if (native.has_parent_path()) {
        if (auto folder = platform::resolveIgnoringCase(native.parent_path()))
            return *folder / native.filename();
    }
    return native;
}

// Null stands both for an unknown name and for an entry without links, so the lookups need a
// single test. Of several links the first in the list counts.
const CAliasEntry* firstLink(const CAliasEntry* entry) {
    return entry == nullptr || entry->links.empty() ? nullptr : entry->links.front();
}

} // namespace

CAlias::CAlias() = default;

CAlias::~CAlias() {
    // An exception leaving a destructor would end the program, so whatever closeFile lets through
    // stops here.
    try {
        closeFile(1);
    } catch (...) {
    }
}

void CAlias::write(const std::string& text) {
    // file_ must be set here; callers make sure of it by testing fileState_ or by having just
    // opened the file.
    file_->write(text);
}

// Writes a built line, or refuses (18, nothing written) one that the reader could not take
// back whole.
int32_t CAlias::writeReadable(const std::string& text) {
    if (!readsBackWhole(text)) {
        platform::logLine("Alias file: a line of " + std::to_string(text.size()) +
                          " characters holds a name or word too long to be read back; not written");
        return kInvalidArgument;
    }
    write(text);
    return kNoError;
}

int32_t CAlias::openFile(const char* path, const char* mode) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        // One file at a time: after a reading, too, closeFile must come before the next openFile.
        if (fileState_ != kNoFile)
            return kCloseFileFirst;
        if (path == nullptr || !isStreamMode(mode))
            return kCannotOpenFile;
        if (isReadMode(mode))
            return readWholeFile(path);
        file_ = OutputFile::open(writeTarget(path), mode);
        if (!file_)
            return kCannotOpenFile;
        // Set only once the file is open, so a failed open leaves kNoFile and openFile can be
        // tried again.
        fileState_ = kFileWriting;
        write(openingLine());
        return kNoError;
    });
}

int32_t CAlias::readWholeFile(const std::string& path) {
    const auto found = platform::findStoredPath(path);
    // fclose runs on each way out. unique_ptr does not call it for a null stream, which stands
    // both for a path not found and for an open that failed.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        found ? std::fopen(found->c_str(), "r") : nullptr, &std::fclose);
    if (!stream)
        return kCannotOpenFile;
    // Set before the reading, so a file that fails half way still counts as open until closeFile.
    // Nothing here takes back the entries made before the failure.
    fileState_ = kFileRead;
    int failedLine = 0;
    const int32_t rc = reader_.readFile(stream.get(), failedLine);
    if (rc != kNoError) {
        const std::string where = failedLine > 0 ? ", line " + std::to_string(failedLine) : std::string();
        const std::string detail =
            reader_.failureDetail().empty() ? std::string() : " (" + reader_.failureDetail() + ")";
        platform::logLine("Alias file " + path + where + ": " + messageFor(static_cast<uint32_t>(rc)) +
                          detail);
    }
    return rc;
}

void CAlias::setMode(uint8_t fileMode) {
    fileMode_ = fileMode;
}

int32_t CAlias::addInstance(const AliasString& alias, const AliasString& device, const AliasString& part,
                            const AliasStringList& pins, const AliasStringList& nodes,
                            const AliasString& cn) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (const int32_t rc = checkPartArguments(alias, device, part))
            return rc;
        if (pins.size() != nodes.size())
            return kPinsNodesMismatch;
        // Entry i joins pins[i] to nodes[i], which the size test above makes valid for each i. The
        // order given and repeated pins are kept.
        PinNodePairs pairs;
        for (size_t i = 0; i < pins.size(); ++i)
            pairs.emplace_back(pins[i], nodes[i]);
        return addPart(alias, device, part, pairs, cn);
    });
}

int32_t CAlias::addInstanceMap(const AliasString& alias, const AliasString& device, const AliasString& part,
                               const AliasPairMap& pinToNode, const AliasString& cn) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (const int32_t rc = checkPartArguments(alias, device, part))
            return rc;
        // A map brings each pin once and in byte order, so pins 1, 2 and 10 arrive as 1, 10, 2.
        PinNodePairs pairs(pinToNode.begin(), pinToNode.end());
        return addPart(alias, device, part, pairs, cn);
    });
}

int32_t CAlias::addPart(const AliasString& alias, const AliasString& device, const AliasString& part,
                        const PinNodePairs& pairs, const AliasString& cn) {
    if (writingToFile()) {
        if (fileState_ != kFileWriting)
            return kNoFileOpen;
        // All pairs are checked before the line is built, so a bad one leaves the file untouched.
        // The reader makes no empty tokens, so an empty name would shift the pairs after it.
        for (const auto& [pin, node] : pairs) {
            if (pin.empty() || node.empty())
                return kInvalidPinOrNode;
        }
        return writeReadable(partLine(alias, part, pairs, cn, device));
    }
    // Device definitions are kept by the file reader, not in the tables, so an instance of a
    // device can be written but not entered directly.
    if (!device.empty())
        return kNotImplemented;
    // When the part entry is refused, its pins are not added either.
    if (const int32_t rc = tables_.addPartEntry(part, alias, cn))
        return rc;
    for (const auto& [pin, node] : pairs)
        tables_.addPinEntry(part, std::string(pin), std::string(node));
    return kNoError;
}

int32_t CAlias::addNodeAlias(const AliasString& name, const AliasString& alias) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (name.empty() || alias.empty())
            return kInvalidNodeOrAlias;
        // The same call enters the pair in the tables or writes it as a line; only the second
        // needs an open file.
        if (!writingToFile()) {
            tables_.addNodePair(name, alias);
            return kNoError;
        }
        if (fileState_ != kFileWriting)
            return kNoFileOpen;
        return writeReadable(nodeAliasLine(name, alias));
    });
}

int32_t CAlias::beginDevice(const AliasString& name, const AliasStringList& pins) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (!writingToFile())
            return kNotImplemented;
        if (fileState_ != kFileWriting)
            return kNoFileOpen;
        if (name.empty())
            return kNoDefinitionName;
        // An empty pin name would be lost when the line is cut into tokens again, leaving the
        // definition one pin short.
        for (const std::string& pin : pins) {
            if (pin.empty())
                return kInvalidPinName;
        }
        return writeReadable(definitionStartLine(name, pins));
    });
}

int32_t CAlias::endDevice() {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (!writingToFile())
            return kNotImplemented;
        if (fileState_ != kFileWriting)
            return kNoFileOpen;
        // This line takes no name from the caller, so it goes out without the test that
        // writeReadable makes.
        write(definitionEndLine());
        return kNoError;
    });
}

int32_t CAlias::writeLine(const AliasString& text) {
    return guarded(kOutOfMemory, [&]() -> int32_t {
        if (!writingToFile()) {
            // Memory mode only tells whether the line would be ignored by the reader.
            tables_.context = {};
            // Classifying keeps its side effect: outside a definition "CN x" sets currentCN and
            // gives kNoError, while "R1 U1 1 A" is a part line and gives kInvalidLine.
            const LineContext context{true, reader_.inDefinition()};
            return classifyLine(text, context, tables_.currentCN).kind == LineKind::Ignored ? kNoError
                                                                                            : kInvalidLine;
        }
        if (fileState_ != kFileWriting)
            return kNoFileOpen;
        // Empty text succeeds without writing, but still asks for an open file.
        return text.empty() ? kNoError : writeReadable(rawLine(text));
    });
}

int32_t CAlias::translate(const AliasString& name, int32_t table, AliasString** result) {
    if (result == nullptr || name.empty())
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        const AliasTable* lookup = tables_.byNumber(table);
        if (lookup == nullptr)
            return kInvalidArgument;
        // A name without an alias is no error: the code is kNoError and the result stays null, so
        // callers must test the pointer as well as the code.
        if (const CAliasEntry* alias = firstLink(lookup->find(name)))
            *result = newResultString(alias->name);
        return kNoError;
    });
}

int32_t CAlias::partOfAlias(const AliasString& alias, AliasString** result) {
    if (result == nullptr || alias.empty())
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        // Looks the other way from translate. An alias shared by several parts yields just the
        // first; namesOfAlias with kind 0 gives them all.
        if (const CAliasEntry* part = firstLink(tables_.partAliasTable.find(alias)))
            *result = newResultString(part->name);
        return kNoError;
    });
}

int32_t CAlias::normalizeName(const AliasString& name, AliasString** result) {
    if (name.empty() || result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        *result = newResultString(normalizeNetlistName(name));
        return kNoError;
    });
}

int32_t CAlias::namesOfAlias(const AliasString& alias, int32_t kind, AliasResultList** result) {
    if (result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        // A kind other than 0 or 1 leaves entry null and ends like an unknown alias, with kNoError
        // and a null list.
        const CAliasEntry* entry = nullptr;
        if (kind == 0)
            entry = tables_.partAliasTable.find(alias);
        else if (kind == 1)
            entry = tables_.nodeAliasTable.find(alias);
        if (entry == nullptr || entry->links.empty())
            return kNoError;
        // The list is filled completely before the caller's pointer is set, so a failure on the
        // way leaves that pointer null.
        ResultListBuilder names;
        for (const CAliasEntry* name : entry->links)
            names.add(name->name);
        *result = names.release();
        return kNoError;
    });
}

int32_t CAlias::freeList(AliasResultList** list) {
    if (list == nullptr || *list == nullptr)
        return kInvalidArgument;
    // The caller's pointer is cleared along with the list, so a second call with it returns
    // kInvalidArgument instead of deleting twice.
    deleteResultList(*list);
    *list = nullptr;
    return kNoError;
}

void CAlias::freeString(AliasString** text) {
    if (text == nullptr || *text == nullptr)
        return;
    delete *text;
    *text = nullptr;
}

int32_t CAlias::pinsOfAlias(const AliasString& alias, AliasResultList** pins, AliasResultList** nodes) {
    if (pins == nullptr || nodes == nullptr)
        return kInvalidArgument;
    *pins = nullptr;
    *nodes = nullptr;
    // This string belongs to the method. guarded lets no exception past, so the freeString at the
    // end runs on success and failure.
    AliasString* part = nullptr;
    if (const int32_t rc = partOfAlias(alias, &part))
        return rc;
    if (part == nullptr)
        return kNoError;
    const int32_t rc = guarded(kOutOfMemory, [&]() -> int32_t {
        ResultListBuilder pinList;
        ResultListBuilder nodeList;
        if (const CAliasEntry* entry = tables_.partTable.find(*part)) {
            for (const std::string& pin : entry->pins) {
                pinList.add(pin);
                // The two lists run in step: a pin without a node gets an empty string, so that
                // entry i of nodes belongs to entry i of pins.
                const CAliasEntry* node = firstLink(tables_.pinTable.find(pinName(*part, pin)));
                nodeList.add(node != nullptr ? std::string_view(node->name) : std::string_view());
            }
        }
        *pins = pinList.release();
        *nodes = nodeList.release();
        return kNoError;
    });
    freeString(&part);
    return rc;
}

int32_t CAlias::translateExpression(const AliasString& expression, AliasString** result) {
    if (expression.empty() || result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        std::string translated;
        const int32_t rc = translateOutputExpression(*this, expression, translated);
        // Text built before a failure is dropped, so the result is null with any other code.
        if (rc == kNoError)
            *result = newResultString(translated);
        return rc;
    });
}

int32_t CAlias::closeFile(int32_t) {
    int32_t rc = kNoError;
    // Only a file being written gets the closing line. After a reading, or with no file open, the
    // call just resets the state and returns kNoError.
    if (fileState_ == kFileWriting && file_) {
        rc = guarded(kCannotOpenFile, [&]() -> int32_t {
            write(closingLine());
            return file_->close() ? kNoError : kCannotOpenFile;
        });
    }
    // Done even when the last write or the close failed, so that the object can open another file.
    // The tables stay as they are.
    file_.reset();
    fileState_ = kNoFile;
    return rc;
}

const char* CAlias::messageText(uint32_t code) {
    // The qualified name is needed: a plain messageText would find this member and call itself.
    return aliasserver::messageText(code);
}

int32_t CAlias::listJoinedNodes(AliasResultList** result) {
    // Before any definition start has been read the call ends here, with result neither checked
    // nor changed.
    if (!reader_.definitionsSeen())
        return kNoError;
    if (result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        const std::vector<std::string> groups = tables_.nodeGroups.takeUnreportedGroups();
        // Having nothing to report is told by kNoMessage and a null list, not by an empty list.
        if (groups.empty())
            return kNoMessage;
        ResultListBuilder list;
        for (const std::string& group : groups)
            list.add(group);
        *result = list.release();
        return kNoError;
    });
}

int32_t CAlias::nodeNumber(const AliasString& name, int32_t* number) {
    if (number == nullptr)
        return kInvalidArgument;
    *number = 0;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        // The first colon splits, so "U1:A:B" asks part U1 for pin "A:B". A name without a colon
        // keeps number 0 and gives kNoError.
        const size_t colon = name.find(':');
        if (colon == std::string::npos)
            return kNoError;
        const CAliasEntry* part = tables_.partTable.find(name.substr(0, colon));
        if (part == nullptr)
            return kNoError;
        const std::string_view pin = std::string_view(name).substr(colon + 1);
        // Numbers count from 1, which leaves 0 for not found: with pins A, B and C, "U1:b" matches
        // at i = 1 and gives 2.
        for (size_t i = 0; i < part->pins.size(); ++i) {
            if (equalsNoCase(part->pins[i], pin)) {
                *number = static_cast<int32_t>(i + 1);
                break;
            }
        }
        return kNoError;
    });
}

int32_t CAlias::nodeNumberText(const AliasString& name, AliasString** result) {
    if (result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    int32_t number = 0;
    if (const int32_t rc = nodeNumber(name, &number))
        return rc;
    // nodeNumber reports an unknown part or pin as 0 with kNoError; here the same case becomes an
    // error code.
    if (number == 0)
        return kInvalidPinName;
    return guarded(kOutOfMemory, [&]() -> int32_t {
        *result = newResultString(std::to_string(number));
        return kNoError;
    });
}

int32_t CAlias::listTable(int32_t table, AliasResultList** result) {
    if (result == nullptr)
        return kInvalidArgument;
    *result = nullptr;
    const AliasTable* lookup = tables_.byNumber(table);
    if (lookup == nullptr)
        return kInvalidArgument;
    // Running out of memory gives kCannotOpenFile here and in partCN, not the kOutOfMemory of the
    // other lookups.
    return guarded(kCannotOpenFile, [&]() -> int32_t {
        ResultListBuilder names;
        for (const auto& [name, entry] : lookup->entries())
            names.add(entry->name);
        *result = names.release();
        return kNoError;
    });
}

int32_t CAlias::partCN(const AliasString& name, AliasString** result) {
    if (result == nullptr)
        return kCannotOpenFile;
    *result = nullptr;
    return guarded(kCannotOpenFile, [&]() -> int32_t {
        // An unknown part leaves the result null, while a known part with an empty CN gives an
        // empty string that the caller must free.
        if (const CAliasEntry* part = tables_.partTable.find(name))
            *result = newResultString(part->cn);
        return kNoError;
    });
}

} // namespace aliasserver
