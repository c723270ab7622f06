// The headless window host.
#include "ui/headless/HeadlessHost.h"

#include <chrono>
#include <cstring>

namespace ui {

using window::Answer;
using window::ControlKind;
using window::ControlSpec;
using window::DialogTemplate;
using window::FileDialogRequest;
using window::kMsgCommand;
using window::kMsgInitDialog;
using window::kNoControlId;
using window::kNoWindow;
using window::LParam;
using window::LResult;
using window::MakeCommand;
using window::MenuItemSpec;
using window::Message;
using window::StyleDisabled;
using window::StyleGroupStart;
using window::StyleHidden;
using window::StyleReadOnly;
using window::WindowHandle;
using window::WindowObject;
using window::WParam;

namespace {

// Milliseconds on the steady clock, which never goes back when the wall clock is changed; its
// starting point is unspecified, so only differences between two readings mean anything.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Taking the start reading here makes TickCount count from construction: a reading taken 250 ms
// later gives 250.
HeadlessHost::HeadlessHost() : startTicks_(SteadyMilliseconds()) {}

HeadlessHost::~HeadlessHost() = default;

// Drops the queued answers, the queued file names and the choice; the default answer and the
// choice's dialog kind stay as they were.
void HeadlessHost::ClearPendingAnswers()
{
    answers_.clear();
    fileNames_.clear();
    choice_.clear();
}

// From now on every TickCount returns ticks, so any elapsed time computed as a difference of two
// readings comes to 0.
void HeadlessHost::FixTickCount(std::uint32_t ticks)
{
    ticksFixed_ = true;
    fixedTicks_ = ticks;
}

// Null when the handle names no window or the window has no control of that id; every control
// accessor below turns this null into an ignored call or a neutral result.
HeadlessHost::Control* HeadlessHost::control(WindowHandle dialog, int id)
{
    Window* window = find(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    auto it = window->controls.find(id);
    return it == window->controls.end() ? nullptr : &it->second;
}

const HeadlessHost::Control* HeadlessHost::control(WindowHandle dialog, int id) const
{
    const Window* window = find(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    auto it = window->controls.find(id);
    return it == window->controls.end() ? nullptr : &it->second;
}

// Without a listener the event is dropped, so nothing is reported.
void HeadlessHost::emit(HeadlessEvent event)
{
    if (listener_) {
        listener_(event);
    }
}

// --- windows ----------------------------------------------------------------------------

WindowHandle HeadlessHost::CreateDialogWindow(const DialogTemplate& layout, WindowObject* object)
{
    // A null object yields kNoWindow and no table entry is made.
    if (object == nullptr) {
        return kNoWindow;
    }
    // The entry is filled in fully before Attach, so nothing sees a half-built window.
    const auto added = windows_.Add(object);
    const WindowHandle handle = added.first;
    Window& window = added.second;
    window.dialog = true;
    window.title = layout.caption ? layout.caption : "";
    // Controls with kNoControlId are not stored, so no accessor can reach them; a repeated id
    // reuses one entry, and the later spec's kind, style and text win.
    for (int i = 0; i < layout.controlCount; ++i) {
        const ControlSpec& spec = layout.controls[i];
        if (spec.id == kNoControlId) {
            continue;
        }
        Control& item = window.controls[spec.id];
        item.kind = spec.kind;
        item.style = spec.style;
        // Edit boxes start empty whatever their caption; every other kind shows its caption, or ""
        // when it has none.
        item.text = spec.kind == ControlKind::Edit || spec.kind == ControlKind::MultiEdit
                        ? ""
                        : (spec.caption ? spec.caption : "");
        item.enabled = (spec.style & StyleDisabled) == 0;
        item.visible = (spec.style & StyleHidden) == 0;
        // Click finds a radio button's group from this layout order and these group-start flags.
        if (spec.kind == ControlKind::RadioButton) {
            window.radioOrder.push_back(spec.id);
            window.radioGroupStart[spec.id] = (spec.style & StyleGroupStart) != 0;
        }
    }
    // Only menu items with a caption become ids that Click accepts; the ids of the others are
    // refused.
    for (int m = 0; m < layout.menuCount; ++m) {
        for (int i = 0; i < layout.menus[m].itemCount; ++i) {
            const MenuItemSpec& item = layout.menus[m].items[i];
            if (item.caption != nullptr) {
                window.menuIds.insert(item.id);
            }
        }
    }
    windows_.Attach(handle);
    // Sent, not posted, so the object's init handler has run before the handle is returned and may
    // already have set control text.
    SendMessage(handle, kMsgInitDialog, 0, 0);
    return handle;
}

WindowHandle HeadlessHost::CreatePlainWindow(const char* className, WindowObject* object)
{
    if (object == nullptr) {
        return kNoWindow;
    }
    const auto added = windows_.Add(object);
    const WindowHandle handle = added.first;
    Window& window = added.second;
    // A plain window gets no controls and no title; FindWindowOfClass matches it by this class
    // name.
    window.className = className ? className : "";
    windows_.Attach(handle);
    return handle;
}

// Only the flag changes; an unknown handle is ignored.
void HeadlessHost::ShowWindow(WindowHandle window)
{
    if (Window* w = find(window)) {
        w->visible = true;
    }
}

void HeadlessHost::DestroyWindow(WindowHandle window)
{
    windows_.Retire(window);
    windows_.Erase(window);
}

void HeadlessHost::SetWindowTitle(WindowHandle window, const char* title)
{
    // An unknown handle emits no event; a known one emits Title even when the text is unchanged.
    Window* w = find(window);
    if (w == nullptr) {
        return;
    }
    w->title = title ? title : "";
    emit({HeadlessEvent::Kind::Title, "", w->title});
}

WindowHandle HeadlessHost::FindWindowOfClass(const char* className) const
{
    for (const auto& [handle, window] : windows_.entries()) {
        // Dialogs never match, and the first plain window in table order wins.
        if (!window.dialog && window.className == className) {
            return handle;
        }
    }
    return kNoWindow;
}

std::string HeadlessHost::WindowTitle(WindowHandle window) const
{
    const Window* w = find(window);
    return w ? w->title : std::string();
}

bool HeadlessHost::WindowExists(WindowHandle window) const
{
    return find(window) != nullptr;
}

bool HeadlessHost::WindowVisible(WindowHandle window) const
{
    const Window* w = find(window);
    // Dialogs start hidden too and become visible only through ShowWindow.
    return w != nullptr && w->visible;
}

// --- messages ---------------------------------------------------------------------------

bool HeadlessHost::PostMessage(WindowHandle window, Message message, WParam wParam, LParam lParam)
{
    return windows_.messages().Post({window, message, wParam, lParam});
}

LResult HeadlessHost::SendMessage(WindowHandle window, Message message, WParam wParam,
                                  LParam lParam)
{
    // Runs the window's handler at once on the caller's thread; the queue is bypassed.
    return windows_.Send(window, message, wParam, lParam);
}

void HeadlessHost::PostQuit(int exitCode)
{
    // The queue keeps the request; PumpMessage acts on it only once the posted messages are gone.
    windows_.messages().RequestQuit(exitCode);
}

bool HeadlessHost::QuitRequested()
{
    return windows_.messages().QuitRequested();
}

int HeadlessHost::ExitCode()
{
    return windows_.messages().ExitCode();
}

std::size_t HeadlessHost::QueuedMessages()
{
    return windows_.messages().Size();
}

void HeadlessHost::dispatch(const Posted& posted)
{
    // A window destroyed meanwhile had its messages handed back already; this guards only
    // against a handle that never existed.
    SendMessage(posted.window, posted.message, posted.wParam, posted.lParam);
}

int HeadlessHost::DispatchPending()
{
    int count = 0;
    Posted posted{};
    // Messages posted by handlers during this loop are taken, dispatched and counted too, so it
    // returns only when the queue is empty.
    while (windows_.messages().Take(posted)) {
        dispatch(posted);
        ++count;
    }
    return count;
}

bool HeadlessHost::WaitForMessage(int timeoutMs)
{
    // A negative timeout becomes 0, which only checks the queue and does not wait.
    return windows_.messages().WaitFor(std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs));
}

bool HeadlessHost::PumpMessage()
{
    // Each call dispatches at most one message; the order is queue, then quit, then idle handler,
    // then wait, and false comes back only on a quit.
    for (;;) {
        Posted posted{};
        if (windows_.messages().Take(posted)) {
            dispatch(posted);
            return true;
        }
        // As with a real queue, the quit request is seen once the posted messages are gone,
        // and it stays pending for the outer loop.
        if (QuitRequested()) {
            return false;
        }
        // An idle handler that did something returns true, so the caller's loop comes back here;
        // when it returns false, the pump blocks until the queue is woken and tries again.
        if (idle_ && idle_()) {
            return true;
        }
        windows_.messages().Wait();
    }
}

int HeadlessHost::RunMessageLoop()
{
    // Ends only when PumpMessage sees the quit request; the result is the code given to PostQuit.
    while (PumpMessage()) {
    }
    return ExitCode();
}

// --- controls ---------------------------------------------------------------------------

void HeadlessHost::SetControlText(WindowHandle dialog, int id, const char* text)
{
    Control* c = control(dialog, id);
    if (c == nullptr) {
        return;
    }
    c->text = text ? text : "";
    // Programmatic text is not an edit: the selection goes back to 0..0 and the modified flag is
    // cleared.
    c->selStart = c->selEnd = 0;
    c->modified = false;
    // Only read-only controls report, and the caption carries the id in decimal, so control 1005
    // gives caption "1005".
    if (c->style & StyleReadOnly) {
        emit({HeadlessEvent::Kind::Status, std::to_string(id), c->text});
    }
}

std::uint32_t HeadlessHost::GetControlText(WindowHandle dialog, int id, char* buffer,
                                           std::uint32_t size)
{
    // A null buffer or a size of 0 writes nothing and returns 0.
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const Control* c = control(dialog, id);
    std::uint32_t n = 0;
    if (c != nullptr) {
        // Cut to the buffer, terminator included.
        n = static_cast<std::uint32_t>(c->text.size() < size - 1 ? c->text.size() : size - 1);
        std::memcpy(buffer, c->text.data(), n);
    }
    // An unknown control still gets "" written.
    buffer[n] = '\0';
    return n;
}

std::uint32_t HeadlessHost::GetControlTextLength(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    // The full stored length without a terminator, regardless of any buffer size.
    return c ? static_cast<std::uint32_t>(c->text.size()) : 0;
}

std::string HeadlessHost::ControlText(WindowHandle dialog, int id) const
{
    const Control* c = control(dialog, id);
    return c ? c->text : std::string();
}

void HeadlessHost::SetCheck(WindowHandle dialog, int id, bool checked)
{
    if (Control* c = control(dialog, id)) {
        c->checked = checked;
    }
}

bool HeadlessHost::IsChecked(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c != nullptr && c->checked;
}

void HeadlessHost::EnableControl(WindowHandle dialog, int id, bool enabled)
{
    if (Control* c = control(dialog, id)) {
        c->enabled = enabled;
    }
}

bool HeadlessHost::IsControlEnabled(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c != nullptr && c->enabled;
}

void HeadlessHost::ShowControl(WindowHandle dialog, int id, bool visible)
{
    if (Control* c = control(dialog, id)) {
        c->visible = visible;
    }
}

bool HeadlessHost::IsControlVisible(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c != nullptr && c->visible;
}

int HeadlessHost::ListAdd(WindowHandle dialog, int id, const char* text)
{
    Control* c = control(dialog, id);
    if (c == nullptr) {
        return -1;
    }
    // Entries are added to a control of any kind; a null text adds "", and the result is the new
    // entry's index.
    c->entries.emplace_back(text ? text : "");
    return static_cast<int>(c->entries.size()) - 1;
}

void HeadlessHost::ListSelect(WindowHandle dialog, int id, int index)
{
    Control* c = control(dialog, id);
    if (c == nullptr) {
        return;
    }
    // An out-of-range index, -1 included, clears the selection: with 3 entries, index 3 gives -1.
    c->selection = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
}

int HeadlessHost::ListSelection(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c ? c->selection : -1;
}

int HeadlessHost::ListCount(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

std::string HeadlessHost::ListEntry(WindowHandle dialog, int id, int index) const
{
    const Control* c = control(dialog, id);
    if (c == nullptr || index < 0 || index >= static_cast<int>(c->entries.size())) {
        return {};
    }
    return c->entries[index];
}

void HeadlessHost::SetEditSelection(WindowHandle dialog, int id, std::int32_t start,
                                    std::int32_t end)
{
    Control* c = control(dialog, id);
    if (c == nullptr) {
        return;
    }
    const auto length = static_cast<std::int64_t>(c->text.size());
    auto clamp = [length](std::int32_t v) {
        // As EM_SETSEL: -1 (or any offset past the end) means the end.
        return static_cast<std::int32_t>(v < 0 || v > length ? length : v);
    };
    c->selStart = clamp(start);
    c->selEnd = clamp(end);
}

void HeadlessHost::ReplaceEditText(WindowHandle dialog, int id, const char* text)
{
    Control* c = control(dialog, id);
    if (c == nullptr) {
        return;
    }
    // No undo here: nobody types into the headless editor after the fact.
    SetControlText(dialog, id, text);
    c->modified = true;
}

bool HeadlessHost::IsEditModified(WindowHandle dialog, int id)
{
    const Control* c = control(dialog, id);
    return c != nullptr && c->modified;
}

void HeadlessHost::SetEditModified(WindowHandle dialog, int id, bool modified)
{
    if (Control* c = control(dialog, id)) {
        c->modified = modified;
    }
}

void HeadlessHost::GetEditSelection(WindowHandle dialog, int id, std::int32_t* start,
                                    std::int32_t* end)
{
    const Control* c = control(dialog, id);
    // A null out-pointer is skipped, and an unknown control reports 0..0.
    if (start) {
        *start = c ? c->selStart : 0;
    }
    if (end) {
        *end = c ? c->selEnd : 0;
    }
}

void HeadlessHost::SetFocus(WindowHandle dialog, int id)
{
    Window* w = find(dialog);
    // Focus moves only to a control the window has; otherwise it stays where it was.
    if (w != nullptr && w->controls.count(id) != 0) {
        w->focus = id;
    }
}

int HeadlessHost::FocusedControl(WindowHandle dialog)
{
    const Window* w = find(dialog);
    // 0 both for an unknown window and for a window where no control was ever focused.
    return w ? w->focus : 0;
}

bool HeadlessHost::Click(WindowHandle dialog, int id)
{
    Window* w = find(dialog);
    if (w == nullptr) {
        return false;
    }
    auto it = w->controls.find(id);
    if (it == w->controls.end()) {
        // A menu id needs only to be recorded; menu items have no enabled state here.
        if (w->menuIds.count(id) == 0) {
            return false;
        }
    } else {
        Control& c = it->second;
        // A disabled control sends no command and changes no state.
        if (!c.enabled) {
            return false;
        }
        if (c.kind == ControlKind::CheckBox) {
            c.checked = !c.checked;
        } else if (c.kind == ControlKind::RadioButton) {
            // An automatic radio button unchecks the others of its group: the run of radio
            // buttons from a group start up to the next one.
            std::size_t first = 0;
            // Remembers the last group start at or before the clicked button: with order 10, 11,
            // 12, 13, group starts at 10 and 12, and a click on 13, first is index 2.
            for (std::size_t i = 0; i < w->radioOrder.size(); ++i) {
                if (w->radioGroupStart[w->radioOrder[i]]) {
                    first = i;
                }
                if (w->radioOrder[i] == id) {
                    break;
                }
            }
            // Unchecks from first up to the next group start, here 12 and 13, before checking the
            // clicked one; with no start flags at all the group runs from the first radio button.
            for (std::size_t i = first; i < w->radioOrder.size(); ++i) {
                if (i > first && w->radioGroupStart[w->radioOrder[i]]) {
                    break;
                }
                w->controls[w->radioOrder[i]].checked = false;
            }
            c.checked = true;
        }
    }
    // The command goes out after the state change, so its handler reads the new check state.
    SendMessage(dialog, kMsgCommand, MakeCommand(id), 0);
    return true;
}

// --- interaction ------------------------------------------------------------------------

Answer HeadlessHost::answerQuestion(const char* text)
{
    // Queued answers come first, then the choice, then the default.
    if (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (!choice_.empty()) {
        // Compared exactly, case included; any other question text gets No.
        return choice_ == (text ? text : "") ? Answer::Yes : Answer::No;
    }
    return defaultAnswer_ ? Answer::Yes : Answer::No;
}

bool HeadlessHost::AskYesNo(WindowHandle owner, const char* text, const char* caption)
{
    // A box without Cancel: a queued Cancel is its No.
    const bool yes = answerQuestion(text) == Answer::Yes;
    // cancelled stays false here, so a queued Cancel is reported as a plain No.
    emit({HeadlessEvent::Kind::Question, caption ? caption : "", text ? text : "", yes});
    return yes;
}

Answer HeadlessHost::AskYesNoCancel(WindowHandle owner, const char* text, const char* caption)
{
    const Answer answer = answerQuestion(text);
    HeadlessEvent event{HeadlessEvent::Kind::Question, caption ? caption : "", text ? text : "",
                        answer == Answer::Yes};
    // Cancel and No both give answer false; only this flag tells them apart.
    event.cancelled = answer == Answer::Cancel;
    emit(event);
    return answer;
}

void HeadlessHost::ShowMessage(WindowHandle owner, const char* text, const char* caption)
{
    // Returns at once: nobody has to press OK.
    emit({HeadlessEvent::Kind::MessageBox, caption ? caption : "", text ? text : ""});
}

bool HeadlessHost::chooseFile(const FileDialogRequest& request, HeadlessEvent::Kind kind)
{
    std::string name;
    bool chosen = false;
    // A queued name answers a dialog of either kind; the choice answers only the kind it was set
    // for.
    if (!fileNames_.empty()) {
        name = fileNames_.front();
        fileNames_.pop_front();
        chosen = true;
    } else if (!choice_.empty() && kind == choiceDialog_) {
        name = choice_;
        chosen = true;
    }
    // Without a usable buffer the dialog counts as cancelled, though a queued name has already
    // been used up.
    if (chosen && request.path != nullptr && request.size > 0) {
        // Cut to the caller's buffer, terminator included, as the system dialog would.
        const std::size_t n = name.size() < request.size - 1 ? name.size() : request.size - 1;
        std::memcpy(request.path, name.data(), n);
        request.path[n] = '\0';
    } else {
        chosen = false;
    }
    // The event carries the name only when one was chosen.
    emit({kind, "", chosen ? name : std::string(), chosen});
    return chosen;
}

bool HeadlessHost::ChooseOpenFile(const FileDialogRequest& request)
{
    return chooseFile(request, HeadlessEvent::Kind::OpenFile);
}

bool HeadlessHost::ChooseSaveFile(const FileDialogRequest& request)
{
    return chooseFile(request, HeadlessEvent::Kind::SaveFile);
}

void HeadlessHost::Beep()
{
    emit({HeadlessEvent::Kind::Beep, "", ""});
}

std::uint32_t HeadlessHost::TickCount()
{
    if (ticksFixed_) {
        return fixedTicks_;
    }
    // The 32-bit result wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(SteadyMilliseconds() - startTicks_);
}

} // namespace ui
