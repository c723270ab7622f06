// The recording window host, help viewer and outcome view.
#include "ui/RecordingHost.h"

#include <cstring>
#include <string>

#include "troubleshooter/HelpLink.h"
#include "window/DialogLayout.h"

namespace ui {

using troubleshooter::HelpLink;

using window::Answer;
using window::ControlSpec;
using window::DialogTemplate;
using window::FileDialogRequest;
using window::kNoControlId;
using window::kNoWindow;
using window::StyleReadOnly;
using window::WindowHandle;
using window::WindowObject;

// Gathers the ids of every read-only control that has an id, since only those count as shown text.
// The set goes in under kNoWindow before the inner host runs, and moves to the real handle only if
// the window was made; a failed creation leaves no entry.
WindowHandle RecordingHost::CreateDialogWindow(const DialogTemplate& layout, WindowObject* object)
{
    // Known before the window is made: its initialisation already shows texts.
    std::set<int> shown;
    for (int i = 0; i < layout.controlCount; ++i) {
        const ControlSpec& spec = layout.controls[i];
        if (spec.id != kNoControlId && (spec.style & StyleReadOnly) != 0) {
            shown.insert(spec.id);
        }
    }
    // The host sends the first message before it returns the handle; the window's handle is
    // not known yet, so the ids wait under kNoWindow until it is.
    shownTexts_[kNoWindow] = shown;
    const WindowHandle window = inner_.CreateDialogWindow(layout, object);
    // The placeholder must go whether or not creation worked, or a later window's texts could be
    // matched against this layout's ids.
    shownTexts_.erase(kNoWindow);
    if (window != kNoWindow) {
        shownTexts_[window] = std::move(shown);
    }
    return window;
}

// The window is destroyed first and its ids forgotten after, so texts set while it closes are
// still recorded; later texts for the handle go unrecorded.
void RecordingHost::DestroyWindow(WindowHandle window)
{
    inner_.DestroyWindow(window);
    shownTexts_.erase(window);
}

void RecordingHost::SetWindowTitle(WindowHandle window, const char* title)
{
    inner_.SetWindowTitle(window, title);
    record_.Title(title);
}

// The inner host is updated before anything is recorded. A text is recorded only when its dialog,
// or the kNoWindow placeholder during initialisation, lists the id. Plain windows and editable
// controls never reach the record.
void RecordingHost::SetControlText(WindowHandle dialog, int id, const char* text)
{
    inner_.SetControlText(dialog, id, text);
    auto it = shownTexts_.find(dialog);
    if (it == shownTexts_.end()) {
        // During the window's initialisation the handle is not in the map yet.
        it = shownTexts_.find(kNoWindow);
    }
    if (it != shownTexts_.end() && it->second.count(id) != 0) {
        record_.Status(text);
    }
}

bool RecordingHost::AskYesNo(WindowHandle owner, const char* text, const char* caption)
{
    const bool yes = inner_.AskYesNo(owner, text, caption);
    record_.Question(caption, text, yes);
    return yes;
}

// Any answer other than Yes or No is recorded as "cancel".
Answer RecordingHost::AskYesNoCancel(WindowHandle owner, const char* text, const char* caption)
{
    const Answer answer = inner_.AskYesNoCancel(owner, text, caption);
    record_.Question(caption, text,
                     answer == Answer::Yes  ? "yes"
                     : answer == Answer::No ? "no"
                                            : "cancel");
    return answer;
}

void RecordingHost::ShowMessage(WindowHandle owner, const char* text, const char* caption)
{
    inner_.ShowMessage(owner, text, caption);
    record_.Message(caption, text);
}

// The path is read from the request after the inner dialog returns, so the record gets whatever
// the request holds then. The first argument tells open (false) from save (true).
bool RecordingHost::ChooseOpenFile(const FileDialogRequest& request)
{
    const bool chosen = inner_.ChooseOpenFile(request);
    record_.FileDialog(false, chosen, request.path);
    return chosen;
}

bool RecordingHost::ChooseSaveFile(const FileDialogRequest& request)
{
    const bool chosen = inner_.ChooseSaveFile(request);
    record_.FileDialog(true, chosen, request.path);
    return chosen;
}

void RecordingHost::Beep()
{
    inner_.Beep();
    record_.Beep();
}

// The inner viewer runs first and its result decides the note. For a macro like
// JI("a.hlp","Cable") the last two quotes give the topic Cable. With fewer than two quotes the
// whole macro is kept, and a null macro records an empty topic. A result other than 1 is marked as
// not shown.
int RecordingHelpViewer::RunMacro(WindowHandle owner, const char* file, const char* macro)
{
    const int result = inner_.RunMacro(owner, file, macro);
    // JI("shooter.hlp","<topic>"): the topic is the last quoted text.
    std::string topic = macro != nullptr ? macro : "";
    const std::size_t close = topic.rfind('"');
    // A quote at index 0 has nothing before it to search, so close - 1 is never taken from 0.
    const std::size_t open =
        close == std::string::npos || close == 0 ? std::string::npos : topic.rfind('"', close - 1);
    if (open != std::string::npos) {
        topic = topic.substr(open + 1, close - open - 1);
    }
    record_.Add("help topic: " + topic + (result == 1 ? "" : " (not shown)"));
    return result;
}

// The outcome is recorded before it is passed on, so it stays in the record even if the inner view
// fails to show it. An outcome without a topic is recorded as "none".
bool RecordingOutcomeView::ShowOutcome(int outcome)
{
    const char* topic = HelpLink::TopicOf(outcome);
    record_.Add("trouble shooter: outcome " + std::to_string(outcome) + ", topic " +
                (topic != nullptr ? topic : "none"));
    return inner_.ShowOutcome(outcome);
}

} // namespace ui
