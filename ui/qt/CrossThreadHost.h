// The window host of the dialog's own thread, when the dialog and its session run beside the
// GUI thread so that the window never waits on the library.
//
// Messages for the dialog's windows wait in a queue of this host's own; the dialog thread's
// loop and its nested pump take them from there. Every call that touches a window is made by
// the Qt host on the GUI thread: one that answers something (a text, a question, a file
// dialog) while the dialog thread waits for the answer, as a message sent to a window of
// another thread is answered by that thread; one that answers nothing is queued behind the
// calls before it, and the dialog thread goes on. The GUI thread never waits for the dialog
// thread: what the window sends (a button's command, the close box, a help link) is posted
// into this host's queue.
//
// While the dialog thread works on a message for more than a moment, the window shows it is
// busy: a busy cursor, and its buttons, boxes and menus greyed until the work is done (what
// is clicked meanwhile waits in the queue). The dialog's own enabling of a control is kept
// aside meanwhile and applied afterwards, and it reads back what it set.
//
// Threads: made and destroyed on the GUI thread. The WindowHost calls are the dialog
// thread's, except PostMessage and PostQuit, which any thread may call.
#pragma once

#include <memory>

#include "window/Window.h"
#include "window/WindowTable.h"

namespace troubleshooter {
class HelpViewer;
} // namespace troubleshooter

namespace ui {

class QtHost;

class CrossThreadHost final : public window::WindowHost {
public:
    explicit CrossThreadHost(QtHost& gui);
    ~CrossThreadHost() override;

    CrossThreadHost(const CrossThreadHost&) = delete;
    CrossThreadHost& operator=(const CrossThreadHost&) = delete;

    // The Qt host's help viewer, called on the GUI thread; for a dialog of the dialog thread.
    troubleshooter::HelpViewer& helpViewer();

    // GUI thread: whether the window shows that the dialog thread is at work.
    bool BusyShown() const;
    // How long the dialog thread works on a message before the window shows it.
    static constexpr int kBusyDelayMs = 100;

    // --- WindowHost --------------------------------------------------------------------
    window::WindowHandle CreateDialogWindow(const window::DialogTemplate& layout,
                                            window::WindowObject* object) override;
    window::WindowHandle CreatePlainWindow(const char* className,
                                           window::WindowObject* object) override;
    void ShowWindow(window::WindowHandle window) override;
    void DestroyWindow(window::WindowHandle window) override;
    void SetWindowTitle(window::WindowHandle window, const char* title) override;
    void Repaint(window::WindowHandle window) override;

    bool PostMessage(window::WindowHandle window, window::Message message, window::WParam wParam,
                     window::LParam lParam) override;
    window::LResult SendMessage(window::WindowHandle window, window::Message message,
                                window::WParam wParam, window::LParam lParam) override;
    void PostQuit(int exitCode) override;
    int RunMessageLoop() override;
    bool PumpMessage() override;

    void SetControlText(window::WindowHandle dialog, int id, const char* text) override;
    void ReplaceEditText(window::WindowHandle dialog, int id, const char* text) override;
    bool IsEditModified(window::WindowHandle dialog, int id) override;
    void SetEditModified(window::WindowHandle dialog, int id, bool modified) override;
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
    void SetEditSelection(window::WindowHandle dialog, int id, std::int32_t start,
                          std::int32_t end) override;
    void GetEditSelection(window::WindowHandle dialog, int id, std::int32_t* start,
                          std::int32_t* end) override;
    void SetFocus(window::WindowHandle dialog, int id) override;
    int FocusedControl(window::WindowHandle dialog) override;
    void ShowProgress(window::WindowHandle dialog, int besideId, std::int32_t done,
                      std::int32_t total) override;
    bool ShowRecentFiles(window::WindowHandle dialog, int beforeId, int firstId,
                         const char* const* paths, int count) override;

    bool AskYesNo(window::WindowHandle owner, const char* text, const char* caption) override;
    window::Answer AskYesNoCancel(window::WindowHandle owner, const char* text,
                                  const char* caption) override;
    void ShowMessage(window::WindowHandle owner, const char* text, const char* caption) override;
    bool ChooseOpenFile(const window::FileDialogRequest& request) override;
    bool ChooseSaveFile(const window::FileDialogRequest& request) override;
    void Beep() override;
    std::uint32_t TickCount() override;

private:
    class Gui;
    class Proxy;
    class HelpProxy;

    struct Bound {
        window::WindowObject* object = nullptr;
        // Stands for the object on the GUI thread, where the Qt host delivers to it.
        std::unique_ptr<Proxy> proxy;
    };

    window::WindowHandle bind(window::WindowHandle handle, window::WindowObject* object,
                              std::unique_ptr<Proxy> proxy);
    // Takes the next message, waiting for one; false, taking nothing, once quit was asked
    // for and the queue is empty.
    bool takeNext(window::PostedMessage& posted);
    // Tells the GUI thread when the dialog thread starts and stops working on messages.
    void setWorking(bool working);

    QtHost& gui_;
    // Lives on the GUI thread; every call made there goes through it.
    std::unique_ptr<Gui> guiSide_;
    std::unique_ptr<HelpProxy> helpProxy_;

    // The windows, the dialog thread's own, and the queue of what is posted to them. The
    // queue's lock is never held while a call waits for the GUI thread or an object runs.
    window::WindowTable<Bound> windows_;
    bool working_ = false;
};

} // namespace ui
