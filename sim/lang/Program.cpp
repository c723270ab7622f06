/*
 * Reads and writes the text object format. A header line "tobj 1 <brick type> <kind>" comes first,
 * then cmd lines of hex bytes: inside task/sub ... end blocks for programs, standing alone for
 * immediate objects, or as "cmd fw <address> <bytes>" records for firmware. ParseObject pulls
 * non-blank lines as words with absolute offsets from LineReader and checks each word with
 * ParseDecimal or ParseHex. On the first problem it returns Fail's result, which carries a
 * compiler error code, the offset and the offending word. Routine code is checked by CheckCode
 * when its end line is read, and each immediate command is checked alone; WriteObject writes the
 * same layout back.
 */
#include "Program.h"

#include <cstdio>

#include "Capacities.h"
#include "Code.h"
#include "Status.h"

namespace tessel::lang {
namespace {

bool IsBlank(char c)
{
    // Newline is not blank, because LineReader splits at '\n' first; a '\r' before it in CRLF text
    // is then dropped here as blank.
    return c == ' ' || c == '\t' || c == '\r';
}

// Gives the value of one hex digit in either case, or -1 for any other character, so callers can
// reject the word.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Splits one line into words; offsets are kept for error positions.
struct Word {
    // Views into the object text given to LineReader, so a Word is usable only while that text
    // lives.
    std::string_view text;
    // Counted from the start of the whole text, not of the line, so Fail reports an absolute
    // position.
    std::size_t offset = 0;
};

// Walks the text one '\n'-terminated line at a time and keeps its position between calls.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // Next line that holds a word; false at the end.
    bool next(std::vector<Word>& words, std::size_t& lineOffset)
    {
        // Lines that are empty or only blanks are skipped here. For example, "\n  \ncmd 01"
        // returns the third line with "cmd" at 4 and "01" at 8.
        while (pos_ < text_.size()) {
            lineOffset = pos_;
            std::size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            words.clear();
            std::size_t i = pos_;
            while (i < end) {
                while (i < end && IsBlank(text_[i])) {
                    ++i;
                }
                const std::size_t start = i;
                while (i < end && !IsBlank(text_[i])) {
                    ++i;
                }
                if (i > start) {
                    words.push_back({text_.substr(start, i - start), start});
                }
            }
            // Steps past the '\n'. On a last line without one this becomes size()+1, which still
            // ends the loop.
            pos_ = end + 1;
            if (!words.empty()) {
                return true;
            }
        }
        return false;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Accepts only unsigned digits, at most six, so the value stays below 1,000,000 and fits an int.
// Signs, blanks and empty text fail, and value may be partly written on failure.
bool ParseDecimal(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 6) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// An optional 0x or 0X prefix is dropped only when digits follow it, so "0x" alone fails on 'x'.
// maxDigits counts digits after the prefix: with 2, "0xff" gives 255 and "100" fails.
bool ParseHex(std::string_view text, int maxDigits, int& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || static_cast<int>(text.size()) > maxDigits) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + digit;
    }
    return true;
}

// Builds a failed ParseResult. The detail is cut to 200 characters, so a long word cannot make the
// message long.
ParseResult Fail(std::size_t offset, std::string_view detail, std::uint32_t code = kSyntax)
{
    ParseResult result;
    result.code = CompilerError(code);
    result.offset = static_cast<std::int32_t>(offset);
    result.detail.assign(detail.substr(0, 200));
    return result;
}

// Checks that code decodes whole and that every jump lands on an instruction start (or the
// end). Returns the offset into code of the first fault, or -1.
long CheckCode(const std::vector<std::uint8_t>& code, bool immediate, std::uint32_t& why)
{
    // Holds one flag per byte offset plus one for the end of code, so a jump to code.size(), just
    // past the last instruction, is a valid target.
    std::vector<bool> starts(code.size() + 1, false);
    // Targets are checked only after the whole pass, because a forward jump's target is not yet
    // marked when the jump is read.
    std::vector<std::size_t> targets;
    std::size_t at = 0;
    Instruction in;
    while (at < code.size()) {
        if (!Decode(code.data(), code.size(), at, in)) {
            why = kSyntax;
            return static_cast<long>(at);
        }
        const OpMode mode = in.info->mode;
        if (immediate ? mode == OpMode::P : mode == OpMode::I) {
            why = immediate ? kProgramOnly : kImmediateOnly;
            return static_cast<long>(at);
        }
        starts[at] = true;
        // Operand letters 'v' and 'd' are skipped without moving plain. Every other letter uses
        // one entry of in.plain, so plain indexes only plain operands.
        const char* letters = in.info->operands;
        int plain = 0;
        for (const char* p = letters; *p != 0; ++p) {
            if (*p == 'v' || *p == 'd') {
                continue;
            }
            if (*p == 'j') {
                // Jump offsets count from the end of the jumping instruction. At 10 with size 3,
                // offset -13 targets 0 and offset 5 targets 18. A target below 0 or past the end
                // fails at the jump itself.
                const long target = static_cast<long>(at + in.size) + in.plain[plain];
                if (target < 0 || target > static_cast<long>(code.size())) {
                    why = kSyntax;
                    return static_cast<long>(at);
                }
                targets.push_back(static_cast<std::size_t>(target));
            }
            ++plain;
        }
        at += in.size;
    }
    starts[code.size()] = true;
    for (std::size_t target : targets) {
        // A target that falls inside an instruction is reported at the target offset, not at the
        // jump.
        if (!starts[target]) {
            why = kSyntax;
            return static_cast<long>(target);
        }
    }
    return -1;
}

} // namespace

