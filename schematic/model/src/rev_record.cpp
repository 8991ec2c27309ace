#include "capture/rev_record.h"

#include "capture/message_log.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "line_scan.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace capture {

namespace {

const resString kRevRecordTexts[] = {
    {errInvalidStatusLine, "Invalid status line"},
};

int64_t timeOrNow(int64_t t) {
    return t != 0 ? t : static_cast<int64_t>(std::time(nullptr));
}

// The seconds after the ';' of a time token; 0 when there is none.
int64_t revTokenSeconds(const char* token) {
    const char* semi = std::strchr(token, ';');
    return semi ? std::strtoll(semi + 1, nullptr, 10) : 0;
}

} // namespace

std::string revTimeText(int64_t t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm fields{};
    localtime_r(&value, &fields);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d:%02d:%02d;%" PRId64, fields.tm_year, fields.tm_mon,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec, t);
    return buf;
}

revRecord::revRecord(int64_t t, const char* txt, char k, int32_t num, const char* nm, int64_t second)
    : kind(k), time(timeOrNow(t)), secondTime(second), number(num) {
    if (txt)
        text = txt;
    if (nm)
        name = nm;
}

void revRecord::setTime(int64_t t) {
    time = timeOrNow(t);
}

void revRecord::setText(const char* t) {
    if (t)
        text = t;
    else
        text.reset();
}

std::string revRecord::lineText() const {
    const std::string nm = name ? *name : "?";
    const std::string txt = text ? *text : "";
    std::string out(1, kind);
    switch (kind) {
    case 'b':
        out += ' ' + nm + ' ' + revTimeText(time) + ' ' + revTimeText(secondTime) + " e " +
               std::to_string(number) + ' ' + txt;
        break;
    case 'c':
        out += ' ' + revTimeText(time);
        break;
    case 'f':
    case 'i':
    case 'u':
        out += ' ' + nm + ' ' + revTimeText(time) + " e " + std::to_string(number) + ' ' + txt;
        break;
    default:
        out += ' ' + std::to_string(number) + ' ' + revTimeText(time) + " e " + txt;
        break;
    }
    return out + '\n';
}

int revRecord::writeLine(zfile& file) const {
    return writeText(file, lineText());
}

int revRecord::parseText(const char* line) {
    if (!line || !line[0])
        return kRevLineSkipped;
    switch (line[0]) {
    case 'a':
    case 'b':
    case 'c':
    case 'e': // written with its own letter: it must read back, or every save would lose it
    case 'f':
    case 'i':
    case 'n':
    case 'p':
    case 's':
    case 'u':
        kind = line[0];
        break;
    case 'r':
        kind = 'e';
        break;
    default:
        return kRevLineSkipped;
    }
    const char* rest = line + 1;
    char nameToken[101] = {0};
    char timeToken[101] = {0};
    char secondToken[101] = {0};
    char textToken[1025] = {0};
    int num = 0;
    bool enough = false;
    switch (kind) {
    case 'b':
        enough = std::sscanf(rest, "%100s %100s %100s e %d %1024s", nameToken, timeToken, secondToken, &num,
                             textToken) >= 2;
        break;
    case 'c':
        enough = std::sscanf(rest, "%100s ", timeToken) >= 1;
        break;
    case 'f':
    case 'i':
    case 'u':
        enough = std::sscanf(rest, "%100s %100s e %d %1024s", nameToken, timeToken, &num, textToken) >= 2;
        break;
    default:
        enough = std::sscanf(rest, "%d %100s e %1024s", &num, timeToken, textToken) >= 2;
        break;
    }
    if (!enough)
        return errInvalidStatusLine;
    number = num;
    time = revTokenSeconds(timeToken);
    secondTime = kind == 'b' ? revTokenSeconds(secondToken) : 0;
    if (kind == 'b' || kind == 'f' || kind == 'i' || kind == 'u')
        name = nameToken;
    text = textToken;
    return 0;
}

char* revRecord::readLine(zfile& file, char* line, int size, int* status, messageLog* log) {
    const int rc = parseText(line);
    if (status)
        *status = rc;
    if (rc == errInvalidStatusLine) {
        addResStrings(kRevRecordTexts);
        std::string shown = line ? line : "";
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
            shown.pop_back();
        logErrHandler::report(errInvalidStatusLine, shown.c_str(), nullptr, -1, 0, 0, log, false);
    }
    return nextLine(file, line, size);
}

revRecord* revList::add(std::unique_ptr<revRecord> record) {
    if (!record)
        return nullptr;
    records.push_back(std::move(record));
    return records.back().get();
}

revRecord* revList::find(char kind, const char* nm) const {
    for (const auto& r : records) {
        if (r->kind != kind)
            continue;
        if (!nm || (r->name && equalNoCase(*r->name, nm)))
            return r.get();
    }
    return nullptr;
}

int revList::writeLines(zfile& file) const {
    for (const auto& r : records)
        if (int rc = r->writeLine(file))
            return rc;
    return 0;
}

} // namespace capture
