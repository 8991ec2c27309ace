#include "ipc2581/xml_writer.h"

#include "ipc2581/aes_crypt.h"
#include "ipc2581/export_errors.h"
#include "schema_names.h"
#include "xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>

namespace IPC2581ExportModule {

using IPC2581ErrorHandling::CIPC2581Exception;
using IPC2581Structures::DateTime;

namespace {

constexpr const char* writingFailed = "Unexpected error during data writing";
constexpr const char* criticalWriting = "Critical XML writing error";
constexpr const char* encryptingFailed = "The file encrypting is failed";

constexpr std::string_view ipcNamespace = "http://webstds.ipc.org/2581";
constexpr std::string_view xsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view xsdNamespace = "http://www.w3.org/2001/XMLSchema";

// Large enough for any double in fixed notation with six decimals (309 digits, sign, point).
constexpr std::size_t doubleTextCapacity = 330;

void appendTwoDigits(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

std::string FormatDouble(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    std::array<char, doubleTextCapacity> text{};
    const int precision = value == std::ceil(value) ? 1 : 6;
    auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return "NaN"; // cannot happen with the capacity above
    return std::string(text.data(), end);
}

std::string FormatDateTime(const DateTime& stamp) {
    std::string out;
    out.reserve(25);
    std::array<char, 8> year{};
    auto [end, ec] = std::to_chars(year.data(), year.data() + year.size(), static_cast<unsigned>(stamp.year));
    (void)ec;
    for (std::ptrdiff_t pad = 4 - (end - year.data()); pad > 0; --pad)
        out += '0';
    out.append(year.data(), end);
    out += '-';
    appendTwoDigits(out, stamp.month);
    out += '-';
    appendTwoDigits(out, stamp.day);
    out += 'T';
    appendTwoDigits(out, stamp.hour);
    out += ':';
    appendTwoDigits(out, stamp.minute);
    out += ':';
    const float second = stamp.second;
    appendTwoDigits(out, second > 0 && second < 60 ? static_cast<unsigned>(second) : 0u);
    const int offsetMinutes = stamp.timeZone * 60 + stamp.timeZoneMinute;
    out += offsetMinutes < 0 ? '-' : '+';
    const unsigned magnitude = static_cast<unsigned>(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
    appendTwoDigits(out, magnitude / 60);
    out += ':';
    appendTwoDigits(out, magnitude % 60);
    return out;
}

DateTime CurrentDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime stamp;
    stamp.year = static_cast<uint16_t>(local.tm_year + 1900);
    stamp.month = static_cast<uint8_t>(local.tm_mon + 1);
    stamp.day = static_cast<uint8_t>(local.tm_mday);
    stamp.hour = static_cast<uint8_t>(local.tm_hour);
    stamp.minute = static_cast<uint8_t>(local.tm_min);
    stamp.second = static_cast<float>(local.tm_sec);
    const long offset = local.tm_gmtoff; // seconds east of UTC, daylight saving included
    stamp.timeZone = static_cast<int8_t>(offset / 3600);
    stamp.timeZoneMinute = static_cast<int8_t>(offset % 3600 / 60);
    return stamp;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.size() - FileNameOfPath(path).size();
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart)
        return path.substr(0, dot) + extension;
    return path + extension;
}

CIPC2581XmlWriter::CIPC2581XmlWriter() = default;
CIPC2581XmlWriter::~CIPC2581XmlWriter() = default;

void CIPC2581XmlWriter::Fail(const std::string& text) {
    open_ = false;
    failed_ = true;
    throw CXMLCriticalExcpt(text);
}

template <class Operation> void CIPC2581XmlWriter::Guarded(Operation&& operation) {
    try {
        operation();
    } catch (const CIPC2581Exception&) {
        open_ = false;
        failed_ = true;
        throw;
    } catch (...) {
        Fail(criticalWriting);
    }
}

void CIPC2581XmlWriter::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = BufferSize - fill_;
        const std::size_t n = bytes.size() < room ? bytes.size() : room;
        bytes.copy(buffer_.data() + fill_, n);
        fill_ += n;
        bytes.remove_prefix(n);
        if (fill_ == BufferSize)
            Flush(true);
    }
}

void CIPC2581XmlWriter::ReportChangedText(const std::string& what) {
    // Reported, never thrown: the text has been made safe and writing goes on.
    CXMLWarningExcpt(what).Handle(handler_);
}

void CIPC2581XmlWriter::AppendEscaped(std::string_view text, bool attribute, const std::string& where) {
    if (IsPlainXmlText(text, attribute)) {
        Append(text);
        return;
    }
    std::string escaped;
    escaped.reserve(text.size() + 16);
    if (AppendEscapedXml(escaped, text, attribute))
        ReportChangedText(where + ": characters that XML cannot hold were written as U+FFFD");
    Append(escaped);
}

void CIPC2581XmlWriter::CloseStartTagForChild() {
    if (startTagOpen_ && !tags_.empty())
        Append(">\n");
    startTagOpen_ = false;
}

