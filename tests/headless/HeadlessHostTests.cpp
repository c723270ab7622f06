// The headless host as a window layer where the transcripts, which all run on it, cannot see:
// binding, the queue at destruction, the nested pump, buffers and file names; and
// the library callbacks, which only post, from any thread, to the window in their context.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tessel/ReaderWriter.h"
#include "ui/TestClientDialog.h"
#include "ui/headless/HeadlessHost.h"
#include "window/DialogLayout.h"
#include "workspace/LiveObjects.h"
#include "workspace/MemoryBlock.h"
#include "workspace/MemoryFile.h"

using namespace ui;
using namespace window;

namespace {

// One record per message the object got: OnMessage fills received and OnUndelivered fills
// undelivered, whose entries leave bound false.
struct Received {
    Message message;
    WParam wParam;
    LParam lParam;
    bool bound = false; // the object knew its window when the message came
};

// Records what reaches it; handles everything but message 0x9999.
class RecordingObject : public WindowObject {
public:
    // Writes 42 into result even for 0x9999, so SendMessage returning 0 for that message and 42
    // for others shows the host passes result on only when the handler reports the message
    // handled.
    bool OnMessage(Message message, WParam wParam, LParam lParam, LResult& result) override
    {
        received.push_back({message, wParam, lParam, handle() != kNoWindow});
        result = 42;
        // Runs after the message is recorded, so a nested pump started from here records its
        // messages after this one.
        if (onMessage) {
            onMessage(message);
        }
        return message != 0x9999;
    }
    // Gets the posted messages still queued when the window is destroyed, with their parameters.
    void OnUndelivered(Message message, WParam wParam, LParam lParam) override
    {
        undelivered.push_back({message, wParam, lParam});
    }
    std::vector<Received> received, undelivered;
    std::function<void(Message)> onMessage;
};

// Control 11 is read-only; the text test sets it twice and control 10 once, and expects exactly
// two events, the first of kind Status.
constexpr ControlSpec kControls[] = {
    {10, ControlKind::MultiEdit, "", StyleNone, 0, 0, 10, 10},
    {11, ControlKind::MultiEdit, "", StyleReadOnly, 0, 0, 10, 10},
};
constexpr MenuItemSpec kItems[] = {{"&Item", 900, false}};
constexpr MenuSpec kMenus[] = {{"&Menu", kItems, 1}};
constexpr DialogTemplate kLayout = {1, "Caption", "Font", 8, 100, 100, kControls, 2, 1, kMenus, 1};

// Each test starts with the dialog created and kMsgInitDialog delivered; the listener is installed
// before creation so no event from it is missed, and target gives the callbacks host and window as
// their context.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetListener([this](const HeadlessEvent& event) { events.push_back(event); });
        window = host.CreateDialogWindow(kLayout, &object);
        ASSERT_NE(window, kNoWindow);
        target = {&host, window};
    }
    HeadlessHost host;
    RecordingObject object;
    WindowHandle window = kNoWindow;
    std::vector<HeadlessEvent> events;
    PostTarget target; // the library's callbacks post to the window of their context
};

// Returns an opened memory-backed ReaderWriter; the caller must release it, which the live-object
// count comparison in the callback test depends on.
ReaderWriter* NewMemoryFile()
{
    return (new MemoryEntry(new MemoryBlock()))->open(tessel::FileResult);
}

} // namespace

