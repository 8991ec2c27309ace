#include "capture/dialogs/file_choosers.h"

#include "capture/error_reporter.h"

#include "capture/string_table.h"

#include "platform/process.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

namespace capture {

namespace {

fileChooser installedChooser;

const resString dialogStrings[] = {
    {filemsg::invalidPath, "The file name is not valid:"},
    {filemsg::listFailed, "The folder cannot be listed."},
    {filemsg::allFilesFilter, "All Files (*.*)|*|"},
    {filemsg::saveAsTitle, "Save As"},
    {414, "Can't find file: "},
    {415, "Path not found"},
    {417, "Invalid .EXE file format for file: "},
    {418, "Can't run file: "},
};

void registerDialogStrings() {
    static const bool done = (addResStrings(dialogStrings), true);
    (void)done;
}

void showDialogError(int id, const std::string& extra) {
    errorReporter::showError(id, 0, extra.c_str());
}

const dialogTemplate edit1Template{"DLGEDIT1",
                                   "",
                                   200,
                                   60,
                                   {{601, controlKind::label, "", 7, 7, 186, 10},
                                    {301, controlKind::edit, "", 7, 20, 186, 12},
                                    {dlgid::ok, controlKind::defaultButton, "OK", 86, 40, 50, 14},
                                    {dlgid::cancel, controlKind::button, "Cancel", 143, 40, 50, 14}}};

const dialogTemplate noTemplate{"", "", 0, 0, {}};

} // namespace

fileChooser setFileChooser(fileChooser chooser) {
    fileChooser old = std::move(installedChooser);
    installedChooser = std::move(chooser);
    return old;
}

bool isInvalidPathName(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos || path.size() > 4095)
        return true;
    for (const auto& part : std::filesystem::path(path))
        if (part.native().size() > 255)
            return true;
    return false;
}

mgrOpen::mgrOpen(const std::string& extension, const fileSpec* spec, const char* title, int filterId,
                 int filterIndex)
    : mgrOpen(extension, spec, title, (registerDialogStrings(), resText(filterId ? filterId : filemsg::allFilesFilter)),
              filterIndex) {}

mgrOpen mgrOpen::forSave(const std::string& name, const std::string& extension, const char* title,
                         std::string_view filter, const std::string& folder) {
    fileSpec spec;
    spec.flags = specflag::save;
    spec.extension = extension;
    spec.name = name;
    spec.folder = folder;
    return mgrOpen(extension, &spec, title, filter, 1);
}

mgrOpen::mgrOpen(const std::string& extension, const fileSpec* spec, const char* title, std::string_view filter,
                 int filterIndex) {
    registerDialogStrings();
    if (spec) {
        spec_ = *spec;
        if (!spec_.name.empty() && spec_.name.find_first_of("*?") == std::string::npos) {
            spec_.name += spec_.extension;
            fileBuffer_ = spec_.name;
        }
    } else {
        std::error_code ec;
        spec_.folder = std::filesystem::current_path(ec).string();
        if (spec_.folder.empty() || (spec_.folder.back() != '/' && spec_.folder.back() != '\\'))
            spec_.folder += '/';
        spec_.name = "*";
        spec_.extension = extension;
        spec_.flags = specflag::mustExist;
    }
    // The filter text: description and pattern pairs, each part ended by '|'.
    request_.filters = filterPairs(filter);
    request_.filterIndex = filterIndex;
    request_.save = (spec_.flags & specflag::save) != 0;
    request_.overwritePrompt = request_.save;
    request_.mustExist = (spec_.flags & specflag::mustExist) != 0;
    request_.title = title ? title : "";
    request_.folder = spec_.folder;
    request_.initialName = fileBuffer_;
    request_.defaultExtension = spec_.extension.empty() ? "" : spec_.extension.substr(1);
}

std::vector<std::pair<std::string, std::string>> filterPairs(std::string_view filter) {
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t bar = std::min(filter.find('|', start), filter.size());
        if (bar == start)
            break;
        texts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        pairs.emplace_back(texts[i], texts[i + 1]);
    return pairs;
}

std::optional<std::string> runFileChooser(const fileChooserRequest& request) {
    if (!installedChooser)
        return std::nullopt;
    return installedChooser(request);
}

const dialogTemplate& mgrOpen::getTemplate() const {
    return noTemplate;
}

int mgrOpen::choose() {
    std::optional<std::string> chosen;
    if (installedChooser)
        chosen = installedChooser(request_);
    if (chosen) {
        fileBuffer_ = *chosen;
        spec_.name = std::filesystem::path(*chosen).filename().string();
    }
    result = chosen ? 1 : 2;
    return result;
}

bool mgrOpen::listFolder() {
    namespace fs = std::filesystem;
    listReset(fileList);
    listReset(folderList);
    const fs::path folder = spec_.folder.empty() ? fs::path(".") : fs::path(spec_.folder);
    std::error_code ec;
    std::vector<std::string> files, folders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back("[" + name + "]");
        else if (spec_.extension.empty() || (name.size() >= spec_.extension.size() &&
                                             ::strcasecmp(name.c_str() + name.size() - spec_.extension.size(),
                                                          spec_.extension.c_str()) == 0))
            files.push_back(name);
    }
    if (ec)
        return false;
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    if (const fs::path absolute = fs::absolute(folder, ec); !ec && !absolute.relative_path().empty())
        folders.insert(folders.begin(), "[..]");
    for (const std::string& f : files)
        listAdd(fileList, f);
    for (const std::string& f : folders)
        listAdd(folderList, f);
    setItemText(nameEdit, spec_.name + spec_.extension);
    setItemText(folderLabel, folder.string());
    return true;
}

