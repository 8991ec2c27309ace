#pragma once
// The conversion of one library interchange file (.min) into a footprint library of the layout
// database (.LLB): a new database named after the file, the file's prefix and sections written
// into its records, and the database saved. A file that raises any error is not saved, so a
// library is only ever written from a file that was read whole and without complaint.
//
// BoardDb must be bound to the process (DllInit) before InitConverter.

#include "interchange/message_sink.h"

#include <memory>
#include <string>

namespace interchange {

class KeywordTable;

class Converter {
public:
    Converter();
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Prepares the converter once (message catalogue, keyword table); later calls only change
    // the sink. False, with "Initializing converter error" in the sink, when it cannot.
    bool InitConverter(MessageSink& sink);
    // Converts the file at `path`; on return `path` holds the library's name. True when the
    // library was saved.
    bool ConvertMinFile(std::string& path);
    bool prepared() const { return prepared_; }

private:
    std::unique_ptr<KeywordTable> keywords_;
    MessageSink* sink_ = nullptr;
    bool prepared_ = false;
};

// Removes the last extension of the file name ("a/b.c" -> "a/b", "a.b/c" unchanged).
std::string StripExtension(const std::string& path);
// Upper-cases the file name (the folder keeps its case: folders on this system are case
// sensitive) and appends ".LLB" when the name has no extension.
std::string MakeLibraryName(const std::string& path);

} // namespace interchange