void CIPC2581XmlWriter::StartTag(const std::string& name) {
    Guarded([&] {
        CloseStartTagForChild();
        Append("<");
        Append(name);
        hasContent_ = false;
        startTagOpen_ = true;
        tags_.push_back(name);
    });
}

void CIPC2581XmlWriter::EndInnermost() {
    if (hasContent_) {
        Append("</");
        Append(tags_.back());
        Append(">\n");
    } else {
        Append("/>\n");
    }
    tags_.pop_back();
    hasContent_ = !tags_.empty();
    startTagOpen_ = false;
}

void CIPC2581XmlWriter::EndTag(const std::string& name) {
    Guarded([&] {
        if (tags_.empty() || tags_.back() != name)
            Fail("Start-End tag mismatch");
        EndInnermost();
    });
}

void CIPC2581XmlWriter::WriteText(std::string_view text) {
    Guarded([&] {
        if (tags_.empty())
            Fail(criticalWriting);
        if (startTagOpen_)
            Append(">");
        startTagOpen_ = false;
        AppendEscaped(text, false, "<" + tags_.back() + ">");
        hasContent_ = true;
    });
}

void CIPC2581XmlWriter::AppendAttributeRaw(const std::string& name, std::string_view value) {
    if (!startTagOpen_)
        Fail(criticalWriting); // an attribute needs an open start tag
    Append(" ");
    Append(name);
    Append("=\"");
    Append(value);
    Append("\"");
}

void CIPC2581XmlWriter::WriteAttribute(const std::string& name, std::string_view value) {
    Guarded([&] {
        if (!startTagOpen_)
            Fail(criticalWriting);
        Append(" ");
        Append(name);
        Append("=\"");
        AppendEscaped(value, true, tags_.back() + " " + name);
        Append("\"");
        ReportUnfitName(name, value);
    });
}

void CIPC2581XmlWriter::ReportUnfitName(const std::string& attribute, std::string_view value) {
    // Names are kept as the client gave them (layout programs make "+5V" and "N$2"); each one
    // the schema's pattern refuses is reported once per document, as a warning.
    if (!IsSchemaNameAttribute(tags_.back(), attribute) || FitsSchemaNamePattern(value) ||
        !unfitNames_.insert(std::string(value)).second)
        return;
    CXMLWarningExcpt(tags_.back() + " " + attribute + " \"" + std::string(value) +
                     "\" does not fit the schema's pattern of names (a letter, then letters, digits, _ "
                     "and -); it is written as it stands")
        .Handle(handler_);
}

void CIPC2581XmlWriter::WriteBoolAttribute(const std::string& name, bool value) {
    Guarded([&] { AppendAttributeRaw(name, value ? "true" : "false"); });
}

void CIPC2581XmlWriter::WriteDoubleAttribute(const std::string& name, double value) {
    Guarded([&] {
        if (!std::isfinite(value)) {
            const std::string where = tags_.empty() ? name : tags_.back() + " " + name;
            ReportChangedText(where + ": a value that is not a finite number was written as " +
                              FormatDouble(value));
        }
        AppendAttributeRaw(name, FormatDouble(value));
    });
}