int mgrOpen::onInitDialog() {
    if (templateTitle)
        setTitle(templateTitle);
    if (!listFolder())
        showDialogError(filemsg::listFailed, " " + spec_.folder);
    focusItem(nameEdit, true);
    return 0;
}

int mgrOpen::onCommand(int id, int code) {
    switch (id) {
    case 2:
        result = 2;
        endDialog();
        return 1;
    case 1:
        if (!onButton(1))
            return 0;
        result = 1;
        endDialog();
        return 1;
    case nameEdit:
        selectListString(fileList, getItemText(nameEdit));
        return 0;
    case fileList:
        if (code == 2)
            return onCommand(1, 0);
        if (code == 1)
            onButton(fileList);
        return 0;
    case folderList:
        if (code == 1) {
            // A folder entry "[name]" becomes "name/", then the pattern of the extension.
            std::string entry = listText(folderList, listSelection(folderList));
            if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']')
                entry = entry.substr(1, entry.size() - 2);
            setItemText(nameEdit, entry + "/*" + spec_.extension);
        } else if (code == 2) {
            onButton(folderList);
        }
        return 0;
    default:
        return 0;
    }
}

std::optional<std::string> mgrOpen::getChosenPath() const {
    if (!fileBuffer_.empty()) {
        if (isInvalidPathName(fileBuffer_)) {
            showDialogError(filemsg::invalidPath, " " + fileBuffer_);
            return std::nullopt;
        }
        return fileBuffer_;
    }
    return spec_.folder + spec_.name + spec_.extension;
}

mgrSavAs::mgrSavAs(const char*, const char* title, const std::string* path, int filterId, const char*) {
    registerDialogStrings();
    if (path)
        path_ = *path;
    fileSpec spec;
    spec.flags = specflag::save;
    spec.name = path_;
    title_ = title ? title : resText(filemsg::saveAsTitle);
    chooser_ = std::make_unique<mgrOpen>(std::string(), &spec, title_.c_str(), filterId, 1);
}

const dialogTemplate& mgrSavAs::getTemplate() const {
    return noTemplate;
}

int mgrSavAs::choose() {
    if (!chooser_)
        return result;
    result = chooser_->choose();
    if (result == 1) {
        if (std::optional<std::string> chosen = chooser_->getChosenPath())
            path_ = *chosen;
        else
            result = 2; // the old path must not be taken for the user's choice
    }
    return result;
}

savedPos mgrEdit1::position{};

mgrEdit1::mgrEdit1(const char* prompt, const char* title, const char* initial, int maxLength, int selectAll)
    : maxLength_(maxLength > 0 ? maxLength : 1), titleText_(title ? title : ""),
      prompt_(prompt ? prompt : ""), selectAll_(selectAll) {
    if (initial)
        text_ = std::string(initial).substr(0, static_cast<size_t>(maxLength_ - 1));
}

const dialogTemplate& mgrEdit1::getTemplate() const {
    return edit1Template;
}

int mgrEdit1::onInitDialog() {
    setItemText(601, prompt_);
    if (!titleText_.empty())
        setTitle(titleText_.c_str());
    limitText(301, maxLength_ - 1);
    setItemText(301, text_);
    focusItem(301, selectAll_ != 0);
    return 0;
}

int mgrEdit1::onButton(int id) {
    if (id == dlgid::ok)
        text_ = getItemText(301).substr(0, static_cast<size_t>(maxLength_ - 1));
    return 1;
}

int mgrEdit1::onCommand(int id, int) {
    if (id != dlgid::ok && id != dlgid::cancel)
        return 0;
    if (id == dlgid::ok)
        onButton(dlgid::ok);
    result = id;
    getPosition(&position.x, &position.y);
    endDialog();
    return 1;
}

int runProgramLine(const std::vector<std::string>& argv) {
    registerDialogStrings();
    if (argv.empty() || argv[0].empty()) {
        showDialogError(414, "");
        return 0;
    }
    // Not waited for; collected when it ends, so a long session leaves no defunct processes.
    const platform::ProcessResult r = platform::startDetached(argv);
    if (r.started)
        return 1;
    // Why it did not start, in the terms of the messages: a program named without a folder
    // was not found on the search path; one with a folder is missing (or its folder is), is
    // not a program at all, or is one that cannot be run.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = argv[0];
    if (argv[0].find('/') == std::string::npos) {
        showDialogError(414, argv[0]);
    } else if (program.has_parent_path() && !fs::is_directory(program.parent_path(), ec)) {
        showDialogError(415, "");
    } else if (!fs::exists(program, ec)) {
        showDialogError(414, argv[0]);
    } else if (fs::is_regular_file(program, ec) &&
               (fs::status(program, ec).permissions() & fs::perms::owner_exec) != fs::perms::none) {
        showDialogError(417, argv[0]);
    } else {
        showDialogError(418, argv[0]);
    }
    return 0;
}

} // namespace capture
