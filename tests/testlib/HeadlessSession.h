// One headless session in this process, as `harbor --headless --fixed-time` runs it, for the
// suites that look inside it (workspace objects, memory, threads under the sanitizers): the
// dialog on the headless host, driven by the runner from script. The program stands in
// programDir, whose harbor.ini names the brick library.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "platform/ExecutablePath.h"
#include "ui/TestClientDialog.h"
#include "ui/headless/HeadlessHost.h"
#include "ui/headless/HeadlessRunner.h"

namespace testsupport {

inline int RunHeadless(std::istream& script, std::ostream& out,
                       const std::string& programDir = platform::ExecutableDirectory())
{
    ui::HeadlessOptions options;
    options.fixedTicks = true;
    ui::HeadlessHost host;
    const std::string commandLine = "\"" + programDir + "harbor\"";
    ui::TestClientDialog dialog(host, commandLine.c_str());
    return ui::HeadlessRunner(host, dialog, script, out, out, options).Run();
}

} // namespace testsupport
