// The stackup editor and the design: opening it, building the component list from the stored
// stackup, and saving the list, the editor's settings and the layer table back.
#include "stackup/layer_stack_editor.h"

#include "number_text.h"
#include "stackup/stackup_errors.h"
#include "stackup/stackup_host.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "platform/message_box.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace stackup {
namespace {

using namespace boarddb;

// The texts of the stored stackup (the header first); empty when the design has none.
std::vector<std::string> storedTexts(uint8_t db, bool& found) {
    std::vector<uint8_t> r(size_t(UnionBufferSize), 0);
    found = getStackRecFromDB(db, r.data()) == 1;
    std::vector<std::string> texts;
    if (!found)
        return texts;
    const int32_t n = std::clamp<int32_t>(getField(r.data(), ExtNames::count), 0,
                                          ExtNames::capacity(getField(r.data(), ExtRec::length)));
    for (int32_t i = 0; i < n; ++i)
        texts.emplace_back(NameStr(NameId(getField(r.data(), fieldAt<int32_t>(ExtNames::names, i)))));
    return texts;
}

std::vector<std::string_view> commaFields(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        out.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos)
            return out;
        at = comma + 1;
    }
}

std::string layerName(int32_t lev, RecField<int32_t> field) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return NameStr(NameId(getField(r, field)));
}

int16_t layerFlags(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return getField(r, LevRec::flags);
}

} // namespace

void CLayerStackEditor::InitData(int32_t window) {
    window_ = window;
    if (mode_ == 1) {
        database_ = GetActiveDatabase();
        restoreDatabase_ = database_;
        if (database_ == 0)
            throw FILE_NOT_FOUND{};
    } else {
        const uint8_t before = GetActiveDatabase();
        if (designFile_.empty() || DbLoad(designFile_.c_str(), DbLoadDesign) != 1)
            throw FILE_NOT_FOUND{};
        database_ = GetActiveDatabase();
        ownsDatabase_ = true;
        restoreDatabase_ = before;
    }
    SetActiveDatabase(database_);
    table_ = std::make_unique<LogicalLayerTable>();
    table_->load(database_);
    setUnitsData();
    if (window_)
        InitSolderControls();
    addRepositoryComps();
    if (mode_ == 1)
        fillDocLayerCombo();
    loaded_ = true;
}

std::vector<std::string> CLayerStackEditor::SaveExtProp() const {
    bool found = false;
    const std::vector<std::string> texts = storedTexts(database_, found);
    std::vector<std::string> extra;
    if (!found)
        return extra;
    std::vector<std::string> nicks;
    for (size_t i = 1; i < texts.size(); ++i)
        nicks.push_back(parseStorageText(texts[i]).nickName);
    DbRec h;
    DbGet(&h);
    for (int32_t lev = 1; lev <= std::min<int32_t>(29, h.layerCount); ++lev) {
        const int16_t flags = layerFlags(lev);
        const std::string nick = layerName(lev, LevRec::nickname);
        if ((flags == LevFlagRouting || flags == LevFlagPlane) &&
            std::find(nicks.begin(), nicks.end(), nick) == nicks.end())
            extra.push_back(nick);
    }
    return extra;
}

void CLayerStackEditor::AddExtraLayers(size_t index) {
    for (const std::string& nick : extraLayers_) {
        LogicalLayer* e = table_->find(nick);
        if (!e || e->used)
            continue;
        e->used = 0xFF;
        addMetalLayer(index++, *e, std::nullopt);
        addDielectric(index++, std::nullopt);
    }
}

