// The window layer without a window system: controls held in memory, questions answered by
// a policy, file dialogs answered by names given in advance, and a thread-safe message
// queue. It serves the batch mode and the tests, so every command handler runs without a
// display.
//
// Everything the user would see is reported as an Event to one listener: each change of a
// read-only edit (the status box), each title change, each question with its answer, each
// OK box, each file dialog with its outcome, each beep.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "window/DialogLayout.h"
#include "window/Window.h"
#include "window/WindowTable.h"

namespace ui {

struct HeadlessEvent {
    enum class Kind { Status, Title, Question, MessageBox, OpenFile, SaveFile, Beep };
    Kind kind;
    std::string caption;    // question, message box; control id for Status
    std::string text;       // the status text, title, question text, chosen file
    bool answer = false;    // Question: yes; OpenFile/SaveFile: a file was chosen
    bool cancelled = false; // Question: answered Cancel (a Yes/No/Cancel question)
};

// Not final: a test may derive a host whose window system refuses to make windows.
class HeadlessHost : public window::WindowHost {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    // --- how the host answers ----------------------------------------------------------
    // Answer of a question that nothing else decides (default: No).
    void SetDefaultAnswer(bool yes) { defaultAnswer_ = yes; }
    // Answers for the next questions, in order; they win over everything else.
    void QueueAnswer(bool yes)
    {
        answers_.push_back(yes ? window::Answer::Yes : window::Answer::No);
    }
    // Cancel answers a Yes/No/Cancel question so, and a yes/no question No.
    void QueueAnswer(window::Answer answer) { answers_.push_back(answer); }
    // While set, a question whose text equals choice is answered Yes and every other one
    // No (queued answers still win); a file dialog of kind fileDialog (OpenFile or SaveFile)
    // returns choice, so the Save As that a "Save changes?" question may bring up before an
    // Open does not take the name of the file to open. "" clears it.
    void SetChoice(const std::string& choice,
                   HeadlessEvent::Kind fileDialog = HeadlessEvent::Kind::OpenFile)
    {
        choice_ = choice;
        choiceDialog_ = fileDialog;
    }
    // File names for the next file dialogs, in order; without one a dialog is cancelled.
    void QueueFileName(const std::string& name) { fileNames_.push_back(name); }
    void ClearPendingAnswers();
    // A fixed tick count makes elapsed times repeatable (every reading gives ticks).
    void FixTickCount(std::uint32_t ticks);

    void SetListener(std::function<void(const HeadlessEvent&)> listener)
    {
        listener_ = std::move(listener);
    }
    // Called by the loop and the nested pump when the queue is empty; returns false when it
    // had nothing to do, and the loop then waits for a posted message.
    void SetIdleHandler(std::function<bool()> idle) { idle_ = std::move(idle); }

    // --- for the driver and the tests --------------------------------------------------
    // Dispatches every message queued now; returns how many.
    int DispatchPending();
    // Waits until a message is queued or the quit request is made, at most timeoutMs;
    // true when there is something to do.
    bool WaitForMessage(int timeoutMs);
    bool QuitRequested();
    int ExitCode();
    std::size_t QueuedMessages();
    // The plain window of className, or kNoWindow.
    window::WindowHandle FindWindowOfClass(const char* className) const;
    std::string WindowTitle(window::WindowHandle window) const;
    bool WindowExists(window::WindowHandle window) const;
    bool WindowVisible(window::WindowHandle window) const;
    // A control's text as stored (no cut); "" for an unknown control.
    std::string ControlText(window::WindowHandle dialog, int id) const;
    // What a user does to a control: a push button or menu item sends its command; a check
    // box toggles first, a radio button checks itself and unchecks its group first. False
    // when the control is disabled (no command is sent). Menu ids are always enabled.
    bool Click(window::WindowHandle dialog, int id);
    int RepaintCount() const { return repaints_; }

    // --- WindowHost --------------------------------------------------------------------
    window::WindowHandle CreateDialogWindow(const window::DialogTemplate& layout,
                                            window::WindowObject* object) override;
    window::WindowHandle CreatePlainWindow(const char* className,
                                           window::WindowObject* object) override;
    void ShowWindow(window::WindowHandle window) override;
    void DestroyWindow(window::WindowHandle window) override;
    void SetWindowTitle(window::WindowHandle window, const char* title) override;
    void Repaint(window::WindowHandle window) override { ++repaints_; }

