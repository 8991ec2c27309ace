#include "capture/pkg_wiz_params.h"

#include "capture/footprint_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/name_stepping.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace capture {

namespace {

constexpr resString kWizardTexts[] = {
    {wizmsg::inconsistent, "Internal Error: Package information inconsistent."},
    {wizmsg::noPackageTypes, "Package does not have any package types."},
    {wizmsg::pinNamesInconsistent, "Pin names are not consistent between package types."},
    {wizmsg::sharedInconsistent, "Shared pin names are not consistent between package types."},
    {wizmsg::pinNamesNotUnique, "Pin names are not unique for this package."},
    {wizmsg::gateNamesNotUnique, "Gate names are not unique for this package."},
    {wizmsg::swapsNotUnique, "Pin swaps are not unique for this package."},
    {wizmsg::duplicateAssignment, "Duplicate pin assignment: "},
    {wizmsg::duplicatePinName, "Duplicate pin name: "},
    {wizmsg::packageExists, "The current package library already contains a package with this name."},
    {wizmsg::commaInPinName, "Commas are not allowed in pin names."},
    {wizmsg::sharedOneNumber, "Shared pins may have only one number."},
    {wizmsg::assignmentPerGate, "The pin number must have one pin assignment for each gate (e.g., 1,2,...)."},
    {wizmsg::blankInAssignment, "Pin assignments may not contain spaces."},
    {wizmsg::blankInPinName, "Pin names may not contain spaces."},
    {wizmsg::pinNameRequired, "Pin name is required."},
    {wizmsg::pinNumberRequired, "Pin number is required."},
    {wizmsg::packageNameRequired, "Package name is required."},
    {wizmsg::blankInPackageName, "Package name may not contain spaces."},
    {wizmsg::commaInPackageName, "Package name may not contain commas."},
    {wizmsg::duplicateNumber, "Duplicate number in assignment."},
    {wizmsg::commaSingleGate, "Commas are not allowed in pin numbers for single gate packages."},
};

bool hasBlank(const char* text) {
    return std::strpbrk(text, " \t") != nullptr;
}

// The comma-separated fields of a text, blanks around each dropped.
std::vector<std::string> commaFields(const char* text) {
    std::vector<std::string> out;
    std::string field;
    auto flush = [&] {
        const size_t a = field.find_first_not_of(" \t"), b = field.find_last_not_of(" \t");
        out.push_back(a == std::string::npos ? std::string() : field.substr(a, b - a + 1));
        field.clear();
    };
    for (const char* p = text; *p; ++p) {
        if (*p == ',')
            flush();
        else
            field += *p;
    }
    flush();
    return out;
}

} // namespace

void registerWizardStrings() {
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kWizardTexts); });
}

int checkPinName(const char* text) {
    if (!text || !*text)
        return wizmsg::pinNameRequired;
    if (std::strchr(text, ','))
        return wizmsg::commaInPinName;
    if (hasBlank(text))
        return wizmsg::blankInPinName;
    return 0;
}

int checkPinAssignment(const char* text, int gateCount) {
    if (!text || !*text)
        return wizmsg::pinNumberRequired;
    if (hasBlank(text))
        return wizmsg::blankInAssignment;
    const size_t items = commaFields(text).size();
    if (gateCount <= 1)
        return items > 1 ? wizmsg::commaSingleGate : 0;
    return items == size_t(gateCount) ? 0 : wizmsg::assignmentPerGate;
}

int checkPackageName(const char* text) {
    if (!text || !*text)
        return wizmsg::packageNameRequired;
    if (hasBlank(text))
        return wizmsg::blankInPackageName;
    if (std::strchr(text, ','))
        return wizmsg::commaInPackageName;
    return 0;
}

pkgWizParams::pkgWizParams(pkgdef* pkg, void* wizardOption, pkglib* lib, const char* gateTypeName)
    : option(wizardOption), package(pkg), library(lib) {
    registerWizardStrings();
    if (!package)
        return;
    valid = 1;
    footprints = std::make_unique<pfpliblist>();
    if (package->pinOutTypes().empty())
        package->addPinOutType(nullptr);
    if (gateTypeName) {
        if (!package->hasGateType(gateTypeName))
            valid = 0;
        gateType = gateTypeName;
    } else {
        std::vector<std::string> names;
        package->gateNames(&names);
        if (names.empty())
            valid = 0;
        else
            gateType = names.front();
    }
    multiGate = package->gatePinCount(gateType.c_str()) > 1 ? 1 : 0;
    int32_t groups = 0;
    package->swapGroupCount(&groups, gateType.c_str());
    swaps = groups > 0 ? 1 : 0;
    pinCount = std::max(rowCount(), 1);
    int32_t sharedPins = 0;
    package->sharedCount(&sharedPins, nullptr);
    shared = sharedPins > 0;
    if (isAko())
        valid = 0;
}

