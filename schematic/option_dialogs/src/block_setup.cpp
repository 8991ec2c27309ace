#include "capture/option_dialogs/block_setup.h"

#include "capture/block.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/item_dialogs.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/string_table.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace capture {

namespace {

const resString blockSetupStrings[] = {
    {blkmsg::noFileName, "Please enter the name of the file that implements the block."},
    {blkmsg::dslExtension, "File name must have .DSL extension."},
    {blkmsg::dslSameName, "DSL files cannot have the same name as the schematic in which they are used."},
    {blkmsg::longName,
     "Warning:  You are using a long filename.  Xilinx XACTStep does not support long filenames.  Continue?"},
    {blkmsg::badPath, "No file can have this name: "},
};

void registerBlockSetupStrings() {
    static const bool done = (addResStrings(blockSetupStrings), true);
    (void)done;
}

constexpr const char* kSchematicType = "Schematic";
constexpr const char* kDslType = "DSL";
constexpr const char* kXnfType = "XNF Netlist";
constexpr const char* kXilinx = "XILINX";
constexpr size_t kNameLimit = 1023;

std::vector<controlDef> blockControls(bool fpga) {
    using K = controlKind;
    std::vector<controlDef> c{
        {601, K::label, "&Filename:", 7, 9, 40, 10},
        {blkid::fileName, K::edit, "", 50, 7, 150, 12},
        {602, K::label, "&Type:", 7, 27, 40, 10},
        {blkid::type, K::comboBox, "", 50, 25, 90, 12},
        {blkid::browse, K::button, "&Browse...", 206, 6, 50, 14},
        {dlgid::ok, K::defaultButton, "OK", 206, 24, 50, 14},
        {dlgid::cancel, K::button, "Cancel", 206, 42, 50, 14},
        {dlgid::help, K::button, "&Help", 206, 60, 50, 14},
    };
    if (fpga) {
        c.push_back({blkid::implementationGroup, K::group, "Implementation", 7, 44, 193, 62});
        c.push_back({blkid::implemented, K::check, "Implemented as Programmable Logic", 14, 55, 170, 10});
        c.push_back({blkid::targetLabel, K::label, "T&arget:", 14, 71, 35, 10});
        c.push_back({blkid::target, K::comboBox, "", 50, 69, 90, 12});
        c.push_back({blkid::familyLabel, K::label, "&Family:", 14, 88, 35, 10});
        c.push_back({blkid::family, K::comboBox, "", 50, 86, 90, 12});
    }
    return c;
}

const dialogTemplate plainTemplate{"DLGBLKST", "Set Up Block", 263, 80, blockControls(false)};
const dialogTemplate fpgaTemplate{"DLGBLKSTFPGA", "Set Up Block", 263, 112, blockControls(true)};

bool configFlag(const char* key) {
    char value[32] = "";
    cfgRegistry::global().readKey("ZUDUZI OPTIONS", key, value, sizeof value, 0);
    for (const char* yes : {"ON", "YES", "TRUE", "1"})
        if (strcasecmp(value, yes) == 0)
            return true;
    return false;
}

std::string defaultExtension(const std::string& type) {
    if (type == kDslType)
        return "dsl";
    if (type == kXnfType)
        return "";
    return "sch";
}

std::string extensionOf(const std::string& name) {
    const std::string file = std::filesystem::path(name).filename().string();
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// The path as the design keeps paths (normalised, absolute), without its extension.
std::string storedWithoutExtension(const std::string& path) {
    zpath p;
    p.constructFromString(path);
    std::string full = p.fullPath();
    const size_t slash = full.find_last_of("/\\");
    const size_t dot = full.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        full.resize(dot);
    return full;
}

bool forbiddenInShortName(char c) {
    return static_cast<unsigned char>(c) < 32 ||
           std::string_view(" \"[]<>:;|*+=,?").find(c) != std::string_view::npos;
}

} // namespace

blockTypeOptions blockTypeOptionsFromConfig() {
    return {configFlag("Zelvo"), configFlag(kXilinx)};
}

bool isShortFileName(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (part.empty())
        return false;
    for (const std::string& folder : parts)
        if (folder.size() > 8 || std::any_of(folder.begin(), folder.end(), forbiddenInShortName))
            return false;
    if (std::any_of(part.begin(), part.end(), forbiddenInShortName))
        return false;
    const size_t dot = part.rfind('.');
    const std::string base = dot == std::string::npos ? part : part.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : part.substr(dot + 1);
    return base.size() <= 8 && extension.size() <= 3;
}

mgrBlkSetUp::mgrBlkSetUp(const blockSetup* record, const char* caption, std::vector<std::string> families,
                         blockTypeOptions options)
    : caption_(caption ? caption : ""), families_(std::move(families)), options_(options) {
    registerOptionMessages();
    registerBlockSetupStrings();
    if (record) {
        fileName = record->fileName;
        schematicPath = record->folder.fullPath();
        family = record->family;
        target = record->implementation;
    }
    helpTopic = fpgaPage() ? 53511 : 53509;
    chooseFile = [](const std::string& title, const std::string& filter, const std::string& extension) {
        fileChooserRequest request;
        request.title = title;
        request.filters = filterPairs(filter);
        request.defaultExtension = extension;
        request.mustExist = false;
        return runFileChooser(request);
    };
}

const dialogTemplate& mgrBlkSetUp::getTemplate() const {
    return fpgaPage() ? fpgaTemplate : plainTemplate;
}

std::string mgrBlkSetUp::chosenType() const {
    const int i = listSelection(blkid::type);
    return i >= 0 ? listText(blkid::type, i) : std::string(kSchematicType);
}

void mgrBlkSetUp::enableImplementation(bool enable) {
    for (const int id : {blkid::targetLabel, blkid::target, blkid::familyLabel, blkid::family})
        enableItem(id, enable);
}

int mgrBlkSetUp::onInitDialog() {
    listReset(blkid::type);
    listAdd(blkid::type, kSchematicType);
    if (options_.dsl)
        listAdd(blkid::type, kDslType);
    if (options_.fpga)
        listAdd(blkid::type, kXnfType);
    listSelect(blkid::type, 0);
    if (fpgaPage()) {
        listReset(blkid::family);
        for (const std::string& f : families_)
            listAdd(blkid::family, f);
        listSelect(blkid::family, 0);
        listReset(blkid::target);
        listAdd(blkid::target, kXilinx);
        listSelect(blkid::target, 0);
        if (!target.empty()) {
            if (selectListString(blkid::target, target) < 0) {
                listAdd(blkid::target, target);
                listSelect(blkid::target, listCount(blkid::target) - 1);
            }
            enableItem(blkid::target, false);
            enableItem(blkid::implemented, false);
            checkButton(blkid::implemented, 1);
            if (strcasecmp(target.c_str(), kXilinx) == 0) {
                if (!family.empty() && selectListString(blkid::family, family) >= 0)
                    enableItem(blkid::family, false);
                else
                    listSelect(blkid::family, 0);
            }
        } else {
            checkButton(blkid::implemented, 0);
            enableImplementation(false);
        }
    }
    setItemText(blkid::fileName, fileName);
    limitText(blkid::fileName, static_cast<int>(kNameLimit));
    focusItem(blkid::fileName, true);
    if (!caption_.empty())
        setTitle(caption_.c_str());
    return 0;
}

int mgrBlkSetUp::onCommand(int id, int code) {
    if (busy && id != blkid::browse) {
        errorReporter::showError(optmsg::nestedDialog);
        return 0;
    }
    switch (id) {
    case blkid::type:
    case blkid::target:
    case blkid::family:
        if (code == notifycode::selectionChange)
            onButton(id);
        return 0;
    case blkid::implemented:
    case blkid::browse:
        onButton(id);
        return 0;
    default:
        return dialog::onCommand(id, code);
    }
}

int mgrBlkSetUp::onButton(int id) {
    switch (id) {
    case blkid::implemented:
        enableImplementation(isButtonChecked(blkid::implemented) != 0);
        return 0;
    case blkid::type: {
        if (!fpgaPage())
            return 0;
        const bool xnf = chosenType() == kXnfType;
        if (xnf) {
            listSelect(blkid::target, 0);
            checkButton(blkid::implemented, 1);
        }
        const bool schematicType = listSelection(blkid::type) == 0;
        for (const int c : {blkid::implementationGroup, blkid::targetLabel, blkid::target, blkid::family,
                            blkid::familyLabel, blkid::implemented})
            enableItem(c, schematicType);
        return 0;
    }
    case blkid::target: {
        if (!fpgaPage())
            return 0;
        const int i = listSelection(blkid::target);
        const bool xilinx = i >= 0 && strcasecmp(listText(blkid::target, i).c_str(), kXilinx) == 0;
        enableItem(blkid::familyLabel, xilinx);
        enableItem(blkid::family, xilinx);
        if (xilinx)
            listSelect(blkid::family, 0);
        return 0;
    }
    case blkid::browse: {
        if (busy) {
            errorReporter::showError(optmsg::nestedDialog);
            return 0;
        }
        const std::string type = chosenType();
        const char* filter = type == kDslType   ? "DSL Files (*.dsl)|*.dsl|All Files (*.*)|*.*|"
                             : type == kXnfType ? "XNF Netlist Files (*.xnf,*.xtf,*.xff)|*.xnf;*.xff;*.xtf|"
                                                : "Schematic Files (*.sch)|*.sch|All Files (*.*)|*.*|";
        busy = 1;
        const std::optional<std::string> chosen =
            chooseFile ? chooseFile("Setup Block", filter, "sch") : std::nullopt;
        busy = 0;
        if (chosen)
            setItemText(blkid::fileName, chosen->substr(0, std::min(chosen->size(), kNameLimit)));
        return 0;
    }
    case dlgid::ok: {
        if (const int code = validate()) {
            errorReporter::showError(code, 0, code == blkmsg::badPath ? fileName.c_str() : nullptr);
            focusItem(blkid::fileName, true);
            return 0;
        }
        if (strcasecmp(target.c_str(), kXilinx) == 0 && !isShortFileName(fileName) &&
            warnOkCancelText(resText(blkmsg::longName), 0) != dlgid::ok) {
            focusItem(blkid::fileName, true);
            return 0;
        }
        return 1;
    }
    default:
        return 1;
    }
}

int mgrBlkSetUp::validate() {
    std::string name = getItemText(blkid::fileName);
    if (name.size() > kNameLimit)
        name.resize(kNameLimit);
    const std::string type = chosenType();
    if (name.empty())
        return blkmsg::noFileName;
    const std::string extension = defaultExtension(type);
    int code = 0;
    if (type != kXnfType) {
        if (std::filesystem::path(name).filename().string().find('.') == std::string::npos)
            name += "." + extension;
        const std::string own = extensionOf(name);
        if (type == kDslType && strcasecmp(own.c_str(), "dsl") != 0)
            code = blkmsg::dslExtension;
        if (strcasecmp(own.c_str(), extension.c_str()) != 0)
            name += (name.back() == '.' ? "" : ".") + extension;
    }
    fileName = name;
    if (isInvalidPathName(name))
        return blkmsg::badPath;
    if (code)
        return code;
    if (strcasecmp(extensionOf(name).c_str(), "dsl") == 0 && !schematicPath.empty() &&
        strcasecmp(storedWithoutExtension(name).c_str(), storedWithoutExtension(schematicPath).c_str()) == 0)
        return blkmsg::dslSameName;
    if (fpgaPage()) {
        if (isButtonChecked(blkid::implemented)) {
            const int t = listSelection(blkid::target);
            target = t >= 0 ? listText(blkid::target, t) : std::string();
            const int f = listSelection(blkid::family);
            family = strcasecmp(target.c_str(), kXilinx) == 0 && f >= 0 ? listText(blkid::family, f)
                                                                        : std::string();
        } else {
            target.clear();
            family.clear();
        }
    }
    return 0;
}

int runBlockSetup(blockSetup& record, const std::vector<std::string>& families) {
    mgrBlkSetUp dlg(&record, nullptr, families);
    if (dlg.run() != dlgid::ok)
        return kDialogCancel;
    record.fileName = dlg.fileName;
    record.family = dlg.family;
    record.implementation = dlg.target;
    return kDialogOk;
}

} // namespace capture
