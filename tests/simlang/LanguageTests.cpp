// The simulated library's language. Every file under language/, limits/ and errors/ runs
// through the translator and must meet the expectations in its comments (after //, ; or #):
//
//   expect: ok                            translates (implied by the kinds below but errors)
//   expect error 16 at 42: count          fails with compiler code 16 at offset 42, detail
//   expect error 16 at "count +": count   ... where that text first stands; "driver 21" or
//                                         "library 148" give other codes; ": detail" is optional
//   expect object: <line>                 a line of the object text (also listing:, symbol:)
//   expect commands: 7                    "cmd" occurs 7 times in the object
//   expect var total = 10, i = 3          after running main to its end (or the immediate
//                                         object): globals' values; v3 is global 3 unnamed
//   expect sent: 1 2 3                    the messages sent; also sounds:, tones: (frequency,
//                                         duration) and requests: (Request numbers)
//   brick: 5                              translate for this brick type (default 6)
//
// The extension gives the source type: .onyx2 script, .opal, .raw, .bin object text, .kvo
// firmware image. Include files come from include/ here, then from resources/include. A file
// named lines.* holds one case a line (the code, "\n" standing for a line break, then its
// brick and expectations, each opened by the comment mark; other lines are notes), each
// translated alone.
//
// Beside the scripts: the translator as a whole (how it reports, what it refuses, hostile
// input), firmware images, and the interpreter against a fake brick.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Code.h"
#include "Firmware.h"
#include "Machine.h"
#include "Program.h"
#include "Status.h"
#include "Translator.h"

namespace fs = std::filesystem;
using namespace tessel::lang;

namespace {

// A brick for the interpreter: plain variables, inputs at 0, recorded effects, routines from a
// program, requests recorded and answered with nothing; outputs are the real brick's business.
class FakeHost : public MachineHost {
public:
    explicit FakeHost(const Program* program = nullptr) : program_(program) {}
    void load(const Program* program) { program_ = program; }

    // Out of range, the reference goes to scratch_ after it is zeroed. A read therefore gets 0,
    // and a write lands in scratch_ and is wiped by the next out-of-range access.
    std::int16_t& variable(int i) { return i >= 0 && i < 64 ? variables[i] : (scratch_ = 0); }
    std::int16_t readVariable(int index) override { return variable(index); }
    void writeVariable(int index, std::int16_t value) override { variable(index) = value; }
    std::int16_t readInput(int) override { return 0; }
    void playSound(int sound) override { sounds.push_back(sound); }
    // Appends the pair in order: playTone(440, 50) adds 440 and then 50.
    void playTone(int hz, int time) override { tones.insert(tones.end(), {hz, time}); }
    void setOutputMode(std::uint8_t, int) override {}
    void setOutputDirection(std::uint8_t, int) override {}
    void setOutputPower(std::uint8_t, int) override {}
    void sendMessage(int number) override { messages.push_back(number); }
    CodeView routineCode(RoutineKind kind, int number) override
    {
        const Routine* r = program_ != nullptr ? program_->find(kind, number) : nullptr;
        // CodeView{data, size} borrows the routine's bytes; an unknown routine or a missing
        // program gives an empty view.
        return r != nullptr ? CodeView{r->code.data(), r->code.size()} : CodeView{};
    }
    std::int32_t request(Request request, std::int32_t, std::int32_t, Answer&) override
    {
        requests.push_back(static_cast<int>(request));
        return 0;
    }

