/*
 * Runs one import from a file to the client's data flow. StartImport looks at the first bytes to
 * choose between enciphered, zipped and plain input, and the matching feed method then passes the
 * content in pieces to the root XML parser. Problems are reported to the error handler and turn
 * the shared ok flag false, which ends the feeding loops. While running_ is set, EndRun only notes
 * the request, because parsers are still on the call stack; StartImport does the real release once
 * they have returned. CreateInstance and DeleteInstance frame the life of a reader.
 */
#include "reader.h"

#include "ipc2581/se_translator.h"
#include "platform/crypto/enciphered.h"
#include "platform/crypto/zip.h"

#include <array>
#include <fstream>

namespace IPC2581ImportAPI {

CImportManager::~CImportManager() = default;
// The base class imports nothing and says so by returning false; CIPC2581ImportImpl supplies the
// working version.
bool CImportManager::StartImport(const std::string&, ImportMode, IIPC2581Input*) {
    return false;
}
void CImportManager::AbortImport() {}

} // namespace IPC2581ImportAPI

namespace IPC2581ImportModule {

namespace crypto = platform::crypto;
using IpcExchangeErrorHandling::SETranslatorScope;

namespace {

// Also the upper bound that the parser wrapper relies on when it narrows a length to int, so
// raising it affects that conversion.
constexpr int kPieceSize = 32768;
constexpr std::size_t kHeaderProbe = 8192;

// The first bytes of a file, read without opening it for writing; empty when it cannot be read.
std::string firstBytesOf(const std::string& path, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    // A file shorter than the probe ends the read early, but gcount still tells what arrived: a
    // 100-byte file gives 100 bytes and not 8192 padded with zeros.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

bool isZipArchive(const std::string& firstBytes) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The four bytes are the signature of a zip entry header; an archive without entries
    // starts differently and does not match.
    return firstBytes.rfind("PK\x03\x04", 0) == 0;
}

} // namespace

void RunTables::Clear() {
    standardPrimitives.clear();
    userPrimitives.clear();
    fonts.clear();
    lineDescs.clear();
    colors.clear();
    firmware.clear();
    pendingLineDescs.clear();
    pendingFontLineDescs.clear();
    lineDescsRead = false;
    pendingColors.clear();
    pendingFonts.clear();
    // The name tables share one type, so they are replaced by empty ones through a list of
    // pointers. A new table of names has to be added to this list.
    for (Names* names : {&layers, &packages, &components, &nets, &steps, &avlItems})
        *names = Names();
    pending.clear();
}

void CIPC2581ImportImpl::CheckPendingReferences() {
    std::vector<RunTables::Pending> pending;
    // Takes the list out first, so a reference is reported once even if this is called again.
    // reference.family is a pointer to member that picks the table to search. The exception object
    // is handled on the spot instead of thrown, which lets the loop go on to the next reference.
    pending.swap(tables_.pending);
    for (const RunTables::Pending& reference : pending)
        if (!(tables_.*reference.family).Knows(reference.name))
            CIPC2581ParserErrorExcpt("Undefined " + reference.what + " '" + reference.name + "' - " +
                                     reference.where)
                .Handle(handler_);
}

CIPC2581ImportImpl::CIPC2581ImportImpl(API::IIPC2581DataFlow* flow, API::IProgressIndicator* progress,
                                       IPC2581ErrorHandling::IErrorHandler* handler)
    : flow_(flow), progress_(progress), handler_(handler), root_(this, flow) {}

CIPC2581ImportImpl::~CIPC2581ImportImpl() {
    Release();
}

bool CIPC2581ImportImpl::Initialize() {
    if (handler_)
        RegisterImportCategories(handler_);
    return root_.Initialize();
}

void CIPC2581ImportImpl::reportXml(const std::string& text) {
    CXMLErrorExcpt(text).Handle(handler_);
}

void CIPC2581ImportImpl::EndRun() {
    if (running_) {
        // Asked from inside a client call: the parsers that called are still on the stack.
        releaseAsked_ = true;
        return;
    }
    root_.Reset();
    tables_.Clear();
    // An input supplied by the client is closed but not deleted, while ownInput_ is destroyed.
    // Setting input_ to null makes a repeated call harmless.
    if (input_) {
        input_->Close();
        input_ = nullptr;
        ownInput_.reset();
    }
}

void CIPC2581ImportImpl::Release() {
    // Called from the destructor, where an escaping exception would end the program, so failures
    // are dropped here.
    try {
        SETranslatorScope scope(handler_);
        EndRun();
    } catch (...) {
    }
}

void CIPC2581ImportImpl::ReleaseRun(bool quiet) {
    try {
        EndRun();
    } catch (...) {
        if (!quiet)
            throw;
    }
}

// Always leaves by exception. During a run it unwinds through the client call and the parsers to
// StartImport, which does the release; outside a run the release is done here first.
void CIPC2581ImportImpl::AbortImport() {
    if (!running_)
        EndRun();
    throw IPC2581ErrorHandling::CIPC2581InterruptException();
}

bool CIPC2581ImportImpl::askPassword(std::string& password) {
    // Stays false if the guarded call fails before the client has answered, so that case counts as
    // a refusal to give a password.
    bool answer = false;
    RunGuarded<IpcExchangeErrorHandling::CIPC2581SuspectExcpt>(
        handler_, std::string(), [&] { answer = flow_->GetPassword(this, &password); });
    return answer;
}

// ok is only ever lowered, never set back to true, so one failed piece decides the result of the
// whole run.
bool CIPC2581ImportImpl::parsePiece(const char* data, std::size_t length, bool final, bool& ok) {
    if (!root_.Parse(data, length, final)) {
        reportXml(root_.Error());
        ok = false;
    }
    return ok;
}

bool CIPC2581ImportImpl::feedPlain(bool& ok) {
    std::array<char, kPieceSize> piece;
    while (ok) {
        const int count = input_->Read(piece.data(), kPieceSize);
        // The end flag may appear only on the read after the last byte. A 40000-byte file read
        // through CIPC2581InputFile gives pieces of 32768 and 7232, the second being final; one of
        // 65536 bytes gives two full pieces and then an empty final one.
        const bool final = count <= 0 || input_->IsEOF();
        parsePiece(piece.data(), count > 0 ? static_cast<std::size_t>(count) : 0, final, ok);
        if (progress_)
            progress_->Step(count > 0 ? count : 0);
        if (final)
            break;
    }
    return ok;
}

bool CIPC2581ImportImpl::feedEnciphered(bool& ok) {
    std::string password;
    if (!askPassword(password)) {
        reportXml("Invalid format");
        return ok = false;
    }
    std::string head(kHeaderProbe, '\0');
    const int headCount = input_->Read(head.data(), static_cast<int>(head.size()));
    head.resize(headCount > 0 ? static_cast<std::size_t>(headCount) : 0);
    // The probe consumed the beginning, which the decipherer needs as well, so reading starts over
    // from the first byte.
    input_->Seek(0, 0);
    // Checked before any content is deciphered, so a wrong password gets its own message and
    // nothing reaches the XML parser.
    if (!crypto::verifyPassword(crypto::bytesOf(head), password)) {
        reportXml("The file decrypting is failed - invalid password");
        return ok = false;
    }
    crypto::Decipherer decipherer(password);
    std::array<char, kPieceSize> piece;
    crypto::Bytes plain;
    while (ok) {
        const int count = input_->Read(piece.data(), kPieceSize);
        plain.clear();
        if (count > 0 &&
            !decipherer.update(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(piece.data()),
                                                static_cast<std::size_t>(count)),
                               plain)) {
            reportXml("The file decrypting is failed");
            return ok = false;
        }
        // One read can yield more plain bytes than a piece may hold, so the output is cut again:
        // 40000 bytes become 32768 and 7232. None is marked final, since the end has not been
        // confirmed yet.
        for (std::size_t at = 0; ok && at < plain.size(); at += kPieceSize) {
            const std::size_t n = std::min<std::size_t>(kPieceSize, plain.size() - at);
            parsePiece(reinterpret_cast<const char*>(plain.data()) + at, n, false, ok);
        }
        if (progress_)
            progress_->Step(count > 0 ? count : 0);
        if (count <= 0 || input_->IsEOF())
            break;
    }
    if (!ok)
        return false;
    // The closing piece goes to the XML parser only after the decipherer has accepted the end of
    // its data, so input that fails here is never taken as a complete document.
    if (!decipherer.finish()) {
        reportXml("The file decrypting is failed");
        return ok = false;
    }
    return parsePiece(nullptr, 0, true, ok);
}

