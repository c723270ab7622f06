// The dialog's ways into the Trouble Shooter: the two offers and the quiet repair.
#include <cstdio>
#include <string>

#include "errors/ErrorText.h"
#include "troubleshooter/HelpLink.h"
#include "troubleshooter/SessionBrickCalls.h"
#include "troubleshooter/TroubleShooter.h"
#include "ui/TestClientDialog.h"

namespace ui {

using errors::GetErrorText;
using errors::StatusToError;

using session::BrickSession;
using session::SessionRecord;
using troubleshooter::BrickCalls;
using troubleshooter::HelpLink;
using troubleshooter::HelpViewer;
using troubleshooter::SessionBrickCalls;
using troubleshooter::TroubleShooter;
using window::WindowHost;

namespace {

constexpr const char* kOfferCaption = "Diagnostics";
// An error text of up to 255 characters and the question's words.
constexpr int kQuestionSize = 320;

// The session's calls, with the range buttons following every range the Trouble Shooter
// sets on the dialog's port ("set long range" from the help).
class RangeFollowingCalls final : public BrickCalls {
public:
    explicit RangeFollowingCalls(TestClientDialog& dialog)
        : dialog_(dialog), calls_(dialog.sessionSlot())
    {
    }

    tessel::Long FindPort(char* name, tessel::Size size) override
    {
        return calls_.FindPort(name, size);
    }
    tessel::Long Create(const char* port) override { return calls_.Create(port); }
    int Destroy(tessel::Long hBrick) override { return calls_.Destroy(hBrick); }
    tessel::Long Status(tessel::Long hBrick, tessel::Short what, char* text,
                        tessel::Size size) override
    {
        return calls_.Status(hBrick, what, text, size);
    }
    tessel::Long Set(tessel::Long hBrick, tessel::Short property, tessel::Short value) override
    {
        const tessel::Long code = calls_.Set(hBrick, property, value);
        if (code >= 0 && property == tessel::PropRange && hBrick != 0 &&
            hBrick == dialog_.brickHandle()) {
            dialog_.ShowRange(value);
        }
        return code;
    }
    tessel::Long Get(tessel::Long hBrick, tessel::Short property, tessel::Short* value, char* text,
                     tessel::Size size) override
    {
        return calls_.Get(hBrick, property, value, text, size);
    }
    tessel::Long FindFirst(tessel::Short enumType, tessel::Short* item, char* name,
                           tessel::Size size) override
    {
        return calls_.FindFirst(enumType, item, name, size);
    }
    tessel::Long FindNext(tessel::Short enumType, tessel::Short* item, char* name,
                          tessel::Size size) override
    {
        return calls_.FindNext(enumType, item, name, size);
    }
    tessel::Long RunImmediate(tessel::Long hBrick, const char* text, tessel::Long* result) override
    {
        return calls_.RunImmediate(hBrick, text, result);
    }

private:
    TestClientDialog& dialog_;
    SessionBrickCalls calls_;
};

// What a run borrows from the dialog.
struct RunContext {
    TestClientDialog& dialog;
    WindowHost& host;
    // Null when the host gives none: the help then cannot open, and the run ends right
    // after the diagnosis, which the log still holds.
    HelpViewer* viewer;
    BrickSession* const* session;
    tessel::Long* brickHandle;
    const char* logFile;
    // The run, its outcome and topic are recorded; its log keeps its own file and format.
    SessionRecord& record;
};

// Runs the Trouble Shooter on value after a Yes: log, diagnosis, help session. True when a
// help topic was shown.
bool RunTroubleShooter(const RunContext& run, std::int32_t value)
{
    RangeFollowingCalls calls(run.dialog);
    TroubleShooter shooter(&calls, run.brickHandle, run.logFile);
    run.record.Add(std::string("trouble shooter: started for \"") + GetErrorText(value, nullptr) +
                   "\"");
    bool shown = false;
    {
        // The link's window goes before the log closes: a help command arriving later is
        // lost rather than run against a finished run.
        HelpLink link(&shooter, run.host, run.viewer);
        RecordingOutcomeView view(link, run.record);
        shown = shooter.Diagnose(value, &view);
    }
    shooter.CloseLog();
    run.record.Add(shown ? "trouble shooter: ended" : "trouble shooter: ended without help");
    return shown;
}

} // namespace

bool TestClientDialog::OfferTroubleShooter(std::int32_t value)
{
    char question[kQuestionSize];
    std::snprintf(question, sizeof question, "%s.\r\nUse Trouble Shooter?",
                  GetErrorText(value, nullptr));
    if (!host_.AskYesNo(handle(), question, kOfferCaption)) {
        return false;
    }
    return RunTroubleShooter(
        {*this, host_, recordedViewer_.get(), &session_, &brickHandle_, logFile_, record_}, value);
}

bool TestClientDialog::OfferTroubleShooterForStatus(std::int32_t status, const char* statusText)
{
    char question[kQuestionSize];
    std::snprintf(question, sizeof question, "Status: %s.\r\nUse Trouble Shooter?",
                  statusText != nullptr ? statusText : "");
    if (!host_.AskYesNo(handle(), question, kOfferCaption)) {
        return false;
    }
    return RunTroubleShooter(
        {*this, host_, recordedViewer_.get(), &session_, &brickHandle_, logFile_, record_},
        StatusToError(status));
}

bool TestClientDialog::QuietRepair(std::int32_t status)
{
    SessionBrickCalls calls(&session_);
    TroubleShooter shooter(&calls, &brickHandle_, nullptr);
    const bool repaired = shooter.RepairUsbTower(portType_);
    shooter.CloseLog();
    return repaired;
}

} // namespace ui
