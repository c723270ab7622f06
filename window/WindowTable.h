// The windows a host keeps and the queue of what is posted to them: written once for the
// headless host, the Qt host and the dialog thread's host, which differ only in what they keep
// per window (Entry: controls, widgets, a stand-in on the other thread).
//
// Threads: the queue, the set of live windows and the quit request are guarded, since any
// thread may post; the table of windows belongs to the thread that runs the host's loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "window/PostedMessage.h"
#include "window/Window.h"

namespace window {

// The guarded half: posted messages, the windows that may still receive them, the quit
// request.
class MessageQueue {
public:
    // From now on messages posted to window are queued.
    void Open(WindowHandle window)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        live_.insert(window);
    }

    // Queues the message; false, queuing nothing, when its window is not open.
    bool Post(const PostedMessage& posted)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (live_.count(posted.window) == 0) {
                return false;
            }
            queue_.push_back(posted);
        }
        queued_.notify_all();
        return true;
    }

    // Takes the oldest message; false when there is none.
    bool Take(PostedMessage& posted)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return takeLocked(posted);
    }

    // Waits until a message is queued or quit is asked for, then takes the oldest message.
    // False, taking nothing, once quit was asked for and the queue is empty: as with a real
    // queue, the quit request is seen once the posted messages are gone.
    bool TakeWaiting(PostedMessage& posted)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [this] { return !queue_.empty() || quit_; });
        return takeLocked(posted);
    }

    // Waits until a message is queued or quit is asked for.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [this] { return !queue_.empty() || quit_; });
    }

    // Waits at most timeout for a message or the quit request; true when either is there.
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return queued_.wait_for(lock, timeout, [this] { return !queue_.empty() || quit_; });
    }

    // Nothing queued and no quit request: a waiting loop would sleep.
    bool Idle() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.empty() && !quit_;
    }

    std::size_t Size() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }

    // The first request's exit code counts.
    void RequestQuit(int exitCode)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!quit_) {
                exitCode_ = exitCode;
            }
            quit_ = true;
        }
        queued_.notify_all();
    }

    bool QuitRequested() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return quit_;
    }

    int ExitCode() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return exitCode_;
    }

    // The window goes: see RetireWindow.
    void Retire(WindowHandle window, WindowObject& object)
    {
        RetireWindow(mutex_, live_, queue_, window, object);
    }

private:
    bool takeLocked(PostedMessage& posted)
    {
        if (queue_.empty()) {
            return false;
        }
        posted = queue_.front();
        queue_.pop_front();
        return true;
    }

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<PostedMessage> queue_;
    std::set<WindowHandle> live_;
    bool quit_ = false;
    int exitCode_ = 0;
};

// The loop thread's half: each window's entry by handle. Entry holds the window's object as
// `WindowObject* object`.
template <typename Entry> class WindowTable {
public:
    MessageQueue& messages() { return messages_; }
    const MessageQueue& messages() const { return messages_; }

    // A new window for object under the next free handle; posting threads do not see it
    // until Attach.
    std::pair<WindowHandle, Entry&> Add(WindowObject* object)
    {
        const WindowHandle handle = nextHandle_++;
        return {handle, Insert(handle, object)};
    }

    // The same under a handle given elsewhere (another host's).
    Entry& Insert(WindowHandle handle, WindowObject* object)
    {
        Entry& entry = windows_[handle];
        entry.object = object;
        return entry;
    }

    // Opens the window to posted messages and tells its object its handle.
    void Attach(WindowHandle handle)
    {
        messages_.Open(handle);
        windows_.at(handle).object->AttachWindow(handle);
    }

    Entry* Find(WindowHandle handle)
    {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : &it->second;
    }

    const Entry* Find(WindowHandle handle) const
    {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : &it->second;
    }

    // The window's object hears it is destroyed and gets back what is still queued for it;
    // the entry stays until Erase, for the host to take its own things apart.
    void Retire(WindowHandle handle)
    {
        if (Entry* entry = Find(handle)) {
            messages_.Retire(handle, *entry->object);
        }
    }

    void Erase(WindowHandle handle) { windows_.erase(handle); }
    // Forgets every window without telling its object.
    void Clear() { windows_.clear(); }

    // Hands the message to the window's object; 0 for an unknown window or a message the
    // object does not handle.
    LResult Send(WindowHandle handle, Message message, WParam wParam, LParam lParam)
    {
        Entry* entry = Find(handle);
        if (entry == nullptr) {
            return 0;
        }
        // The handler may create or destroy windows: only the object is used from here on.
        WindowObject* object = entry->object;
        LResult result = 0;
        if (!object->OnMessage(message, wParam, lParam, result)) {
            return 0;
        }
        return result;
    }

    const std::map<WindowHandle, Entry>& entries() const { return windows_; }

private:
    MessageQueue messages_;
    std::map<WindowHandle, Entry> windows_;
    WindowHandle nextHandle_ = 1;
};

} // namespace window