bool CIPC2581ImportImpl::feedZipped(const std::string& path, bool& ok) {
    std::string password;
    std::string error;
    // Opened without a password first, so the client is asked for one only if the first entry
    // turns out to be encrypted.
    std::unique_ptr<crypto::ZipReader> zip = crypto::ZipReader::open(path, {}, &error);
    std::optional<crypto::ZipEntryInfo> entry;
    if (zip)
        entry = zip->next();
    if (entry && entry->encrypted) {
        if (!askPassword(password)) {
            reportXml("Invalid format");
            return ok = false;
        }
        // The password is given on opening, so the archive is opened anew and its entries are
        // walked again from the first.
        zip = crypto::ZipReader::open(path, password, &error);
        entry = zip ? zip->next() : std::nullopt;
    }
    // Passes over directories and other non-file entries. The first file found is the one
    // imported; later entries are not read.
    while (entry && entry->type != crypto::ZipEntryType::File)
        entry = zip->next();
    if (!entry) {
        // When opening failed there is no reader to ask, so the text comes from error instead.
        reportXml("The zip archive holds no file to read" + (zip && !zip->error().empty()
                                                                 ? ": " + zip->error()
                                                             : error.empty() ? std::string()
                                                                             : ": " + error));
        return ok = false;
    }
    std::array<std::uint8_t, kPieceSize> piece;
    while (ok) {
        const std::ptrdiff_t count = zip->read(piece);
        if (count < 0) {
            reportXml(zip->failure() == crypto::ZipError::Password
                          ? "The file decrypting is failed - invalid password"
                          : "The zip archive cannot be read: " + zip->error());
            return ok = false;
        }
        // The piece with count 0 is passed on too: it is the one that tells the XML parser the
        // document is complete.
        parsePiece(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(count), count == 0,
                   ok);
        if (progress_)
            progress_->Step(static_cast<int>(count));
        if (count == 0)
            break;
    }
    return ok;
}

