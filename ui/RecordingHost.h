// A window host that passes every call on to the host it wraps and writes what a person
// sees into the session's record: the status box's texts (every read-only edit), titles,
// questions with their answers, message boxes, file dialogs and beeps. The dialog talks to
// its host through one of these, so the window and the headless host keep the same record
// from the same place.
//
// A help viewer and a Trouble Shooter's outcome view are wrapped alike: the help topics
// shown and the outcome of each run go into the record too.
#pragma once

#include <map>
#include <set>

#include "session/SessionRecord.h"
#include "troubleshooter/HelpViewer.h"
#include "troubleshooter/OutcomeView.h"
#include "window/Window.h"

namespace ui {

// Every override calls the wrapped host first, so behaviour and return values are those of the
// inner host. Recording is added only by the methods defined out of line. Messages, checks,
// enabling, lists, selections, focus and progress pass through unrecorded.
class RecordingHost final : public window::WindowHost {
public:
    // Only references are kept, so the inner host and the record must outlive this object.
    RecordingHost(window::WindowHost& inner, session::SessionRecord& record)
        : inner_(inner), record_(record)
    {
    }

    // Gives callers the unwrapped host; calls made on it directly bypass the record.
    window::WindowHost& inner() const { return inner_; }

    // Tracks which controls of the new dialog are read-only, so SetControlText can tell shown text
    // from typed text.
    window::WindowHandle CreateDialogWindow(const window::DialogTemplate& layout,
                                            window::WindowObject* object) override;
    // Plain windows get no entry in shownTexts_, so their control texts are never recorded.
    window::WindowHandle CreatePlainWindow(const char* className,
                                           window::WindowObject* object) override
    {
        return inner_.CreatePlainWindow(className, object);
    }
    void ShowWindow(window::WindowHandle window) override { inner_.ShowWindow(window); }
    // Drops the dialog's read-only ids along with the window.
    void DestroyWindow(window::WindowHandle window) override;
    // Every title set is recorded, for any window.
    void SetWindowTitle(window::WindowHandle window, const char* title) override;
    void Repaint(window::WindowHandle window) override { inner_.Repaint(window); }

    // Posted and sent messages are not recorded; only their visible effects that pass through the
    // recording methods are.
    bool PostMessage(window::WindowHandle window, window::Message message, window::WParam wParam,
                     window::LParam lParam) override
    {
        return inner_.PostMessage(window, message, wParam, lParam);
    }
    window::LResult SendMessage(window::WindowHandle window, window::Message message,
                                window::WParam wParam, window::LParam lParam) override
    {
        return inner_.SendMessage(window, message, wParam, lParam);
    }
    void PostQuit(int exitCode) override { inner_.PostQuit(exitCode); }
    int RunMessageLoop() override { return inner_.RunMessageLoop(); }
    bool PumpMessage() override { return inner_.PumpMessage(); }

    // Records the text only for read-only controls of known dialogs.
    void SetControlText(window::WindowHandle dialog, int id, const char* text) override;
    // Reads are never recorded, since they change nothing a person sees.
    std::uint32_t GetControlText(window::WindowHandle dialog, int id, char* buffer,
                                 std::uint32_t size) override
    {
        return inner_.GetControlText(dialog, id, buffer, size);
    }
    std::uint32_t GetControlTextLength(window::WindowHandle dialog, int id) override
    {
        return inner_.GetControlTextLength(dialog, id);
    }
    // Check marks and enabling are forwarded without recording, so radio-button and range changes
    // leave no trace in the record.
    void SetCheck(window::WindowHandle dialog, int id, bool checked) override
    {
        inner_.SetCheck(dialog, id, checked);
    }
    bool IsChecked(window::WindowHandle dialog, int id) override
    {
        return inner_.IsChecked(dialog, id);
    }
    void EnableControl(window::WindowHandle dialog, int id, bool enabled) override
    {
        inner_.EnableControl(dialog, id, enabled);
    }
    bool IsControlEnabled(window::WindowHandle dialog, int id) override
    {
        return inner_.IsControlEnabled(dialog, id);
    }
    void ShowControl(window::WindowHandle dialog, int id, bool visible) override
    {
        inner_.ShowControl(dialog, id, visible);
    }
    bool IsControlVisible(window::WindowHandle dialog, int id) override
    {
        return inner_.IsControlVisible(dialog, id);
    }
    int ListAdd(window::WindowHandle dialog, int id, const char* text) override
    {
        return inner_.ListAdd(dialog, id, text);
    }
    void ListSelect(window::WindowHandle dialog, int id, int index) override
    {
        inner_.ListSelect(dialog, id, index);
    }
    int ListSelection(window::WindowHandle dialog, int id) override
    {
        return inner_.ListSelection(dialog, id);
    }
    int ListCount(window::WindowHandle dialog, int id) override
    {
        return inner_.ListCount(dialog, id);
    }
    void SetEditSelection(window::WindowHandle dialog, int id, std::int32_t start,
                          std::int32_t end) override
    {
        inner_.SetEditSelection(dialog, id, start, end);
    }
    void GetEditSelection(window::WindowHandle dialog, int id, std::int32_t* start,
                          std::int32_t* end) override
    {
        inner_.GetEditSelection(dialog, id, start, end);
    }
    void SetFocus(window::WindowHandle dialog, int id) override { inner_.SetFocus(dialog, id); }
    int FocusedControl(window::WindowHandle dialog) override
    {
        return inner_.FocusedControl(dialog);
    }

