// The dialog on the headless host, built from a simulator scenario and a settings file of the
// test's own: the command line's program path lies in a scratch folder, so the settings file
// beside it is the test's. Everything the user would see arrives as events. For what a
// transcript cannot see: the dialog's state, the calls into a recording library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ExecutablePath.h"
#include "testlib/TestSupport.h"
#include "ui/TestClientDialog.h"
#include "ui/headless/HeadlessHost.h"

namespace commands_test {

inline constexpr const char* kFastLink = "link-time = 0\n";

class DialogFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes the scenario and harbor.ini (the library folder, the simulator's by default, and
    // memory files, then settings without [PATHS] or [DEBUG]) and constructs the dialog; Open
    // creates it too.
    void Construct(const std::string& settings, const std::string& library = "");
    void Open(const std::string& settings, const std::string& library = "");
    // Opens the dialog on the simulator with this scenario and [PORTS] lines.
    void Start(const std::string& scenario, const std::string& ports)
    {
        scenario_ = scenario;
        Open("[PORTS]\n" + ports + "\n");
    }
    // Starts with the serial tower COM1 opened, the brick's lines added.
    void StartOnCom1(const std::string& brickLines = "");
    // Closes the window as File/Exit does; with settle, reports on their way are handled first.
    void Stop(bool settle = true);

    ui::TestClientDialog& dialog() { return *dialog_; }
    ui::HeadlessHost& host() { return *host_; }
    window::WindowHandle window() { return dialog_->handle(); }
    const std::string& dir() const { return temp_.path(); }

    // A click as the user makes it; fails the test when the control is disabled.
    void Click(int id)
    {
        ASSERT_TRUE(host_->Click(window(), id)) << "control " << id << " is disabled";
    }
    void Command(int id) { host_->SendMessage(window(), window::kMsgCommand, window::MakeCommand(id), 0); }
    void SetText(int id, const std::string& text)
    {
        host_->SetControlText(window(), id, text.c_str());
    }
    std::string Text(int id) { return host_->ControlText(window(), id); }

    // Handles posted reports until nothing is in flight or queued; fails when none arrives for
    // long (a hang).
    void Settle();

    std::string LastStatus() const;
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