bool CIPC2581ImportImpl::run(const std::string& path, bool enciphered, bool zipped, bool& ok) {
    if (enciphered)
        return feedEnciphered(ok);
    if (zipped)
        return feedZipped(path, ok);
    return feedPlain(ok);
}

bool CIPC2581ImportImpl::StartImport(const std::string& path, ImportMode mode, API::IIPC2581Input* input) {
    SETranslatorScope scope(handler_);
    // Counted before anything is checked, so an attempt that fails, even one that cannot open its
    // file, uses the reader up.
    ++importCount_;
    if (importCount_ > 1) {
        // The registry and tables of a reader belong to its one run.
        CIPC2581ParserErrorExcpt("This reader has already run an import: create a new reader for another run")
            .Handle(handler_);
        return false;
    }
    if (running_) {
        CIPC2581ParserErrorExcpt("An import is already running on this reader").Handle(handler_);
        return false;
    }
    // The form is judged from the file at path even when the client brings its own input, and zip
    // archives are also opened by path. Path must therefore name the real file in both cases.
    const std::string head = firstBytesOf(path, kHeaderProbe);
    const bool enciphered = crypto::isEnciphered(crypto::bytesOf(head));
    const bool zipped = !enciphered && isZipArchive(head);
    if (!input) {
        ownInput_ = std::make_unique<CIPC2581InputFile>();
        input_ = ownInput_.get();
    } else {
        input_ = input;
    }
    input_->Open(path, enciphered || zipped);
    mode_ = mode;
    if (!input_->IsOpen()) {
        reportXml("Cannot open file to read");
        return false;
    }
    if (!flow_) {
        CIPC2581ParserErrorExcpt("The reader was created without a data flow: nothing can be read")
            .Handle(handler_);
        return false;
    }
    const int64_t length = input_->GetLength();
    if (!root_.Create()) {
        reportXml("Cannot create the XML parser");
        EndRun();
        return false;
    }
    if (progress_) {
        progress_->SetText(std::string(mode == ImportMode::Analyze ? "Analyzing file " : "Importing file ") +
                           path);
        // The indicator works with int, so lengths above 2147483647 are cut to that value.
        progress_->SetRange(0, static_cast<int>(std::min<int64_t>(length, INT32_MAX)));
        progress_->SetPosition(0);
    }
    bool ok = true;
    running_ = true;
    try {
        run(path, enciphered, zipped, ok);
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        // Must be cleared before EndRun, which would otherwise only note the request and leave the
        // input open.
        running_ = false;
        releaseAsked_ = false;
        EndRun();
        // A problem that is reported here stopped the reading: the file was not read whole.
        ok = false;
        // Handled after the release, so the reader is already cleaned up if this call throws
        // again.
        IpcExchangeErrorHandling::HandleGuardFailure(
            failure, handler_, std::string(),
            &IpcExchangeErrorHandling::RaiseSuspectByRule<CIPC2581ParserSuspectExcpt>);
        return ok;
    }
    running_ = false;
    releaseAsked_ = false;
    EndRun();
    return ok;
}