    void ReplaceEditText(window::WindowHandle dialog, int id, const char* text) override
    {
        inner_.ReplaceEditText(dialog, id, text);
    }
    bool IsEditModified(window::WindowHandle dialog, int id) override
    {
        return inner_.IsEditModified(dialog, id);
    }
    void SetEditModified(window::WindowHandle dialog, int id, bool modified) override
    {
        inner_.SetEditModified(dialog, id, modified);
    }

    // Progress bars are not recorded; the status texts shown alongside them are, through
    // SetControlText.
    void ShowProgress(window::WindowHandle dialog, int besideId, std::int32_t done,
                      std::int32_t total) override
    {
        inner_.ShowProgress(dialog, besideId, done, total);
    }
    bool ShowRecentFiles(window::WindowHandle dialog, int beforeId, int firstId,
                         const char* const* paths, int count) override
    {
        return inner_.ShowRecentFiles(dialog, beforeId, firstId, paths, count);
    }

    // The questions and the message box are recorded with their captions, questions together with
    // the answer given.
    bool AskYesNo(window::WindowHandle owner, const char* text, const char* caption) override;
    window::Answer AskYesNoCancel(window::WindowHandle owner, const char* text,
                                  const char* caption) override;
    void ShowMessage(window::WindowHandle owner, const char* text, const char* caption) override;
    // The file dialogs record whether a file was chosen, plus the request's path.
    bool ChooseOpenFile(const window::FileDialogRequest& request) override;
    bool ChooseSaveFile(const window::FileDialogRequest& request) override;
    // Beeps are recorded like any other visible or audible event.
    void Beep() override;
    // Forwarded unchanged, so elapsed times measured through this host are the inner host's.
    std::uint32_t TickCount() override { return inner_.TickCount(); }

private:
    // The wrapped host, which performs the real work of every call.
    window::WindowHost& inner_;
    // The shared record that every recording method writes to.
    session::SessionRecord& record_;
    // The read-only edits of each dialog: what the dialog shows, not what a person types.
    std::map<window::WindowHandle, std::set<int>> shownTexts_;
};

// Records every help topic the Trouble Shooter asks the viewer to show.
class RecordingHelpViewer final : public troubleshooter::HelpViewer {
public:
    // Holds references only; the inner viewer and record must outlive this wrapper.
    RecordingHelpViewer(troubleshooter::HelpViewer& inner, session::SessionRecord& record)
        : inner_(inner), record_(record)
    {
    }

    // Opening and quitting the help file are forwarded unrecorded; only the topics shown through
    // RunMacro reach the record.
    int OpenFile(window::WindowHandle owner, const char* file) override
    {
        return inner_.OpenFile(owner, file);
    }
    // Records the topic extracted from the macro's last quoted text.
    int RunMacro(window::WindowHandle owner, const char* file, const char* macro) override;
    int Quit(window::WindowHandle owner, const char* file) override
    {
        return inner_.Quit(owner, file);
    }

private:
    // The viewer that actually shows help.
    troubleshooter::HelpViewer& inner_;
    session::SessionRecord& record_;
};

// Records the outcome a Trouble Shooter run arrives at and the topic it belongs to.
class RecordingOutcomeView final : public troubleshooter::OutcomeView {
public:
    // Holds references only; the inner view and record must outlive this wrapper.
    RecordingOutcomeView(troubleshooter::OutcomeView& inner, session::SessionRecord& record)
        : inner_(inner), record_(record)
    {
    }

    // Records the outcome number and its help topic, then shows it through the inner view.
    bool ShowOutcome(int outcome) override;
    // Message pumping and the help state come from the inner view unchanged.
    bool PumpMessage() override { return inner_.PumpMessage(); }
    bool HelpOpen() const override { return inner_.HelpOpen(); }

private:
    // The view that actually presents the outcome.
    troubleshooter::OutcomeView& inner_;
    session::SessionRecord& record_;
};

} // namespace ui
