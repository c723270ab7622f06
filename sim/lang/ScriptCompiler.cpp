// The script compiler: the program, its declarations and routines, and the entry point.
// Statements are compiled in ScriptStatements.cpp, expressions in ScriptExpressions.cpp.
#include "ScriptCompiler.h"

#include <cstdio>

#include "ScriptCompilerParts.h"

namespace tessel::lang {
namespace script {

// The first token chooses the form: a "program" word compiles a whole program, and anything else
// compiles as immediate commands. The result is moved out of the compiler.
CompiledScript Compiler::run()
{
    out_.program.brickType = brickType_;
    if (peek().isWord("program")) {
        compileProgram();
    } else {
        compileImmediate();
    }
    return std::move(out_);
}

// A look past the end gives the last token, which the loops below test for Tok::End, so tokens_
// must not be empty.
const Token& Compiler::peek(std::size_t ahead) const
{
    const std::size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

// Never moves past the last token, so repeated takes at the end keep returning it.
const Token& Compiler::take()
{
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) {
        ++pos_;
    }
    return t;
}

// Gives the text for error messages. The end token is shown as "end of text" instead of its own
// text.
std::string_view Compiler::Shown(const Token& t)
{
    return t.kind() == Tok::End ? std::string_view("end of text") : t.text();
}

bool Compiler::accept(std::string_view punct)
{
    if (peek().is(punct)) {
        take();
        return true;
    }
    return false;
}

// On a mismatch, syntax gets the token actually found, not the expected one.
void Compiler::expect(std::string_view punct)
{
    if (!accept(punct)) {
        syntax(peek());
    }
}

bool Compiler::acceptWord(std::string_view word)
{
    if (peek().isWord(word)) {
        take();
        return true;
    }
    return false;
}

void Compiler::expectWord(std::string_view word)
{
    if (!acceptWord(word)) {
        syntax(peek());
    }
}

// A reserved word fails with kNameExpected even though it is an identifier token.
const Token& Compiler::expectName()
{
    const Token& t = peek();
    if (t.kind() != Tok::Ident || IsReserved(t.text())) {
        Fail(kNameExpected, t.offset, Shown(t));
    }
    return take();
}

// Locals are searched first. Because checkFree refuses any name already found here, a local never
// takes the name of an earlier global.
const Symbol* Compiler::lookup(std::string_view name) const
{
    auto local = locals_.find(name);
    if (local != locals_.end()) {
        return &local->second;
    }
    auto global = globals_.find(name);
    return global != globals_.end() ? &global->second : nullptr;
}

void Compiler::checkFree(const Token& name)
{
    if (lookup(name.text()) != nullptr) {
        Fail(kNameDeclared, name.offset, name.text());
    }
}

// Returns the 1-based position of the new entry in listing.names, so the 0 that SetAt puts in gaps
// never matches a real name.
int Compiler::addName(int kind, std::string_view name)
{
    out_.listing.names.push_back({kind, std::string(name)});
    return static_cast<int>(out_.listing.names.size());
}

// Appends a line such as "var,3,speed". The 32-byte buffer fits the longest kind, "semaphore",
// plus any int.
void Compiler::addSymbolLine(const char* kind, int number, std::string_view name)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s,%d,", kind, number);
    out_.symbols += buffer;
    out_.symbols += name;
    out_.symbols += '\n';
}

// Grows the table with zeros as needed, so indexes can be set in any order.
void Compiler::SetAt(std::vector<int>& table, int index, int value)
{
    if (table.size() <= static_cast<std::size_t>(index)) {
        table.resize(static_cast<std::size_t>(index) + 1, 0);
    }
    table[static_cast<std::size_t>(index)] = value;
}

// Long: the program body, one branch per top-level part (declarations, main, tasks, subs), then its
// closing checks.
void Compiler::compileProgram()
{
    // The caller has already seen the "program" word, so it is taken unchecked.
    take(); // program
    const Token& name = expectName();
    out_.listing.programName = std::string(name.text());
    out_.program.kind = ObjectKind::Program;
    addSymbolLine("program", 0, name.text());
    // Keeps the opening brace so that an unclosed body is reported at its position.
    const Token& open = peek();
    expect("{");
    std::vector<RoutineDecl> routines;
    bool haveMain = false;
    int taskCount = 0;
    int subCount = 0;
    for (;;) {
        const Token& t = peek();
        if (t.is("}")) {
            break;
        }
        if (t.kind() == Tok::End) { // the program's braces do not close
            Fail(kSyntax, open.offset, "{");
        }
        if (t.is(";")) {
            take();
        } else if (t.isWord("var") || t.isWord("const") || t.isWord("timer") ||
                   t.isWord("counter") || t.isWord("event") || t.isWord("semaphore")) {
            declaration(false);
        } else if (t.isWord("main")) {
            if (haveMain) {
                Fail(kNameDeclared, t.offset, "main");
            }
            haveMain = true;
            take();
            // main is task 0. Only its body start is recorded, and skipBlock passes over it so
            // every declaration is known before any body compiles.
            routines.push_back({Sym::Task, "main", 0, pos_, t.offset});
            skipBlock();
        } else if (t.isWord("task") || t.isWord("sub")) {
            take();
            const bool isTask = t.isWord("task");
            const Token& routineName = expectName();
            checkFree(routineName);
            if (isTask) {
                // With caps_.tasks = 10, named tasks get numbers 1..9. The tenth makes taskCount +
                // 2 = 11 > 10 and fails.
                if (taskCount + 2 > caps_.tasks) { // main always takes one
                    Fail(kNoMoreTasks, routineName.offset, routineName.text());
                }
                ++taskCount;
            } else if (subCount + 1 > caps_.subroutines) {
                Fail(kNoMoreSubs, routineName.offset, routineName.text());
            } else {
                ++subCount;
            }
            // Named tasks number from 1, after main; subroutines number from 0.
            const int number = isTask ? taskCount : subCount - 1;
            globals_[routineName.text()] = Symbol{isTask ? Sym::Task : Sym::Sub, number};
            addSymbolLine(isTask ? "task" : "sub", number, routineName.text());
            routines.push_back({isTask ? Sym::Task : Sym::Sub, routineName.text(), number, pos_,
                                routineName.offset});
            skipBlock();
        } else {
            syntax(t);
        }
    }
    // Takes the closing brace; any token after it is a syntax error.
    const Token& close = take();
    if (peek().kind() != Tok::End) {
        syntax(peek());
    }
    if (!haveMain) {
        Fail(kTaskUndefined, close.offset, "main");
    }
    // main first, then the tasks, then the subroutines, each in number order.
    for (int pass = 0; pass < 3; ++pass) {
        for (const RoutineDecl& r : routines) {
            // Only main has kind Task with number 0, since named tasks start at 1.
            const bool isMain = r.kind == Sym::Task && r.number == 0;
            if ((pass == 0 && isMain) || (pass == 1 && r.kind == Sym::Task && !isMain) ||
                (pass == 2 && r.kind == Sym::Sub)) {
                compileRoutine(r);
            }
        }
    }
    checkNesting();
}

// Skips a braced block, nested braces included, and leaves pos_ after its closing brace. For "{ a
// { b } c }", depth runs 1, 2, 1, 0.
void Compiler::skipBlock()
{
    const Token& open = peek();
    if (!open.is("{")) {
        syntax(open);
    }
    int depth = 0;
    for (;;) {
        const Token& t = take();
        if (t.kind() == Tok::End) {
            Fail(kSyntax, open.offset, "{");
        }
        if (t.is("{")) {
            ++depth;
        } else if (t.is("}") && --depth == 0) {
            return;
        }
    }
}

// Long: one branch per kind of declaration (const, var, timer, counter, event, semaphore).
void Compiler::declaration(bool local)
{
    // The keyword sets the kind for every name in a comma-separated list such as "var a = 1, b;".
    const Token& keyword = take();
    const std::string_view kind = keyword.text();
    do {
        const Token& name = expectName();
        checkFree(name);
        if (kind == "const") {
            expect("=");
            // A const takes no storage. Its compile-time value is recorded as the number in its
            // symbol line.
            const int value = constant();
            (local ? locals_ : globals_)[name.text()] = Symbol{Sym::Const, value};
            addSymbolLine("const", value, name.text());
            continue;
        }
        if (kind == "var" && local) {
            if (routineKind_ == Sym::Sub) {
                Fail(kLocalOutsideTask, name.offset, name.text());
            }
            const int index = localCount_;
            // Temporaries still live share the local slots, so the limit is caps_.locals minus
            // liveTemps(true).
            if (index >= caps_.locals - liveTemps(true)) {
                Fail(kTooManyVariables, name.offset, name.text());
            }
            ++localCount_;
            locals_[name.text()] = Symbol{Sym::Local, index};
            SetAt(block_->locals, index, addName(1, name.text()));
            addSymbolLine("local", index, name.text());
            // A local initialiser compiles into code at the point of declaration.
            if (accept("=")) {
                assign(Operand{Source::Local, static_cast<std::int16_t>(index)}, name.offset);
            }
            continue;
        }
        // Apart from const and local var, any kind declared inside a routine fails with
        // kNotALocal.
        if (local) { // timers, counters, events and semaphores belong to the program
            Fail(kNotALocal, name.offset, name.text());
        }
        if (kind == "var") {
            const int index = globalCount_;
            if (index >= caps_.globals) {
                Fail(kTooManyVariables, name.offset, name.text());
            }
            ++globalCount_;
            globals_[name.text()] = Symbol{Sym::Var, index};
            SetAt(out_.listing.globals, index, addName(0, name.text()));
            addSymbolLine("var", index, name.text());
            if (accept("=")) {
                // A global initial value must be a constant. These are collected here and emitted
                // later at the start of main.
                inits_.push_back({index, constant(), name.offset});
            }
        } else if (kind == "timer") {
            if (timerCount_ >= caps_.timers) {
                Fail(kNoMoreTimers, name.offset, name.text());
            }
            globals_[name.text()] = Symbol{Sym::Timer, timerCount_};
            SetAt(out_.listing.timers, timerCount_, addName(2, name.text()));
            // Post-increment inside the call: the symbol line gets the timer's index, then the
            // count moves on.
            addSymbolLine("timer", timerCount_++, name.text());
        } else if (kind == "counter") {
            if (counterCount_ >= caps_.counters) {
                Fail(kTooManyCounters, name.offset, name.text());
            }
            globals_[name.text()] = Symbol{Sym::Counter, counterCount_};
            SetAt(out_.listing.counters, counterCount_, addName(3, name.text()));
            addSymbolLine("counter", counterCount_++, name.text());
        } else if (kind == "event") {
            if (eventCount_ >= caps_.events) {
                Fail(kTooManyEvents, name.offset, name.text());
            }
            globals_[name.text()] = Symbol{Sym::Event, eventCount_};
            addSymbolLine("event", eventCount_++, name.text());
        } else {
            if (semaphoreCount_ >= caps_.semaphores) {
                Fail(kTooManySemaphores, name.offset, name.text());
            }
            globals_[name.text()] = Symbol{Sym::Semaphore, semaphoreCount_};
            addSymbolLine("semaphore", semaphoreCount_++, name.text());
        }
    } while (accept(","));
    // The trailing semicolon is optional.
    accept(";");
}

void Compiler::compileRoutine(const RoutineDecl& r)
{
    // Resets only per-routine state; globals_, inits_ and calls_ persist across routines.
    code_.clear();
    sourceOffsets_.clear();
    labels_.clear();
    fixups_.clear();
    locals_.clear();
    localCount_ = 0;
    globalTemps_ = 0;
    localTemps_ = 0;
    routineKind_ = r.kind;
    routineNumber_ = r.number;
    routineName_ = r.name;
    out_.listing.blocks.emplace_back();
    // Points into listing.blocks and stays in use until the next compileRoutine adds a block.
    block_ = &out_.listing.blocks.back();
    block_->name = std::string(r.name);
    // Rewinds to the body start recorded while compileProgram skipped it.
    pos_ = r.body;
    // In main only, global initialisers become SetVar instructions placed before its body, in
    // declaration order.
    if (r.kind == Sym::Task && r.number == 0) {
        for (const Init& init : inits_) {
            emit(Op::SetVar, init.offset,
                 {V(Operand{Source::Variable, static_cast<std::int16_t>(init.index)}),
                  V(Constant(init.value))});
        }
    }
    block(0);
    // Every routine ends with an explicit Return or EndTask, placed at the source offset of the
    // token just taken.
    emit(r.kind == Sym::Sub ? Op::Return : Op::EndTask, tokens_[pos_ - 1].offset, {});
    finishCode(r.offset, r.name);
    Routine routine;
    routine.kind = r.kind == Sym::Sub ? RoutineKind::Sub : RoutineKind::Task;
    routine.number = r.number;
    routine.code = std::move(code_);
    // The command count is the number of source offsets recorded for this routine.
    routine.commands = static_cast<int>(sourceOffsets_.size());
    block_->sourceOffsets = std::move(sourceOffsets_);
    out_.program.commandCount += routine.commands;
    out_.program.routines.push_back(std::move(routine));
    code_.clear();
    sourceOffsets_.clear();
}

void Compiler::finishCode(std::int32_t offset, std::string_view name)
{
    // Caps code at 32767 bytes, the largest positive 16-bit value, so every jump within a routine
    // fits its 16-bit offset.
    if (code_.size() > 32767) { // jumps are 16-bit
        Fail(kParserStack, offset, name);
    }
    for (const Fixup& f : fixups_) {
        // Offsets count from the end of the jumping instruction, as in CheckCode, and are stored
        // low byte first. A label at 4 with end 20 gives -16 = 0xFFF0, stored F0 FF.
        const int delta = labels_[static_cast<std::size_t>(f.label)] - f.end;
        code_[f.at] = static_cast<std::uint8_t>(delta & 0xFF);
        code_[f.at + 1] = static_cast<std::uint8_t>((delta >> 8) & 0xFF);
    }
}

void Compiler::checkNesting()
{
    if (caps_.nesting <= 1) {
        return; // calls from subroutines were refused where they stood
    }
    // Deepest chain of subroutine calls starting in each subroutine; a cycle is a
    // subroutine calling itself through others.
    const int subs = caps_.subroutines;
    // depth holds, per subroutine, the longest call chain starting there, counting itself; -1
    // means not yet visited.
    std::vector<int> depth(static_cast<std::size_t>(subs), -1); // -2: being visited
    struct Walker {
        const std::vector<CallSite>& calls;
        std::vector<int>& depth;
        int limit;
        int visit(int sub, int level)
        {
            // Stops descending once level passes limit + 1, which bounds recursion on long chains.
            if (level > limit + 1) {
                return level;
            }
            int& d = depth[static_cast<std::size_t>(sub)];
            if (d >= 0) {
                return d;
            }
            d = -2;
            int best = 1;
            for (const CallSite& call : calls) {
                if (call.from != sub) {
                    continue;
                }
                // Reaching a subroutine still on the current path means the calls form a cycle.
                if (depth[static_cast<std::size_t>(call.to)] == -2) {
                    Fail(kSubCallsItself, call.offset, call.name);
                }
                // With nesting 2, if sub 0 calls sub 1 and sub 1 calls nothing, visit gives 1 and
                // below is 2, which is allowed. If sub 1 also calls sub 2, visit gives 2, below is
                // 3 > 2, and it fails with kSubCallsSub.
                const int below = visit(call.to, level + 1) + 1;
                if (below > best) {
                    best = below;
                }
                if (best > limit) {
                    Fail(kSubCallsSub, call.offset, call.name);
                }
            }
            d = best;
            return best;
        }
    } walker{calls_, depth, caps_.nesting};
    // Visits every subroutine number below the capacity, declared or not. A number with no call
    // sites gets depth 1.
    for (int s = 0; s < subs; ++s) {
        walker.visit(s, 1);
    }
}

} // namespace script

// Builds a Compiler over the tokens and runs it once.
CompiledScript CompileScript(int brickType, const TranslateLimits& limits,
                             const std::vector<Token>& tokens)
{
    script::Compiler compiler(brickType, limits, tokens);
    return compiler.run();
}

} // namespace tessel::lang