CIPC2581InputFile::~CIPC2581InputFile() {
    Close();
}

bool CIPC2581InputFile::Open(const std::string& path, bool /*binary*/) {
    Close();
    // Read only; both forms are read byte for byte (there is no text mode to translate here).
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

void CIPC2581InputFile::Close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int CIPC2581InputFile::Read(char* buffer, int size) {
    // A closed file or an empty request reads as 0 bytes, which the feeding loops take as the end
    // of the input.
    if (!file_ || size <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(size), file_));
}

bool CIPC2581InputFile::IsEOF() {
    return file_ && std::feof(file_) != 0;
}

// Returns the position before the move, not the new one. Origin 1 counts from the current
// position, 2 from the end, and other values from the start.
int64_t CIPC2581InputFile::Seek(int64_t offset, int origin) {
    if (!file_)
        return 0;
    const int64_t before = ftello(file_);
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    // A successful seek also clears the end-of-file flag. feedEnciphered needs this for files
    // shorter than its probe, whose first read has already hit the end.
    fseeko(file_, static_cast<off_t>(offset), whence);
    return before;
}

int64_t CIPC2581InputFile::Tell() {
    return file_ ? static_cast<int64_t>(ftello(file_)) : 0;
}

int64_t CIPC2581InputFile::GetLength() {
    if (!file_)
        return 0;
    // The position is put back after measuring, so the length can be asked for in the middle of
    // reading.
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t length = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return static_cast<int64_t>(length);
}

} // namespace IPC2581ImportModule

namespace IPC2581ImportAPI {

using IPC2581ImportModule::CIPC2581ImportImpl;
using IPC2581ImportModule::CIPC2581ParserErrorExcpt;
using IPC2581ImportModule::CIPC2581ParserSuspectExcpt;

// Returns a reader the caller owns and should give back through DeleteInstance, or null after
// reporting the reason to the handler.
CImportManager* CImportManager::CreateInstance(IIPC2581DataFlow* flow, IProgressIndicator* progress,
                                               IErrorHandler* handler) {
    IpcExchangeErrorHandling::SETranslatorScope scope(handler);
    std::unique_ptr<CIPC2581ImportImpl> reader;
    try {
        reader = std::make_unique<CIPC2581ImportImpl>(flow, progress, handler);
    } catch (...) {
        CIPC2581ParserErrorExcpt("Cannot create IPC2581 parser").Handle(handler);
        return nullptr;
    }
    bool initialized = false;
    try {
        initialized = reader->Initialize();
    } catch (...) {
        // An exception counts as a plain failure, so both cases share the report and release
        // below.
        initialized = false;
    }
    if (!initialized) {
        CIPC2581ParserErrorExcpt("Cannot initialize IPC2581 parser").Handle(handler);
        reader->Release();
        return nullptr;
    }
    return reader.release();
}

void CImportManager::DeleteInstance(CImportManager* manager) {
    if (!manager)
        return;
    // The cast is unchecked: manager must be an object made by CreateInstance.
    auto* reader = static_cast<CIPC2581ImportImpl*>(manager);
    // Fetched before the deletion, because the translator scope and the catch block may need it
    // when the reader is already gone.
    IErrorHandler* handler = reader->GetErrorHandler();
    IpcExchangeErrorHandling::SETranslatorScope scope(handler);
    try {
        reader->Release();
        delete reader;
    } catch (...) {
        CIPC2581ParserSuspectExcpt("Cannot delete IPC2581 parser").Handle(handler);
    }
}

} // namespace IPC2581ImportAPI
