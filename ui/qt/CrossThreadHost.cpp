/*
 * Lets a dialog run on a thread of its own by passing each of its window and control calls to the
 * Qt host on the GUI thread, through a Gui object that lives there. Calls that return something go
 * through Answered, which blocks the dialog thread until the GUI thread has run them. Calls that
 * return nothing go through Queued, and the dialog thread goes on. What the Qt host delivers to a
 * window reaches a Proxy, which only posts it into windows_' queue; PumpMessage on the dialog
 * thread later sends it to the real WindowObject. takeNext drives setWorking, and after
 * kBusyDelayMs of work Gui greys command controls and menus and shows a busy cursor, keeping the
 * dialog's own enable requests in held_ until hideBusy applies them.
 */
#include "ui/qt/CrossThreadHost.h"

#include <QAction>
#include <QByteArray>
#include <QMenuBar>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <type_traits>
#include <utility>
#include <vector>

#include "troubleshooter/HelpViewer.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtHelpViewer.h"
#include "ui/qt/QtHost.h"

namespace ui {

using troubleshooter::HelpViewer;

using window::Answer;
using window::ControlKind;
using window::DialogTemplate;
using window::FileDialogRequest;
using window::kMsgDestroy;
using window::kMsgInitDialog;
using window::kNoWindow;
using window::LParam;
using window::LResult;
using window::Message;
using window::PostedMessage;
using window::WindowHandle;
using window::WindowObject;
using window::WParam;

namespace {

// Runs call on the thread of context and waits for its answer. On that thread already, it
// simply runs.
template <class Call> auto Answered(QObject* context, Call&& call) -> decltype(call())
{
    using Result = decltype(call());
    // On the context's own thread a BlockingQueuedConnection would wait for itself forever, so the
    // call runs directly instead.
    if (QThread::currentThread() == context->thread()) {
        return call();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection);
    } else {
        // Result must be default-constructible; invokeMethod writes the lambda's return value here
        // before the blocked thread resumes.
        Result result{};
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection,
                                  &result);
        return result;
    }
}

// Queues call for the thread of context, behind every call queued or waited for before it.
template <class Call> void Queued(QObject* context, Call&& call)
{
    // Called from the context's own thread, the call runs at once instead of behind the events
    // already waiting there.
    if (QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    // Queued calls to one receiver are delivered in posting order, and a later Answered call is
    // queued behind them too, so a blocking read sees every write queued before it.
    QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::QueuedConnection);
}

// Only these kinds are greyed while busy; labels, edits and lists stay as they are.
bool IsCommandControl(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

} // namespace

// The GUI thread's side: the object the calls are made through, and the busy display.
class CrossThreadHost::Gui final : public QObject {
public:
    // The QObject belongs to the thread that constructs it, so Answered and Queued run their calls
    // on that thread, and the timer fires there too.
    explicit Gui(QtHost& qtHost) : host(qtHost)
    {
        delay_.setSingleShot(true);
        delay_.setInterval(kBusyDelayMs);
        // Single-shot, so one stretch of work shows the busy display once, after the delay.
        connect(&delay_, &QTimer::timeout, this, [this] { showBusy(); });
    }

    // The dialog thread started or stopped working on its messages.
    void setWorking(bool working)
    {
        // Work does not show at once: the timer is armed unless it is already running or the
        // display is up. A message handled in 40 ms therefore stops the timer before its 100 ms
        // pass, and nothing flickers.
        if (working) {
            if (!shown_ && !delay_.isActive()) {
                delay_.start();
            }
            return;
        }
        // Stopping before the timer fired leaves nothing greyed and nothing to restore.
        delay_.stop();
        if (shown_) {
            hideBusy();
        }
    }

    bool busyShown() const { return shown_; }

