/*
 * Runs an expat parser for a derived class, with a cap on the memory expat may hold. Create builds
 * the parser on counting versions of malloc, realloc and free, and Parse makes the current budget
 * visible to them through a thread-local pointer while expat runs. Expat calls back into the
 * static thunks, which pass elements and text to the object's handler methods. A problem met there
 * is stored in the object and stops the parser; Parse then either rethrows it or returns false, in
 * which case Error gives the text.
 */
#include "reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace IPC2581ImportModule {

namespace {

// Expat's memory functions carry no context: the budget of the parser being driven is set for
// the duration of every call into expat.
thread_local ExpatBudget* activeBudget = nullptr;

// Restores the pointer it found instead of setting null, so a parser driven from inside another
// parser's handler gives the outer one its budget back.
class BudgetScope {
public:
    explicit BudgetScope(ExpatBudget* budget) : saved_(std::exchange(activeBudget, budget)) {}
    ~BudgetScope() { activeBudget = saved_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    ExpatBudget* saved_;
};

// Each block carries its size in front, so that free and realloc can give it back.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t) > sizeof(std::size_t)
                                         ? alignof(std::max_align_t)
                                         : sizeof(std::size_t);

// The size lies at the start of the raw allocation, kBlockHeader bytes before the pointer expat
// holds. memcpy avoids any assumption about the type stored there.
std::size_t blockSize(void* block) {
    std::size_t size;
    std::memcpy(&size, static_cast<unsigned char*>(block) - kBlockHeader, sizeof size);
    return size;
}

bool withinBudget(std::size_t more) {
    ExpatBudget* budget = activeBudget;
    if (!budget)
        return true;
    // Subtracting from the limit cannot wrap while used stays within it, whereas adding a huge
    // request to used could. With a limit of 100 and 90 used, a request for 10 passes and one for
    // 11 is refused.
    if (more > CExpat::kMemoryBudget - budget->used) {
        // The flag stays set, so Error can tell a refused request from an ordinary lack of memory.
        budget->exceeded = true;
        return false;
    }
    return true;
}

void* XMLCALL budgetMalloc(std::size_t size) {
    if (!withinBudget(size))
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
    if (!raw)
        return nullptr;
    std::memcpy(raw, &size, sizeof size);
    // Counted only after the allocation has succeeded, and without the header, so that free
    // subtracts the same figure.
    if (activeBudget)
        activeBudget->used += size;
    return raw + kBlockHeader;
}

void XMLCALL budgetFree(void* block) {
    if (!block)
        return;
    const std::size_t size = blockSize(block);
    // The clamp keeps the unsigned counter from wrapping below zero if a block was allocated while
    // no budget was active.
    if (activeBudget)
        activeBudget->used -= std::min(size, activeBudget->used);
    std::free(static_cast<unsigned char*>(block) - kBlockHeader);
}

// Only growth is charged against the limit: going from 100 to 160 bytes asks for 60 more, and
// shrinking asks for nothing. On both failure returns after this point the old block, its stored
// size and the count are unchanged, as realloc's contract demands.
void* XMLCALL budgetRealloc(void* block, std::size_t size) {
    if (!block)
        return budgetMalloc(size);
    const std::size_t old = blockSize(block);
    if (size > old && !withinBudget(size - old))
        return nullptr;
    auto* raw = static_cast<unsigned char*>(
        std::realloc(static_cast<unsigned char*>(block) - kBlockHeader, size + kBlockHeader));
    if (!raw)
        return nullptr;
    std::memcpy(raw, &size, sizeof size);
    if (activeBudget) {
        activeBudget->used -= std::min(old, activeBudget->used);
        activeBudget->used += size;
    }
    return raw + kBlockHeader;
}

const XML_Memory_Handling_Suite budgetSuite = {budgetMalloc, budgetRealloc, budgetFree};

} // namespace

CExpat::~CExpat() {
    Destroy();
}

bool CExpat::Create() {
    // Must come before budget_ is replaced, because freeing the old parser gives its memory back
    // to the old budget.
    Destroy();
    budget_ = std::make_unique<ExpatBudget>();
    failure_ = nullptr;
    ownError_.clear();
    BudgetScope scope(budget_.get());
    parser_ = XML_ParserCreate_MM(nullptr, &budgetSuite, nullptr);
    if (!parser_)
        return false;
    // Expat hands this pointer to the thunks as their self argument.
    XML_SetUserData(parser_, this);
    // No DTD is read at all (the doctype handler refuses it); these bound expat's own
    // expansion in case a later change lets one through.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, 20.0f);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, 1u << 20);
    XML_SetStartDoctypeDeclHandler(parser_, &CExpat::DoctypeThunk);
    AfterCreate();
    return true;
}

void CExpat::Destroy() {
    if (parser_) {
        // Freeing the parser runs budgetFree many times, so the budget has to be active here too.
        // budget_ itself is kept, which lets Error still see the exceeded flag.
        BudgetScope scope(budget_.get());
        XML_ParserFree(parser_);
        parser_ = nullptr;
    }
}

void CExpat::HookHandlers(bool characters) {
    XML_SetElementHandler(parser_, &CExpat::StartThunk, &CExpat::EndThunk);
    if (characters)
        XML_SetCharacterDataHandler(parser_, &CExpat::CharactersThunk);
}

bool CExpat::Parse(const char* data, std::size_t length, bool final) {
    if (!parser_)
        return false;
    BudgetScope scope(budget_.get());
    // Pieces are at most 32 KiB: the length always fits expat's int.
    const XML_Status status =
        XML_Parse(parser_, data, static_cast<int>(length), final ? XML_TRUE : XML_FALSE);
    // A stored exception outranks expat's status, which would report no more than an aborted
    // parse. The exchange empties failure_ so that it is thrown once.
    if (failure_) {
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        std::rethrow_exception(failure);
    }
    return status != XML_STATUS_ERROR;
}

// The most specific cause comes first. After a deliberate stop or a refused allocation, expat's
// own code would say only that parsing was aborted or memory ran out.
std::string CExpat::Error() const {
    if (!ownError_.empty())
        return ownError_;
    if (budget_ && budget_->exceeded)
        return "A name, attribute value or text of the file is too large to be read (more than 32 MiB at "
               "once)";
    if (!parser_)
        return "The XML parser cannot be created";
    std::string text = XML_ErrorString(XML_GetErrorCode(parser_));
    text += " (line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
            std::to_string(XML_GetCurrentColumnNumber(parser_)) + ")";
    return text;
}

// Keeps the first exception, since later ones may just follow from it. XML_FALSE makes the stop
// final: the parser cannot be resumed.
void CExpat::StopWith(std::exception_ptr failure) {
    if (!failure_)
        failure_ = failure;
    XML_StopParser(parser_, XML_FALSE);
}

void CExpat::StopWithRefusedNumber(const CNumberRefused& number, const std::string& element) {
    // At most 40 characters of the offending text are quoted, which keeps the message short
    // whatever the file holds.
    StopWithError("The number '" + number.text.substr(0, 40) + "' of " + element +
                  " is not finite or out of range (line " +
                  std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
}

void CExpat::StopWithError(std::string text) {
    if (ownError_.empty())
        ownError_ = std::move(text);
    XML_StopParser(parser_, XML_FALSE);
}

// Exceptions never cross expat's frames: a handler's exception stops the parser and is rethrown
// by Parse once expat has returned.
void XMLCALL CExpat::StartThunk(void* self, const XML_Char* name, const XML_Char** attributes) {
    auto* wrapper = static_cast<CExpat*>(self);
    // Expat may still deliver some callbacks after XML_StopParser, such as the end of an empty
    // element, and these must not reach the handlers.
    if (wrapper->Stopped())
        return;
    try {
        wrapper->OnElementStart(name, attributes);
    } catch (const CNumberRefused& number) {
        wrapper->StopWithRefusedNumber(number, name);
    } catch (...) {
        wrapper->StopWith(std::current_exception());
    }
}

void XMLCALL CExpat::EndThunk(void* self, const XML_Char* name) {
    auto* wrapper = static_cast<CExpat*>(self);
    if (wrapper->Stopped())
        return;
    try {
        wrapper->OnElementEnd(name);
    } catch (const CNumberRefused& number) {
        wrapper->StopWithRefusedNumber(number, name);
    } catch (...) {
        wrapper->StopWith(std::current_exception());
    }
}

void XMLCALL CExpat::CharactersThunk(void* self, const XML_Char* text, int length) {
    auto* wrapper = static_cast<CExpat*>(self);
    if (wrapper->Stopped())
        return;
    try {
        wrapper->OnCharacters(text, length);
    } catch (const CNumberRefused& number) {
        wrapper->StopWithRefusedNumber(number, "text");
    } catch (...) {
        wrapper->StopWith(std::current_exception());
    }
}

void XMLCALL CExpat::DoctypeThunk(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<CExpat*>(self)->StopWithError(
        "The file declares a document type (DOCTYPE): documents with a DTD are not read");
}

} // namespace IPC2581ImportModule
