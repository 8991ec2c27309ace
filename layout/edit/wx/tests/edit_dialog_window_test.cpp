// The editing tools' forms in real dialogs under Xvfb: each field kind shows the form's value,
// what is typed reaches the form at OK, a refused OK shows its message and keeps the dialog open
// with the focus on the field named, and Cancel keeps nothing typed.
#include "pcb/edit/wx/edit_dialog_window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace pcb::wxui {
namespace {

constexpr int kString = 1, kMirror = 2, kLayer = 3;

// The mirror flag starts at 1 and the layer at 2, which new widgets would not show by themselves,
// so a field left unfilled is noticed. The check captures nothing and works on the form it is
// handed, so it stays valid after the return.
EditForm sampleForm() {
    EditForm form;
    form.title = "Text Properties";
    form.note = "The first selected text's values";
    form.fields.push_back({EditField::Text, kString, "Text", "REF1", 0, {}, -1});
    form.fields.push_back({EditField::Check, kMirror, "Mirrored", "", 1, {}, -1});
    form.fields.push_back({EditField::Choice, kLayer, "Layer", "", 0, {"TOP", "BOTTOM", "SILK"}, 2});
    form.accept = [](EditForm& f) {
        if (!f.at(kString).text.empty())
            return true;
        f.error = "The text may not be empty.";
        f.focus = kString;
        return false;
    };
    return form;
}

// A click on a button of the dialog, as the button sends it.
void pressButton(wxDialog& d, int id) {
    // The event travels up from the button to the dialog's handler and is handled before this
    // returns, so callers can look at the result on the next line. The event object is set by hand
    // because that handler tells field buttons apart by it.
    wxWindow* button = d.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

// Keeps the text of each message box requested while it lives, then puts the former sink back.
// texts is declared before the member that installs the sink, so it exists once the sink can write
// to it. The sink captures this, so the object must not be moved or copied.
struct RecordedBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink before =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    ~RecordedBoxes() { platform::setMessageBoxSink(before); }
};

// Members are destroyed in reverse order, so the toolkit session, declared first, outlasts the
// rest.
struct EditFormWindowTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    RecordedBoxes boxes;
    EditForm form = sampleForm();
    WxEditDialogHost host;
};

// Needs a kString field without choices; with them its widget would be a combo box and the cast
// would give null.
void typeString(EditFormWindow& w, const char* text) {
    dynamic_cast<wxTextCtrl*>(w.control(kString))->SetValue(wxString::FromUTF8(text));
}

TEST_F(EditFormWindowTest, FieldsShowTheFormAndTypedValuesReachItAtOk) {
    ASSERT_TRUE(session.ok());
    bool shownRight = false;
    host.whileShown = [&](EditFormWindow& w) {
        auto* text = dynamic_cast<wxTextCtrl*>(w.control(kString));
        auto* check = dynamic_cast<wxCheckBox*>(w.control(kMirror));
        auto* choice = dynamic_cast<wxChoice*>(w.control(kLayer));
        shownRight = text && check && choice && w.GetTitle() == "Text Properties" &&
                     text->GetValue() == "REF1" && check->GetValue() && choice->GetSelection() == 2 &&
                     w.control(99) == nullptr;
        if (shownRight) {
            // One letter of two UTF-8 bytes shows that the text is converted on its way back to
            // the form.
            typeString(w, "R\xc3\xa9glage");
            check->SetValue(false);
            choice->SetSelection(1);
        }
        // Pressed even when the widgets were wrong, since otherwise run would not return; the
        // findings are checked after it.
        pressButton(w, wxID_OK);
    };
    ASSERT_TRUE(host.run(form));
    EXPECT_TRUE(shownRight);
    EXPECT_EQ(form.at(kString).text, "R\xc3\xa9glage");
    EXPECT_EQ(form.at(kMirror).checked, 0);
    EXPECT_EQ(form.at(kLayer).chosen, 1);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(EditFormWindowTest, ATextOfferingNamesTakesOneOfThemOrWhatIsTyped) {
    ASSERT_TRUE(session.ok());
    constexpr int kName = 4;
    form.fields.push_back({EditField::Text, kName, "Name", "VIA*", 0, {"VIA20", "VIA40"}, -1});
    for (const bool pick : {true, false}) {
        bool offered = false;
        host.whileShown = [&](EditFormWindow& w) {
            auto* combo = dynamic_cast<wxComboBox*>(w.control(kName));
            offered = combo && combo->GetCount() == 2 && combo->GetString(1) == "VIA40" &&
                      combo->GetValue() == "VIA*";
            if (combo && pick)
                combo->SetSelection(1);
            else if (combo)
                combo->SetValue("V?A2*");
            pressButton(w, wxID_OK);
        };
        ASSERT_TRUE(host.run(form));
        EXPECT_TRUE(offered);
        EXPECT_EQ(form.at(kName).text, pick ? "VIA40" : "V?A2*");
        // OK wrote the result into the form, so the start value is put back for the second round's
        // check of VIA*.
        form.at(kName).text = "VIA*";
    }
}

TEST_F(EditFormWindowTest, ARefusedOkShowsItsMessageAndKeepsTheDialogOpen) {
    ASSERT_TRUE(session.ok());
    bool stayedOpen = false, focusOnField = false;
    host.whileShown = [&](EditFormWindow& w) {
        typeString(w, "");
        pressButton(w, wxID_OK);
        // The refused press has returned, message box included, while the dialog's modal loop is
        // still running.
        stayedOpen = w.IsModal();
        focusOnField = wxWindow::FindFocus() == w.control(kString);
        typeString(w, "U7");
        pressButton(w, wxID_OK);
    };
    ASSERT_TRUE(host.run(form));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnField);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "The text may not be empty.");
    EXPECT_EQ(form.at(kString).text, "U7");
}

TEST_F(EditFormWindowTest, CancelKeepsNothingTypedAndARefusalIsShownOnce) {
    ASSERT_TRUE(session.ok());
    host.whileShown = [&](EditFormWindow& w) {
        typeString(w, "");
        // This refused OK has already copied the empty text into the form. U9 is typed after it
        // and Cancel copies nothing, so the form ends with the empty text, not U9.
        pressButton(w, wxID_OK);
        typeString(w, "U9");
        pressButton(w, wxID_CANCEL);
    };
    EXPECT_FALSE(host.run(form));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(form.error.empty()) << "the caller does not show the refusal a second time";
    EXPECT_NE(form.at(kString).text, "U9") << "what was typed before Cancel is not kept";
}

} // namespace
} // namespace pcb::wxui
