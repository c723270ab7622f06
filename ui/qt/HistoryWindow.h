// The History window: the session's record in a monospaced, read-only view that a person
// can search, select and copy from, and that follows new entries as they come (unless the
// view was scrolled up to read something older). It shows what the record holds: the last
// entries, with the count of older ones dropped.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace session {
class SessionRecord;
} // namespace session

namespace ui {

class HistoryWindow final : public QWidget {
    Q_OBJECT

public:
    // The record must outlive the window.
    explicit HistoryWindow(session::SessionRecord& record, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    QPlainTextEdit* view() const { return view_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* countLabel() const { return count_; }

public slots:
    // Appends what the record gained since the last call.
    void pull();
    // Selects the next place the search text occurs, from the cursor on, wrapping round at
    // the end; false when it occurs nowhere.
    bool findNext();
    // The selection to the clipboard, or every line when nothing is selected.
    void copy();

private:
    session::SessionRecord& record_;
    QPlainTextEdit* view_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    std::uint64_t shown_ = 0; // number of the last entry shown
    int listener_ = 0;
};

} // namespace ui
