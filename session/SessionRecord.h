// The record of a session: what a person saw and did, in order, with the time since start.
// Every status text, title, question with its answer, message box, file dialog, help topic,
// Trouble Shooter run and command given becomes one line, written as the headless mode
// prints it ("status: Tested OK", "question: Diagnostics: ... -> no"). The window shows the
// record in its History window and saves it with Save Session Log; the headless mode saves
// it with --session-log.
//
// The record is bounded: it keeps the last kDefaultLimit entries; an older one is dropped
// whole and counted. A header of facts (Harbor's version, the library, the port and brick,
// the settings file, the operating system) goes at the top of the saved text.
//
// Threads: any thread may add and read; a listener runs on the thread that added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace session {

struct RecordEntry {
    std::uint64_t number = 0; // 1 for the session's first entry, dropped ones included
    std::int64_t ms = 0;      // milliseconds since the record was made
    std::string line;
};

class SessionRecord {
public:
    static constexpr std::size_t kDefaultLimit = 10000;

    explicit SessionRecord(std::size_t limit = kDefaultLimit);

    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;

    // From now on every entry's time reads 0, so that a saved record repeats.
    void FixTime();

    // --- entries ---------------------------------------------------------------------------
    // The line as it stands; control characters are escaped as everywhere else.
    void Add(const std::string& line);
    void Status(const char* text);
    void Title(const char* text);
    void Question(const char* caption, const char* text, bool yes);
    // answer: "yes", "no" or "cancel".
    void Question(const char* caption, const char* text, const char* answer);
    void Message(const char* caption, const char* text);
    // chosen false: the dialog was cancelled.
    void FileDialog(bool save, bool chosen, const char* name);
    void Beep();
    // A command a person gave: a button, a menu item, a line of the headless script.
    void Command(const std::string& text);

    // --- header facts ------------------------------------------------------------------------
    // Sets the fact named key (kept in the order first set); "" is written as "none".
    void SetFact(const std::string& key, const std::string& value);

    // --- reading -----------------------------------------------------------------------------
    std::vector<RecordEntry> Entries() const;
    // The entries numbered above number, for a view that follows the record.
    std::vector<RecordEntry> EntriesAfter(std::uint64_t number) const;
    std::uint64_t dropped() const;
    // Entries ever added, dropped ones included.
    std::uint64_t total() const;
    std::size_t limit() const { return limit_; }

    // Called after every entry, on the adding thread, without the record's lock held.
    // Returns a token for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int token);

    // "    12.345  status: Tested OK": seconds since start, then the line.
    static std::string FormatEntry(const RecordEntry& entry);
    // Line feeds, carriage returns and tabs as "\n", "\r", "\t", other control characters
    // as "\xNN"; backslashes stand as they are.
    static std::string Escape(const std::string& text);

    // The header and one entry a line, as Save writes it.
    std::string Text() const;
    // Writes Text() whole over path. False, with the reason in error, when it failed; the
    // record keeps everything and a file already there is left as it was.
    bool Save(const char* path, std::string& error) const;

private:
    std::int64_t now() const;

    const std::size_t limit_;
    const std::int64_t start_;
    mutable std::mutex mutex_;
    bool fixedTime_ = false;
    std::deque<RecordEntry> entries_;
    std::uint64_t total_ = 0;
    std::vector<std::pair<std::string, std::string>> facts_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

} // namespace session
