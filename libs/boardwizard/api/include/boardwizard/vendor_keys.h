#pragma once
// The keys of the vendor settings file "Tessarine.efi": every one must be present and not empty
// for a reader to take the file. The one list that both readers hold to: the programs' vendor
// settings (libs/vendorsettings) and the new-board wizard's own (its technologies), so that a
// file one of them refuses is refused by the other for the same key.

#include <array>
#include <string>

namespace boardwizard {

struct VendorKey {
    const char* section;
    const char* key;
};

inline constexpr std::array<VendorKey, 21> RequiredVendorKeys{{
    {"GENERAL", "INI_Installation"},
    {"GENERAL", "Installation_Applications"},
    {"GENERAL", "Vendor_Name"},
    {"GENERAL", "Vendor_Name_ID"},
    {"GENERAL", "Vendor_Comp_IDs"},
    {"GENERAL", "Dash_Board_URL"},
    {"GENERAL", "Dashboard_Style"},
    {"GENERAL", "Pricing_Board_Standard_Type"},
    {"GENERAL", "Pricing_Board_Full_Feature_Type"},
    {"GENERAL", "FTPFolder"},
    {"GENERAL", "FTP_Host_Name"},
    {"GENERAL", "HTTP_URL_Start"},
    {"GENERAL", "Update_Source_URL"},
    {"TECHNOLOGIES", "Standard_Technology_2Layer_File"},
    {"TECHNOLOGIES", "Standard_Technology_2Layer_Name"},
    {"TECHNOLOGIES", "Standard_Technology_4Layer_File"},
    {"TECHNOLOGIES", "Standard_Technology_4Layer_Name"},
    {"TECHNOLOGIES", "Standard_Technology_6Layer_File"},
    {"TECHNOLOGIES", "Standard_Technology_6Layer_Name"},
    {"TECHNOLOGIES", "Full_Feature_Technology_File"},
    {"TECHNOLOGIES", "Full_Feature_Technology_Name"},
}};

// What a reader says of a file that lacks a key's value.
inline std::string vendorKeyMissing(const VendorKey& k) {
    return std::string("The vendor settings file lacks the value of ") + k.key + " in section " + k.section + ".";
}

} // namespace boardwizard