// Linear search that returns the first match, or nullptr. ParseObject calls it before adding each
// routine, so parsing never adds a duplicate kind and number.
const Routine* Program::find(RoutineKind routineKind, int number) const
{
    for (const Routine& routine : routines) {
        if (routine.kind == routineKind && routine.number == number) {
            return &routine;
        }
    }
    return nullptr;
}

// Long: the object format read line by line: its header, then one branch per record (task, sub,
// cmd, end).
ParseResult ParseObject(std::string_view text, Program& out)
{
    // Starts from an empty Program. On failure, out keeps whatever was filled in before the
    // failing line.
    out = Program{};
    LineReader reader(text);
    std::vector<Word> words;
    std::size_t lineOffset = 0;
    if (!reader.next(words, lineOffset)) {
        return Fail(0, "empty object");
    }
    // The header needs at least four words: "tobj", format "1", the brick type and the kind. Any
    // extra words are judged by the kind branch below.
    if (words.size() < 4 || words[0].text != "tobj" || words[1].text != "1") {
        return Fail(words[0].offset, words[0].text);
    }
    int brickType = 0;
    // Brick types 0..7 parse. CapacitiesOf then decides support, and an unsupported type fails
    // with kBadTarget rather than kSyntax.
    if (!ParseDecimal(words[2].text, brickType) || brickType > 7) {
        return Fail(words[2].offset, words[2].text);
    }
    out.brickType = brickType;
    const Capacities& caps = CapacitiesOf(brickType);
    if (!caps.supported) {
        return Fail(words[2].offset, words[2].text, kBadTarget);
    }
    // Only firmware takes a fifth word, its version 0..9999, as in "tobj 1 3 firmware 328".
    if (words[3].text == "immediate" && words.size() == 4) {
        out.kind = ObjectKind::Immediate;
    } else if (words[3].text == "program" && words.size() == 4) {
        out.kind = ObjectKind::Program;
    } else if (words[3].text == "firmware" && words.size() == 5 &&
               ParseDecimal(words[4].text, out.firmwareVersion) && out.firmwareVersion <= 9999) {
        out.kind = ObjectKind::Firmware;
    } else {
        return Fail(words[3].offset, words[3].text);
    }

    // Points into out.routines. A push_back happens only while open is null, so this pointer is
    // never used after the vector grows.
    Routine* open = nullptr;
    std::size_t openOffset = 0;
    while (reader.next(words, lineOffset)) {
        const std::string_view head = words[0].text;
        if (head == "task" || head == "sub") {
            int number = 0;
            const bool isTask = head == "task";
            // Routines exist only in program objects and cannot nest, so a task or sub line while
            // one is open fails.
            if (out.kind != ObjectKind::Program || open != nullptr || words.size() != 2) {
                return Fail(words[0].offset, head);
            }
            // Numbers are 0-based and must be below the brick's capacity; with 10 tasks, "task 10"
            // fails with kNoMoreTasks.
            if (!ParseDecimal(words[1].text, number) ||
                number >= (isTask ? caps.tasks : caps.subroutines)) {
                return Fail(words[1].offset, words[1].text, isTask ? kNoMoreTasks : kNoMoreSubs);
            }
            const RoutineKind kind = isTask ? RoutineKind::Task : RoutineKind::Sub;
            if (out.find(kind, number) != nullptr) {
                return Fail(words[0].offset, words[1].text, kNameDeclared);
            }
            out.routines.push_back(Routine{kind, number, {}, 0});
            open = &out.routines.back();
            openOffset = words[0].offset;
        } else if (head == "end") {
            if (open == nullptr || words.size() != 1) {
                return Fail(words[0].offset, head);
            }
            std::uint32_t why = 0;
            // Code is checked only once the routine is complete, since jumps may cross its cmd
            // lines. A failure points at the task or sub line.
            const long fault = CheckCode(open->code, false, why);
            if (fault >= 0) {
                return Fail(openOffset, "bad code", why);
            }
            open = nullptr;
        } else if (head == "cmd") {
            // Counted before any check, for cmd lines of every object kind.
            ++out.commandCount;
            if (out.kind == ObjectKind::Firmware) {
                int address = 0;
                // The address has at most four hex digits. Zero data bytes are allowed, and the
                // bytes are not decoded as instructions.
                if (words.size() < 3 || words[1].text != "fw" ||
                    !ParseHex(words[2].text, 4, address)) {
                    return Fail(words[0].offset, words.size() > 1 ? words[1].text : head);
                }
                FirmwareRecord record;
                record.address = static_cast<std::uint16_t>(address);
                for (std::size_t i = 3; i < words.size(); ++i) {
                    int byte = 0;
                    if (!ParseHex(words[i].text, 2, byte)) {
                        return Fail(words[i].offset, words[i].text);
                    }
                    record.data.push_back(static_cast<std::uint8_t>(byte));
                }
                out.firmware.push_back(std::move(record));
                continue;
            }
            if (words.size() < 2) {
                return Fail(words[0].offset, head);
            }
            std::vector<std::uint8_t> bytes;
            bytes.reserve(words.size() - 1);
            for (std::size_t i = 1; i < words.size(); ++i) {
                int byte = 0;
                if (!ParseHex(words[i].text, 2, byte)) {
                    return Fail(words[i].offset, words[i].text);
                }
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
            Instruction in;
            // Each cmd line must hold exactly one instruction. Trailing bytes or a truncated
            // instruction both fail at the first byte word.
            if (!Decode(bytes.data(), bytes.size(), 0, in) ||
                static_cast<std::size_t>(in.size) != bytes.size()) {
                return Fail(words[1].offset, words[1].text);
            }
            if (out.kind == ObjectKind::Immediate) {
                std::uint32_t why = 0;
                // Each immediate command is checked alone, so a jump in it can only reach its own
                // start or end.
                if (CheckCode(bytes, true, why) >= 0) {
                    return Fail(words[1].offset, in.info->mnemonic, why);
                }
                out.immediate.push_back(std::move(bytes));
            } else {
                // In a program object, a cmd line outside a task/sub ... end block fails.
                if (open == nullptr) {
                    return Fail(words[0].offset, head);
                }
                open->code.insert(open->code.end(), bytes.begin(), bytes.end());
                ++open->commands;
            }
        } else {
            return Fail(words[0].offset, head);
        }
    }
    // An unclosed routine is reported at the end of the text.
    if (open != nullptr) {
        return Fail(text.size(), "end");
    }
    // A default ParseResult means success.
    return ParseResult{};
}

std::string WriteObject(const Program& program)
{
    // Only sizes the reservation: three characters per byte (" xx") plus room for "cmd", newlines
    // and headers. A low estimate only costs reallocation.
    std::size_t estimate = 64;
    for (const Routine& routine : program.routines) {
        estimate += routine.code.size() * 3 + static_cast<std::size_t>(routine.commands) * 5 + 24;
    }
    for (const auto& command : program.immediate) {
        estimate += command.size() * 3 + 5;
    }
    for (const FirmwareRecord& record : program.firmware) {
        estimate += record.data.size() * 3 + 16;
    }
    std::string text;
    text.reserve(estimate);
    char line[64];
    // The entry is picked by the numeric value of program.kind.
    static const char* const kKinds[] = {"immediate", "program", "firmware"};
    std::snprintf(line, sizeof line, "tobj 1 %d %s", program.brickType,
                  kKinds[static_cast<int>(program.kind)]);
    text += line;
    if (program.kind == ObjectKind::Firmware) {
        std::snprintf(line, sizeof line, " %d", program.firmwareVersion);
        text += line;
    }
    text += '\n';
    // Appends each byte as a space and two lowercase hex digits, then ends the line; {0x13, 0xA0}
    // gives " 13 a0\n".
    auto bytesLine = [&text](const std::uint8_t* bytes, std::size_t count) {
        static const char kHex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < count; ++i) {
            text += ' ';
            text += kHex[bytes[i] >> 4];
            text += kHex[bytes[i] & 15];
        }
        text += '\n';
    };
    // Immediate commands are written first, then routines, then firmware records. ParseObject
    // fills only the list that matches the kind.
    for (const auto& command : program.immediate) {
        text += "cmd";
        bytesLine(command.data(), command.size());
    }
    for (const Routine& routine : program.routines) {
        std::snprintf(line, sizeof line, "%s %d\n",
                      routine.kind == RoutineKind::Task ? "task" : "sub", routine.number);
        text += line;
        std::size_t at = 0;
        Instruction in;
        // Writes one cmd line per decoded instruction, since ParseObject takes exactly one
        // instruction per line. Bytes that do not decode go out together with all the rest of the
        // code in one final line.
        while (at < routine.code.size()) {
            std::size_t size = routine.code.size() - at;
            if (Decode(routine.code.data(), routine.code.size(), at, in)) {
                size = static_cast<std::size_t>(in.size);
            }
            text += "cmd";
            bytesLine(routine.code.data() + at, size);
            at += size;
        }
        text += "end\n";
    }
    for (const FirmwareRecord& record : program.firmware) {
        // Writes the address as four lowercase hex digits, within the four-digit limit that
        // ParseObject checks.
        std::snprintf(line, sizeof line, "cmd fw %04x", record.address);
        text += line;
        bytesLine(record.data.data(), record.data.size());
    }
    return text;
}

} // namespace tessel::lang