TEST_F(HostTest, DialogIsBoundBeforeItsFirstMessageAndDestroyHandsTheQueueBack)
{
    // Creation delivers kMsgInitDialog and nothing else, and the object's handle is already set
    // when it arrives.
    ASSERT_EQ(object.received.size(), 1u);
    EXPECT_EQ(object.received[0].message, kMsgInitDialog);
    EXPECT_TRUE(object.received[0].bound);
    // A handled message gives the 42 the object wrote; 0x9999 is declined and an unknown window
    // gets no delivery, both yielding 0.
    EXPECT_EQ(host.SendMessage(window, 0x1234, 1, 2), 42);
    EXPECT_EQ(host.SendMessage(window, 0x9999, 1, 2), 0);
    EXPECT_EQ(host.SendMessage(window + 100, 0x1234, 1, 2), 0);
    // Posted messages arrive in order; destroying hands the rest back.
    object.received.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(host.PostMessage(window, kMsgUser + 2, i, -i));
    }
    // DispatchPending returns the number dispatched, and the third entry carrying i = 2 shows FIFO
    // order and that a negative lParam arrives intact.
    EXPECT_EQ(host.DispatchPending(), 3);
    ASSERT_EQ(object.received.size(), 3u);
    EXPECT_EQ(object.received[2].wParam, 2u);
    EXPECT_EQ(object.received[2].lParam, -2);
    // Left queued on purpose: destruction sends kMsgDestroy through OnMessage, hands this message
    // with lParam 8 back through OnUndelivered, then clears the object's handle so later posts
    // fail.
    host.PostMessage(window, kMsgUser + 3, 7, 8);
    object.received.clear();
    host.DestroyWindow(window);
    ASSERT_EQ(object.received.size(), 1u);
    EXPECT_EQ(object.received[0].message, kMsgDestroy);
    ASSERT_EQ(object.undelivered.size(), 1u);
    EXPECT_EQ(object.undelivered[0].lParam, 8);
    EXPECT_EQ(object.handle(), kNoWindow);
    EXPECT_FALSE(host.PostMessage(window, kMsgUser, 0, 0));
    host.DestroyWindow(window); // a second time is ignored
}

TEST_F(HostTest, PumpDispatchesOneMessageAndLeavesQuitForTheOuterLoop)
{
    std::vector<Message> order;
    object.onMessage = [&](Message message) {
        order.push_back(message);
        // The nested PumpMessage dispatches kMsgUser + 2 before the outer handler finishes, so
        // order reads +1, +2, then the 0 marker.
        if (message == kMsgUser + 1) { // a nested pump inside a handler
            host.PostMessage(window, kMsgUser + 2, 0, 0);
            EXPECT_TRUE(host.PumpMessage());
            order.push_back(0);
        }
    };
    host.PostMessage(window, kMsgUser + 1, 0, 0);
    EXPECT_TRUE(host.PumpMessage());
    EXPECT_EQ(order, (std::vector<Message>{kMsgUser + 1, kMsgUser + 2, 0}));
    host.PostMessage(window, kMsgUser + 5, 0, 0);
    host.PostMessage(window, kMsgUser + 6, 0, 0);
    // The quit lands behind +5 and +6: two pumps dispatch them one each, then pumps return false;
    // it remains in place, since a second false pump and RunMessageLoop still see it and return
    // its code 3.
    host.PostQuit(3);
    EXPECT_TRUE(host.PumpMessage());
    EXPECT_EQ(order.size(), 4u);
    EXPECT_TRUE(host.PumpMessage());
    EXPECT_FALSE(host.PumpMessage());
    EXPECT_FALSE(host.PumpMessage());
    EXPECT_EQ(host.RunMessageLoop(), 3);
}

