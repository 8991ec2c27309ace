#include "capture/path_search.h"

#include "capture/file_errors.h"
#include "capture/string_tokenizer.h"
#include "capture/zfile.h"

#include "platform/paths.h"
#include "platform/temp_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace capture {

namespace {

bool isSepChar(char c) {
    return c == '\\' || c == '/';
}

bool hasDriveText(const char* t) {
    return t && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z')) && t[1] == ':';
}

} // namespace

int isUncPath(const char* text) {
    return (text && isSepChar(text[0]) && isSepChar(text[1])) ? 1 : 0;
}

int hasDrive(const char* text) {
    return hasDriveText(text) ? 1 : 0;
}

void tempDirectory(zpath& out) {
    std::filesystem::path dir = platform::tempDirectory();
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec))
        out.constructFromString(platform::toStoredPath(dir));
    else
        out.constructFromString(".\\");
}

int searchDirList(zpath& out, const char* dirList, const char* name) {
    if (!dirList || !name)
        return 0;
    stringTokenizer dirs(dirList, ";", 1, "\"");
    for (int i = 0; i < dirs.count(); ++i) {
        zpath candidate;
        candidate.constructFromString(dirs.tokenAt(i) + "\\" + name);
        if (candidate.isRegularFile()) {
            out = candidate;
            return 1;
        }
    }
    return 0;
}

int findFileOnPath(const char* firstList, const char* secondList, const char* name, const char* defaultExt,
                   zpath& out) {
    if (!name || !*name)
        return 0;
    // Three or more leading dots climb that many folders less one.
    std::string text = name;
    size_t dots = text.find_first_not_of('.');
    if (dots != std::string::npos && dots >= 3 && isSepChar(text[dots])) {
        std::string climb;
        for (size_t i = 1; i < dots; ++i)
            climb += "..\\";
        text = climb + text.substr(dots + 1);
    }
    zpath named;
    named.constructFromString(text);
    if (defaultExt && *defaultExt && named.extensionPos() < 0) {
        std::string ext = defaultExt[0] == '.' ? defaultExt : std::string(".") + defaultExt;
        named.constructFromString(named.fullPath() + ext);
        text += ext;
    }
    if (hasDrive(text.c_str()) || isUncPath(text.c_str()) || isSepChar(text[0])) {
        out = named.onDisk();
        return named.isRegularFile();
    }
    // A first list that names one existing folder is that folder, ';' in its name and all (a
    // design's own folder).
    std::vector<std::string> dirs;
    std::string lists;
    std::error_code ec;
    if (firstList && *firstList && std::strchr(firstList, ';') &&
        std::filesystem::is_directory(platform::toNativePath(firstList), ec))
        dirs.emplace_back(firstList);
    else if (firstList && *firstList)
        lists = firstList;
    if (secondList && *secondList) {
        if (!lists.empty())
            lists += ';';
        lists += secondList;
    }
    stringTokenizer listed(lists.c_str(), ";", 1, "\"");
    for (int i = 0; i < listed.count(); ++i)
        dirs.emplace_back(listed.tokenAt(i));
    for (const std::string& dir : dirs) {
        zpath candidate;
        candidate.constructFromNameDir(text, &dir);
        zpath absolute;
        absolute.constructFromString(candidate.fullPath());
        if (absolute.isRegularFile()) {
            out = absolute.onDisk();
            return 1;
        }
    }
    out = named;
    return 0;
}

int makeTempFileName(zpath& out, const char* prefix, const char* directory, const char* name,
                     const char* extension, int /*decimal*/) {
    zpath dir;
    if (directory && *directory) {
        dir.constructFromString(directory);
        if (!dir.isDirectory())
            return -1;
    } else {
        tempDirectory(dir);
    }
    bool longNames = dir.isLongNameVolume() != 0;
    std::string stem;
    std::string ext;
    if (name && *name) {
        stem = longNames ? std::string(name) : std::string(name).substr(0, 8);
        stem += '.';
    } else {
        stem = prefix && *prefix ? prefix : (longNames ? "Zuduzi" : "vzq");
        if (!longNames)
            stem = stem.substr(0, 5);
        else
            stem += " - ";
        ext = longNames ? ".Temporary File" : ".tmp";
        if (extension && *extension) {
            ext = extension[0] == '.' ? extension : std::string(".") + extension;
            if (!longNames && ext.size() > 4)
                ext.resize(4);
        }
    }
    // The name is random and the file is created exclusively, so nobody can foresee it or
    // slip a file of their own in under it.
    auto made = platform::createTempFile(dir.nativePath(), stem, ext);
    if (!made)
        return -1;
    out.constructFromString(platform::toStoredPath(made->path));
    return 0;
}

int openTempFile(const char* mode, zfile** out, const char* directory, const char* name, const char* prefix,
                 const char* extension) {
    if (!out)
        return fileErr::tempFile;
    *out = nullptr;
    if (!mode || !*mode)
        return fileErr::tempFile;
    zpath path;
    if (makeTempFileName(path, prefix, directory, name, extension, 0) != 0)
        return fileErr::tempFile;
    auto* f = new zfile(path, mode);
    if (f->getState() != 0) {
        delete f;
        path.unlink();
        return fileErr::tempFile;
    }
    *out = f;
    return 0;
}

} // namespace capture