    void dialogMade(WindowHandle dialog) { dialogs_.insert(dialog); }
    // Before the window goes: nothing of it is held any more.
    void dialogGoing(WindowHandle dialog)
    {
        // Dropping the dialog and every held entry keyed by it means neither showBusy nor hideBusy
        // visits it again.
        dialogs_.erase(dialog);
        for (auto it = held_.begin(); it != held_.end();) {
            it = it->first.first == dialog ? held_.erase(it) : std::next(it);
        }
    }

    void enableControl(WindowHandle dialog, int id, bool enabled)
    {
        // An entry exists only for a command control greyed by showBusy. The request is stored
        // there and applied by hideBusy; otherwise the widget gets it at once.
        auto it = held_.find({dialog, id});
        if (it != held_.end()) {
            it->second = enabled;
        } else {
            host.EnableControl(dialog, id, enabled);
        }
    }

    bool isControlEnabled(WindowHandle dialog, int id)
    {
        auto it = held_.find({dialog, id});
        // Returns the held value, so the dialog reads back what it set rather than the greyed
        // state.
        return it != held_.end() ? it->second : host.IsControlEnabled(dialog, id);
    }

    // The dialog placed the focus itself; the one before the busy display is not put back.
    void focusSet() { focusBefore_.clear(); }

    // The Qt host that every forwarded call reaches; the lambdas use it on Gui's thread.
    QtHost& host;

private:
    void showBusy()
    {
        shown_ = true;
        for (WindowHandle dialog : dialogs_) {
            DialogWindow* window = host.dialogWindow(dialog);
            // A handle with no DialogWindow has nothing to grey and is skipped.
            if (window == nullptr) {
                continue;
            }
            window->setCursor(Qt::BusyCursor);
            for (int id : window->controlIds()) {
                QWidget* control = window->control(id);
                if (!IsCommandControl(window->controlKind(id))) {
                    continue;
                }
                // Greying the focused control moves the focus away, so it is remembered here and
                // hideBusy gives it back.
                if (control == window->focusWidget()) {
                    focusBefore_ = control;
                }
                // The state from before greying is held. A button the dialog had disabled is held
                // as false and stays disabled after hideBusy.
                held_[{dialog, id}] = control->isEnabled();
                control->setEnabled(false);
            }
            // Top-level menus are held through QPointer, so a menu deleted meanwhile is skipped on
            // restore.
            for (QAction* menu : window->menuBar()->actions()) {
                heldMenus_.emplace_back(menu, menu->isEnabled());
                menu->setEnabled(false);
            }
        }
    }

    void hideBusy()
    {
        shown_ = false;
        // Each held control gets back the state the dialog wants, skipping windows or controls
        // that no longer exist.
        for (const auto& [key, enabled] : held_) {
            if (DialogWindow* window = host.dialogWindow(key.first)) {
                if (QWidget* control = window->control(key.second)) {
                    control->setEnabled(enabled);
                }
            }
        }
        held_.clear();
        for (const auto& [menu, enabled] : heldMenus_) {
            if (!menu.isNull()) {
                menu->setEnabled(enabled);
            }
        }
        heldMenus_.clear();
        for (WindowHandle dialog : dialogs_) {
            if (DialogWindow* window = host.dialogWindow(dialog)) {
                window->unsetCursor();
            }
        }
        // A button greyed under the focus passed it on; it comes back.
        if (!focusBefore_.isNull() && focusBefore_->isEnabled()) {
            focusBefore_->setFocus(Qt::OtherFocusReason);
        }
        focusBefore_.clear();
    }

    // Only windows made by CreateDialogWindow are listed here, so plain windows are never greyed
    // or given the busy cursor.
    std::set<WindowHandle> dialogs_;
    QTimer delay_;
    bool shown_ = false;
    // What the dialog wants of each greyed control, and the menus' own state.
    std::map<std::pair<WindowHandle, int>, bool> held_;
    std::vector<std::pair<QPointer<QAction>, bool>> heldMenus_;
    // QPointer turns null if the widget is deleted; focusSet clears it, so a focus the dialog
    // chose itself is not overridden.
    QPointer<QWidget> focusBefore_;
};