void CLayerStackEditor::addRepositoryComps() {
    bool found = false;
    const std::vector<std::string> texts = storedTexts(database_, found);
    extraLayers_ = SaveExtProp();
    if (found && !texts.empty()) {
        const auto f = commaFields(texts[0]);
        const auto at = [&](size_t i) { return i < f.size() ? fieldNumber(f[i]) : 0.0; };
        drawingLayer_ = int16_t(at(0));
        boardThickness_ = float(at(1));
        desiredImpedance_ = float(at(2));
        tolerance_ = int32_t(at(3));
        topFoilThickness_ = float(at(4));
        topFoilWeight_ = float(at(5));
        bottomFoilThickness_ = float(at(6));
        bottomFoilWeight_ = float(at(7));
        const int32_t via = int32_t(at(8));
        controls_.viaProtection.setSelectedCommand(via >= 1 && via <= 4 ? ViaCap : ViaNone);
        controls_.technology.setSelectedCommand(int32_t(at(9)) != 0 ? TechnologyBuildUp : TechnologyCores);
    }
    if (window_) {
        controls_.foilTop = topFoilThickness_ != 0 || topFoilWeight_ != 0;
        controls_.foilBottom = bottomFoilThickness_ != 0 || bottomFoilWeight_ != 0;
    }
    if (drawingLayer_ == 0)
        drawingLayer_ = int16_t(LevNickFind("FAB"));

    size_t t = 1;
    const auto next = [&]() -> std::optional<_STACKCOMP_PROP> {
        if (t >= texts.size())
            return std::nullopt;
        return parseStorageText(texts[t++]);
    };
    for (bool bottomAdded = false; !bottomAdded;) {
        const LogicalLayer* layer = nullptr;
        std::optional<_STACKCOMP_PROP> stored;
        if (t < texts.size()) {
            stored = next();
            switch (stored->kind) {
            case KindTopMask:
                controls_.maskTop.checked = true;
                addSolderComp(KindTopMask, stored);
                continue;
            case KindTopPaste:
                (window_ ? controls_.pasteTop.checked : topPastePresent_) = true;
                addSolderComp(KindTopPaste, stored);
                continue;
            case KindTopSilk:
                if (window_)
                    controls_.silkTop.setChecked(true);
                else
                    topSilkPresent_ = true;
                addSilkScreenComp(KindTopSilk);
                continue;
            default:
                break;
            }
            try {
                layer = &table_->findByNick(stored->nickName);
            } catch (const NO_NICK_NAME&) {
                continue;
            } catch (const NO_MACTHING_LAYER_IN_REPOS&) {
                continue;
            }
            if (!(layer->layerFlags & (LevFlagRouting | LevFlagPlane))) {
                next();
                continue;
            }
        } else {
            try {
                layer = &table_->nextEnabled();
            } catch (const NO_ENABLED_LAYERS&) {
                break;
            }
        }
        if (layer->kind == KindBottomCopper) {
            AddExtraLayers(comps_.size());
            bottomAdded = true;
        }
        addMetalLayer(comps_.size(), *layer, stored);
        if (!bottomAdded)
            addDielectric(comps_.size(), next());
    }
    for (; t < texts.size(); ++t) {
        const _STACKCOMP_PROP p = parseStorageText(texts[t]);
        if (p.kind == KindBottomMask) {
            controls_.maskBottom.checked = true;
            addSolderComp(KindBottomMask, p);
        } else if (p.kind == KindBottomPaste) {
            controls_.pasteBottom.checked = true;
            addSolderComp(KindBottomPaste, p);
        } else if (p.kind == KindBottomSilk) {
            controls_.silkBottom.setChecked(true);
            addSilkScreenComp(KindBottomSilk);
        }
    }
    if (window_)
        updateScrollSize();
}

void CLayerStackEditor::fillDocLayerCombo() {
    DbRec h;
    DbGet(&h);
    const std::string stored = drawingLayer_ > 0 && drawingLayer_ <= h.layerCount
                                   ? layerName(drawingLayer_, LevRec::name)
                                   : std::string();
    controls_.drawingLayers.clear();
    for (int32_t id = 1; id <= h.colourCount; ++id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        const int32_t lev = getField(rule, ColorRec::layer);
        if (getField(rule, ColorRec::objectClass) != 1 || lev > LevRec::maxLayers || lev > h.layerCount ||
            !(layerFlags(lev) & LevFlagNoReference4))
            continue;
        const std::string name = layerName(lev, LevRec::name);
        if (window_) {
            if (std::find(controls_.drawingLayers.begin(), controls_.drawingLayers.end(), name) ==
                controls_.drawingLayers.end())
                controls_.drawingLayers.push_back(name);
        } else if (chosenDrawingLayer_.empty() || lev == drawingLayer_) {
            chosenDrawingLayer_ = name;
        }
    }
    if (window_) {
        const auto& list = controls_.drawingLayers;
        controls_.drawingLayer = std::find(list.begin(), list.end(), stored) != list.end() ? stored
                                 : list.empty()                                            ? std::string()
                                                                                           : list.front();
    }
}

int16_t CLayerStackEditor::getDocLayer() {
    const std::string& chosen = window_ ? controls_.drawingLayer : chosenDrawingLayer_;
    if (chosen.empty())
        return 0;
    DbRec h;
    DbGet(&h);
    for (int32_t lev = 1; lev <= std::min<int32_t>(LevRec::maxLayers, h.layerCount); ++lev)
        if ((layerFlags(lev) & LevFlagNoReference4) && layerName(lev, LevRec::name) == chosen)
            return int16_t(lev);
    return 0;
}

void CLayerStackEditor::IncreaseSolderPasteThruSize(const std::string& pasteNick, float oversize) {
    const int32_t paste = LevNickFind(pasteNick.c_str());
    const int32_t copper = pasteNick == "SPT"   ? LevNickFind("TOP")
                           : pasteNick == "SPB" ? LevNickFind("BOT")
                                                : 0;
    // Without both layers there are no pads to size.
    if (paste == 0 || copper == 0)
        return;
    const int32_t margin = UiUnitsToBase(fixedText(double(oversize) / 2, 6).c_str(), 0);
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> thru(ThruRec::size);
    for (int32_t id = std::max<int32_t>(h.viaPadstackCount, 0) + 1; id <= h.padstackCount; ++id) {
        ThruGet(id, thru.data());
        uint8_t* to = element(thru.data(), ThruRec::pads, paste);
        const uint8_t* from = element(thru.data(), ThruRec::pads, copper);
        for (int32_t k = 0; k < 4; ++k)
            setField(to, ThruPad::extent(k), getField(from, ThruPad::extent(k)) + margin);
        ThruPut(id, thru.data());
    }
}

