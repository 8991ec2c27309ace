#pragma once
// The help documents of NimbCapture: command ids mapped to PDF files in the "Help" folder of the
// program's files, opened with the desktop's viewer. The viewer is started with an argument
// vector, so a path with blanks or quotes reaches it as one argument. An id without an entry
// opens the users guide.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace capture {

namespace helpcmd {
inline constexpr int usersGuide = 1559;
inline constexpr int gettingStarted = 1543;
} // namespace helpcmd

// The program's help folder: the folder of the program's files (where its INI file lies) and
// "Help".
std::filesystem::path helpDocumentFolder();

class CHelpManager {
public:
    // What opens a document; the desktop's default program unless a test gives another.
    using opener = std::function<bool(const std::filesystem::path&)>;
    CHelpManager();
    void initDocuments();
    std::filesystem::path documentPath(int commandId) const;
    // Opens the document of the command; false, with a message to the user, when the document is
    // missing or no viewer could be started.
    bool openDocument(int commandId) const;
    void setOpener(opener o) { open_ = std::move(o); }
    const std::map<int, std::string>& documents() const { return documents_; }

private:
    std::map<int, std::string> documents_;
    opener open_;
};

} // namespace capture
