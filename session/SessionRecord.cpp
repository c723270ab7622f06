// The session's record.
#include "session/SessionRecord.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/AtomicFile.h"

#ifndef HARBOR_VERSION
// Used when the build defines no HARBOR_VERSION; it becomes the value of the first header fact.
#define HARBOR_VERSION "unknown"
#endif

namespace session {

namespace {

// The steady clock never jumps with wall-clock changes, but its epoch is unspecified, so only
// differences against start_ carry meaning.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Add escapes the whole line.
std::string OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// A limit of 0 is raised to 1, so Add's pop-before-push still keeps the newest entry. start_ is
// taken here, so entry times count from construction.
SessionRecord::SessionRecord(std::size_t limit)
    : limit_(limit > 0 ? limit : 1), start_(SteadyMilliseconds())
{
    // The version fact always comes first; a later SetFact("Harbor", ...) replaces its value in
    // place and keeps it first.
    facts_.emplace_back("Harbor", HARBOR_VERSION);
}

void SessionRecord::FixTime()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock because Add calls now() while holding it.
    fixedTime_ = true;
}

std::int64_t SessionRecord::now() const
{
    // Example: start_ 1000 and a clock reading of 13345 give 12345 ms, which FormatEntry prints as
    // 12.345.
    return fixedTime_ ? 0 : SteadyMilliseconds() - start_;
}

void SessionRecord::Add(const std::string& line)
{
    // Listeners are copied under the lock and called after it is released, so a listener may call
    // Entries, Add or RemoveListener without deadlocking on the non-recursive mutex. A listener
    // removed in the meantime can still run once for this entry.
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The oldest entry goes whole; its number tells how many went before.
        if (entries_.size() >= limit_) {
            entries_.pop_front();
        }
        // Numbers come from ++total_, so they stay consecutive across drops. With limit 2 and
        // three adds, entries 2 and 3 are kept and dropped() is 1.
        entries_.push_back({++total_, now(), Escape(line)});
        for (const auto& [token, listener] : listeners_) {
            listeners.push_back(listener);
        }
    }
    for (const auto& listener : listeners) {
        listener();
    }
}

void SessionRecord::Status(const char* text)
{
    Add("status: " + OrEmpty(text));
}

void SessionRecord::Title(const char* text)
{
    Add("title: " + OrEmpty(text));
}

void SessionRecord::Question(const char* caption, const char* text, bool yes)
{
    Question(caption, text, yes ? "yes" : "no");
}

void SessionRecord::Question(const char* caption, const char* text, const char* answer)
{
    Add("question: " + OrEmpty(caption) + ": " + OrEmpty(text) + " -> " + OrEmpty(answer));
}

void SessionRecord::Message(const char* caption, const char* text)
{
    Add("message: " + OrEmpty(caption) + ": " + OrEmpty(text));
}

void SessionRecord::FileDialog(bool save, bool chosen, const char* name)
{
    // A cancelled dialog records "cancelled" where the chosen name would go.
    Add(std::string(save ? "save file: " : "open file: ") + (chosen ? OrEmpty(name) : "cancelled"));
}

void SessionRecord::Beep()
{
    Add("beep");
}

void SessionRecord::Command(const std::string& text)
{
    Add("> " + text);
}

void SessionRecord::SetFact(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& fact : facts_) {
        if (fact.first == key) {
            fact.second = value;
            return;
        }
    }
    // New keys are appended, which keeps facts in the order first set.
    facts_.emplace_back(key, value);
}

std::vector<RecordEntry> SessionRecord::Entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller reads it without holding the lock.
    return {entries_.begin(), entries_.end()};
}

// With entries 5 to 7 kept, number 5 yields 6 and 7, and number 0 yields all of them.
std::vector<RecordEntry> SessionRecord::EntriesAfter(std::uint64_t number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RecordEntry> result;
    for (const RecordEntry& entry : entries_) {
        if (entry.number > number) {
            result.push_back(entry);
        }
    }
    return result;
}

std::uint64_t SessionRecord::dropped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Never negative, because every kept entry was counted in total_ when added.
    return total_ - entries_.size();
}

std::uint64_t SessionRecord::total() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

int SessionRecord::AddListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Tokens start at 1 and only grow. RemoveListener with an unknown token changes nothing.
    const int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void SessionRecord::RemoveListener(int token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == token) {
            listeners_.erase(it);
            return;
        }
    }
}

std::string SessionRecord::FormatEntry(const RecordEntry& entry)
{
    char time[32];
    // Example: ms 12345 gives "    12.345  ": seconds padded to width 6, milliseconds to three
    // digits, then two blanks.
    std::snprintf(time, sizeof time, "%6" PRId64 ".%03" PRId64 "  ", entry.ms / 1000,
                  entry.ms % 1000);
    return time + entry.line;
}

std::string SessionRecord::Escape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            // The cast makes bytes 0x80 and above pass through unchanged rather than count as
            // negative control codes; 0x1b becomes "\x1b".
            if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                result += hex;
            } else {
                result += c;
            }
        }
    }
    return result;
}

std::string SessionRecord::Text() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = "Harbor session log\n";
    for (const auto& [key, value] : facts_) {
        // Facts are stored raw by SetFact, so they are escaped only here; an empty value prints as
        // "none".
        text += key + ": " + (value.empty() ? std::string("none") : Escape(value)) + "\n";
    }
    // The dropped count is worked out inside this lock rather than through dropped(), which would
    // lock the mutex again.
    text += "Entries: " + std::to_string(entries_.size()) + " kept, " +
            std::to_string(total_ - entries_.size()) + " older dropped\n\n";
    for (const RecordEntry& entry : entries_) {
        text += FormatEntry(entry);
        text += '\n';
    }
    return text;
}

bool SessionRecord::Save(const char* path, std::string& error) const
{
    const std::string text = Text();
    // Only NotRegular gets its own reason; Failed, or any other result, falls through to the plain
    // message.
    switch (platform::WriteFileAtomically(path, text.data(), text.size())) {
    case platform::AtomicWriteResult::Written:
        return true;
    case platform::AtomicWriteResult::NotRegular:
        error = std::string("cannot write ") + path + ": not a regular file";
        return false;
    case platform::AtomicWriteResult::Failed:
        break;
    }
    error = std::string("cannot write ") + path;
    return false;
}

} // namespace session