    std::int16_t variables[64] = {};
    std::vector<int> sounds, tones, messages, requests;

private:
    const Program* program_;
    std::int16_t scratch_ = 0; // out of range: reads 0, writes go nowhere
};

std::string ReadFile(const fs::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class DirectoryIncludes : public IncludeReader {
public:
    bool readInclude(const std::string& name, std::string& text) override
    {
        // Test includes come before the shipped ones, and the first match wins.
        for (const char* dir : {SIMLANG_TEST_DIR "/include", SIMLANG_RESOURCES_DIR "/include"}) {
            // Files are kept under their own spelling; the reader is asked in lower case.
            std::error_code error;
            // The error_code overload makes a missing directory yield no entries instead of
            // throwing.
            for (const auto& entry : fs::directory_iterator(dir, error)) {
                // The names are compared without regard to case.
                if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) {
                    text = ReadFile(entry.path());
                    return true;
                }
            }
        }
        return false;
    }
};

struct Expectations {
    bool ok = false, error = false;
    std::int32_t code = 0;
    // Kept as text: a decimal offset, or a quoted snippet with its quotes, looked up in the source
    // later.
    std::string where; // a number or a quoted text
    // Optional, so a missing detail (not checked) differs from an empty one (must be empty).
    std::optional<std::string> detail;
    std::map<std::string, std::vector<std::string>> lines; // object, listing, symbol
    std::map<std::string, std::vector<int>> numbers;       // commands, sent, sounds, tones, ...
    std::vector<std::pair<std::string, int>> vars;
    // Stays 6 unless a brick: line sets it.
    int brickType = 6;
};

// Reads the expectations and blanks the comments that hold them, so that a quoted position
// text is found in the code and not in its own expectation.
Expectations Parse(std::string& source)
{
    // The source is taken by reference because the expectation text is blanked in place, at the
    // same length, so every offset in the code stays as it was.
    Expectations e;
    // An expectation runs to the end of the line or to the next one on it.
    static const std::regex kLine(
        R"((//|;|#)\s*(expect|brick:)((?:(?!(?://|;|#)\s*(?:expect|brick:))[^\r])*))");
    // Group 1 chooses a driver or library code, group 2 is the number, group 3 the offset or
    // quoted text, and group 4 a ":" with the detail in group 5.
    static const std::regex kError(
        R"(\s*error\s+(driver\s+|library\s+)?(\d+)\s+at\s+(\d+|"[^"]*")(:\s?(.*))?)");
    static const std::regex kText(R"( (object|listing|symbol): (.*))");
    static const std::regex kNumbers(R"(\s*(commands|sent|sounds|tones|requests):(.*))");
    static const std::regex kVars(R"(\s*var\s+(\w+\s*=\s*-?\d+(\s*,\s*\w+\s*=\s*-?\d+)*)\s*)");
    static const std::regex kVar(R"((\w+)\s*=\s*(-?\d+))");
    for (std::size_t pos = 0, end = 0; pos < source.size(); pos = end + 1) {
        // end is the newline's index, or the source size on the last line; pos = end + 1 then
        // steps past it.
        end = std::min(source.find('\n', pos), source.size());
        const std::string line = source.substr(pos, end - pos);
        std::sregex_iterator m(line.begin(), line.end(), kLine), last;
        if (m == last) {
            continue;
        }
        // The absolute offset of the first expectation on the line. Everything from there to the
        // line's end is blanked afterwards, along with any notes that follow.
        const std::size_t first = pos + static_cast<std::size_t>(m->position(0));
        for (; m != last; ++m) {
            std::string rest = (*m)[3];
            // Trailing spaces are trimmed. A rest of only spaces gives npos, and npos + 1 wraps to
            // 0, which erases it all.
            rest.erase(rest.find_last_not_of(' ') + 1);
            std::smatch x;
            if ((*m)[2] == "brick:") {
                // stoi throws on a non-numeric brick type, which fails the test.
                e.brickType = std::stoi(rest);
            } else if (rest.rfind(": ok", 0) == 0) {
                e.ok = true;
            } else if (std::regex_match(rest, x, kError)) {
                e.error = true;
                const int code = std::stoi(x[2]);
                e.code = x[1].str().rfind("driver", 0) == 0    ? DriverError(code)
                         : x[1].str().rfind("library", 0) == 0 ? LibraryError(code)
                                                               : CompilerError(code);
                e.where = x[3];
                if (x[4].matched) {
                    e.detail = x[5];
                }
            } else if (std::regex_match(rest, x, kText)) {
                e.lines[x[1]].push_back(x[2]);
            } else if (std::regex_match(rest, x, kNumbers)) {
                std::istringstream in(x[2]);
                // Reads integers until the first token that is not one, so "sent: 1 2 3" gives {1,
                // 2, 3}.
                e.numbers[x[1]] = {std::istream_iterator<int>(in), std::istream_iterator<int>()};
            } else if (std::regex_match(rest, x, kVars)) {
                const std::string list = x[1];
                for (std::sregex_iterator v(list.begin(), list.end(), kVar), none; v != none; ++v) {
                    e.vars.emplace_back((*v)[1], std::stoi((*v)[2]));
                }
            } else {
                // This failure is not fatal: the remaining expectations are still read.
                ADD_FAILURE() << "unreadable expectation: " << line;
            }
        }
        std::fill(source.begin() + static_cast<long>(first),
                  source.begin() + static_cast<long>(end), ' ');
    }
    // Any object, number or variable expectation implies ok unless an error is expected; a brick:
    // line alone does not.
    e.ok = e.ok || (!e.error && (!e.lines.empty() || !e.numbers.empty() || !e.vars.empty()));
    return e;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Drops the carriage return of Windows line ends. getline yields no empty element after a
        // final newline.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

void ExpectLines(const std::string& what, const std::string& text,
                 const std::vector<std::string>& wanted)
{
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& line : wanted) {
        // Each wanted line must appear whole, in any order; extra lines are allowed.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << what << " lacks the line \"" << line << "\"; it holds:\n"
            << text;
    }
}

int CountCmd(const std::string& text)
{
    static const std::regex kCmd("cmd");
    // Counts every "cmd" substring, even one inside a longer word, so "cmd 20 04\ncmd 17\n" gives
    // 2.
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), kCmd), {}));
}