void CLayerStackEditor::SaveStackCompProp(uint8_t db) {
    SetActiveDatabase(db);
    if (window_ && !controls_.foilTop)
        topFoilThickness_ = topFoilWeight_ = 0;
    if (window_ && !controls_.foilBottom)
        bottomFoilThickness_ = bottomFoilWeight_ = 0;
    float total = topFoilThickness_ + bottomFoilThickness_;
    for (const auto& c : comps_)
        total += c->thickness();
    boardThickness_ = total;
    const int32_t via = controls_.viaProtection.selectedCommand();
    const std::string header = std::to_string(drawingLayer_) + "," + fixedText(boardThickness_, 6) + "," +
                               fixedText(desiredImpedance_, 6) + "," + std::to_string(tolerance_) + "," +
                               fixedText(topFoilThickness_, 6) + "," + fixedText(topFoilWeight_, 2) + "," +
                               fixedText(bottomFoilThickness_, 6) + "," + fixedText(bottomFoilWeight_, 2) +
                               "," + (via >= ViaTent && via <= ViaCap ? "4" : "0") + "," +
                               (controls_.technology.selectedCommand() != TechnologyCores ? "1" : "0");
    std::vector<int32_t> names{int32_t(NameCreate(header.c_str()))};
    for (const auto& c : comps_) {
        if ((c->kind() == KindTopPaste || c->kind() == KindBottomPaste) && c->changePadSize())
            IncreaseSolderPasteThruSize(c->nickName(), c->thirdValue());
        names.push_back(int32_t(NameCreate(storageText(c->properties()).c_str())));
    }
    const int32_t n = std::min<int32_t>(int32_t(names.size()), ExtNames::capacity(UnionBufferSize));
    std::vector<uint8_t> r(size_t(UnionBufferSize), 0);
    setField(r.data(), ExtRec::type, StackupExtType);
    setField(r.data(), ExtRec::length, uint16_t(ExtNames::names.at(n)));
    setField(r.data(), ExtRec::key, StackupExtKey);
    setField(r.data(), ExtNames::count, n);
    for (int32_t i = 0; i < n; ++i)
        setField(r.data(), fieldAt<int32_t>(ExtNames::names, i), names[size_t(i)]);
    PutExtendedRecord(r.data());
}

// The layer table goes into the design, then is read again from it: a second save (after a
// failed one) starts from the layers as they now are instead of renumbering them twice.
static void applyAndReload(LogicalLayerTable& table, uint8_t db,
                           const std::vector<std::unique_ptr<PCB_StackComp>>& comps) {
    table.apply(db);
    table.load(db);
    for (const auto& c : comps)
        if (isCopper(c->kind()))
            if (LogicalLayer* e = table.find(c->nickName()))
                e->used = 0xFF;
}

bool CLayerStackEditor::OnStackUpSave() {
    if (table_ && database_ != 0) {
        SetActiveDatabase(database_);
        applyAndReload(*table_, database_, comps_);
    }
    if (mode_ == 1) {
        removeStackDwg(database_, drawingLayer_);
        drawingLayer_ = getDocLayer();
    }
    SaveStackCompProp(database_);
    bool saved = true;
    if (mode_ == 1)
        addStackDwg(database_);
    else
        saved = DbSave(designFile_.c_str(), DbSaveDesign) == 1;
    if (window_ && saved)
        ended_ = true;
    return saved;
}

bool CLayerStackEditor::OnStkupSaveAs() {
    if (!host_)
        return false;
    std::string path = host_->chooseSaveFile(
        "Layout Technology Files (*.tch)|*.tch|Layout Template Files (*.tpl)|*.tpl||", ".tch");
    if (path.empty())
        return false;
    if (std::filesystem::path(path).filename().string().find('.') == std::string::npos)
        path += ".tch";
    std::error_code ec;
    if (!designFile_.empty() && std::filesystem::exists(path, ec)) {
        const platform::MbResult answer =
            platform::messageBox({.text = path + "already exists.\nDo you want to replace it?",
                                  .caption = caption,
                                  .buttons = platform::MbButtons::YesNo,
                                  .icon = platform::MbIcon::Warning});
        if (answer != platform::MbResult::Yes)
            return false;
    }
    SetActiveDatabase(database_);
    applyAndReload(*table_, database_, comps_);
    SaveStackCompProp(database_);
    if (DbSave(path.c_str(), DbSaveDesign) != 1)
        return false;
    ended_ = true;
    return true;
}

} // namespace stackup
