// The script compiler's state and operations, shared by its three source files:
// ScriptCompiler.cpp (the program, its declarations and routines), ScriptStatements.cpp
// (statements and immediate commands) and ScriptExpressions.cpp (expressions and code
// generation). Private to the compiler: only those three include it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Code.h"
#include "Failure.h"
#include "ScriptCompiler.h"

namespace tessel::lang::script {

inline constexpr std::string_view kReserved[] = {
    "program",   "main",   "task",   "sub",   "var",     "const",   "timer",   "counter", "event",
    "semaphore", "repeat", "while",  "if",    "else",    "sound",   "tone",    "volume",  "wait",
    "on",        "off",    "float",  "fwd",   "rev",     "toggle",  "power",   "start",   "stop",
    "all",       "send",   "signal", "await", "acquire", "release", "return",  "input",   "random",
    "clear",     "boot",   "brick",  "get",   "set",     "poll",    "battery",
};

inline bool IsReserved(std::string_view word)
{
    for (std::string_view r : kReserved) {
        if (r == word) {
            return true;
        }
    }
    return false;
}

// Words that only make sense as immediate commands.
inline bool IsImmediateWord(std::string_view word)
{
    return word == "clear" || word == "boot" || word == "brick" || word == "get" || word == "set" ||
           word == "poll" || word == "battery";
}

enum class Sym : std::uint8_t { Var, Local, Const, Timer, Counter, Event, Semaphore, Task, Sub };

struct Symbol {
    Sym kind = Sym::Var;
    int index = 0;
};

// Expression tree of one statement; folded while it is built.
enum class NodeKind : std::uint8_t { Const, Value, Neg, Binary, Rel, And, Or, Not };

struct Node {
    NodeKind kind = NodeKind::Const;
    std::uint8_t op = 0; // Binary: the opcode byte; Rel: the Relation
    int a = -1;
    int b = -1;
    int value = 0;   // Const
    Operand operand; // Value
    std::int32_t offset = 0;
    int height = 1;
};

struct Arg {
    enum Kind : std::uint8_t { Value, Plain, Label } kind;
    Operand operand;
    int number = 0;
};
inline Arg V(Operand operand)
{
    return Arg{Arg::Value, operand, 0};
}
inline Arg B(int number)
{
    return Arg{Arg::Plain, {}, number};
}
inline Arg L(int label)
{
    return Arg{Arg::Label, {}, label};
}
inline Operand Constant(int value)
{
    return Operand{Source::Constant, static_cast<std::int16_t>(value)};
}

struct RoutineDecl {
    Sym kind = Sym::Task;
    std::string_view name;
    int number = 0;
    std::size_t body = 0; // token index of its '{'
    std::int32_t offset = 0;
};

struct CallSite {
    int from = 0; // sub numbers
    int to = 0;
    std::int32_t offset = 0;
    std::string_view name;
};

class Compiler {
public:
    Compiler(int brickType, const TranslateLimits& limits, const std::vector<Token>& tokens)
        : brickType_(brickType), caps_(CapacitiesOf(brickType)), limits_(limits), tokens_(tokens)
    {
    }

    CompiledScript run();

private:
    // --- tokens ---
    const Token& peek(std::size_t ahead = 0) const;
    const Token& take();
    static std::string_view Shown(const Token& t);
    [[noreturn]] void syntax(const Token& t) { Fail(kSyntax, t.offset, Shown(t)); }
    bool accept(std::string_view punct);
    void expect(std::string_view punct);
    bool acceptWord(std::string_view word);
    void expectWord(std::string_view word);
    const Token& expectName();

    // --- symbols ---
    const Symbol* lookup(std::string_view name) const;
    void checkFree(const Token& name);
    int addName(int kind, std::string_view name);
    void addSymbolLine(const char* kind, int number, std::string_view name);
    static void SetAt(std::vector<int>& table, int index, int value);

    // --- the program ---
    void compileProgram();
    // Skips a braced block in the declaration pass; the routine pass reads it.
    void skipBlock();
    // var / const / timer / counter / event / semaphore; local when inside a routine.
    void declaration(bool local);
    void compileRoutine(const RoutineDecl& r);
    void finishCode(std::int32_t offset, std::string_view name);
    void checkNesting();

    // --- statements ---
    void block(int depth);
    void statement(int depth);
    void statementBody(int depth, const Token& t);
    bool outputWord(std::string_view w, const Token& t);
    // Outputs 1, 2, 3 ... as constants separated by commas; a bit mask.
    int outputList(std::string_view stop);
    void startStop(bool start, const Token& t);
    void callSub(const Token& name);
    void assignment(const Token& name);
    void assign(Operand dest, std::int32_t offset);

    // --- expressions ---
    int node(Node n);
    const Node& at(int index) const { return nodes_[static_cast<std::size_t>(index)]; }

    int constant();
    int constantIn(int low, int high);

    struct Guard {
        int& depth;
        Guard(int& d, int limit, std::int32_t offset) : depth(d)
        {
            if (++depth > limit) {
                Fail(kParserStack, offset, "expression");
            }
        }
        ~Guard() { --depth; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    static int Precedence(const Token& t);
    int expression(int minPrecedence = 1);
    static std::int16_t Wrap(long value);
    int combine(const Token& op, int left, int right);
    int unary();

    // --- code generation ---
    int liveTemps(bool local) const { return local ? localTemps_ : globalTemps_; }

    // Temporaries come from the top of the task's locals where the brick has them (so tasks
    // running side by side do not share them), else from the top of the global variables.
    Operand newTemp(bool forRepeat, std::int32_t offset);
    bool refers(int n, const Operand& operand) const;
    Operand operandOf(int n);
    void generateInto(const Operand& dest, int n);
    void jumpUnless(int n, int target);
    // A condition's temporaries are dead once it has jumped, so the body may use them again.
    void condition(int n, int target);
    int newLabel();
    void bind(int label);
    void emit(Op op, std::int32_t offset, std::initializer_list<Arg> args);

    // --- immediate commands ---
    void compileImmediate();
    void immediateCommand();
    void getCommand(const Token& t);
    void pollCommand(const Token& t);

    struct Fixup {
        std::size_t at;
        int end;
        int label;
    };
    struct Init {
        int index;
        int value;
        std::int32_t offset;
    };

    int brickType_;
    const Capacities& caps_;
    TranslateLimits limits_;
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    CompiledScript out_;

    std::unordered_map<std::string_view, Symbol> globals_;
    std::unordered_map<std::string_view, Symbol> locals_;
    std::vector<Init> inits_;
    std::vector<CallSite> calls_;
    int globalCount_ = 0;
    int timerCount_ = 0;
    int counterCount_ = 0;
    int eventCount_ = 0;
    int semaphoreCount_ = 0;

    // The routine being compiled.
    Sym routineKind_ = Sym::Task;
    int routineNumber_ = 0;
    std::string_view routineName_;
    ListingInfo::Block* block_ = nullptr;
    std::vector<std::uint8_t> code_;
    std::vector<std::int32_t> sourceOffsets_;
    std::vector<int> labels_;
    std::vector<Fixup> fixups_;
    int localCount_ = 0;
    int globalTemps_ = 0;
    int localTemps_ = 0;

    std::vector<Node> nodes_;
    int exprDepth_ = 0;
};

} // namespace tessel::lang::script