pkgWizParams::~pkgWizParams() = default;

int pkgWizParams::gateCount() const {
    return package ? package->gatePinCount(gateType.c_str()) : 0;
}

int pkgWizParams::rowCount() const {
    int32_t rows = 0;
    if (package)
        package->pinRowCount(&rows, gateType.c_str(), nullptr);
    return rows;
}

std::vector<std::string> pkgWizParams::typeNames() const {
    std::vector<std::string> names;
    if (package)
        package->appendTypeNames(names);
    return names;
}

int pkgWizParams::isAko() const {
    return package && package->ako() ? 1 : 0;
}

int pkgWizParams::check() const {
    if (!valid || !package)
        return wizmsg::inconsistent;
    if (package->pinOutTypes().empty())
        return wizmsg::noPackageTypes;
    if (package->checkPinNamesConsistent(gateType.c_str(), nullptr))
        return wizmsg::pinNamesInconsistent;
    if (package->checkSharedConsistent(nullptr))
        return wizmsg::sharedInconsistent;
    if (package->duplicatePinNames(gateType.c_str(), nullptr, nullptr))
        return wizmsg::pinNamesNotUnique;
    if (package->checkGateNamesUnique(nullptr))
        return wizmsg::gateNamesNotUnique;
    if (package->checkSwapsUnique(gateType.c_str(), nullptr))
        return wizmsg::swapsNotUnique;
    return 0;
}

int pkgWizParams::isComplete() const {
    if (!package || package->gateNames(nullptr) == 0 || package->totalGates <= 0)
        return 0;
    if (multiGate && rowCount() < pinCount)
        return 0;
    int32_t sharedPins = 0, groups = 0;
    package->sharedCount(&sharedPins, nullptr);
    package->swapGroupCount(&groups, gateType.c_str());
    if ((shared && sharedPins == 0) || (swaps && groups == 0))
        return 0;
    if (package->checkSharedNumbers(nullptr, nullptr) || package->checkPinNumbers(gateType.c_str(), nullptr, nullptr))
        return 0;
    if (typeNames().size() == 1 && package->duplicatePkgPins(nullptr, nullptr))
        return 0;
    return 1;
}

void pkgWizParams::setMultiGate(int flag) {
    flag = flag ? 1 : 0;
    if (!package || flag == multiGate)
        return;
    if (flag) {
        std::vector<std::string> pins;
        package->typeGatePins(pins, gateType.c_str(), nullptr);
        for (const std::string& pin : pins)
            package->clearPinNumbers(pin.c_str(), gateType.c_str(), nullptr);
    } else {
        while (gateCount() > 1 && package->removeGate(gateType.c_str(), 1) == 0) {
        }
        setShared(0);
    }
    multiGate = flag;
}

void pkgWizParams::setShared(int flag) {
    const bool on = flag != 0;
    if (!package || on == shared)
        return;
    if (!on) {
        std::vector<std::string> names;
        package->sharedNames(names, nullptr);
        for (const std::string& name : names) {
            package->removeSharedPin(name.c_str());
            if (!option)
                package->addPin(name.c_str(), gateType.c_str());
        }
    }
    shared = on;
}

void pkgWizParams::setSwaps(int flag) {
    flag = flag ? 1 : 0;
    if (package && flag != swaps && flag == 0)
        package->setSwapGroupsOfType(gateType.c_str(), nullptr);
    swaps = flag;
}

void pkgWizParams::setPinCount(int count) {
    if (package) {
        std::vector<std::string> pins;
        package->typeGatePins(pins, gateType.c_str(), nullptr);
        for (size_t i = size_t(std::max(count, 0)); i < pins.size(); ++i)
            package->removePin(pins[i].c_str(), gateType.c_str());
    }
    pinCount = count;
}

