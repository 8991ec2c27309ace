// The vendor settings file ("Tessarine.efi") as both programs read it: an enciphered or plain
// file, with the password from the program's settings file, then the start-up check and the
// look-ups. An input that starts with "#seal\n" is enciphered here first (with a cheap key
// derivation), so that mutations of the plain text also travel the deciphering path.
#include "fuzz/support.h"
#include "vendorsettings/vendor_settings.h"

#include "platform/crypto/enciphered.h"

#include <fstream>
#include <string_view>

namespace vs = vendorsettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyed = [] {
        const auto settings = fuzz::workFolder() / "Program.ini";
        std::ofstream(settings) << "[VENDOR]\nKEY=fuzz\n";
        vs::setKeySource([settings] { return std::optional<std::filesystem::path>(settings); },
                         "Program.ini");
        return true;
    }();
    (void)keyed;
    constexpr std::string_view seal = "#seal\n";
    std::filesystem::path path;
    if (size >= seal.size() && std::string_view(reinterpret_cast<const char*>(data), seal.size()) == seal) {
        platform::crypto::EncipherOptions cheap;
        cheap.iterations = 1;
        const auto sealed = platform::crypto::encipher(
            platform::crypto::ByteView(data + seal.size(), size - seal.size()), "fuzz", "e", cheap);
        if (!sealed)
            return 0;
        path = fuzz::writeInput("Tessarine.efi", sealed->data(), sealed->size());
    } else {
        path = fuzz::writeInput("Tessarine.efi", data, size);
    }
    vs::resetVendorSettings();
    vs::setVendorFilePath(path);
    vs::loadVendorSettings();
    vs::checkVendorSettings();
    std::string value;
    for (const char* section : {"GENERAL", "TECHNOLOGIES"})
        for (const char* key : {"Vendor_Name", "Dashboard_Style", "Technologies", "Update_Source_URL", ""})
            vs::VendorSetting(value, section, key);
    vs::getVendorName();
    vs::getVendorCompIds();
    vs::vendorSettingsProblem();
    return 0;
}
