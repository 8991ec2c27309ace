#pragma once
// How attributes are displayed: "Change Attribute" edits one attribute's name, value, layers,
// orientation, justification, size and flags; "Attributes" edits a whole list of them (a pin's
// or a block pin's attributes). Both ask before an attribute leaves its usual layer.

#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/code_tables.h"

#include <string>

namespace capture {

class attribute;
class attrList;
class pageStore;
class part;
class schitem;

namespace chga {
inline constexpr int name = 301;
inline constexpr int value = 302;
inline constexpr int size = 303;
inline constexpr int valueOnly = 101;
inline constexpr int nameOnly = 102;
inline constexpr int both = 103;
inline constexpr int bothIfValue = 104;
inline constexpr int none = 105;
inline constexpr int changeable = 201;
inline constexpr int keepRotation = 204;
} // namespace chga

// The layer an attribute of this name normally goes on, and whether the layer question treats
// it as predefined ("pin" counts as predefined and goes on PINNO).
int normalLayerOf(const std::string& name, bool* predefined);
// The two layer words of a "What to Display" button for layer L, and the button of two words.
void layerWordsOf(int button, int layer, int& valueLayer, int& nameLayer);
int buttonOfLayers(int valueLayer, int nameLayer);
// The layer question when an attribute leaves its normal layer: 1 keep L, 0 take the normal
// layer, 2 Cancel. No question (1) for a user attribute on TEXT1-4 or ATTRIBUTES.
int askLayerOverride(bool predefined, int layer);

class mgrChgA : public dlgMgr, public mgrUtils {
public:
    static constexpr int orientCombo = 401, hjustCombo = 402, vjustCombo = 403, layerCombo = 404;

    mgrChgA(attribute* a, schitem* item, pageStore* page);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

private:
    attribute* attr_;
    schitem* item_;
    pageStore* page_;
    int secondChance_ = 0;
};

class mgrAlist : public dlgMgr, public mgrUtils {
public:
    static constexpr int rows = 401, orientCombo = 402, hjustCombo = 403, vjustCombo = 404, layerCombo = 405;
    static constexpr int saveButton = 501, deleteButton = 502;

    // The part whose symbol gives the defaults may be null; `defaultSize` is the text size of a
    // new attribute.
    mgrAlist(attrList& working, part* owner, int defaultSize = 100);
    ~mgrAlist() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    // 1 saved, 2 the layer question was cancelled, 0 nothing done.
    int saveAttribute();
    void deleteAttribute();

private:
    void fillRows();
    void showRow(int row);
    bool typedDiffers() const;

    attrList& working_;
    part* owner_;
    int defaultSize_;
    int selectedRow_ = -1;
    int offset_ = 0;
    std::vector<attribute*> made_;
};

} // namespace capture
