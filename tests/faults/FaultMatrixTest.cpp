// The fault matrix: the rows of the dialog's failure tables that a library brings about by
// refusing or misbehaving where the simulated one does not, run against the hostile library
// in a headless session, with the status text the row shows and whether the Trouble Shooter
// is offered. Every other row is a row of the scenario tables, which tests/scenarios runs
// against the simulated library.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessSession.h"
#include "workspace/LiveObjects.h"

#ifndef HARBOR_HOSTILE_DIR
#define HARBOR_HOSTILE_DIR ""
#endif

namespace reliability {
namespace {

struct Row {
    const char* table;       // which failure table
    const char* situation;   // the row
    const char* hostileMode; // the hostile library's fault mode that brings it about
    std::string script;      // commands; the last one is judged
    std::string status;      // the last status text the judged command shows
    bool offered;            // the Trouble Shooter is offered by the judged command
    // Judged from this command to the end instead of the last command alone (for a report
    // that may arrive while the command runs or while a later one waits for it).
    const char* judgeFrom = nullptr;
};

std::string Last(const std::string& script)
{
    std::string trimmed = script;
    while (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    const std::size_t at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// What the hostile library fails with (any packed error would do).
const std::string kHostileFailure =
    "Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll";

// The rows that the scenario tables (resources/scenarios/outcomes.tsv, failures.tsv) reach
// through the simulated library are run from there; these are the rest, and the rows whose
// library refuses outright what the simulator only refuses for a reason.
std::vector<Row> Rows()
{
    const std::string program = "Editor program p { main { sound 4 } }\n";
    const std::string immediate = "Editor sound 4\n";
    return {
        {"port", "handle not created", "create-fails", "Open\n", "Create failed", false},
        {"script", "empty object in Execute", "empty-object", immediate + "Execute\n", "No code",
         false},
        {"script", "empty object in Execute Async", "empty-object", immediate + "Execute Async\n",
         "No code", false},
        {"script", "download call failed", "download-refused", program + "Download\n",
         kHostileFailure, true},
        {"script", "Async call itself failed", "exec-refused", immediate + "Execute Async\n",
         kHostileFailure, false},
        {"script", "failure reported by the reception callback", "reception-fails",
         "Receive on\nWait Status Received bad PBMessage, error: 0xe0050c41\n",
         "Received bad PBMessage, error: 0xe0050c41", false, "Receive on"},
        {"firmware", "brick silent before the download", "silent-after-boot", "Download Firmware\n",
         "No brick", false},
        {"firmware", "brick silent after the download", "silent-after-download",
         "Download Firmware\n", "No brick", false},
        {"firmware", "object without commands", "empty-object", "Download Firmware\n", "No code",
         false},
        {"firmware", "download not started", "download-refused", "Download Firmware\n",
         kHostileFailure, true},
        {"info", "brick type not readable", "type-unreadable", "Info\n", "Failed to get brick type",
         false},
    };
}

// Rows print by name in failure messages.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.table << ": " << row.situation;
}

class FaultMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrix, ShowsTheRowsTextAndOfferAndLeaksNothing)
{
    const Row& row = GetParam();
    ScratchDir dir("faults");
    SessionSetup setup;
    ASSERT_STRNE(HARBOR_HOSTILE_DIR, "") << "the hostile library is not built";
    setup.libraryDir = HARBOR_HOSTILE_DIR;
    ::setenv("HARBOR_HOSTILE", row.hostileMode, 1);
    const Transcript transcript = RunHeadless(dir, setup, row.script);
    ::unsetenv("HARBOR_HOSTILE");

    const std::vector<std::string> judged =
        row.judgeFrom != nullptr ? transcript.from(row.judgeFrom) : transcript.of(Last(row.script));
    ASSERT_FALSE(judged.empty()) << transcript.text();
    const std::vector<std::string> statuses = Transcript::Statuses(judged);
    ASSERT_FALSE(statuses.empty()) << transcript.text();
    EXPECT_EQ(statuses.back(), row.status) << transcript.text();
    EXPECT_EQ(Transcript::Offered(judged), row.offered) << transcript.text();
    EXPECT_EQ(workspace::LiveObjectCount(), 0);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = std::string(info.param.table) + "_" + info.param.situation;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFailureRow, FaultMatrix, ::testing::ValuesIn(Rows()), RowName);

} // namespace
} // namespace reliability
