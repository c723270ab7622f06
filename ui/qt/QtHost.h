// The window layer on Qt Widgets: the dialog as a real window built from its template, the
// hidden plain windows of the help link, Qt's event loop carrying the messages that any
// thread posts, the nested pump of a help session, message boxes, the system's file dialogs
// and the beep.
//
// Posted messages wait in the host's own queue, and each post wakes the loop with a Qt
// event; keeping the queue here (and not only in Qt's) is what lets DestroyWindow hand the
// messages of a destroyed window back to its object, so a result file never leaks.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

#include "ui/qt/EditText.h"
#include "ui/qt/MeasuredText.h"
#include "window/Window.h"
#include "window/WindowTable.h"

class QApplication;
class QEventLoop;
class QObject;
class QWidget;

namespace session {
class SessionRecord;
} // namespace session

namespace ui {

class Answerer;
class DialogWindow;
class FontWarmUp;
class HistoryWindow;
class QtHelpViewer;

class QtHost final : public window::WindowHost {
public:
    // helpDirectory: where the help viewer looks for a help file named without directory,
    // with a trailing "/". The application object must exist already.
    explicit QtHost(const std::string& helpDirectory);
    ~QtHost() override;

    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // The host owns the application from now on and destroys it last, after every window.
    void AdoptApplication(std::unique_ptr<QApplication> application);
    // The font configuration still loading beside the start-up; the first dialog window
    // lets it finish before it measures its text.
    void AdoptFontWarmUp(std::unique_ptr<FontWarmUp> warmUp);

    // Who answers questions and file dialogs; null restores the real boxes. Not owned.
    void SetAnswerer(Answerer* answerer);
    // The help window this host shows; whoever puts the program together hands it to the dialog.
    QtHelpViewer& helpViewer() { return *helpViewer_; }
    // Once the next dialog has been shown, say "shown" on the standard output and close it
    // as its close box would: for timing the program's start-up from outside.
    void ExitWhenShown() { exitWhenShown_ = true; }

    // --- for the program and the tests -------------------------------------------------
    // The History window of the dialog's session, or null while none was asked for.
    HistoryWindow* historyWindow() const { return history_.get(); }
    // The record that the commands given in the window go to and that the History window
    // shows: the dialog's, handed over where the program is put together. Null: none.
    void SetRecord(session::SessionRecord* record) { record_ = record; }
    // The window of a dialog, or null.
    DialogWindow* dialogWindow(window::WindowHandle window) const;
    // The plain window of className, or kNoWindow.
    window::WindowHandle FindWindowOfClass(const char* className) const;
    bool WindowExists(window::WindowHandle window) const;
    bool QuitRequested() const;
    int ExitCode() const;
    std::size_t QueuedMessages() const;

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
    void ReplaceEditText(window::WindowHandle dialog, int id, const char* text) override;
    bool IsEditModified(window::WindowHandle dialog, int id) override;
    void SetEditModified(window::WindowHandle dialog, int id, bool modified) override;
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
    class Receiver;
    friend class Receiver;

    struct Window {
        window::WindowObject* object = nullptr;
        QPointer<DialogWindow> dialog; // null for a plain window
        QPointer<QObject> plain;       // the plain window's stand-in object
        QHash<int, EditEncoding> encodings;
        // An edit whose text ReplaceEditText replaced: how the text before was written, and
        // the undo steps after the replacement (fewer: it was undone).
        struct Replaced {
            EditEncoding before;
            int undoSteps = 0;
        };
        QHash<int, Replaced> replaced;
    };
    using Posted = window::PostedMessage;

    Window* find(window::WindowHandle window) { return windows_.Find(window); }
    const Window* find(window::WindowHandle window) const { return windows_.Find(window); }
    QWidget* control(window::WindowHandle dialog, int id) const;
    // The control's text as the dialog reads it: bytes, written as they were set. A
    // multi-line edit's bytes that measured keeps are taken instead of converted again.
    QByteArray controlBytes(window::WindowHandle dialog, int id);
    // How the control's text is written out now.
    EditEncoding encodingOf(window::WindowHandle dialog, int id);
    QWidget* ownerWidget(window::WindowHandle owner) const;
    bool chooseFile(const window::FileDialogRequest& request, bool save);
    // The file dialogs' folder: the last one used, kept in the state file
    // $XDG_STATE_HOME/harbor/file-dialog-folder, or the samples beside the program.
    static QString StartFolder();
    static void RememberFolder(const QString& folder);

    // A command of a dialog's control or menu.
    void onDialogCommand(window::WindowHandle dialog, int id);
    // Writes the command a person gave into the dialog's record, by its button's or menu
    // item's caption; a History command opens the History window. True when it was that.
    bool recordCommand(window::WindowHandle dialog, int id);
    // On the loop's thread, for each wake-up event and for the quit event.
    void dispatchNext();
    void endLoops();

    // Declared first, destroyed last: every widget goes before the application does.
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<FontWarmUp> fontWarmUp_;

    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<Answerer> systemAnswerer_;
    Answerer* answerer_ = nullptr;
    std::unique_ptr<QtHelpViewer> helpViewer_;
    std::unique_ptr<HistoryWindow> history_;
    session::SessionRecord* record_ = nullptr;

    // The windows and the queue; everything else belongs to the loop's thread.
    window::WindowTable<Window> windows_;
    // The loops RunMessageLoop is running, innermost last.
    std::vector<QEventLoop*> loops_;
    // An exit asked for while a Trouble Shooter run waited for its help: sent when the run's
    // window goes.
    struct PendingExit {
        window::WindowHandle dialog = window::kNoWindow;
        int id = 0;
    } pendingExit_;
    // Windows whose widgets wait for deletion until control is back in the event loop.
    std::vector<QPointer<QObject>> doomed_;
    bool exitWhenShown_ = false;
    // What GetControlTextLength converted, for the GetControlText after it.
    MeasuredText measured_;
};

} // namespace ui
