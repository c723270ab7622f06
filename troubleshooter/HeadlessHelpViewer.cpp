/*
 * Plays the help viewer without a window. OpenFile loads the help document and records the owning
 * window. RunMacro and ShowTopic print a topic's text line by line through the printer, and
 * Command posts a help command to that owner as a command message, as a link in the shown topic
 * would. All of them share the open flag, the owner and the current topic. Quit, a takeover by
 * another owner, or InputEnded ends a session, and InputEnded posts the close command only when
 * none was posted since the file was opened.
 */
#include "troubleshooter/HeadlessHelpViewer.h"

#include <cstring>
#include <utility>

namespace troubleshooter {

HeadlessHelpViewer::HeadlessHelpViewer(window::WindowHost& host, Printer print,
                                       std::string helpDirectory)
    : host_(host), print_(std::move(print)), helpDirectory_(std::move(helpDirectory))
{
}

void HeadlessHelpViewer::Print(const std::string& line) const
{
    // With no printer, output is dropped while the viewer still works.
    if (print_) {
        print_("[help] " + line);
    }
}

int HeadlessHelpViewer::OpenFile(window::WindowHandle owner, const char* file)
{
    if (file == nullptr || file[0] == '\0') {
        return 0;
    }
    if (open_ && owner != owner_) {
        // Another run takes the viewer over; the earlier one ends when the viewer closes.
        Command(kCloseCommand, 0);
        // Cleared only after Command, which posts only while open_ is true and goes to the old
        // owner_, replaced below.
        open_ = false;
    }
    const std::string path =
        std::strchr(file, '/') != nullptr ? std::string(file) : helpDirectory_ + file;
    if (!document_.Load(path)) {
        Print("cannot open " + path);
        return 0;
    }
    owner_ = owner;
    open_ = true;
    closeSent_ = false;
    // No topic is shown until a jump macro or ShowTopic picks one, so link checks find only the
    // close command.
    currentTopic_.clear();
    Print("opened " + std::string(file));
    return 1;
}

int HeadlessHelpViewer::RunMacro(window::WindowHandle owner, const char* file, const char* macro)
{
    std::string topic;
    // Only a jump macro from the owner of the open file is honoured; the file named in the macro
    // is not read, and the topic is looked up in the document already loaded.
    if (!open_ || owner != owner_ || !HelpDocument::ParseJumpMacro(macro, nullptr, &topic)) {
        return 0;
    }
    return ShowTopic(topic) ? 1 : 0;
}

bool HeadlessHelpViewer::ShowTopic(const std::string& id)
{
    if (!open_) {
        return false;
    }
    if (!document_.HasTopic(id)) {
        Print("no topic " + id);
        return false;
    }
    currentTopic_ = id;
    Print("topic " + id);
    for (const std::string& line : document_.TopicText(id)) {
        Print("  " + line);
    }
    return true;
}

bool HeadlessHelpViewer::HasCommandLink(int id, std::int32_t argument) const
{
    if (id == kCloseCommand) {
        return true;
    }
    // With no current topic, TopicLinks of "" yields nothing, so only the close command matches.
    for (const std::string& href : document_.TopicLinks(currentTopic_)) {
        int linkId = 0;
        std::int32_t linkArgument = 0;
        if (HelpDocument::ParseCommandLink(href, &linkId, &linkArgument) && linkId == id &&
            linkArgument == argument) {
            return true;
        }
    }
    return false;
}

bool HeadlessHelpViewer::HasTopicLink(const std::string& id) const
{
    for (const std::string& href : document_.TopicLinks(currentTopic_)) {
        // A plain link to topic "Other" is written as href "#Other".
        if (href == "#" + id) {
            return true;
        }
    }
    return false;
}

int HeadlessHelpViewer::Quit(window::WindowHandle owner, const char* file)
{
    // A quit from any other owner changes nothing but still reports success.
    if (open_ && owner == owner_) {
        open_ = false;
        currentTopic_.clear();
        Print("closed");
    }
    return 1;
}

bool HeadlessHelpViewer::Command(int id, std::int32_t argument)
{
    if (!open_) {
        return false;
    }
    if (id == kCloseCommand) {
        // Marked before posting, so InputEnded sends no second close even if the post fails.
        closeSent_ = true;
    }
    return host_.PostMessage(owner_, window::kMsgCommand, window::MakeCommand(id),
                             static_cast<window::LParam>(argument));
}

void HeadlessHelpViewer::InputEnded()
{
    if (open_ && !closeSent_) {
        Command(kCloseCommand, 0);
    }
}

} // namespace troubleshooter
