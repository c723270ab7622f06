// The registration switches and Harbor's own options.
#include <gtest/gtest.h>

#include "app/Switches.h"

using namespace app;

// A line selects Register or Unregister only when the switch is its last token and follows a
// space, written with "/", "-" or "--" in any letter case. A trailing space, a following file
// name, a directory or file named RegServer, an empty line or a null pointer all give Run, so
// "\"/opt/harbor/harbor\" /RegServer " with its trailing blank is Run.
TEST(RegistrationSwitch, CountsOnlyAsTheLastThingOnTheLineAfterASeparator)
{
    // Each entry pairs one expected action with every command line that must produce it.
    const std::pair<SwitchAction, std::vector<const char*>> cases[] = {
        {SwitchAction::Register,
         {"\"/opt/harbor/harbor\" /RegServer", "\"/opt/harbor/harbor\" -RegServer",
          "\"/h/harbor\" a-b --RegServer", "/RegServer"}},
        {SwitchAction::Unregister,
         {"\"/opt/harbor/harbor\" /unregserver", "\"/opt/harbor/harbor\" -UNREGSERVER"}},
        {SwitchAction::Run,
         {"\"/opt/harbor/harbor\" /RegServer robot.onyx2", "\"/opt/harbor/harbor\" /RegServer ",
          "\"/opt/my-harbor/harbor\"", "\"/opt/RegServer/harbor\" file",
          "\"/opt/harbor/RegServer\"", "", nullptr}}};
    for (const auto& [action, lines] : cases) {
        for (const char* line : lines) {
            // A null line is printed as "(null)" because streaming a null char pointer is
            // undefined.
            EXPECT_EQ(FindRegistrationSwitch(line), action) << (line ? line : "(null)");
        }
    }
}

// Options are taken only until the first argument that is not an option. The program name stays
// first in arguments, and each rejected case must set a matching error text.
TEST(HarborOptions, ComeFirstAreRemovedAndBadOnesAreNamed)
{
    HarborOptions options;
    std::string error;
    // The same options and error objects are reused by every call. The later expectations show
    // that arguments is rebuilt on each parse rather than appended to.
    const auto parse = [&](std::vector<const char*> argv) {
        return ParseHarborOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    };
    // The second --headless comes after robot.onyx2, so it must survive as an argument and not be
    // read as an option.
    ASSERT_TRUE(parse({"harbor", "--headless", "--script", "s.txt", "--answer", "yes", "--timeout",
                       "500", "--fixed-time", "--quiet", "robot.onyx2", "--headless"}))
        << error;
    EXPECT_TRUE(options.headless && options.answerYes && options.fixedTime && options.quiet);
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_EQ(options.timeoutMs, 500);
    // After the file nothing is an option.
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"harbor", "robot.onyx2", "--headless"}));
    // "--" ends option parsing and is itself dropped, so a name that starts with "--" is kept as a
    // file argument.
    ASSERT_TRUE(parse({"harbor", "--", "--odd-name"}));
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"harbor", "--odd-name"}));
    // Entries with a null text only check that parsing fails, not the wording of the error.
    const std::pair<std::vector<const char*>, const char*> bad[] = {
        {{"harbor", "--frob"}, "unknown option --frob"},
        {{"harbor", "--headless", "--script"}, "option --script needs a value"},
        {{"harbor", "--script", "x"}, "option --script needs --headless"},
        {{"harbor", "--answer", "maybe"}, nullptr},
        {{"harbor", "--timeout", "-1"}, nullptr},
    };
    for (const auto& [argv, text] : bad) {
        // argv[1] names the failing case in the test output.
        EXPECT_FALSE(parse(argv)) << argv[1];
        if (text != nullptr) {
            EXPECT_EQ(error, text);
        }
    }
}
