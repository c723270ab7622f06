// The script compiler's statements: blocks, the statement forms, assignments, and the
// immediate commands.
#include <cstdio>

#include "ScriptCompilerParts.h"

namespace tessel::lang::script {

// Hitting the end of the tokens before the closing '}' is reported at the opening brace. Each
// statement inside is one level deeper.
void Compiler::block(int depth)
{
    const Token& open = peek();
    expect("{");
    while (!peek().is("}")) {
        if (peek().kind() == Tok::End) {
            Fail(kSyntax, open.offset, "{");
        }
        statement(depth + 1);
    }
    take();
}

void Compiler::statement(int depth)
{
    const Token& t = peek();
    if (depth > limits_.maxNesting) {
        Fail(kParserStack, t.offset, Shown(t));
    }
    // Node indices restart with each statement, and nested statements also clear nodes_. A tree
    // must therefore be fully generated before any nested statement is compiled, as repeat, while
    // and if all do.
    nodes_.clear();
    const int liveGlobal = globalTemps_;
    const int liveLocal = localTemps_;
    statementBody(depth, t);
    // Temporaries used inside the statement become free again for the next one.
    globalTemps_ = liveGlobal;
    localTemps_ = liveLocal;
}

// Long: one branch per statement form of the language, in the order the grammar lists them.
void Compiler::statementBody(int depth, const Token& t)
{
    if (t.is("{")) {
        block(depth);
        return;
    }
    if (t.is(";")) {
        take();
        return;
    }
    if (t.kind() != Tok::Ident) {
        syntax(t);
    }
    const std::string_view w = t.text();
    // Immediate-only words are rejected inside programs.
    if (IsImmediateWord(w)) {
        Fail(kImmediateOnly, t.offset, w);
    }
    // Declarations met as statements are always local.
    if (w == "var" || w == "const" || w == "timer" || w == "counter" || w == "event" ||
        w == "semaphore") {
        declaration(true);
        return;
    }
    // The keyword is consumed here, so the branches below start at the token after it.
    take();
    if (w == "repeat") {
        expect("(");
        const int count = expression();
        expect(")");
        // The counter is reserved before the count is computed and outside the reset that follows,
        // so it stays live through the body. repeat (3) runs the body with the counter at 2, 1 and
        // 0, which is three times. A count of 0 or less skips the body.
        const Operand counter = newTemp(true, t.offset);
        const int liveGlobal = globalTemps_;
        const int liveLocal = localTemps_;
        generateInto(counter, count);
        globalTemps_ = liveGlobal; // what computed the count is dead; the counter lives on
        localTemps_ = liveLocal;
        const int top = newLabel();
        const int done = newLabel();
        bind(top);
        emit(Op::JumpUnless, t.offset,
             {V(counter), B(static_cast<int>(Relation::Greater)), V(Constant(0)), L(done)});
        emit(Op::SubVar, t.offset, {V(counter), V(Constant(1))});
        statement(depth + 1);
        emit(Op::Jump, t.offset, {L(top)});
        bind(done);
    } else if (w == "while") {
        expect("(");
        const int test = expression();
        expect(")");
        const int top = newLabel();
        const int done = newLabel();
        bind(top);
        // The test is at the top, so a false test skips the body entirely. The test's temporaries
        // are freed before the body.
        condition(test, done);
        statement(depth + 1);
        emit(Op::Jump, t.offset, {L(top)});
        bind(done);
    } else if (w == "if") {
        // An else-if chain is walked here rather than nested, so a long chain of cases
        // does not count as deep nesting.
        const int done = newLabel();
        // For "if (a) S1 else if (b) S2 else S3" the layout is: test a, jumping to o1 when false;
        // S1; jump done; o1: test b, jumping to o2 when false; S2; jump done; o2: S3; done.
        // Without an else, otherwise and done are bound at the same spot.
        for (;;) {
            expect("(");
            const int test = expression();
            expect(")");
            const int otherwise = newLabel();
            condition(test, otherwise);
            statement(depth + 1);
            if (!acceptWord("else")) {
                bind(otherwise);
                break;
            }
            emit(Op::Jump, t.offset, {L(done)});
            bind(otherwise);
            if (!acceptWord("if")) {
                statement(depth + 1);
                break;
            }
            // Each further test in the chain starts a fresh tree, as a statement would.
            nodes_.clear();
        }
        bind(done);
    } else if (w == "sound") {
        // The sound number is a compile-time constant, 0 to 255, stored in one byte.
        const int sound = constantIn(0, 255);
        emit(Op::PlaySound, t.offset, {B(sound)});
    } else if (w == "tone") {
        // Frequency and duration are computed first. Their temporaries stay reserved while an
        // optional third expression sets the volume, and that SetVolume is emitted before
        // PlayTone.
        const Operand frequency = operandOf(expression());
        expect(",");
        const Operand duration = operandOf(expression());
        if (accept(",")) {
            emit(Op::SetVolume, t.offset, {V(operandOf(expression()))});
        }
        emit(Op::PlayTone, t.offset, {V(frequency), V(duration)});
    } else if (w == "volume") {
        emit(Op::SetVolume, t.offset, {V(operandOf(expression()))});
    } else if (w == "wait") {
        emit(Op::Wait, t.offset, {V(operandOf(expression()))});
    } else if (w == "send") {
        emit(Op::SendMessage, t.offset, {V(operandOf(expression()))});
    } else if (outputWord(w, t)) {
    } else if (w == "power") {
        // The output list stops at '=', so "power 1, 3 = 5" gives mask 5 (binary 101) and the
        // power value 5.
        const int mask = outputList("=");
        expect("=");
        emit(Op::OutputPower, t.offset, {B(mask), V(operandOf(expression()))});
    } else if (w == "start" || w == "stop") {
        startStop(w == "start", t);
    } else if (w == "signal" || w == "await" || w == "acquire" || w == "release") {
        const bool isEvent = w == "signal" || w == "await";
        const Token& name = expectName();
        const Symbol* symbol = lookup(name.text());
        // The name must be declared with the matching kind: an event for signal and await, a
        // semaphore for acquire and release. Its index goes out as one byte.
        if (symbol == nullptr || symbol->kind != (isEvent ? Sym::Event : Sym::Semaphore)) {
            Fail(isEvent ? kEventNotDeclared : kSemaphoreNotDeclared, name.offset, name.text());
        }
        const Op op = w == "signal"    ? Op::Signal
                      : w == "await"   ? Op::Await
                      : w == "acquire" ? Op::Acquire
                                       : Op::Release;
        emit(op, t.offset, {B(symbol->index)});
    } else if (w == "return") {
        // Inside a sub this returns; in any other routine it ends the task.
        emit(routineKind_ == Sym::Sub ? Op::Return : Op::EndTask, t.offset, {});
    } else if (IsReserved(w)) {
        syntax(t);
    } else if (peek().is("(")) {
        take();
        expect(")");
        callSub(t);
    } else {
        assignment(t);
    }
    // The closing ';' is optional.
    accept(";");
}

bool Compiler::outputWord(std::string_view w, const Token& t)
{
    // Each word maps to an opcode and a value byte: on 2, off 1, float 0 for the mode; fwd 1, rev
    // 0, toggle 2 for the direction.
    static constexpr struct {
        std::string_view word;
        Op op;
        int value;
    } kWords[] = {{"on", Op::OutputMode, 2},    {"off", Op::OutputMode, 1},
                  {"float", Op::OutputMode, 0}, {"fwd", Op::OutputDir, 1},
                  {"rev", Op::OutputDir, 0},    {"toggle", Op::OutputDir, 2}};
    for (const auto& entry : kWords) {
        if (entry.word == w) {
            // An empty stop means the list runs until no comma follows.
            const int mask = outputList({});
            emit(entry.op, t.offset, {B(mask), B(entry.value)});
            return true;
        }
    }
    // Returning false lets the caller go on to its remaining branches.
    return false;
}

int Compiler::outputList(std::string_view stop)
{
    int mask = 0;
    do {
        if (!stop.empty() && peek().is(stop)) {
            break;
        }
        const int output = constantIn(1, caps_.outputs);
        // Output k sets bit k-1, so "1, 3" gives 5. Repeating an output leaves the mask unchanged.
        mask |= 1 << (output - 1);
    } while (accept(","));
    // The mask is 0 only when the stop token comes first, as in "power = 5". The error is then
    // reported at that token.
    if (mask == 0) {
        syntax(peek());
    }
    return mask;
}

void Compiler::startStop(bool start, const Token& t)
{
    // Only stop accepts "all". "main" is always task 0. Any other name must be a declared task.
    if (!start && acceptWord("all")) {
        emit(Op::StopAll, t.offset, {});
        return;
    }
    const Token& name = peek();
    int task = 0;
    if (acceptWord("main")) {
        task = 0;
    } else {
        if (name.kind() != Tok::Ident) {
            syntax(name);
        }
        take();
        const Symbol* symbol = lookup(name.text());
        if (symbol == nullptr) {
            Fail(kNameNotDeclared, name.offset, name.text());
        }
        if (symbol->kind != Sym::Task) {
            Fail(kTaskExpected, name.offset, name.text());
        }
        task = symbol->index;
    }
    emit(start ? Op::StartTask : Op::StopTask, t.offset, {B(task)});
}

void Compiler::callSub(const Token& name)
{
    const Symbol* symbol = lookup(name.text());
    if (symbol == nullptr) {
        Fail(kNameNotDeclared, name.offset, name.text());
    }
    if (symbol->kind != Sym::Sub) {
        Fail(kSyntax, name.offset, name.text());
    }
    // Calls made from a sub are checked: a sub may not call itself, and no sub-to-sub call is
    // allowed when caps_.nesting is 1 or less. Each such call is recorded in calls_ with its
    // offset and name. Calls made from tasks are not recorded.
    if (routineKind_ == Sym::Sub) {
        if (symbol->index == routineNumber_) {
            Fail(kSubCallsItself, name.offset, name.text());
        }
        if (caps_.nesting <= 1) {
            Fail(kSubCallsSub, name.offset, name.text());
        }
        calls_.push_back({routineNumber_, symbol->index, name.offset, name.text()});
    }
    emit(Op::Call, name.offset, {B(symbol->index)});
}

void Compiler::assignment(const Token& name)
{
    const Symbol* symbol = lookup(name.text());
    if (symbol == nullptr) {
        Fail(kVariableNotDeclared, name.offset, name.text());
    }
    Operand dest;
    switch (symbol->kind) {
    case Sym::Var:
        dest = {Source::Variable, static_cast<std::int16_t>(symbol->index)};
        break;
    case Sym::Local:
        dest = {Source::Local, static_cast<std::int16_t>(symbol->index)};
        break;
    case Sym::Timer:
        dest = {Source::Timer, static_cast<std::int16_t>(symbol->index)};
        break;
    case Sym::Counter:
        dest = {Source::Counter, static_cast<std::int16_t>(symbol->index)};
        break;
    // Consts, events, semaphores, tasks and subs cannot be assigned to.
    default:
        Fail(kWritableExpected, name.offset, name.text());
    }
    const Token& op = peek();
    static constexpr struct {
        std::string_view punct;
        Op op;
    } kCompound[] = {{"+=", Op::AddVar}, {"-=", Op::SubVar}, {"*=", Op::MulVar}, {"/=", Op::DivVar},
                     {"%=", Op::ModVar}, {"&=", Op::AndVar}, {"|=", Op::OrVar}};
    if (op.is("=")) {
        take();
        assign(dest, name.offset);
        return;
    }
    for (const auto& entry : kCompound) {
        if (op.is(entry.punct)) {
            take();
            // A compound assignment reduces the right side to one operand and emits a single op.
            // "x += a * b" becomes SetVar t,a; MulVar t,b; AddVar x,t.
            const Operand value = operandOf(expression());
            emit(entry.op, name.offset, {V(dest), V(value)});
            return;
        }
    }
    syntax(op);
}

void Compiler::assign(Operand dest, std::int32_t offset)
{
    (void)offset;
    // Plain assignment builds the value straight into dest, so "x = a + b" needs no temporary.
    generateInto(dest, expression());
}

void Compiler::compileImmediate()
{
    // The kind is set before anything is emitted, so emit rejects program-only opcodes from the
    // first command onward.
    out_.program.kind = ObjectKind::Immediate;
    out_.listing.blocks.emplace_back();
    block_ = &out_.listing.blocks.back();
    block_->name = "immediate";
    // Commands compile as a task, so newTemp draws from locals when the brick has them.
    routineKind_ = Sym::Task;
    while (peek().kind() != Tok::End) {
        nodes_.clear();
        immediateCommand();
    }
    // Each instruction is one command.
    std::size_t at = 0;
    Instruction in;
    // The code is split into one byte vector per decoded instruction. Splitting stops at the first
    // instruction that fails to decode.
    while (at < code_.size() && Decode(code_.data(), code_.size(), at, in)) {
        out_.program.immediate.emplace_back(code_.begin() + static_cast<long>(at),
                                            code_.begin() + static_cast<long>(at + in.size));
        at += in.size;
    }
    out_.program.commandCount = static_cast<int>(out_.program.immediate.size());
    block_->sourceOffsets = std::move(sourceOffsets_);
}

// Long: one branch per immediate command word (sound, clear, start, stop, ...).
void Compiler::immediateCommand()
{
    const Token& t = peek();
    if (t.is(";")) {
        take();
        return;
    }
    if (t.kind() != Tok::Ident) {
        syntax(t);
    }
    const std::string_view w = t.text();
    take();
    if (w == "sound") {
        emit(Op::PlaySound, t.offset, {B(constantIn(0, 255))});
    } else if (w == "clear") {
        if (acceptWord("tasks")) {
            emit(Op::ClearTasks, t.offset, {});
        } else if (acceptWord("subs")) {
            emit(Op::ClearSubs, t.offset, {});
        } else {
            syntax(peek());
        }
    } else if (w == "start" || w == "stop") {
        // Here a task is chosen by number, 0 to tasks-1, not by name. "main" means 0.
        if (w == "stop" && acceptWord("all")) {
            emit(Op::StopAll, t.offset, {});
        } else if (acceptWord("main")) {
            emit(w == "start" ? Op::StartTask : Op::StopTask, t.offset, {B(0)});
        } else {
            emit(w == "start" ? Op::StartTask : Op::StopTask, t.offset,
                 {B(constantIn(0, caps_.tasks - 1))});
        }
    } else if (w == "boot") {
        if (acceptWord("rom")) {
            emit(Op::BootRom, t.offset, {});
        } else if (acceptWord("firmware")) {
            emit(Op::BootFirmware, t.offset, {});
        } else {
            syntax(peek());
        }
    } else if (w == "brick") {
        if (acceptWord("alive")) {
            expect("?");
            emit(Op::Alive, t.offset, {});
        } else if (acceptWord("version")) {
            expect("?");
            emit(Op::Version, t.offset, {});
        } else {
            syntax(peek());
        }
    } else if (w == "battery") {
        expect("?");
        emit(Op::Battery, t.offset, {});
    } else if (w == "get") {
        getCommand(t);
    } else if (w == "set") {
        const Token& what = peek();
        if (acceptWord("slot")) {
            // The slot is written 1-based and sent 0-based: "set slot 1" sends 0.
            emit(Op::SelectSlot, t.offset, {B(constantIn(1, caps_.programSlots) - 1)});
        } else if (acceptWord("txpower")) {
            emit(Op::SetTxPower, t.offset, {B(constantIn(0, 255))});
        } else if (acceptWord("powerdown")) {
            emit(Op::SetPowerDown, t.offset, {B(constantIn(0, 255))});
        } else {
            syntax(what);
        }
    } else if (w == "poll") {
        pollCommand(t);
    } else if (outputWord(w, t)) {
    } else if (IsReserved(w)) {
        // Program words that are not immediate commands are reported as program-only.
        Fail(kProgramOnly, t.offset, w);
    } else {
        syntax(t);
    }
    accept(";");
}

void Compiler::getCommand(const Token& t)
{
    if (acceptWord("map")) {
        emit(Op::GetMap, t.offset, {});
    } else if (acceptWord("slot")) {
        emit(Op::GetSlot, t.offset, {});
    } else if (acceptWord("txpower")) {
        emit(Op::GetTxPower, t.offset, {});
    } else if (acceptWord("powerdown")) {
        emit(Op::GetPowerDown, t.offset, {});
    } else {
        // get <address>,<count>: a memory read of 1 to 256 bytes.
        const Token& address = peek();
        if (address.kind() != Tok::Number) {
            Fail(kBadGet, address.offset, Shown(address));
        }
        take();
        expect(",");
        const Token& count = peek();
        // The read must end at or below 0x10000: address 0xFF00 with count 256 is accepted, and
        // count 257 is rejected. Both values must be plain numbers, not expressions.
        if (count.kind() != Tok::Number || count.value() < 1 || count.value() > 256 ||
            address.value() + count.value() > 0x10000) {
            Fail(kBadGet, count.offset, Shown(count));
        }
        take();
        emit(Op::GetMemory, t.offset, {B(address.value()), B(count.value())});
    }
}

void Compiler::pollCommand(const Token& t)
{
    static constexpr struct {
        std::string_view word;
        Source source;
    } kSources[] = {{"var", Source::Variable},
                    {"timer", Source::Timer},
                    {"counter", Source::Counter},
                    {"input", Source::Input}};
    for (const auto& entry : kSources) {
        if (acceptWord(entry.word)) {
            const int high = entry.source == Source::Variable  ? caps_.globals
                             : entry.source == Source::Timer   ? caps_.timers
                             : entry.source == Source::Counter ? caps_.counters
                                                               : caps_.inputs;
            // var, timer and counter take 0-based indices up to their capacity minus 1. input is
            // 1-based and sent 0-based, as in unary, so "poll input 2" polls Input operand 1.
            const int index = constantIn(entry.source == Source::Input ? 1 : 0,
                                         entry.source == Source::Input ? high : high - 1);
            const int value = entry.source == Source::Input ? index - 1 : index;
            emit(Op::Poll, t.offset, {V(Operand{entry.source, static_cast<std::int16_t>(value)})});
            return;
        }
    }
    // A word after poll that is not var, timer, counter or input is reported at that token.
    syntax(peek());
}

} // namespace tessel::lang::script