    bool PostMessage(window::WindowHandle window, window::Message message, window::WParam wParam,
                     window::LParam lParam) override;
    window::LResult SendMessage(window::WindowHandle window, window::Message message,
                                window::WParam wParam, window::LParam lParam) override;
    void PostQuit(int exitCode) override;
    int RunMessageLoop() override;
    bool PumpMessage() override;

    void SetControlText(window::WindowHandle dialog, int id, const char* text) override;
    std::uint32_t GetControlText(window::WindowHandle dialog, int id, char* buffer,
                                 std::uint32_t size) override;
    std::uint32_t GetControlTextLength(window::WindowHandle dialog, int id) override;
    void SetCheck(window::WindowHandle dialog, int id, bool checked) override;
    bool IsChecked(window::WindowHandle dialog, int id) override;
    void EnableControl(window::WindowHandle dialog, int id, bool enabled) override;
    bool IsControlEnabled(window::WindowHandle dialog, int id) override;
    void ShowControl(window::WindowHandle dialog, int id, bool visible) override;
    bool IsControlVisible(window::WindowHandle dialog, int id) override;
    int ListAdd(window::WindowHandle dialog, int id, const char* text) override;
    void ListSelect(window::WindowHandle dialog, int id, int index) override;
    int ListSelection(window::WindowHandle dialog, int id) override;
    int ListCount(window::WindowHandle dialog, int id) override;
    // The text of a list entry; "" out of range.
    std::string ListEntry(window::WindowHandle dialog, int id, int index) const;
    void SetEditSelection(window::WindowHandle dialog, int id, std::int32_t start,
                          std::int32_t end) override;
    void ReplaceEditText(window::WindowHandle dialog, int id, const char* text) override;
    bool IsEditModified(window::WindowHandle dialog, int id) override;
    void SetEditModified(window::WindowHandle dialog, int id, bool modified) override;
    void GetEditSelection(window::WindowHandle dialog, int id, std::int32_t* start,
                          std::int32_t* end) override;
    void SetFocus(window::WindowHandle dialog, int id) override;
    int FocusedControl(window::WindowHandle dialog) override;

    bool AskYesNo(window::WindowHandle owner, const char* text, const char* caption) override;
    window::Answer AskYesNoCancel(window::WindowHandle owner, const char* text,
                                  const char* caption) override;
    void ShowMessage(window::WindowHandle owner, const char* text, const char* caption) override;
    bool ChooseOpenFile(const window::FileDialogRequest& request) override;
    bool ChooseSaveFile(const window::FileDialogRequest& request) override;
    void Beep() override;
    std::uint32_t TickCount() override;

private:
    struct Control {
        window::ControlKind kind = window::ControlKind::Label;
        std::uint32_t style = 0;
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::vector<std::string> entries;
        int selection = -1;
        std::int32_t selStart = 0;
        std::int32_t selEnd = 0;
        bool modified = false;
    };
    struct Window {
        window::WindowObject* object = nullptr;
        bool dialog = false;
        bool visible = false;
        std::string className;
        std::string title;
        std::map<int, Control> controls;
        std::vector<int> radioOrder; // radio buttons in layout order, for groups
        std::map<int, bool> radioGroupStart;
        std::set<int> menuIds;
        int focus = 0;
    };
    using Posted = window::PostedMessage;

    Window* find(window::WindowHandle window) { return windows_.Find(window); }
    const Window* find(window::WindowHandle window) const { return windows_.Find(window); }
    Control* control(window::WindowHandle dialog, int id);
    const Control* control(window::WindowHandle dialog, int id) const;
    void emit(HeadlessEvent event);
    window::Answer answerQuestion(const char* text);
    bool chooseFile(const window::FileDialogRequest& request, HeadlessEvent::Kind kind);
    void dispatch(const Posted& posted);

    // The windows and the queue; everything else belongs to the loop's thread.
    window::WindowTable<Window> windows_;

    bool defaultAnswer_ = false;
    std::deque<window::Answer> answers_;
    std::string choice_;
    HeadlessEvent::Kind choiceDialog_ = HeadlessEvent::Kind::OpenFile;
    std::deque<std::string> fileNames_;
    bool ticksFixed_ = false;
    std::uint32_t fixedTicks_ = 0;
    std::int64_t startTicks_ = 0;
    int repaints_ = 0;

    std::function<void(const HeadlessEvent&)> listener_;
    std::function<bool()> idle_;
};

} // namespace ui