// A window's object as the Qt host sees it: what the window sends goes into the dialog
// thread's queue, so the GUI thread never waits for the dialog.
class CrossThreadHost::Proxy final : public WindowObject {
public:
    explicit Proxy(CrossThreadHost& host) : host_(host) {}

    bool OnMessage(Message message, WParam wParam, LParam lParam, LResult& result) override
    {
        // The GUI thread gets an answer at once and never waits for the dialog thread; the
        // object's real result is not returned to the Qt host.
        result = 0;
        // The dialog thread tells its object of the window's start and end itself.
        if (message != kMsgInitDialog && message != kMsgDestroy) {
            // PostMessage only touches this host's queue, so calling it from the GUI thread never
            // blocks on the dialog thread.
            host_.PostMessage(handle(), message, wParam, lParam);
        }
        return true;
    }

private:
    CrossThreadHost& host_;
};

// The Qt host's help viewer, called on the GUI thread.
class CrossThreadHost::HelpProxy final : public HelpViewer {
public:
    explicit HelpProxy(Gui& gui) : gui_(gui) {}

    int OpenFile(WindowHandle owner, const char* file) override
    {
        // Capturing by reference works because Answered does not return before the lambda has run.
        return Answered(&gui_, [&] { return gui_.host.helpViewer().OpenFile(owner, file); });
    }
    int RunMacro(WindowHandle owner, const char* file, const char* macro) override
    {
        return Answered(&gui_, [&] { return gui_.host.helpViewer().RunMacro(owner, file, macro); });
    }
    int Quit(WindowHandle owner, const char* file) override
    {
        return Answered(&gui_, [&] { return gui_.host.helpViewer().Quit(owner, file); });
    }

private:
    Gui& gui_;
};

// guiSide_ is declared before helpProxy_, so it is built before helpProxy_ takes a reference to
// it.
CrossThreadHost::CrossThreadHost(QtHost& gui)
    : gui_(gui), guiSide_(std::make_unique<Gui>(gui)),
      helpProxy_(std::make_unique<HelpProxy>(*guiSide_))
{
}

CrossThreadHost::~CrossThreadHost()
{
    // The dialog thread has ended. Its objects normally destroyed their windows; whatever is
    // left goes from the Qt host without them.
    for (const auto& [handle, bound] : windows_.entries()) {
        // Running on the GUI thread, the teardown calls Gui and the Qt host directly; the
        // remaining objects are not told.
        guiSide_->dialogGoing(handle);
        gui_.DestroyWindow(handle);
    }
    windows_.Clear();
}

HelpViewer& CrossThreadHost::helpViewer()
{
    return *helpProxy_;
}

bool CrossThreadHost::BusyShown() const
{
    return guiSide_->busyShown();
}

// --- windows ----------------------------------------------------------------------------

WindowHandle CrossThreadHost::bind(WindowHandle handle, WindowObject* object,
                                   std::unique_ptr<Proxy> proxy)
{
    // A failed creation returns kNoWindow, and the proxy passed in is destroyed here with its
    // unique_ptr.
    if (handle == kNoWindow) {
        return kNoWindow;
    }
    // The proxy is kept in the window's Bound entry, so it lives as long as that entry.
    windows_.Insert(handle, object).proxy = std::move(proxy);
    windows_.Attach(handle);
    return handle;
}

