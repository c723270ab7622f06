#include "ui/qt/QtHelpViewer.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace ui {

using troubleshooter::HelpDocument;

using window::kMsgCommand;
using window::LParam;
using window::MakeCommand;
using window::WindowHandle;
using window::WindowHost;

namespace {

// What a person asked for with a command link, as the result line names it; empty for a
// command that tests nothing.
QString ActionOf(int id, std::int32_t argument)
{
    switch (id) {
    case 2001:
        return QStringLiteral("Find a tower on any port");
    case 2002:
        return QStringLiteral("Test the tower");
    case 2003:
        return QStringLiteral("Test the brick");
    case 2004:
        return QStringLiteral("Test COM%1").arg(argument);
    case 2006:
        switch (argument) {
        case 1:
            return QStringLiteral("Set short range");
        case 2:
            return QStringLiteral("Set medium range");
        case 3:
            return QStringLiteral("Set long range");
        default:
            return QStringLiteral("Set the range");
        }
    case 2007:
        return QStringLiteral("Find a working COM port");
    case 2008:
        return QStringLiteral("Find a USB tower");
    default:
        return QString();
    }
}

// A heading as the second half of a sentence: "The brick does not answer" -> "the brick does
// not answer"; a word in capitals ("USB") stays as it is.
QString InSentence(const QString& heading)
{
    if (heading.size() >= 2 && heading.at(1).isUpper()) {
        return heading;
    }
    QString text = heading;
    if (!text.isEmpty()) {
        text[0] = text.at(0).toLower();
    }
    return text;
}

} // namespace

// The viewer's window: the topic in a browser whose links the viewer follows itself.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QtHelpViewer& viewer) : viewer_(viewer)
    {
        setWindowTitle(QStringLiteral("Trouble Shooter"));
        setObjectName(QStringLiteral("helpViewer"));
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(false);
        browser_->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        resize(560, 420);
        connect(browser_, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& link) { viewer_.FollowLink(link); });
        // Escape closes the window as its Close link does.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }

    QTextBrowser* browser() const { return browser_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        viewer_.windowClosed();
    }

private:
    QtHelpViewer& viewer_;
    QTextBrowser* browser_ = nullptr;
};

QtHelpViewer::QtHelpViewer(WindowHost& host, std::string helpDirectory)
    : host_(host), helpDirectory_(std::move(helpDirectory))
{
}

QtHelpViewer::~QtHelpViewer() = default;

QWidget* QtHelpViewer::window() const
{
    return window_.get();
}

QTextBrowser* QtHelpViewer::browser() const
{
    return window_ ? window_->browser() : nullptr;
}

int QtHelpViewer::OpenFile(WindowHandle owner, const char* file)
{
    if (file == nullptr || file[0] == '\0') {
        return 0;
    }
    const std::string path =
        std::strchr(file, '/') != nullptr ? std::string(file) : helpDirectory_ + file;
    if (!document_.Load(path)) {
        return 0;
    }
    owner_ = owner;
    open_ = true;
    closing_ = false;
    currentTopic_.clear();
    pendingAction_.clear();
    lastResult_.clear();
    if (!window_) {
        window_ = std::make_unique<HelpWindow>(*this);
    }
    window_->browser()->clear();
    return 1;
}

int QtHelpViewer::RunMacro(WindowHandle owner, const char* file, const char* macro)
{
    std::string topic;
    if (!open_ || closing_ || !HelpDocument::ParseJumpMacro(macro, nullptr, &topic)) {
        return 0;
    }
    owner_ = owner;
    return showTopic(QString::fromStdString(topic)) ? 1 : 0;
}

int QtHelpViewer::Quit(WindowHandle owner, const char* file)
{
    open_ = false;
    currentTopic_.clear();
    // Hidden, not closed: a close by the program is no close command.
    if (window_) {
        window_->hide();
    }
    return 1;
}

bool QtHelpViewer::showTopic(const QString& id)
{
    const std::string key = id.toStdString();
    if (!open_ || !window_ || !document_.HasTopic(key)) {
        return false;
    }
    currentTopic_ = id;
    QString html = QString::fromUtf8(document_.TopicHtml(key));
    if (!pendingAction_.isEmpty()) {
        const std::vector<std::string> lines = document_.TopicText(key);
        const QString heading = lines.empty() ? id : QString::fromStdString(lines.front());
        lastResult_ = pendingAction_ + QStringLiteral(": ") + InSentence(heading);
        pendingAction_.clear();
    }
    if (!lastResult_.isEmpty()) {
        html.prepend(QStringLiteral("<p><b>%1</b></p>").arg(lastResult_.toHtmlEscaped()));
    }
    window_->browser()->setHtml(html);
    if (!window_->isVisible()) {
        placeWindow();
    }
    window_->show();
    window_->raise();
    emit topicShown(id);
    return true;
}

void QtHelpViewer::FollowLink(const QUrl& link)
{
    if (!open_ || closing_) {
        return;
    }
    const QString href = link.toString();
    int id = 0;
    std::int32_t argument = 0;
    if (HelpDocument::ParseCommandLink(href.toStdString(), &id, &argument)) {
        if (id == kCloseCommand) {
            closing_ = true;
        }
        // The topic that answers the command comes back as a topic request; it then says
        // what the test found, even when it is the topic already on show.
        pendingAction_ = ActionOf(id, argument);
        host_.PostMessage(owner_, kMsgCommand, MakeCommand(id), static_cast<LParam>(argument));
        emit commandSent(id, argument);
        return;
    }
    // A link to another topic of the file; the client is not told.
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        pendingAction_.clear();
        lastResult_.clear();
        showTopic(link.fragment());
    }
}

QPoint QtHelpViewer::PlaceBeside(const QRect& anchor, const QSize& size, const QRect& available)
{
    constexpr int kGap = 8;
    int x = anchor.right() + 1 + kGap;
    if (x + size.width() - 1 > available.right()) {
        x = anchor.left() - kGap - size.width();
        if (x < available.left()) {
            // No room on either side: over the dialog's right part, clear of its menu.
            x = available.right() - size.width() + 1;
        }
    }
    int y = anchor.top();
    if (x > anchor.left() && x <= anchor.right()) {
        y = anchor.top() + anchor.height() / 8;
    }
    x = qBound(available.left(), x, qMax(available.left(), available.right() - size.width() + 1));
    y = qBound(available.top(), y, qMax(available.top(), available.bottom() - size.height() + 1));
    return {x, y};
}

void QtHelpViewer::placeWindow()
{
    if (!window_ || anchor_.isNull() || !anchor_->isVisible()) {
        return;
    }
    QScreen* screen = anchor_->screen();
    if (screen == nullptr) {
        return;
    }
    window_->move(PlaceBeside(anchor_->frameGeometry(), window_->frameGeometry().size(),
                              screen->availableGeometry()));
}

void QtHelpViewer::CloseByUser()
{
    if (window_ && window_->isVisible()) {
        window_->close();
    } else {
        windowClosed();
    }
}

void QtHelpViewer::windowClosed()
{
    if (!open_ || closing_) {
        return;
    }
    closing_ = true;
    host_.PostMessage(owner_, kMsgCommand, MakeCommand(kCloseCommand), 0);
    emit commandSent(kCloseCommand, 0);
}

} // namespace ui
