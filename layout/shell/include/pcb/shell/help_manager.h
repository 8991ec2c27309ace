#pragma once
// The help documents of the layout program: command ids mapped to manuals (PDF files) in the
// Help folder of the program's files, opened with the desktop's viewer. Every id without an
// entry opens the users guide.

#include <filesystem>
#include <map>
#include <string>

namespace pcb {

class ShellHost;

class CHelpManager {
public:
    CHelpManager() { initDocuments(); }
    void initDocuments();
    // The document path of a command id.
    std::filesystem::path documentPath(unsigned commandId) const;
    // Opens it through the host; the host's answer (false when the viewer could not start).
    bool openDocument(unsigned commandId, ShellHost& host) const;
    const std::map<unsigned, std::string>& documents() const { return documents_; }

private:
    std::map<unsigned, std::string> documents_;
};

// The program's help folder: programFolder() + "Help/".
std::filesystem::path helpDocumentFolder();

} // namespace pcb
