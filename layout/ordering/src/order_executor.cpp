#include "pcb/ordering/order_executor.h"

#include "pcb/ipc_export/ipc_export.h"

#include "platform/atomic_file.h"
#include "platform/ini_file.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>

namespace pcb::ordering {
namespace {

using IPC2581ExportClient::CIPC2581OutputMemory;

// Three decimals with a point whatever the designer's locale: the order server reads them.
std::string fixed3(double v) {
    char b[400];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(b, r.ptr) : std::string("0.000");
}

std::string netrcPath(const OrderServerSettings& s) {
    if (!s.netrcFile.empty())
        return s.netrcFile;
    if (const char* env = std::getenv("NETRC"); env && *env)
        return env;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.netrc";
    return {};
}

// Reads the pages of the memory output in order for the transfer, reporting progress.
struct PageReader {
    const CIPC2581OutputMemory& memory;
    IProgressBar& progress;
    int page = 0;
    int offset = 0;
    int64_t sent = 0;

    size_t read(char* buffer, size_t room) {
        while (page < memory.GetPageCount()) {
            const int fill = memory.PageFill(page);
            if (offset < fill) {
                const size_t n = std::min<size_t>(room, size_t(fill - offset));
                std::copy_n(memory.Page(page) + offset, n, buffer);
                offset += int(n);
                sent += int64_t(n);
                progress.SetPos(sent);
                return n;
            }
            ++page, offset = 0;
        }
        return 0;
    }
    static size_t callback(char* buffer, size_t size, size_t count, void* self) {
        return static_cast<PageReader*>(self)->read(buffer, size * count);
    }
};

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace

OrderServerSettings orderServerSettings(const std::function<std::string(const char*)>& vendorGeneral,
                                        const std::filesystem::path& programIni) {
    OrderServerSettings s;
    if (vendorGeneral) {
        s.host = vendorGeneral("FTP_Host_Name");
        s.folder = vendorGeneral("FTPFolder");
        s.quotePage = vendorGeneral("HTTP_URL_Start");
    }
    platform::IniFile ini;
    if (!programIni.empty() && ini.load(programIni)) {
        s.netrcFile = ini.get("ORDERING", "NETRC").value_or("");
        s.allowPlainFtp = ini.get("ORDERING", "PLAIN_FTP").value_or("0") == "1";
        s.caFile = ini.get("ORDERING", "CA_FILE").value_or("");
    }
    return s;
}

OrderParameters collectOrderParameters(const DesignFigures& d, const TechnologyAnalysisResult& r,
                                       bool orderStandard, bool orderFullFeature,
                                       const std::string& boardType) {
    OrderParameters p;
    p.BoardLength = d.yExtent;
    p.BoardWidth = d.xExtent;
    p.TotalSquare = d.boardArea;
    p.MinTrace = r.minTraceWidth;
    p.MinSpace = r.minTraceSpacing;
    p.SmallestHole = r.minHoleSize;
    if (d.metric) {
        for (double* v : {&p.BoardLength, &p.BoardWidth, &p.MinTrace, &p.MinSpace, &p.SmallestHole})
            *v *= 25.4;
        p.TotalSquare *= 645.16;
        p.Units = "MM";
    }
    p.SoldermaskSides = d.maskSides;
    p.LegendSides = d.legendSides;
    p.Technology = orderStandard ? "Standard" : orderFullFeature ? "FullFeature" : "";
    p.RFQKEY1 = r.advancedVias ? "BBMVIA" : "";
    p.Cutouts = r.cutouts ? "YES" : "NO";
    p.BoardType = boardType;
    p.SMD = d.smdSides;
    p.ViaTechnology = d.viaTechnology;
    p.NbrHoles = d.drillSizeCount;
    p.LayerCount = d.copperLayers;
    return p;
}

std::string newOrderFileName() {
    std::random_device device;
    std::string name;
    static const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) {
        const uint32_t word = device();
        for (int k = 0; k < 4; ++k)
            name += hex[(word >> (4 * k)) & 0xf];
    }
    if (name.size() != 32)
        throw CFTPException("Cannot create unique file name");
    return name + ".zip";
}

std::string orderFolder(const std::string& folder) {
    if (folder.empty())
        return "Orders";
    const bool dots = folder == "." || folder == "..";
    for (const char c : folder)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f || dots)
            throw CFTPException("Cannot open connection",
                                "the order folder \"" + folder + "\" is not a plain name");
    return "Orders/" + folder;
}

std::string encodeQueryValue(const std::string& value) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (const char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
            out += '%', out += hex[c >> 4], out += hex[c & 0xf];
    }
    return out;
}

