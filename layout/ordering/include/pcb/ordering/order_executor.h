#pragma once
// Order execution: the board's IPC-2581 data, already extracted into memory, is uploaded as one
// file to the fabricator's server and the fabricator's quotation page is opened in the browser
// with the order's parameters.
//
// The server, the folder under "Orders" and the quotation page come from the vendor settings;
// the account is the user's own, read from a netrc file (by default ~/.netrc, readable only by
// its owner), so no user name or password is built into the program, kept in its settings or
// written to any log. The transfer is FTP over TLS unless the settings allow plain FTP for a
// server that offers no TLS.

#include "pcb/ordering/technology_analysis.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace IPC2581ExportClient {
class CIPC2581OutputMemory;
}

namespace pcb::ordering {

// The order errors: a context and a reason, shown as one text (context followed by reason).
class COrderException : public std::runtime_error {
public:
    COrderException(std::string context, std::string reason, std::string detail = {})
        : std::runtime_error(context + reason), context_(std::move(context)), reason_(std::move(reason)),
          detail_(std::move(detail)) {}
    std::string GetText() const { return context_ + reason_; }
    const std::string& reason() const { return reason_; }
    // What the transfer library said, for the log (never holds the account).
    const std::string& detail() const { return detail_; }

private:
    std::string context_, reason_, detail_;
};
class CFTPException : public COrderException {
public:
    explicit CFTPException(std::string reason, std::string detail = {})
        : COrderException("Send design to Tessarine", std::move(reason), std::move(detail)) {}
};
class CHTTPException : public COrderException {
public:
    explicit CHTTPException(std::string reason) : COrderException("Send order: ", std::move(reason)) {}
};

class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetRange(int64_t low, int64_t high) = 0;
    virtual void SetPos(int64_t position) = 0;
    virtual void SetText(const std::string& text) = 0;
};

// Where and how the order goes.
struct OrderServerSettings {
    std::string host;          // FTP_Host_Name: a host name, optionally with ":port"
    std::string folder;        // FTPFolder: a sub-folder of "Orders" (empty: "Orders" itself)
    std::string quotePage;     // HTTP_URL_Start
    std::string netrcFile;     // empty: $NETRC, else ~/.netrc
    bool allowPlainFtp = false; // only for a server that offers no TLS
    std::string caFile;        // extra certificate authority for the server (empty: the system's)
    long timeoutSeconds = 120;
};

// The settings of this installation: `vendorGeneral` answers keys of the vendor settings'
// GENERAL section (server, folder, quotation page); section "ORDERING" of the program's INI file
// may name the netrc file (NETRC), allow plain FTP (PLAIN_FTP=1) and add a certificate
// authority (CA_FILE).
OrderServerSettings orderServerSettings(const std::function<std::string(const char* key)>& vendorGeneral,
                                        const std::filesystem::path& programIni);

// The parameters the quotation page receives.
struct OrderParameters {
    double BoardLength = 0, BoardWidth = 0, TotalSquare = 0;
    int LayerCount = 0, NbrHoles = 0;
    double SmallestHole = 0, MinTrace = 0, MinSpace = 0;
    std::string ViaTechnology, SoldermaskSides, LegendSides, SMD, BoardType, Technology, RFQKEY1, Cutouts,
        Units = "INCHES";
};

// The parameters of an order from the board's figures and the Technology page's outcome; the
// lengths go to millimetres for a design shown in millimetres. Technology is empty when neither
// technology was chosen, and then nothing is ordered.
OrderParameters collectOrderParameters(const DesignFigures& design, const TechnologyAnalysisResult& result,
                                       bool orderStandard, bool orderFullFeature, const std::string& boardType);

// A new file name: 32 hexadecimal digits of a random identifier and ".zip".
std::string newOrderFileName();

// The folder the file goes to: "Orders" or "Orders/<folder>". A folder that could leave
// "Orders" (separators, "..", control characters) is refused with CFTPException.
std::string orderFolder(const std::string& folder);

// "?k=v&..." in key order, values percent-encoded (every byte but letters, digits and "-_.~").
std::string quoteQuery(const OrderParameters& p, const std::string& fileLocation);
std::string encodeQueryValue(const std::string& value);

class OrderUploadSession {
public:
    // Uploads the memory output's pages as `fileName` into the order folder; throws CFTPException.
    void Upload(const OrderServerSettings& settings, const std::string& fileName,
                const IPC2581ExportClient::CIPC2581OutputMemory& memory, IProgressBar& progress);
};

// How the executor reaches the user: the error box and the browser.
struct OrderHost {
    std::function<void(const std::string&)> errorBox;
    std::function<bool(const std::string& url)> openBrowser; // false: the browser did not start
    std::function<void(const std::string&)> log;
};

class COrderExecutor {
public:
    COrderExecutor(const IPC2581ExportClient::CIPC2581OutputMemory& memory, OrderParameters parameters,
                   OrderServerSettings settings, OrderHost host, IProgressBar& progress)
        : memory_(memory), p_(std::move(parameters)), settings_(std::move(settings)), host_(std::move(host)),
          progress_(progress) {}
    virtual ~COrderExecutor() = default;

    // 1 when the upload and the quotation page both succeeded; else the error box and 0. When the
    // upload fails the data is kept in `keptFile()` (beside the design) so that nothing is lost.
    int Execute(const std::string& keepFolder = {});
    std::string UploadDesign();
    void OpenQuotePage(const std::string& fileLocation);
    const std::string& fileName() const { return fileName_; }
    const std::string& keptFile() const { return kept_; }

private:
    const IPC2581ExportClient::CIPC2581OutputMemory& memory_;
    OrderParameters p_;
    OrderServerSettings settings_;
    OrderHost host_;
    IProgressBar& progress_;
    std::string fileName_, kept_;
};

} // namespace pcb::ordering
