#include "capture/shell/wx_app.h"

#include "capture/shell/core_startup.h"
#include "capture/shell/main_frame.h"

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/init.h>

#include <string>
#include <vector>

namespace capture {

namespace {

class wxSchedApp : public wxApp {
public:
    bool OnInit() override {
        platform::ui::installMessageBoxDialogs();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        frame_ = new CMainFrame(app_);
        frame_->usePlacement(&profile_, showcmd::normal);
        app_.setHost(frame_);
        SetTopWindow(frame_);
        frame_->Show();
        if (!app_.InitInstance(args)) {
            frame_->Destroy();
            return false;
        }
        return true;
    }
    int OnExit() override {
        app_.setHost(nullptr);
        const int code = app_.ExitInstance();
        platform::ui::removeMessageBoxDialogs();
        return code;
    }

private:
    CVschedApp app_;
    platform::Registry profile_{"NimbCapture", programVersionText};
    CMainFrame* frame_ = nullptr;
};

} // namespace

int runWindowed(int argc, char** argv) {
    wxApp::SetInstance(new wxSchedApp);
    return wxEntry(argc, argv);
}

} // namespace capture
