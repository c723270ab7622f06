#include "DialogFixture.h"

#include <cstdlib>

#include "session/BrickSession.h"
#include "workspace/LiveObjects.h"

namespace commands_test {

void DialogFixture::Construct(const std::string& settings, const std::string& library)
{
    ::setenv("TESSEL_SIM", WriteFile("scenario.sim", scenario_).c_str(), 1);
    // The profile reader takes the first section of a name only: these come first, and the
    // test's settings hold no [PATHS] or [DEBUG].
    const std::string dll = library.empty() ? platform::ExecutableDirectory() : library;
    WriteFile("harbor.ini", "[PATHS]\nDLL=" + dll + "\n[DEBUG]\nMEMFILES=TRUE\n" + settings + "\n");
    host_ = std::make_unique<ui::HeadlessHost>();
    host_->FixTickCount(500);
    host_->SetListener([this](const ui::HeadlessEvent& event) { events_.push_back(event); });
    const std::string commandLine = "\"" + dir() + "harbor\"";
    dialog_ = std::make_unique<ui::TestClientDialog>(*host_, commandLine.c_str());
}

void DialogFixture::Open(const std::string& settings, const std::string& library)
{
    ASSERT_NO_FATAL_FAILURE(Construct(settings, library));
    ASSERT_TRUE(dialog_->session()->libraryLoaded()) << "no library in " << library;
    ASSERT_TRUE(dialog_->Create());
}

void DialogFixture::StartOnCom1(const std::string& brickLines)
{
    ASSERT_NO_FATAL_FAILURE(Start(
        std::string(kFastLink) + "[brick b1]\n" + brickLines + "[port COM1]\n", "Serial=COM1"));
    ASSERT_NE(dialog_->brickHandle(), 0);
    ClearEvents();
}

void DialogFixture::Stop(bool settle)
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

void DialogFixture::TearDown()
{
    Stop(settleOnTearDown_);
    // Every file the commands opened, result files posted by the library included, was given
    // back by the time the session is gone.
    EXPECT_EQ(workspace::LiveObjectCount(), 0);
}

void DialogFixture::Settle()
{
    // Long enough for any report of the simulator with no link time, even under the
    // sanitizers; reaching it means a report never came.
    constexpr int kHangMs = 20000;
    for (;;) {
        host_->DispatchPending();
        if (dialog_->operationsInFlight() == 0 && host_->QueuedMessages() == 0) {
            return;
        }
        if (!host_->WaitForMessage(kHangMs)) {
            ADD_FAILURE() << "a report expected from the library never came";
            return;
        }
    }
}

std::string DialogFixture::LastStatus() const
{
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
        if (event->kind == ui::HeadlessEvent::Kind::Status) {
            return event->text;
        }
    }
    return "<no status shown>";
}

} // namespace commands_test