void pkgWizParams::setGateCount(int count) {
    if (!package)
        return;
    char name[64] = "";
    auto nextName = [&] {
        if (!*name)
            std::strcpy(name, numericGateNames ? "1" : "A");
        else if (numericGateNames)
            incrementName(name, sizeof name);
        else
            incrementLabel(name, sizeof name);
        return name;
    };
    const int have = gateCount();
    if (count < have) {
        for (int i = 0; i < count; ++i)
            package->setGateName(gateType.c_str(), nextName(), i);
        while (gateCount() > count && package->removeGate(gateType.c_str(), count) == 0) {
        }
        return;
    }
    for (int i = 0; i < have; ++i)
        package->setGateName(gateType.c_str(), nextName(), i);
    while (gateCount() < count)
        if (package->addGateToType(gateType.c_str(), nextName()) != 0)
            break;
}

const char* pkgWizParams::firstTypeName() {
    const std::vector<std::string> names = typeNames();
    if (names.size() != 1 || !package || package->pinOutTypes().size() != 1)
        return nullptr;
    firstType = package->pinOutTypes().front()->names;
    return firstType.c_str();
}

int pkgWizParams::renameType(const char* names) {
    if (const char* old = firstTypeName())
        package->renamePinOutType(std::string(old).c_str(), names);
    return 0;
}

std::string pkgWizParams::packageName() const {
    return package && package->entry() ? package->entry()->name() : std::string();
}

int pkgWizParams::setPackageName(const char* name) {
    if (!library || !package)
        return wizmsg::packageExists;
    if (const int bad = checkPackageName(name))
        return bad;
    pkgdef* existing = nullptr;
    if (library->getPackage(name, &existing) != libmsg::partNotFound)
        return wizmsg::packageExists;
    if (package->entry())
        package->entry()->setName(name, library);
    return 0;
}

int pkgWizParams::addPin(const char* name) {
    if (const int bad = checkPinName(name))
        return bad;
    return package && package->addPin(name, gateType.c_str()) == libmsg::duplicatePinName ? wizmsg::duplicatePinName : 0;
}

int pkgWizParams::renamePin(const char* oldName, const char* newName) {
    if (const int bad = checkPinName(newName))
        return bad;
    return package && package->renamePin(oldName, newName, gateType.c_str()) == libmsg::duplicatePinName
               ? wizmsg::duplicatePinName
               : 0;
}

int pkgWizParams::addSharedPin(const char* name) {
    if (const int bad = checkPinName(name))
        return bad;
    return package && package->addSharedPin(name) == libmsg::duplicatePinName ? wizmsg::duplicatePinName : 0;
}

int pkgWizParams::renameSharedPin(const char* oldName, const char* newName) {
    if (const int bad = checkPinName(newName))
        return bad;
    return package && package->renameSharedPin(oldName, newName) == libmsg::duplicatePinName ? wizmsg::duplicatePinName
                                                                                             : 0;
}

int pkgWizParams::setSharedNumber(const char* name, const char* packagePin) {
    if (!packagePin || !*packagePin)
        return wizmsg::pinNumberRequired;
    if (hasBlank(packagePin))
        return wizmsg::blankInAssignment;
    if (std::strchr(packagePin, ','))
        return wizmsg::sharedOneNumber;
    if (package)
        package->setSharedNumber(name, packagePin, nullptr);
    return 0;
}

int pkgWizParams::setPinAssignment(const char* name, const char* packagePins) {
    const int gates = gateCount();
    if (const int bad = checkPinAssignment(packagePins, gates))
        return bad;
    std::vector<std::string> distinct;
    for (const std::string& field : commaFields(packagePins)) {
        if (field.empty())
            return wizmsg::assignmentPerGate;
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const std::string& d) { return strcasecmp(d.c_str(), field.c_str()) == 0; }))
            distinct.push_back(field);
    }
    if (int(distinct.size()) != std::max(gates, 1))
        return wizmsg::duplicateNumber;
    if (package)
        package->setPinNumbers(name, distinct, gateType.c_str(), nullptr);
    return 0;
}

void pkgWizParams::pinAssignments(std::vector<std::string>& list) const {
    if (!package)
        return;
    std::vector<std::string> pins;
    package->typeGatePins(pins, gateType.c_str(), nullptr);
    for (const std::string& pin : pins) {
        nameArray row;
        std::string text;
        if (package->copyPinRow(row, pin.c_str(), gateType.c_str(), nullptr) == 0)
            for (const std::string& v : row.values)
                if (!v.empty())
                    text += (text.empty() ? "" : ",") + v;
        list.push_back(text);
    }
}

int pkgWizParams::duplicateAssignments(std::vector<std::string>& list) const {
    if (!package)
        return 0;
    return package->duplicatePkgPins(nullptr, &list) == libmsg::duplicatePackagePin ? wizmsg::duplicateAssignment : 0;
}

} // namespace capture