WindowHandle CrossThreadHost::CreateDialogWindow(const DialogTemplate& layout, WindowObject* object)
{
    // With no object, nothing is created on the GUI thread.
    if (object == nullptr) {
        return kNoWindow;
    }
    auto proxy = std::make_unique<Proxy>(*this);
    Gui* gui = guiSide_.get();
    // The raw pointer goes to the Qt host while ownership stays in proxy until bind stores it.
    Proxy* standIn = proxy.get();
    // layout is captured by reference; the blocking call ends before this function returns.
    const WindowHandle handle = Answered(gui, [gui, &layout, standIn] {
        const WindowHandle made = gui->host.CreateDialogWindow(layout, standIn);
        if (made != kNoWindow) {
            // Registered on the GUI thread, so the busy display covers this dialog from now on.
            gui->dialogMade(made);
        }
        return made;
    });
    if (bind(handle, object, std::move(proxy)) == kNoWindow) {
        return kNoWindow;
    }
    // The init message is sent here on the dialog thread, because Proxy drops the one the Qt host
    // delivers.
    SendMessage(handle, kMsgInitDialog, 0, 0);
    return handle;
}

WindowHandle CrossThreadHost::CreatePlainWindow(const char* className, WindowObject* object)
{
    if (object == nullptr) {
        return kNoWindow;
    }
    auto proxy = std::make_unique<Proxy>(*this);
    Gui* gui = guiSide_.get();
    Proxy* standIn = proxy.get();
    // A plain window is not registered with Gui and gets no init message.
    const WindowHandle handle = Answered(
        gui, [gui, className, standIn] { return gui->host.CreatePlainWindow(className, standIn); });
    return bind(handle, object, std::move(proxy));
}

void CrossThreadHost::ShowWindow(WindowHandle window)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [gui, window] { gui->host.ShowWindow(window); });
}

void CrossThreadHost::DestroyWindow(WindowHandle window)
{
    // An unknown or already destroyed handle is ignored.
    if (windows_.Find(window) == nullptr) {
        return;
    }
    // The object hears of it first, on this thread, and gets back what is still queued.
    windows_.Retire(window);
    Gui* gui = guiSide_.get();
    // Blocking means the GUI thread has dropped the window from Gui and destroyed it before the
    // entry, with its proxy, is erased below.
    Answered(gui, [gui, window] {
        gui->dialogGoing(window);
        gui->host.DestroyWindow(window);
    });
    // The Qt host has let go of the proxy.
    windows_.Erase(window);
}

void CrossThreadHost::SetWindowTitle(WindowHandle window, const char* title)
{
    Gui* gui = guiSide_.get();
    // The title is copied, since the caller's pointer may be gone when the queued call runs; null
    // becomes an empty title.
    Queued(gui, [gui, window, text = QByteArray(title ? title : "")] {
        gui->host.SetWindowTitle(window, text.constData());
    });
}

void CrossThreadHost::Repaint(WindowHandle window)
{
    // The GUI thread paints by itself while this one works; the request only keeps the order.
    Gui* gui = guiSide_.get();
    Queued(gui, [gui, window] { gui->host.Repaint(window); });
}

// --- messages ---------------------------------------------------------------------------

bool CrossThreadHost::PostMessage(WindowHandle window, Message message, WParam wParam,
                                  LParam lParam)
{
    // Returns the queue's result; the object runs later, when the dialog thread pumps this
    // message.
    return windows_.messages().Post({window, message, wParam, lParam});
}

LResult CrossThreadHost::SendMessage(WindowHandle window, Message message, WParam wParam,
                                     LParam lParam)
{
    // The object runs on the calling thread, the dialog thread, through the window table.
    return windows_.Send(window, message, wParam, lParam);
}

void CrossThreadHost::PostQuit(int exitCode)
{
    windows_.messages().RequestQuit(exitCode);
}

// Only changes are forwarded, so a run of messages queues one call to Gui rather than one per
// message.
void CrossThreadHost::setWorking(bool working)
{
    if (working == working_) {
        return;
    }
    working_ = working;
    Gui* gui = guiSide_.get();
    // Queued: the dialog thread never waits for the busy display.
    Queued(gui, [gui, working] { gui->setWorking(working); });
}

bool CrossThreadHost::takeNext(PostedMessage& posted)
{
    window::MessageQueue& messages = windows_.messages();
    // Before waiting on an idle queue, the busy display is told to stop. With three clicks queued,
    // the first take starts working, the next two change nothing, and the idle check after them
    // stops it.
    if (messages.Idle()) {
        setWorking(false);
    }
    if (!messages.TakeWaiting(posted)) {
        return false;
    }
    setWorking(true);
    return true;
}

