#pragma once
// The serialiser of an export: every element of the file passes through it.
//
// It keeps the stack of open elements (so start and end tags always match), buffers the output
// in 32 KB blocks, formats and escapes attribute values, writes the document header and footer,
// and hands the bytes to a sink, through an encryptor when the client asked for a container.
// A mark stack lets a failing section close exactly the elements it opened.
//
// Any failure of the serialiser itself is a CXMLCriticalExcpt, after which the serialiser is
// no longer open: marks answer -1 and roll-backs do nothing.

#include "ipc2581/error_handling.h"
#include "ipc2581/output.h"
#include "ipc2581/value_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace AESCrypt {
class CAESEncryptor;
}

namespace IPC2581ExportModule {

using IPC2581ErrorHandling::IErrorHandler;

// The value forms of the file.
// "%.1f" for an integral value, "%.6f" otherwise; NaN and infinities as "NaN", "INF", "-INF".
IPCEXCHANGE_API std::string FormatDouble(double value);
// yyyy-mm-ddThh:mm:ss+hh:mm, a valid xs:dateTime.
IPCEXCHANGE_API std::string FormatDateTime(const IPC2581Structures::DateTime& stamp);
// Whether the stamp's month, day (leap years included), hour, minute and zone (within ±14:00)
// make a valid xs:dateTime. Dates written out of range are replaced by the current time.
IPCEXCHANGE_API bool IsWritableDateTime(const IPC2581Structures::DateTime& stamp);
// The local date and time with the zone's current offset, daylight saving included.
IPCEXCHANGE_API IPC2581Structures::DateTime CurrentDateTime();
// The path with the extension of its file name replaced (or appended when there is none).
IPCEXCHANGE_API std::string ReplaceExtension(const std::string& path, const std::string& extension);

class IPCEXCHANGE_API CIPC2581XmlWriter {
public:
    static constexpr std::size_t BufferSize = 32768;

    CIPC2581XmlWriter();
    ~CIPC2581XmlWriter();
    CIPC2581XmlWriter(const CIPC2581XmlWriter&) = delete;
    CIPC2581XmlWriter& operator=(const CIPC2581XmlWriter&) = delete;

    // Where reports of changed text go (may be null).
    void SetErrorHandler(IErrorHandler* handler) { handler_ = handler; }

    void StartTag(const std::string& name);
    // Throws "Start-End tag mismatch" when the name is not the innermost open element's.
    void EndTag(const std::string& name);
    void WriteText(std::string_view text);
    void WriteAttribute(const std::string& name, std::string_view value);
    void WriteBoolAttribute(const std::string& name, bool value);
    void WriteDoubleAttribute(const std::string& name, double value);
    void WriteIntAttribute(const std::string& name, int value);
    void WriteUnsignedAttribute(const std::string& name, unsigned int value);
    void WriteDateTimeAttribute(const std::string& name, const IPC2581Structures::DateTime& value);

    // Marks are numbered from 1; -1 when the serialiser is not open.
    int Mark();
    // Ends the elements opened since the mark and drops it with every later mark.
    void RollBack(int mark);
    // Drops the mark with every later mark, writing nothing.
    void Release(int mark);

    // Drops any encryptor of an earlier export.
    void ResetEncryption();
    // Output type 1 (password), 2 (zip) or 3 (zip with an encrypted entry). Returns false when
    // the encryptor cannot be made (an empty password for a type that needs one included).
    bool SetUpEncryption(bool usePassword, bool zip, const std::string& password);
    bool HasEncryptor() const { return encryptor_ != nullptr; }
    bool IsZip() const { return zip_; }

    // Opens the client's sink, or the serialiser's own file sink, for the path (whose file name
    // gets the extension ".zip" in the zip modes). false when the sink does not open.
    bool Open(IPC2581ExportAPI::IIPC2581Output* clientSink, const std::string& path);
    bool Open(std::unique_ptr<CIPC2581OutputFile> fileSink, const std::string& path);
    bool WriteHeader(const std::string& revision);
    bool WriteFooter();
    // Flushes and closes the sink. false when the output could not be completed: a write
    // failed earlier, or the default file sink could not replace its target; such a file is
    // discarded rather than committed.
    bool Close();

    bool IsOpen() const { return open_; }
    // The serialiser failed since it was opened (its output is incomplete).
    bool Failed() const { return failed_; }
    std::size_t Depth() const { return tags_.size(); }
    const std::string& EntryName() const { return entryName_; }

private:
    template <class Operation>
    void Guarded(Operation&& operation);
    [[noreturn]] void Fail(const std::string& text);
    void Append(std::string_view bytes);
    void AppendEscaped(std::string_view text, bool attribute, const std::string& where);
    void AppendAttributeRaw(const std::string& name, std::string_view value);
    void CloseStartTagForChild();
    void EndInnermost();
    void Flush(bool encrypt);
    void WriteToSink(const char* data, std::size_t length);
    void ReportChangedText(const std::string& what);
    void ReportUnfitName(const std::string& attribute, std::string_view value);

    std::vector<std::string> tags_;
    std::vector<std::size_t> marks_;
    std::array<char, BufferSize> buffer_{};
    std::size_t fill_ = 0;
    IPC2581ExportAPI::IIPC2581Output* sink_ = nullptr;
    std::unique_ptr<CIPC2581OutputFile> ownedSink_;
    bool startTagOpen_ = false;
    bool hasContent_ = false;
    bool open_ = false;
    bool failed_ = false;
    std::unique_ptr<AESCrypt::CAESEncryptor> encryptor_;
    std::string entryName_;
    bool lastBlock_ = false;
    bool zip_ = false;
    IErrorHandler* handler_ = nullptr;
    std::set<std::string> unfitNames_; // names reported as not fitting the schema's pattern
};

} // namespace IPC2581ExportModule