// A file, or one line (from 1) of a lines.* file.
using Case = std::pair<std::string, int>;

std::vector<Case> ScriptFiles()
{
    std::vector<Case> cases;
    for (const char* folder : {"language", "limits", "errors"}) {
        std::error_code error;
        for (const auto& entry :
             fs::directory_iterator(fs::path(SIMLANG_TEST_DIR) / folder, error)) {
            if (entry.path().stem() != "lines") {
                cases.emplace_back(entry.path().string(), 0);
                continue;
            }
            const std::vector<std::string> lines = Lines(ReadFile(entry.path()));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].find("expect") != std::string::npos) {
                    cases.emplace_back(entry.path().string(), static_cast<int>(i + 1));
                }
            }
        }
    }
    // Sorting fixes the order of the cases and their names whatever order the directory listing
    // uses.
    std::sort(cases.begin(), cases.end());
    return cases;
}

class ScriptFile : public testing::TestWithParam<Case> {};

TEST_P(ScriptFile, MeetsItsExpectations)
{
    const fs::path path = GetParam().first;
    std::string source = ReadFile(path);
    if (const int line = GetParam().second; line > 0) {
        // The chosen line alone becomes the source, with each literal backslash-n turned into a
        // real line break.
        source = std::regex_replace(Lines(source).at(static_cast<std::size_t>(line - 1)),
                                    std::regex(R"(\\n)"), "\n");
    }
    Expectations e = Parse(source);
    // A file that expects neither outcome is a broken test file rather than a pass.
    ASSERT_TRUE(e.ok || e.error) << path << " states neither 'expect: ok' nor an error";

    static const std::map<std::string, int> kTypes = {{".opal", SourceOpal},
                                                      {".raw", SourceRaw},
                                                      {".bin", SourceObject},
                                                      {".kvo", SourceFirmware}};
    const auto type = kTypes.find(path.extension().string());
    DirectoryIncludes includes;
    Translator translator;
    TranslateRequest request;
    request.brickType = e.brickType;
    // Any extension missing from the table, .onyx2 among them, is translated as a script.
    request.sourceType = type == kTypes.end() ? SourceScript : type->second;
    request.source = source;
    request.includes = &includes;
    const TranslateResult result = translator.translate(request);

    if (e.error) {
        std::size_t where = 0;
        if (e.where[0] == '"') {
            where = source.find(e.where.substr(1, e.where.size() - 2));
            ASSERT_NE(where, std::string::npos) << "position text " << e.where << " not in source";
        } else {
            where = std::stoul(e.where);
        }
        EXPECT_EQ(result.code, e.code)
            << std::hex << "got 0x" << result.code << " want 0x" << e.code << std::dec
            << " (detail \"" << result.detail << "\")";
        EXPECT_EQ(result.offset, static_cast<std::int32_t>(where));
        if (e.detail) {
            EXPECT_EQ(result.detail, *e.detail);
        }
        // A failed translation must leave no output at all.
        EXPECT_TRUE(result.output.empty());
        return;
    }
    ASSERT_EQ(result.code, 0) << std::hex << "0x" << result.code << std::dec << " at "
                              << result.offset << ": " << result.detail;
    ExpectLines("object", result.output, e.lines["object"]);
    ExpectLines("symbol table", result.symbols, e.lines["symbol"]);
    if (auto commands = e.numbers.find("commands"); commands != e.numbers.end()) {
        EXPECT_EQ(CountCmd(result.output), commands->second.at(0)) << result.output;
    }
    // The object must read back, and count as many commands as "cmd" markers.
    Program program;
    // Whatever the translator wrote must parse back, and the parser's command count must equal the
    // "cmd" markers in the text.
    const ParseResult parsed = ParseObject(result.output, program);
    ASSERT_EQ(parsed.code, 0) << parsed.detail << " at " << parsed.offset << " in\n"
                              << result.output;
    EXPECT_EQ(program.commandCount, CountCmd(result.output));
    if (!e.lines["listing"].empty()) {
        // Reuses the same request with only the target changed, so the listing is translated only
        // when a test expects listing lines.
        request.targetType = TargetListing;
        const TranslateResult listing = translator.translate(request);
        ASSERT_EQ(listing.code, 0);
        ExpectLines("listing", listing.output, e.lines["listing"]);
    }

    // Nothing needs running when only a commands count was expected: {commands: [7]} has size 1
    // and a count of 1 for "commands".
    if (e.vars.empty() && e.numbers.size() == e.numbers.count("commands")) {
        return;
    }
    FakeHost host(&program);
    Machine machine(e.brickType, host);
    // An immediate object runs once. Otherwise task 0 is started and advanced until no task runs,
    // for at most 100000 rounds.
    if (program.kind == ObjectKind::Immediate) {
        machine.execute(program);
    } else {
        ASSERT_EQ(machine.startTask(0), 0);
        for (int i = 0; i < 100000 && machine.anyTaskRunning(); ++i) {
            machine.advance(10, 100000);
        }
        EXPECT_FALSE(machine.anyTaskRunning()) << "main did not end";
        EXPECT_EQ(machine.lastFault(), 0);
    }
    for (const auto& [name, value] : e.vars) {
        int index = -1;
        for (const std::string& line : Lines(result.symbols)) {
            // A "var,<index>,...,<name>" row matches on its last field, and stoi from offset 4
            // reads the index. If several rows match, the last one wins.
            if (line.rfind("var,", 0) == 0 && line.substr(line.rfind(',') + 1) == name) {
                index = std::stoi(line.substr(4));
            }
        }
        // Sources without names use v<n>, so v3 names global 3.
        if (index < 0 && std::regex_match(name, std::regex(R"(v\d+)"))) {
            index = std::stoi(name.substr(1)); // sources without names
        }
        ASSERT_GE(index, 0) << "no variable " << name;
        EXPECT_EQ(host.variables[index], value) << "variable " << name;
    }
    const std::map<std::string, std::vector<int>> seen = {{"sent", host.messages},
                                                          {"sounds", host.sounds},
                                                          {"tones", host.tones},
                                                          {"requests", host.requests}};
    for (const auto& [what, wanted] : e.numbers) {
        if (what != "commands") {
            // at() cannot miss here: kNumbers admits only these keys and commands.
            EXPECT_EQ(seen.at(what), wanted) << what;
        }
    }
}

