#include "capture/shell/wx_app.h"

#include "capture/shell/core_startup.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/shell/main_frame.h"

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/init.h>

#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace {

class wxSchedApp : public wxApp {
public:
    explicit wxSchedApp(CMainFrame::inputHandlerFactory inputs) : inputs_(std::move(inputs)) {}
    bool OnInit() override {
        platform::ui::installMessageBoxDialogs();
        installWxDialogs();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        frame_ = new CMainFrame(app_);
        frame_->setInputHandlerFactory(inputs_);
        frame_->usePlacement(&profile_, showcmd::normal);
        app_.setHost(frame_);
        SetTopWindow(frame_);
        frame_->Show();
        if (!app_.InitInstance(args)) {
            frame_->Destroy();
            return false;
        }
        // Long operations' progress box keeps the main frame from input while it is up.
        owner_ = std::make_unique<wxProgressOwner>(frame_);
        if (progressBox* box = coreProgressBox())
            box->setOwner(owner_.get());
        return true;
    }
    int OnExit() override {
        if (progressBox* box = coreProgressBox())
            box->setOwner(nullptr);
        app_.setHost(nullptr);
        const int code = app_.ExitInstance();
        removeWxDialogs();
        platform::ui::removeMessageBoxDialogs();
        return code;
    }

private:
    CMainFrame::inputHandlerFactory inputs_;
    CVschedApp app_;
    platform::Registry profile_{"NimbCapture", programVersionText};
    CMainFrame* frame_ = nullptr;
    std::unique_ptr<wxProgressOwner> owner_;
};

} // namespace

int runWindowed(int argc, char** argv, CMainFrame::inputHandlerFactory inputs) {
    wxApp::SetInstance(new wxSchedApp(std::move(inputs)));
    return wxEntry(argc, argv);
}

} // namespace capture
