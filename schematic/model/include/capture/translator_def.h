#pragma once
// The option record of one translator (a netlist or change-file format handed to a layout or
// simulation tool): its name, the extensions of its netlist and change files, three map files,
// the separator between a reference designator and a pin number, and its family kind. The
// interface table reads the records from the configuration section "INTERFACES" (one key per
// translator, the text form below as value) and writes back the ones that changed.
//
// Text form: key and value pairs, each token ending at a blank or a colon:
//   EXT:.net ECOEXT:.eco MAPFILE:fp.map MAPFILE1:... MAPFILE2:... PAREX:... REFPINSEP:1 RDBEXT:...
// REFPINSEP is an index into the separator table ("." "/" "-" " "); 4 means none.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace capture {

class translatorDef {
public:
    static constexpr int kSeparatorCount = 4;
    // The separator texts; index kSeparatorCount stands for none.
    static const char* const kSeparators[kSeparatorCount];

    explicit translatorDef(const char* translatorName = nullptr);
    // Copies the owned texts, the kind and the separator; the further extensions are not copied
    // and the copy is unchanged.
    translatorDef(const translatorDef& other);
    translatorDef& operator=(const translatorDef&) = delete;

    // Fills the record from the text form; a later pair of a key replaces an earlier one.
    int parse(const char* textForm);
    // The text form of the set fields, each pair followed by one blank.
    std::string formatText() const;

    // The extension becomes the text unless it equals it ignoring case; a change sets `changed`.
    void setExt(const char* value);
    void setEcoExt(const char* value);
    // MAPFILE, MAPFILE1 and MAPFILE2 for 0, 1 and 2; null otherwise or when unset.
    const char* mapFile(int index) const;
    // "PCB" for kinds 0, 3 and 4, "ZUDUZI" for kind 2, the name for every other kind.
    const char* familyName() const;
    // The index of the separator in the table; -1 for none.
    int separatorIndex() const;

    int changed = 0;
    std::optional<std::string> name;
    std::optional<std::string> ext;
    std::optional<std::string> ecoExt;
    std::optional<std::string> parEx;
    const char* refPinSep = nullptr; // an entry of kSeparators, never owned
    std::array<std::optional<std::string>, 3> mapFiles;
    std::array<const char*, 5> fileExts{}; // set by the interface table on its built-in records
    int kind = 3;
    std::optional<std::string> rdbExt;
};

} // namespace capture