std::string quoteQuery(const OrderParameters& p, const std::string& fileLocation) {
    const std::map<std::string, std::string> query{
        {"BoardLength", fixed3(p.BoardLength)},
        {"BoardWidth", fixed3(p.BoardWidth)},
        {"TotalSquare", fixed3(p.TotalSquare)},
        {"SmallestHole", fixed3(p.SmallestHole)},
        {"MinTrace", fixed3(p.MinTrace)},
        {"MinSpace", fixed3(p.MinSpace)},
        {"LayerCount", std::to_string(p.LayerCount)},
        {"NbrHoles", std::to_string(p.NbrHoles)},
        {"ViaTechnology", p.ViaTechnology},
        {"SoldermaskSides", p.SoldermaskSides},
        {"LegendSides", p.LegendSides},
        {"SMD", p.SMD},
        {"BoardType", p.BoardType},
        {"Technology", p.Technology},
        {"RFQKEY1", p.RFQKEY1},
        {"Cutouts", p.Cutouts},
        {"Units", p.Units},
        {"FileName", fileLocation},
    };
    std::string out;
    for (const auto& [key, value] : query)
        out += (out.empty() ? "?" : "&") + key + "=" + encodeQueryValue(value);
    return out;
}

void OrderUploadSession::Upload(const OrderServerSettings& s, const std::string& fileName,
                                const CIPC2581OutputMemory& memory, IProgressBar& progress) {
    if (s.host.empty() || s.host.find_first_of("/@?# \\") != std::string::npos)
        throw CFTPException("Cannot open connection", "no usable server name in the vendor settings");
    const std::string folder = orderFolder(s.folder);
    const int64_t size = memory.GetSize();
    if (size <= 0)
        throw CFTPException("Invalid data error");
    if (!curlReady())
        throw CFTPException("Cannot open connection", "the transfer library could not start");
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw CFTPException("Cannot open connection", "the transfer library could not start");

    PageReader reader{memory, progress};
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "ftp://" + s.host + "/" + folder + "/" + fileName;
    const std::string netrc = netrcPath(s);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &PageReader::callback);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L); // passive
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(s.allowPlainFtp ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_REQUIRED));
    if (!netrc.empty())
        curl_easy_setopt(c, CURLOPT_NETRC_FILE, netrc.c_str());
    if (!s.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, s.caFile.c_str());
    // The settings' timeout governs every wait: connecting, each answer of the server (the
    // library waits a minute for those by itself), and a stalled transfer.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, s.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, s.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, s.timeoutSeconds * 1000L);
    // A transfer that stalls (under 1 byte/s for the timeout) is ended as failed.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, s.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    progress.SetRange(0, size);
    const CURLcode code = curl_easy_perform(c);
    const std::string detail = error[0] ? error : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_OPERATION_TIMEDOUT:
        throw CFTPException(reader.sent == 0 ? "Cannot open connection" : "Sending file error", detail);
    default:
        throw CFTPException("Sending file error", detail);
    }
    if (reader.sent != size)
        throw CFTPException("Sending file error", "the server took only part of the file");
    // A server may end the transfer early and still answer that it completed: the file's size
    // on the server is asked before the upload counts as done.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_off_t stored = -1;
    if (curl_easy_perform(c) != CURLE_OK ||
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &stored) != CURLE_OK ||
        stored != curl_off_t(size))
        throw CFTPException("Sending file error", "the server holds " + std::to_string(int64_t(stored)) +
                                                      " of " + std::to_string(size) + " bytes");
    progress.SetPos(size);
}

std::string COrderExecutor::UploadDesign() {
    fileName_ = newOrderFileName();
    progress_.SetText("Uploading to Tessarine");
    OrderUploadSession session;
    session.Upload(settings_, fileName_, memory_, progress_);
    return "ftp://" + settings_.host + "/" + fileName_;
}

void COrderExecutor::OpenQuotePage(const std::string& fileLocation) {
    if (settings_.quotePage.empty())
        throw CHTTPException("Cannot build request");
    const std::string url = settings_.quotePage + quoteQuery(p_, fileLocation);
    if (!host_.openBrowser || !host_.openBrowser(url))
        throw CHTTPException("Cannot open internet browser");
}

int COrderExecutor::Execute(const std::string& keepFolder) {
    std::string location;
    try {
        location = UploadDesign();
    } catch (const COrderException& e) {
        // The data is not lost with a failed upload: it stays on disk for another try.
        std::string text = e.GetText();
        if (!keepFolder.empty() && memory_.GetSize() > 0) {
            const std::string name = fileName_.empty() ? "order.zip" : fileName_;
            const std::filesystem::path target = std::filesystem::path(keepFolder) / name;
            if (platform::writeFileAtomically(target, memory_.Bytes())) {
                kept_ = target.string();
                text += "\n\nThe manufacturing data was kept in " + kept_ + ".";
            }
        }
        if (host_.log)
            host_.log("Order upload failed: " + e.GetText() +
                      (e.detail().empty() ? "" : " (" + e.detail() + ")"));
        if (host_.errorBox)
            host_.errorBox(text);
        return 0;
    }
    try {
        OpenQuotePage(location);
    } catch (const COrderException& e) {
        if (host_.errorBox)
            host_.errorBox(e.GetText());
        return 0;
    }
    return 1;
}

} // namespace pcb::ordering
