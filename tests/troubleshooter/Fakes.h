// The fakes the Trouble Shooter tests share: scripted brick calls that record every call, a
// log file of each test's own, an outcome view and a help viewer that record what they show.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SystemInfoScripted.h"
#include "troubleshooter/BrickCalls.h"
#include "troubleshooter/HelpViewer.h"
#include "troubleshooter/OutcomeView.h"

using Strings = std::vector<std::string>;

// Directory part of HARBOR_HELP_FILE, slash included. With no slash, rfind gives npos, npos + 1
// wraps to 0, and the result is empty.
inline std::string HelpDirectory()
{
    const std::string file = HARBOR_HELP_FILE;
    return file.substr(0, file.rfind('/') + 1);
}

// Reinterprets a 32-bit unsigned bit pattern as the signed value the brick calls return, so codes
// with the top bit set can be written in hex and compared directly.
constexpr std::int32_t Packed(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// One scripted answer for FindFirst or FindNext: the result to return, the item number to write
// out and the name to copy.
struct EnumItem {
    tessel::Long result;
    tessel::Short item;
    std::string name;
};

// Each override records its call in calls and then answers from the public fields, which a test
// sets before the run. Queued answers are used front first.
class FakeBrickCalls final : public troubleshooter::BrickCalls {
public:
    // Each FindPort takes the next pair: its name goes into the caller's buffer and its code is
    // returned. Once the queue is empty, every call returns 0xE0050444 and leaves the buffer
    // untouched.
    std::deque<std::pair<tessel::Long, std::string>> findPortAnswers; // then no more ports
    tessel::Long createHandle = 77;
    // operator[] adds an empty queue for a what never scripted. Such a query falls back to
    // lastStatus, which gives 1 for 2 and 3 and 0 for any other what.
    std::map<tessel::Short, std::deque<tessel::Long>> statusAnswers; // by what; then last
    std::map<tessel::Short, tessel::Long> lastStatus{{2, 1}, {3, 1}};
    tessel::Long getBrickTypeResult = 0;
    tessel::Short brickType = 5;
    tessel::Long getPortResult = 0;
    tessel::Short portKind = 1;
    std::string portName = "COM1";
    tessel::Long setResult = 0;
    std::map<tessel::Short, std::deque<EnumItem>> enumAnswers; // by enum type; then the end
    tessel::Long runResult = 0;

    Strings calls;
    // Checked inside Record, so a forbidden call fails the test but is still added to calls.
    bool forbidCalls = false; // any call fails the test

    tessel::Long FindPort(char* name, tessel::Size size) override
    {
        Record("FindPort", name);
        if (findPortAnswers.empty()) {
            return Packed(0xE0050444u);
        }
        const auto answer = findPortAnswers.front();
        findPortAnswers.pop_front();
        std::snprintf(name, size, "%s", answer.second.c_str());
        return answer.first;
    }
    tessel::Long Create(const char* port) override
    {
        Record("Create", port);
        return createHandle;
    }
    int Destroy(tessel::Long hBrick) override
    {
        Record("Destroy", hBrick);
        return 1;
    }
    tessel::Long Status(tessel::Long hBrick, tessel::Short what, char*, tessel::Size) override
    {
        Record("Status", hBrick, what);
        auto& queue = statusAnswers[what];
        if (queue.empty()) {
            return lastStatus[what];
        }
        const tessel::Long answer = queue.front();
        queue.pop_front();
        return answer;
    }
    tessel::Long Set(tessel::Long hBrick, tessel::Short property, tessel::Short value) override
    {
        Record("Set", hBrick, property, value);
        return setResult;
    }
    tessel::Long Get(tessel::Long hBrick, tessel::Short property, tessel::Short* value, char* text,
                     tessel::Size size) override
    {
        Record("Get", hBrick, property);
        // PropPort answers with portKind and portName; every other property answers with
        // brickType. A negative result writes nothing to value or text.
        const bool port = property == tessel::PropPort;
        const tessel::Long result = port ? getPortResult : getBrickTypeResult;
        if (result >= 0) {
            *value = port ? portKind : brickType;
            if (port) {
                std::snprintf(text, size, "%s", portName.c_str());
            }
        }
        return result;
    }
    tessel::Long FindFirst(tessel::Short type, tessel::Short* item, char* name,
                           tessel::Size size) override
    {
        Record("FindFirst", type);
        return NextItem(type, item, name, size);
    }
    tessel::Long FindNext(tessel::Short type, tessel::Short* item, char* name,
                          tessel::Size size) override
    {
        Record("FindNext", type);
        return NextItem(type, item, name, size);
    }
    tessel::Long RunImmediate(tessel::Long hBrick, const char* text, tessel::Long*) override
    {
        Record("RunImmediate", hBrick, text);
        return runResult;
    }

private:
    // Records "Name(arg,arg)".
    template <typename... Args> void Record(const char* name, const Args&... args)
    {
        std::ostringstream call;
        const char* separator = "";
        // The fold writes each argument after the separator and only then sets the separator to
        // ",", so the first argument has no comma before it. For example, Destroy on handle 77
        // records "Destroy(77)".
        call << name << '(';
        ((call << separator << args, separator = ","), ...);
        call << ')';
        EXPECT_FALSE(forbidCalls) << "forbidden call " << call.str();
        calls.push_back(call.str());
    }
    tessel::Long NextItem(tessel::Short type, tessel::Short* item, char* name, tessel::Size size)
    {
        // item is written only for a scripted answer; the end of the list returns kNoMoreItems and
        // leaves item as it was.
        auto& queue = enumAnswers[type];
        if (queue.empty()) {
            // The end of the list leaves the name buffer holding rubbish.
            std::snprintf(name, size, "%s", "garbage");
            return static_cast<tessel::Long>(tessel::kNoMoreItems);
        }
        const EnumItem answer = queue.front();
        queue.pop_front();
        *item = answer.item;
        std::snprintf(name, size, "%s", answer.name.c_str());
        return answer.result;
    }
};

inline std::string ReadFile(const std::string& path)
{
    std::stringstream text;
    // Reads the whole file in binary so line endings stay as written. A file that cannot be opened
    // yields an empty string.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// The log after the banner (up to the first blank line).
inline std::string LogBody(const std::string& log)
{
    // The banner ends at the first "\n\n", so "banner\n\nStep" gives "Step". A log with no blank
    // line is returned whole.
    const auto end = log.find("\n\n");
    return end == std::string::npos ? log : log.substr(end + 2);
}

// A log file path of each test's own, removed before and after.
class TempLog {
public:
    TempLog()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id, suite and test name keep runs and tests from sharing a file. Removing
        // the file first means exists() and contents() see only what the current test wrote.
        path_ = testing::TempDir() + "harbor_ts_" + std::to_string(getpid()) + "_" +
                info->test_suite_name() + "_" + info->name() + ".log";
        std::remove(path_.c_str());
    }
    ~TempLog() { std::remove(path_.c_str()); }

    const char* path() const { return path_.c_str(); }
    bool exists() const { return std::ifstream(path_).good(); }
    std::string contents() const { return ReadFile(path_); }
    std::string body() const { return LogBody(contents()); }

private:
    std::string path_;
};

// Records the outcomes shown; the help stays open for pumpsLeft pumps.
class RecordingView final : public troubleshooter::OutcomeView {
public:
    std::vector<int> shown;
    int pumpsLeft = 0;
    int pumps = 0;

    bool ShowOutcome(int outcome) override
    {
        shown.push_back(outcome);
        return true;
    }
    bool PumpMessage() override
    {
        ++pumps;
        // pumpsLeft counts down and stops at zero, and the return value says whether the help is
        // still open after this pump. Starting from 3, the calls return true, true, false; pumps
        // counts every call.
        pumpsLeft -= pumpsLeft > 0 ? 1 : 0;
        return pumpsLeft > 0;
    }
    bool HelpOpen() const override { return pumpsLeft > 0; }
};

// Records each help-viewer call and answers as the test says.
class RecordingViewer final : public troubleshooter::HelpViewer {
public:
    // Returned by OpenFile; HelpTest sets 0, 2 and -1 to see the help treated as not opened.
    int openAnswer = 1;
    Strings calls;
    Strings macros; // the macros alone
    // Owner of the latest call of any kind. HelpProtocol's idle handler posts scripted commands to
    // this window.
    window::WindowHandle lastOwner = window::kNoWindow;

    int OpenFile(window::WindowHandle owner, const char* file) override
    {
        return Record(owner, std::string("open ") + file, openAnswer);
    }
    int RunMacro(window::WindowHandle owner, const char*, const char* macro) override
    {
        macros.push_back(macro);
        return Record(owner, std::string("macro ") + macro, 1);
    }
    int Quit(window::WindowHandle owner, const char* file) override
    {
        return Record(owner, std::string("quit ") + file, 1);
    }

private:
    int Record(window::WindowHandle owner, const std::string& call, int answer)
    {
        lastOwner = owner;
        calls.push_back(call);
        return answer;
    }
};

// A log, scripted brick calls and system, and the dialog's handle slot holding 5.
class ShooterFixture : public testing::Test {
protected:
    TempLog log;
    FakeBrickCalls calls;
    platform::ScriptedSystemInfo system;
    // Differs from FakeBrickCalls' createHandle of 77, so recorded calls show which of the two
    // handles was used.
    tessel::Long handle = 5;
};
