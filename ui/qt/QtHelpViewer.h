// The help viewer of the window program: a window that shows one topic of the help file at a
// time. A plain link shows another topic; a command link ("cmd:2004?3") is sent to the
// Trouble Shooter's hidden "trbl_wnd" window as a command message, and the client answers by
// asking for the next topic. Closing the window counts as the help file's close command.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "troubleshooter/HelpDocument.h"
#include "troubleshooter/HelpViewer.h"

class QTextBrowser;
class QUrl;
class QWidget;

namespace ui {

class HelpWindow;

class QtHelpViewer final : public QObject, public troubleshooter::HelpViewer {
    Q_OBJECT

public:
    // helpDirectory: where a file name without directory is looked for, with a trailing
    // "/" ("" for the current directory).
    QtHelpViewer(window::WindowHost& host, std::string helpDirectory);
    ~QtHelpViewer() override;

    int OpenFile(window::WindowHandle owner, const char* file) override;
    int RunMacro(window::WindowHandle owner, const char* file, const char* macro) override;
    int Quit(window::WindowHandle owner, const char* file) override;

    bool IsOpen() const { return open_; }
    const QString& currentTopic() const { return currentTopic_; }
    // The viewer's window; null before the first file was opened.
    QWidget* window() const;
    QTextBrowser* browser() const;

    // Closes the window as the user would: the close command goes to the client once.
    void CloseByUser();
    // The window the help opens beside: the dialog. Not owned; null: wherever it was.
    void SetAnchor(QWidget* dialog) { anchor_ = dialog; }
    // Where a window of size opens beside anchor (both frames, in screen coordinates) on a
    // screen whose free area is available: right of it, else left of it, else over its right
    // part below its top, never off the screen.
    static QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& available);
    // The line shown above the topic after a test link: what was done and what came of it,
    // "Test the brick: the brick does not answer". Empty after a plain topic link.
    const QString& lastResult() const { return lastResult_; }

    // What a click on a link of the shown topic does.
    void FollowLink(const QUrl& link);

    static constexpr int kCloseCommand = 2000;

signals:
    // A topic is on show.
    void topicShown(const QString& id);
    // A command link was sent to the client.
    void commandSent(int id, qint32 argument);

private:
    friend class HelpWindow;

    bool showTopic(const QString& id);
    // Moves the window beside the anchor before it is shown.
    void placeWindow();
    // The user closed the window.
    void windowClosed();

    window::WindowHost& host_;
    std::string helpDirectory_;
    troubleshooter::HelpDocument document_;
    std::unique_ptr<HelpWindow> window_;
    bool open_ = false;
    // The close command was sent: the window stays closed whatever still arrives.
    bool closing_ = false;
    window::WindowHandle owner_ = window::kNoWindow;
    QString currentTopic_;
    QPointer<QWidget> anchor_;
    // What the last command link asked for ("Test the brick"), until its topic arrives.
    QString pendingAction_;
    QString lastResult_;
};

} // namespace ui
