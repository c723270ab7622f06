// The registration switches and Harbor's own options.
#include <gtest/gtest.h>

#include "app/Switches.h"

using app::FindRegistrationSwitch;
using app::SwitchAction;

TEST(RegistrationSwitch, CountsOnlyAsTheLastThingOnTheLineAfterASeparator)
{
    const std::pair<const char*, SwitchAction> cases[] = {
        {"\"/opt/harbor/harbor\" /RegServer", SwitchAction::Register},
        {"\"/opt/harbor/harbor\" -RegServer", SwitchAction::Register},
        {"\"/opt/harbor/harbor\" /unregserver", SwitchAction::Unregister},
        {"\"/opt/harbor/harbor\" -UNREGSERVER", SwitchAction::Unregister},
        {"\"/h/harbor\" a-b --RegServer", SwitchAction::Register},
        {"/RegServer", SwitchAction::Register},
        {"\"/opt/harbor/harbor\" /RegServer robot.onyx2", SwitchAction::Run},
        {"\"/opt/harbor/harbor\" /RegServer ", SwitchAction::Run},
        {"\"/opt/my-harbor/harbor\"", SwitchAction::Run},
        {"\"/opt/RegServer/harbor\" file", SwitchAction::Run},
        {"\"/opt/harbor/RegServer\"", SwitchAction::Run},
        {"", SwitchAction::Run},
        {nullptr, SwitchAction::Run},
    };
    for (const auto& [line, action] : cases) {
        EXPECT_EQ(FindRegistrationSwitch(line), action) << (line ? line : "(null)");
    }
}

namespace {

bool Parse(std::vector<const char*> argv, app::HarborOptions& options, std::string& error)
{
    return app::ParseHarborOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HarborOptions, ComeFirstAreRemovedAndBadOnesAreNamed)
{
    app::HarborOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"harbor", "--headless", "--script", "s.txt", "--answer", "yes", "--timeout",
                       "500", "--fixed-time", "--quiet", "robot.onyx2", "--headless"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless && options.answerYes && options.fixedTime && options.quiet);
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_EQ(options.timeoutMs, 500);
    // After the file nothing is an option.
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"harbor", "robot.onyx2", "--headless"}));
    ASSERT_TRUE(Parse({"harbor", "--", "--odd-name"}, options, error));
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"harbor", "--odd-name"}));
    const std::pair<std::vector<const char*>, const char*> bad[] = {
        {{"harbor", "--frob"}, "unknown option --frob"},
        {{"harbor", "--headless", "--script"}, "option --script needs a value"},
        {{"harbor", "--script", "x"}, "option --script needs --headless"},
        {{"harbor", "--answer", "maybe"}, nullptr},
        {{"harbor", "--timeout", "-1"}, nullptr},
    };
    for (const auto& [argv, text] : bad) {
        EXPECT_FALSE(Parse(argv, options, error)) << argv[1];
        if (text != nullptr) {
            EXPECT_EQ(error, text);
        }
    }
}

} // namespace
