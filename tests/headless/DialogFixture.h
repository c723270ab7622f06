// The dialog on the headless host, built from a simulator scenario and a settings file of the
// test's own: the command line's program path lies in a scratch folder, so the settings file
// beside it is the test's. Everything the user would see arrives as events. For what a
// transcript cannot see: the dialog's state, the calls into a recording library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ExecutablePath.h"
#include "session/BrickSession.h"
#include "testlib/TestSupport.h"
#include "ui/TestClientDialog.h"
#include "ui/headless/HeadlessHost.h"
#include "workspace/LiveObjects.h"

namespace commands_test {

inline constexpr const char* kFastLink = "link-time = 0\n";

class DialogFixture : public ::testing::Test {
protected:
    // Every file the commands opened, result files posted by the library included, was given
    // back by the time the session is gone.
    void TearDown() override
    {
        Stop(settleOnTearDown_);
        EXPECT_EQ(workspace::LiveObjectCount(), 0);
    }

    // Writes the scenario and harbor.ini (the library folder, the simulator's by default, and
    // memory files, then settings without [PATHS] or [DEBUG]) and constructs the dialog; Open
    // creates it too. The profile reader takes the first section of a name only, so these
    // come first.
    void Construct(const std::string& settings, const std::string& library = "")
    {
        ::setenv("TESSEL_SIM", WriteFile("scenario.sim", scenario_).c_str(), 1);
        const std::string dll = library.empty() ? platform::ExecutableDirectory() : library;
        WriteFile("harbor.ini",
                  "[PATHS]\nDLL=" + dll + "\n[DEBUG]\nMEMFILES=TRUE\n" + settings + "\n");
        host_ = std::make_unique<ui::HeadlessHost>();
        host_->FixTickCount(500);
        host_->SetListener([this](const ui::HeadlessEvent& event) { events_.push_back(event); });
        const std::string commandLine = "\"" + dir() + "harbor\"";
        dialog_ = std::make_unique<ui::TestClientDialog>(*host_, commandLine.c_str());
    }
    void Open(const std::string& settings, const std::string& library = "")
    {
        ASSERT_NO_FATAL_FAILURE(Construct(settings, library));
        ASSERT_TRUE(dialog_->session()->libraryLoaded()) << "no library in " << library;
        ASSERT_TRUE(dialog_->Create());
    }
    // Opens the dialog on the simulator with this scenario and [PORTS] lines.
    void Start(const std::string& scenario, const std::string& ports)
    {
        scenario_ = scenario;
        Open("[PORTS]\n" + ports + "\n");
    }
    // Starts with the serial tower COM1 opened, the brick's lines added.
    void StartOnCom1(const std::string& brickLines = "")
    {
        ASSERT_NO_FATAL_FAILURE(Start(
            std::string(kFastLink) + "[brick b1]\n" + brickLines + "[port COM1]\n", "Serial=COM1"));
        ASSERT_NE(dialog_->brickHandle(), 0);
        ClearEvents();
    }
    // Closes the window as File/Exit does; with settle, reports on their way are handled first.
    void Stop(bool settle = true)
    {
        if (dialog_ && dialog_->handle() != window::kNoWindow) {
            if (settle) {
                Settle();
            }
            Command(ui::IdFileExit);
        }
        dialog_.reset();
        host_.reset();
    }

    ui::TestClientDialog& dialog() { return *dialog_; }
    ui::HeadlessHost& host() { return *host_; }
    window::WindowHandle window() { return dialog_->handle(); }
    const std::string& dir() const { return temp_.path(); }

    // A click as the user makes it; fails the test when the control is disabled.
    void Click(int id)
    {
        ASSERT_TRUE(host_->Click(window(), id)) << "control " << id << " is disabled";
    }
    void Command(int id)
    {
        host_->SendMessage(window(), window::kMsgCommand, window::MakeCommand(id), 0);
    }
    void SetText(int id, const std::string& text)
    {
        host_->SetControlText(window(), id, text.c_str());
    }
    std::string Text(int id) { return host_->ControlText(window(), id); }

    // Handles posted reports until nothing is in flight or queued; fails when none arrives
    // within 20 s, long enough for any report of the simulator with no link time even under
    // the sanitizers (a hang).
    void Settle()
    {
        for (;;) {
            host_->DispatchPending();
            if (dialog_->operationsInFlight() == 0 && host_->QueuedMessages() == 0) {
                return;
            }
            if (!host_->WaitForMessage(20000)) {
                ADD_FAILURE() << "a report expected from the library never came";
                return;
            }
        }
    }

    std::string LastStatus() const
    {
        const auto status = std::find_if(events_.rbegin(), events_.rend(), [](const auto& event) {
            return event.kind == ui::HeadlessEvent::Kind::Status;
        });
        return status != events_.rend() ? status->text : "<no status shown>";
    }
    // Whether the Trouble Shooter was offered.
    bool Offered() const
    {
        return std::any_of(events_.begin(), events_.end(), [](const ui::HeadlessEvent& event) {
            return event.kind == ui::HeadlessEvent::Kind::Question &&
                   event.caption == "Diagnostics";
        });
    }
    void ClearEvents() { events_.clear(); }
    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        return temp_.write(name, bytes);
    }
    std::string ReadFile(const std::string& name) const { return temp_.read(name); }

    // Recording-library tests leave operations that never report; they cannot settle.
    bool settleOnTearDown_ = true;

private:
    testsupport::TempDirectory temp_;
    std::unique_ptr<ui::HeadlessHost> host_;
    std::unique_ptr<ui::TestClientDialog> dialog_;
    std::vector<ui::HeadlessEvent> events_;
    std::string scenario_ = kFastLink;
};

} // namespace commands_test