std::string TestName(const testing::TestParamInfo<Case>& info)
{
    const fs::path path = info.param.first;
    std::string name = path.parent_path().filename().string() + "_" + path.stem().string() + "_" +
                       path.extension().string().substr(1) +
                       (info.param.second > 0 ? "_" + std::to_string(info.param.second) : "");
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

// ScriptFiles runs when the tests are registered, so the folders are listed before any test
// starts.
INSTANTIATE_TEST_SUITE_P(Sources, ScriptFile, testing::ValuesIn(ScriptFiles()), TestName);

// No include reader and no diagnostics are set, so any #include fails here.
TranslateResult Translate(const std::string& source, int sourceType = SourceScript,
                          int target = TargetObject, int brickType = 6)
{
    TranslateRequest request;
    request.brickType = brickType;
    request.sourceType = sourceType;
    request.targetType = target;
    request.source = source;
    return Translator().translate(request);
}

// Translates and reads the object back; both must succeed.
Program Compile(const std::string& source, int sourceType = SourceScript)
{
    // The checks are not fatal, so a failure still returns the program, possibly empty, and the
    // test goes on.
    const TranslateResult result = Translate(source, sourceType);
    EXPECT_EQ(result.code, 0) << result.detail << " at " << result.offset;
    Program program;
    EXPECT_EQ(ParseObject(result.output, program).code, 0) << result.output;
    return program;
}

TEST(Translator, ReportsAFailureOnceAndSuccessNotAtAll)
{
    struct : Diagnostics {
        void report(std::int32_t code, std::int32_t offset, const char* detail) override
        {
            reports.emplace_back(code, offset, detail);
        }
        std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> reports;
    } diagnostics;
    Translator translator;
    TranslateRequest request;
    const std::string source = "program P { main { speed = 1 } }";
    request.source = source;
    request.diagnostics = &diagnostics;
    // The first request fails with compiler code 16 and must report exactly once. The second
    // succeeds on the same translator and must add no report.
    EXPECT_EQ(static_cast<std::uint32_t>(translator.translate(request).code), 0xE0050810u);
    request.source = "sound 4";
    EXPECT_EQ(translator.translate(request).code, 0);
    const auto speed = static_cast<std::int32_t>(source.find("speed"));
    EXPECT_EQ(diagnostics.reports,
              (decltype(diagnostics.reports){{CompilerError(16), speed, "speed"}}));
}

// Unknown source or target types, brick types without a language, oversized sources (refused
// before reading) and nesting too deep for the stack all fail with a code.
TEST(Translator, RefusesWhatItCannotTranslateWithACode)
{
    // x followed by 5000 " + x" terms, one expression too long for the translator to nest.
    std::string chain = "program P { var x main { x = x";
    for (int i = 0; i < 5000; ++i) {
        chain += " + x";
    }
    // One byte over 4 MiB: 4194305 spaces, refused for every source type.
    const std::string huge((4u << 20) + 1, ' ');
    const struct {
        std::string source;
        std::int32_t code;
        int sourceType = SourceScript, target = TargetObject;
    } cases[] = {
        {"sound 1", LibraryError(148), 9},
        {"sound 1", LibraryError(148), 0},
        {"sound 1", LibraryError(150), SourceScript, 5},
        {"sound 1", LibraryError(150), SourceOpal, 0},
        // Never closed: refused at the first brace before parsing.
        {"program P { main " + std::string(200000, '{') + " } }", CompilerError(1)},
        {"program P { var x main { x = " + std::string(100000, '-') + "x } }", CompilerError(2)},
        {chain + " } }", CompilerError(2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Translate(c.source, c.sourceType, c.target).code, c.code)
            << c.source.substr(0, 40);
    }
    for (int type = SourceScript; type <= SourceFirmware; ++type) {
        EXPECT_EQ(Translate(huge, type).code, CompilerError(152)) << type;
    }
    // Brick types 2 to 7 have a language; -1, 0, 1 and 8 give compiler code 145.
    for (int type = -1; type <= 8; ++type) {
        EXPECT_EQ(Translate("sound 1", SourceScript, TargetObject, type).code,
                  type >= 2 && type <= 7 ? 0 : CompilerError(145))
            << type;
    }
}

TEST(Translator, ObjectSourceIsUsedAsItIsSoWritingAndParsingAreInverse)
{
    const TranslateResult first =
        Translate("program P { var x  sub s { x = 1 }  main { x = 3  s()  sound 2 } }");
    ASSERT_EQ(first.code, 0);
    ASSERT_NE(first.output.find("sub"), std::string::npos) << first.output;
    const TranslateResult again = Translate(first.output, SourceObject);
    ASSERT_EQ(again.code, 0) << again.detail;
    // Object text fed back as the source must come out byte for byte the same.
    EXPECT_EQ(again.output, first.output);
}

std::string Image(std::initializer_list<const char*> records)
{
    std::string text;
    for (const char* record : records) {
        // Each record is sealed with its checksum and ends with a newline.
        text += SealRecord(record) + "\n";
    }
    return text;
}

TEST(FirmwareImage, ChecksumIsTheCharacterSumAndEveryDigitCounts)
{
    // The characters of "V 0309" add up to 86 + 32 + 48 + 51 + 48 + 57 = 322 = 0x142, of which
    // 0x42 is kept. "E" alone is 69 = 0x45.
    EXPECT_EQ(RecordChecksum("V 0309"), 0x42);
    EXPECT_EQ(SealRecord("E"), "E *45");
    const std::string good = Image({"V 0101", "D 9000 00112233", "E"});
    ASSERT_EQ(Translate(good, SourceFirmware).code, 0);
    const std::size_t data = good.find("D 9000");
    // "D 9000 " is 7 characters, so i runs over the eight data digits "00112233". Changing any one
    // of them must break the checksum with driver error 21.
    for (std::size_t i = data + 7; i < data + 15; ++i) {
        std::string bad = good;
        bad[i] = bad[i] == '1' ? '2' : '1';
        EXPECT_EQ(Translate(bad, SourceFirmware).code, DriverError(21)) << "digit " << i;
    }
}

TEST(FirmwareImage, MalformedRecordsAreSyntaxErrorsAndWindowsLinesAreFine)
{
    const std::string images[] = {
        Image({"D 9000 00", "E"}), // no version
        Image({"V 0101", "D 9000 001", "E"}),
        Image({"V 0101", "D 900 0011", "E"}),
        Image({"V 101", "E"}),
        Image({"V 0101", "V 0102", "E"}),
        Image({"V 0101", "E", "D 9000 00"}),
        Image({"V 0101", "D FFFF 0011", "E"}),
        Image({"V 0101"}), // no end
        "V 0101\nE\n",     // no checksums
        "",
    };
    // Each image, from a missing version to a missing end, no checksums or no text at all, is a
    // compiler syntax error (code 1).
    for (const std::string& image : images) {
        EXPECT_EQ(Translate(image, SourceFirmware).code, CompilerError(1)) << image;
    }
    EXPECT_EQ(Translate(Image({"V 0101", "E"}), SourceFirmware, TargetListing).code,
              LibraryError(150));
    // Comment lines, blank lines, Windows line ends and leading spaces are all accepted; the data
    // "ab" reads back as the byte 0xAB.
    const Program program =
        Compile("# image\r\n\r\n" + SealRecord("V 0042") + "\r\n  " + SealRecord("D 0010 ab") +
                    "\r\n" + SealRecord("E") + "\r\n# end\r\n",
                SourceFirmware);
    EXPECT_EQ(program.firmwareVersion, 42);
    ASSERT_EQ(program.firmware.size(), 1u);
    EXPECT_EQ(program.firmware[0].data[0], 0xAB);
}

class MachineTest : public testing::Test {
protected:
    void start(const std::string& source, int sourceType = SourceScript)
    {
        program = Compile(source, sourceType);
        // The program is loaded into the host because the machine fetches its routines through
        // routineCode.
        host.load(&program);
        ASSERT_EQ(machine.startTask(0), 0);
    }

    // Declared in this order so that host exists before machine is built with a reference to it.
    Program program;
    FakeHost host;
    Machine machine{6, host};
};

TEST_F(MachineTest, BadImmediateCommandsAndMissingTasksAreRefused)
{
    const std::uint8_t wait[] = {0x26, 0x02, 0x0A, 0x00}; // program only
    EXPECT_EQ(machine.execute(wait, sizeof wait).status, BltError(10));
    const std::uint8_t junk[] = {0x7F, 0x00};
    EXPECT_EQ(machine.execute(junk, sizeof junk).status, BltError(6));
    const std::uint8_t cut[] = {0x21, 0x02};
    EXPECT_EQ(machine.execute(cut, sizeof cut).status, BltError(6));
    // No program has been loaded yet, so every task number, valid or not, is refused.
    for (int task : {0, -1, 99}) {
        EXPECT_EQ(machine.startTask(task), DriverError(9)) << task;
    }
    // A "start main" object run with no program loaded is refused the same way.
    EXPECT_EQ(machine.execute(Compile("start main")).status, DriverError(9));
}

TEST_F(MachineTest, EndlessTasksTakeTurnsWithinTheBudget)
{
    start("program P { var a, b  task other { while (1) b += 1 }"
          "  main { start other  while (1) a += 1 } }");
    machine.advance(10, 1000);
    EXPECT_TRUE(machine.taskRunning(0));
    EXPECT_GT(host.variables[0], 0);
    // After the first advance both counters together stay under 1000, yet main has counted above
    // 0.
    EXPECT_LT(host.variables[0] + host.variables[1], 1000);
    // A larger budget lets both endless tasks pass 100, so each gets turns.
    machine.advance(10, 5000);
    EXPECT_GT(host.variables[0], 100);
    EXPECT_GT(host.variables[1], 100);
    EXPECT_EQ(machine.execute(Compile("clear tasks")).status, 0);
    EXPECT_FALSE(machine.anyTaskRunning());
}

TEST_F(MachineTest, CallsNestedTooDeepStopTheTaskWithAFault)
{
    // Opal lets a subroutine call itself; the brick's call stack ends it.
    start("sub 0\n call 0\nend\ntask 0\n call 0\nend\n", SourceOpal);
    // Ten advances are enough for the self-call to hit the call-stack limit and end the task.
    for (int t = 0; t < 100; t += 10) {
        machine.advance(10);
    }
    EXPECT_FALSE(machine.anyTaskRunning());
    EXPECT_EQ(machine.lastFault(), DriverError(9));
}

TEST(OpcodeTable, EveryRowDecodesWhatItEncodes)
{
    for (int byte = 0; byte < 256; ++byte) {
        const OpInfo* info = FindOp(static_cast<std::uint8_t>(byte));
        if (info == nullptr) {
            continue;
        }
        // Every known opcode lies below 0x60, and the lookup by mnemonic must return the same row.
        EXPECT_LT(byte, 0x60) << info->mnemonic;
        EXPECT_EQ(FindOp(info->mnemonic, std::string(info->mnemonic).size()), info);
        std::uint8_t code[16] = {static_cast<std::uint8_t>(byte)};
        int at = 1;
        // Builds the smallest encoding: 'v' and 'd' operands take 3 bytes starting with
        // Source::Variable, 'w' and 'j' take 2, any other takes 1. Operands "vb" would give 1 + 3
        // + 1 = 5.
        for (const char* p = info->operands; *p != 0; ++p) {
            if (*p == 'v' || *p == 'd') {
                code[at] = static_cast<std::uint8_t>(Source::Variable);
                at += 3;
            } else {
                at += (*p == 'w' || *p == 'j') ? 2 : 1;
            }
        }
        ASSERT_EQ(at, info->size) << info->mnemonic;
        Instruction in;
        ASSERT_TRUE(Decode(code, static_cast<std::size_t>(at), 0, in)) << info->mnemonic;
        EXPECT_EQ(in.size, info->size);
        // A multi-byte instruction must not decode when its last byte is cut off.
        EXPECT_FALSE(Decode(code, static_cast<std::size_t>(at - 1), 0, in) && info->size > 1)
            << info->mnemonic << " decoded with its last byte missing";
    }
}

} // namespace