void CIPC2581XmlWriter::WriteIntAttribute(const std::string& name, int value) {
    Guarded([&] {
        std::array<char, 16> text{};
        auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
        (void)ec;
        AppendAttributeRaw(name, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    });
}

void CIPC2581XmlWriter::WriteUnsignedAttribute(const std::string& name, unsigned int value) {
    Guarded([&] {
        std::array<char, 16> text{};
        auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
        (void)ec;
        AppendAttributeRaw(name, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    });
}

bool IsWritableDateTime(const DateTime& stamp) { return stamp.IsValid(); }

void CIPC2581XmlWriter::WriteDateTimeAttribute(const std::string& name, const DateTime& value) {
    Guarded([&] {
        if (IsWritableDateTime(value)) {
            AppendAttributeRaw(name, FormatDateTime(value));
            return;
        }
        // A stamp out of range (month 13, 30 February, hour 25, zone +20) would make the file
        // invalid: the current time is written instead, and the user is told.
        const std::string where = (tags_.empty() ? std::string() : tags_.back() + " ") + name;
        AppendAttributeRaw(name, FormatDateTime(CurrentDateTime()));
        ReportChangedText(where + ": " + FormatDateTime(value) +
                          " is not a valid date and time; the current time was written");
    });
}

int CIPC2581XmlWriter::Mark() {
    if (!open_)
        return -1;
    marks_.push_back(tags_.size());
    return static_cast<int>(marks_.size());
}

void CIPC2581XmlWriter::RollBack(int mark) {
    if (!open_ || mark < 0)
        return;
    std::size_t depth = tags_.size();
    const std::size_t keep = mark > 0 ? static_cast<std::size_t>(mark - 1) : 0;
    while (marks_.size() > keep) {
        depth = std::min(depth, marks_.back());
        marks_.pop_back();
    }
    Guarded([&] {
        while (tags_.size() > depth)
            EndInnermost();
    });
}

void CIPC2581XmlWriter::Release(int mark) {
    if (!open_ || mark < 0)
        return;
    const std::size_t keep = mark > 0 ? static_cast<std::size_t>(mark - 1) : 0;
    if (marks_.size() > keep)
        marks_.resize(keep);
}

void CIPC2581XmlWriter::ResetEncryption() {
    encryptor_.reset();
    zip_ = false;
    lastBlock_ = false;
}

bool CIPC2581XmlWriter::SetUpEncryption(bool usePassword, bool zip, const std::string& password) {
    ResetEncryption();
    int outputType = AESCrypt::OUTPUT_ENCRYPTED;
    if (usePassword && zip)
        outputType = AESCrypt::OUTPUT_ZIP_ENCRYPTED;
    else if (zip)
        outputType = AESCrypt::OUTPUT_ZIP;
    zip_ = zip;
    encryptor_ = AESCrypt::CAESEncryptor::CreateInstance(outputType, password);
    return encryptor_ != nullptr;
}

bool CIPC2581XmlWriter::Open(IPC2581ExportAPI::IIPC2581Output* clientSink, const std::string& path) {
    ownedSink_.reset();
    sink_ = clientSink;
    tags_.clear();
    marks_.clear();
    fill_ = 0;
    startTagOpen_ = hasContent_ = false;
    failed_ = false;
    entryName_.clear();
    unfitNames_.clear();
    const std::string target = zip_ ? ReplaceExtension(path, ".zip") : path;
    open_ = sink_ && sink_->Open(target, encryptor_ != nullptr);
    if (open_) {
        entryName_ = sink_->GetFileName();
        if (zip_)
            entryName_ = ReplaceExtension(entryName_, ".xml");
    }
    return open_;
}

bool CIPC2581XmlWriter::Open(std::unique_ptr<CIPC2581OutputFile> fileSink, const std::string& path) {
    CIPC2581OutputFile* sink = fileSink.get();
    bool opened = Open(static_cast<IPC2581ExportAPI::IIPC2581Output*>(sink), path);
    ownedSink_ = std::move(fileSink);
    return opened;
}

void CIPC2581XmlWriter::WriteToSink(const char* data, std::size_t length) {
    if (length != 0 && !sink_->Write(data, length))
        Fail(writingFailed);
}

void CIPC2581XmlWriter::Flush(bool encrypt) {
    if (!sink_ || !sink_->IsOpen())
        Fail(writingFailed);
    try {
        if (fill_ != 0) {
            if (encrypt && encryptor_) {
                std::string out;
                if (!encryptor_->EncryptBlock(std::string_view(buffer_.data(), fill_), lastBlock_, out))
                    Fail(encryptingFailed);
                WriteToSink(out.data(), out.size());
            } else {
                WriteToSink(buffer_.data(), fill_);
            }
        }
    } catch (const CIPC2581Exception&) {
        fill_ = 0;
        throw;
    } catch (const std::exception& e) {
        fill_ = 0;
        const char* message = e.what();
        Fail(message && *message ? message : criticalWriting);
    } catch (...) {
        fill_ = 0;
        Fail(writingFailed);
    }
    fill_ = 0;
}

bool CIPC2581XmlWriter::WriteHeader(const std::string& revision) {
    Guarded([&] {
        if (encryptor_) {
            AESCrypt::CAESHeader header;
            if (!encryptor_->BeginEntry(entryName_, header))
                Fail(encryptingFailed);
            Flush(false);
            if (!sink_->IsOpen())
                Fail(writingFailed);
            WriteToSink(header.Bytes().data(), header.GetHeaderLen());
        }
        Append("<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n<IPC-2581 ");
        if (!revision.empty()) {
            Append("revision=\"");
            AppendEscaped(revision, true, "IPC-2581 revision");
            Append("\" ");
        }
        Append("xmlns=\"");
        Append(ipcNamespace);
        Append("\" xmlns:xsi=\"");
        Append(xsiNamespace);
        Append("\" xmlns:xsd=\"");
        Append(xsdNamespace);
        Append("\">\n");
    });
    return true;
}

bool CIPC2581XmlWriter::WriteFooter() {
    Guarded([&] {
        lastBlock_ = true;
        Append("</IPC-2581>");
        Flush(true);
        lastBlock_ = false;
        if (encryptor_) {
            AESCrypt::CAESTail tail;
            if (!encryptor_->FinishEntry(tail))
                Fail(encryptingFailed);
            WriteToSink(tail.Bytes().data(), tail.GetTailLen());
        }
    });
    return true;
}

bool CIPC2581XmlWriter::Close() {
    bool completed = !failed_;
    if (sink_ && sink_->IsOpen() && !failed_) {
        try {
            Flush(true);
        } catch (...) {
            completed = false;
        }
    }
    if (sink_) {
        if (ownedSink_) {
            if (completed) {
                ownedSink_->Close();
                completed = ownedSink_->Committed();
            } else {
                ownedSink_->Discard();
            }
        } else if (sink_->IsOpen()) {
            sink_->Close();
        }
    }
    open_ = false;
    ownedSink_.reset();
    sink_ = nullptr;
    tags_.clear();
    marks_.clear();
    fill_ = 0;
    return completed;
}

} // namespace IPC2581ExportModule