bool CrossThreadHost::PumpMessage()
{
    PostedMessage posted{};
    if (!takeNext(posted)) {
        return false;
    }
    // A window destroyed meanwhile had its messages handed back already.
    SendMessage(posted.window, posted.message, posted.wParam, posted.lParam);
    return true;
}

int CrossThreadHost::RunMessageLoop()
{
    while (PumpMessage()) {
    }
    // Once the loop has ended, the busy display is cleared; the exit code is the one given to
    // PostQuit.
    setWorking(false);
    return windows_.messages().ExitCode();
}

// --- controls ---------------------------------------------------------------------------

void CrossThreadHost::SetControlText(WindowHandle dialog, int id, const char* text)
{
    Gui* gui = guiSide_.get();
    // Copied like the title, because the queued call may run after the caller's text is gone.
    Queued(gui, [gui, dialog, id, bytes = QByteArray(text ? text : "")] {
        gui->host.SetControlText(dialog, id, bytes.constData());
    });
}

void CrossThreadHost::ReplaceEditText(WindowHandle dialog, int id, const char* text)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [gui, dialog, id, bytes = QByteArray(text ? text : "")] {
        gui->host.ReplaceEditText(dialog, id, bytes.constData());
    });
}

bool CrossThreadHost::IsEditModified(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.IsEditModified(dialog, id); });
}

void CrossThreadHost::SetEditModified(WindowHandle dialog, int id, bool modified)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.SetEditModified(dialog, id, modified); });
}

std::uint32_t CrossThreadHost::GetControlText(WindowHandle dialog, int id, char* buffer,
                                              std::uint32_t size)
{
    Gui* gui = guiSide_.get();
    // The GUI thread fills the caller's buffer; Answered returns only once it has.
    return Answered(gui, [=] { return gui->host.GetControlText(dialog, id, buffer, size); });
}

std::uint32_t CrossThreadHost::GetControlTextLength(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.GetControlTextLength(dialog, id); });
}

void CrossThreadHost::SetCheck(WindowHandle dialog, int id, bool checked)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.SetCheck(dialog, id, checked); });
}

bool CrossThreadHost::IsChecked(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.IsChecked(dialog, id); });
}

void CrossThreadHost::EnableControl(WindowHandle dialog, int id, bool enabled)
{
    Gui* gui = guiSide_.get();
    // Goes through Gui rather than the host, so a request made while busy is held instead of
    // applied.
    Queued(gui, [=] { gui->enableControl(dialog, id, enabled); });
}

bool CrossThreadHost::IsControlEnabled(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    // Read through Gui, so a value held while busy is what comes back.
    return Answered(gui, [=] { return gui->isControlEnabled(dialog, id); });
}

void CrossThreadHost::ShowControl(WindowHandle dialog, int id, bool visible)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.ShowControl(dialog, id, visible); });
}

bool CrossThreadHost::IsControlVisible(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.IsControlVisible(dialog, id); });
}

int CrossThreadHost::ListAdd(WindowHandle dialog, int id, const char* text)
{
    Gui* gui = guiSide_.get();
    // Answered also because text is passed uncopied and read on the GUI thread.
    return Answered(gui, [=] { return gui->host.ListAdd(dialog, id, text); });
}

void CrossThreadHost::ListSelect(WindowHandle dialog, int id, int index)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.ListSelect(dialog, id, index); });
}

int CrossThreadHost::ListSelection(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.ListSelection(dialog, id); });
}

int CrossThreadHost::ListCount(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.ListCount(dialog, id); });
}

void CrossThreadHost::SetEditSelection(WindowHandle dialog, int id, std::int32_t start,
                                       std::int32_t end)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.SetEditSelection(dialog, id, start, end); });
}