TEST_F(HostTest, ControlTextAndFileNamesAreCutToTheBufferAndOnlyTheStatusBoxReports)
{
    host.SetControlText(window, 10, "abcdef");
    // A 4-byte buffer holds three characters and the terminator, so "abcdef" comes back as "abc"
    // with 3 returned.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(host.GetControlText(window, 10, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abc");
    // A zero size writes nothing and returns 0; an unknown control id returns 0 and leaves an
    // empty string.
    EXPECT_EQ(host.GetControlText(window, 10, buffer, 0), 0u);
    EXPECT_EQ(host.GetControlText(window, 999, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    host.SetControlText(window, 11, "status");
    host.SetControlText(window, 11, "status");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, HeadlessEvent::Kind::Status);
    // Selections are clamped to the text.
    std::int32_t start = -5, end = -5;
    // Start 50 and end -1 both come back as 6, the length of "abcdef".
    host.SetEditSelection(window, 10, 50, -1);
    host.GetEditSelection(window, 10, &start, &end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);
    // File dialogs take the names given them, cut to the buffer.
    char path[8] = "*.onyx2";
    FileDialogRequest request;
    request.path = path;
    request.size = sizeof path;
    // With no name queued the dialog reports cancel and leaves path unchanged; a queued name is
    // cut to the 8-byte buffer, seven characters and a terminator.
    EXPECT_FALSE(host.ChooseOpenFile(request));
    EXPECT_STREQ(path, "*.onyx2");
    host.QueueFileName("/a/very/long/name.onyx2");
    EXPECT_TRUE(host.ChooseSaveFile(request));
    EXPECT_STREQ(path, "/a/very");
}

TEST_F(HostTest, EachCallbackPostsItsMessageWithStatusCountAndResult)
{
    object.received.clear();
    // A null context gives 0 and posts nothing, which the later count of three received messages
    // confirms.
    EXPECT_EQ(TestClientDialog::DownloadCallback(0, nullptr, 1, nullptr), 0);
    EXPECT_EQ(TestClientDialog::ReceiveCallback(0, nullptr, 3, nullptr), 0);

    const std::int64_t before = workspace::LiveObjectCount();
    // The code has its top bit set, so it is negative as a Long and shows whether the sign
    // survives the trip through wParam.
    const auto failure = static_cast<tessel::Long>(0xE0050C41u);
    ReaderWriter* file = NewMemoryFile();
    // Each callback returns 1 once its message is posted: status in wParam, count or result file
    // in lParam.
    EXPECT_EQ(TestClientDialog::DownloadCallback(failure, &target, 16, nullptr), 1);
    EXPECT_EQ(TestClientDialog::ReceiveCallback(0, &target, 7, nullptr), 1);
    EXPECT_EQ(TestClientDialog::ExecCallback(0, &target, 0, file), 1);
    ASSERT_EQ(host.DispatchPending(), 3);
    ASSERT_EQ(object.received.size(), 3u);
    EXPECT_EQ(object.received[0].message, kMsgDownloadProgress);
    // The packed code keeps its sign through wParam.
    EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(object.received[0].wParam)),
              failure);
    EXPECT_EQ(object.received[0].lParam, 16);
    EXPECT_EQ(object.received[1].message, kMsgBrickMessage);
    EXPECT_EQ(object.received[1].lParam, 7);
    EXPECT_EQ(object.received[2].message, kMsgExecResult);
    // The result file arrives as lParam and is still alive on delivery; the test releases it
    // itself.
    EXPECT_EQ(object.received[2].lParam, reinterpret_cast<LParam>(file));
    file->release();

    // A result for a window that is gone is released.
    host.DestroyWindow(window);
    EXPECT_EQ(TestClientDialog::ExecCallback(0, &target, 0, NewMemoryFile()), 1);
    EXPECT_EQ(workspace::LiveObjectCount(), before);
}

TEST_F(HostTest, CallbackPostsFromManyThreadsArriveInEachThreadsOrder)
{
    object.received.clear();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The thread index goes as the status into wParam and i as the count into lParam,
                // so the receiver can check each thread's order.
                failures += TestClientDialog::DownloadCallback(t, &target, i, nullptr) != 1;
            }
        });
    }
    // The loop's thread dispatches while the others post.
    for (int dispatched = 0; dispatched < kThreads * kPerThread;) {
        // Dispatches only after a wait reports a message; the loop ends only once all 2000
        // messages have been dispatched.
        dispatched += host.WaitForMessage(1000) ? host.DispatchPending() : 0;
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(object.received.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // Starting at -1 makes each thread's first lParam 0; threads may interleave, but each thread's
    // own sequence must rise by exactly one.
    std::vector<LParam> last(kThreads, -1);
    for (const auto& item : object.received) {
        const auto t = static_cast<int>(item.wParam);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(item.lParam, last[t] + 1);
        last[t] = item.lParam;
    }
}
