// Registration switches and Harbor's own options.
#include "app/Switches.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

// Letters are compared byte by byte after tolower, through unsigned char, and both strings must
// end together. So "regserver" matches "RegServer", but "RegServerX" does not.
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

} // namespace

SwitchAction FindRegistrationSwitch(const char* commandLine)
{
    // A null line counts as having no switch.
    if (commandLine == nullptr) {
        return SwitchAction::Run;
    }
    // Every '-' or '/' is tried, including those inside the program path. In the line
    // `"/usr/bin/harbor" -RegServer` only the last position gives exactly "RegServer", so the
    // whole rest of the line must match.
    for (const char* p = std::strpbrk(commandLine, "-/"); p != nullptr;
         p = std::strpbrk(p + 1, "-/")) {
        const char* token = p + 1;
        if (EqualNoCase(token, "UnregServer")) {
            return SwitchAction::Unregister;
        }
        if (EqualNoCase(token, "RegServer")) {
            return SwitchAction::Register;
        }
    }
    return SwitchAction::Run;
}

// Long: one branch per command-line option.
bool ParseHarborOptions(int argc, const char* const* argv, HarborOptions& options,
                        std::string& error)
{
    // Options start again from their defaults on every call; after a failure they keep whatever
    // was parsed before the error.
    options = HarborOptions{};
    // argv[0] becomes the first argument, or "harbor" when argc is 0 or argv[0] is null.
    options.arguments.emplace_back(argc > 0 && argv[0] ? argv[0] : "harbor");
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        // "--" is consumed, and everything after it is kept as arguments, even text that looks
        // like an option.
        if (option == "--") {
            ++i;
            break;
        }
        // Anything shorter than three characters, or not starting with "--", ends the options. A
        // single-dash "-RegServer" therefore stays among the arguments, where
        // FindRegistrationSwitch sees it.
        if (option.size() < 3 || option.compare(0, 2, "--") != 0) {
            break;
        }
        // The next argument is always taken as the value, even when it starts with "--", and i
        // moves past it.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = "option " + option + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--script") {
            if (!value(options.script)) {
                return false;
            }
        } else if (option == "--answer") {
            if (!value(text)) {
                return false;
            }
            if (text == "yes") {
                options.answerYes = true;
            } else if (text == "no") {
                options.answerYes = false;
            } else {
                error = "option --answer takes yes or no, not \"" + text + "\"";
                return false;
            }
        } else if (option == "--timeout") {
            if (!value(text)) {
                return false;
            }
            char* end = nullptr;
            // Base 10, and the whole text must be used. "1500" gives 1500, while "15ms" stops at
            // 'm' and is refused. The upper bound is 3600000 ms, which is one hour.
            const long ms = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || ms < 0 || ms > 3600000) {
                error = "option --timeout takes milliseconds, not \"" + text + "\"";
                return false;
            }
            options.timeoutMs = static_cast<int>(ms);
        } else if (option == "--fixed-time") {
            options.fixedTime = true;
        } else if (option == "--session-log") {
            if (!value(options.sessionLog)) {
                return false;
            }
        } else if (option == "--quiet") {
            options.quiet = true;
        } else if (option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Every remaining argument is copied, with a null entry becoming "".
    for (; i < argc; ++i) {
        options.arguments.emplace_back(argv[i] ? argv[i] : "");
    }
    // These checks run after the whole scan, so the order on the line does not matter: "--script f
    // --headless" is accepted.
    if (!options.script.empty() && !options.headless) {
        error = "option --script needs --headless";
        return false;
    }
    if (!options.sessionLog.empty() && !options.headless) {
        error = "option --session-log needs --headless";
        return false;
    }
    return true;
}

const char* HarborUsage()
{
    return "usage: harbor [options] [script file]\n"
           "       harbor -RegServer | /RegServer | -UnregServer | /UnregServer\n"
           "options (before the file):\n"
           "  --headless         run without a window, commands one per line (docs/headless.md)\n"
           "  --script FILE      read the commands from FILE instead of standard input\n"
           "  --answer yes|no    answer to questions that no command decides (default no)\n"
           "  --timeout MS       wait this long for a download or execution (default 30000)\n"
           "  --fixed-time       elapsed times read 0, for repeatable transcripts\n"
           "  --quiet            do not echo the commands\n"
           "  --session-log FILE write the session's record into FILE at exit\n"
           "  --version          print the version and end\n"
           "  --                 end of the options\n";
}

} // namespace app