void CrossThreadHost::GetEditSelection(WindowHandle dialog, int id, std::int32_t* start,
                                       std::int32_t* end)
{
    Gui* gui = guiSide_.get();
    // Answered although it returns nothing: start and end are written into the caller's variables
    // on the GUI thread.
    Answered(gui, [=] { gui->host.GetEditSelection(dialog, id, start, end); });
}

void CrossThreadHost::SetFocus(WindowHandle dialog, int id)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] {
        // Cleared first, so hideBusy does not move the focus back over the one the dialog chose.
        gui->focusSet();
        gui->host.SetFocus(dialog, id);
    });
}

int CrossThreadHost::FocusedControl(WindowHandle dialog)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=] { return gui->host.FocusedControl(dialog); });
}

void CrossThreadHost::ShowProgress(WindowHandle dialog, int besideId, std::int32_t done,
                                   std::int32_t total)
{
    Gui* gui = guiSide_.get();
    Queued(gui, [=] { gui->host.ShowProgress(dialog, besideId, done, total); });
}

bool CrossThreadHost::ShowRecentFiles(WindowHandle dialog, int beforeId, int firstId,
                                      const char* const* paths, int count)
{
    Gui* gui = guiSide_.get();
    // Answered: the caller's texts stay valid until the GUI thread is done with them.
    return Answered(
        gui, [=] { return gui->host.ShowRecentFiles(dialog, beforeId, firstId, paths, count); });
}

// --- interaction ------------------------------------------------------------------------
// While a question or a file dialog waits for the person, the window does not look busy.

bool CrossThreadHost::AskYesNo(WindowHandle owner, const char* text, const char* caption)
{
    Gui* gui = guiSide_.get();
    // working_ is read on the dialog thread when the call is made. The busy display is stopped
    // while the box waits, then set back. With working true, the 100 ms delay starts again after
    // the answer.
    return Answered(gui, [=, working = working_] {
        gui->setWorking(false);
        const bool yes = gui->host.AskYesNo(owner, text, caption);
        gui->setWorking(working);
        return yes;
    });
}

Answer CrossThreadHost::AskYesNoCancel(WindowHandle owner, const char* text, const char* caption)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [=, working = working_] {
        gui->setWorking(false);
        const Answer answer = gui->host.AskYesNoCancel(owner, text, caption);
        gui->setWorking(working);
        return answer;
    });
}

void CrossThreadHost::ShowMessage(WindowHandle owner, const char* text, const char* caption)
{
    Gui* gui = guiSide_.get();
    // Same as AskYesNo: the message box does not show the window as busy.
    Answered(gui, [=, working = working_] {
        gui->setWorking(false);
        gui->host.ShowMessage(owner, text, caption);
        gui->setWorking(working);
    });
}

bool CrossThreadHost::ChooseOpenFile(const FileDialogRequest& request)
{
    Gui* gui = guiSide_.get();
    // request is captured by reference; the Qt host fills it on the GUI thread while the dialog
    // thread waits.
    return Answered(gui, [gui, &request, working = working_] {
        gui->setWorking(false);
        const bool chosen = gui->host.ChooseOpenFile(request);
        gui->setWorking(working);
        return chosen;
    });
}

bool CrossThreadHost::ChooseSaveFile(const FileDialogRequest& request)
{
    Gui* gui = guiSide_.get();
    return Answered(gui, [gui, &request, working = working_] {
        gui->setWorking(false);
        const bool chosen = gui->host.ChooseSaveFile(request);
        gui->setWorking(working);
        return chosen;
    });
}

void CrossThreadHost::Beep()
{
    Gui* gui = guiSide_.get();
    // Queued: nothing is answered, so the dialog thread goes on.
    Queued(gui, [gui] { gui->host.Beep(); });
}

std::uint32_t CrossThreadHost::TickCount()
{
    // The Qt host reads the monotonic clock and nothing of its own: any thread may ask it.
    return gui_.TickCount();
}

} // namespace ui
