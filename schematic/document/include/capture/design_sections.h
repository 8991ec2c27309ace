#pragma once
// The simulation set-up ("@analysis") and the signal-integrity settings ("@kestrin") of a
// design header. Until their editors exist the design keeps each section as the lines it read
// and writes them back unchanged, so a load and a save never lose or alter them.
//
//   @analysis            always written; its lines follow as read
//   @kestrin             written only when the file had the section (key=value lines)

#include <string>
#include <vector>

namespace capture {

class zfile;

class keptSection {
public:
    explicit keptSection(const char* keyword) : keyword_(keyword) {}

    // When the line is the section's keyword: keeps every following line up to one that
    // begins with '@' or '*' and returns that line in the buffer; null at the end of the file
    // (the section then has no end). Any other line is returned unchanged and nothing is read.
    char* readSection(zfile& file, char* line, int size, int* error);
    // The keyword and the kept lines; nothing when the section is optional and absent.
    int writeSection(zfile& file) const;

    // The value of a "key=value" line (keys compared ignoring case), or empty.
    std::string value(const char* key) const;
    bool present() const { return present_; }
    bool modified() const { return modified_; }
    const std::vector<std::string>& lines() const { return lines_; }
    void setLines(std::vector<std::string> lines);
    // The lines are in the design's file now: a save that wrote them clears the change.
    void markSaved() { modified_ = false; }

protected:
    bool alwaysWritten_ = false;

private:
    const char* keyword_;
    std::vector<std::string> lines_;
    bool present_ = false;
    bool modified_ = false;
};

// The simulation set-up of a design, as its lines (the set-ups themselves: capture/simulation).
class analysisSection : public keptSection {
public:
    analysisSection() : keptSection("@analysis") { alwaysWritten_ = true; }
};

// The signal-integrity settings of a root design.
class siSection : public keptSection {
public:
    siSection() : keptSection("@kestrin") {}
    // The schematic file the settings name ("pcbfile"), or empty.
    std::string schematicPath() const { return value("pcbfile"); }
};

} // namespace capture
