/*
 * Runs compiled bytecode for a simulated brick. Immediate commands run at once through execute.
 * Program tasks run cooperatively in advance, which gives each running task up to kSlice
 * instructions in round-robin order until the budget is spent or no task can go on. run passes
 * each instruction to the arithmetic, flow, task, device and synchronisation groups in turn and
 * sends any operation none of them claims to the host as a request. All tasks share the
 * millisecond clock, timer bases, counters, 32 event flags, 8 semaphore owners and the random
 * seed, while code, variables and inputs come from MachineHost.
 */
#include "Machine.h"

#include "Status.h"

namespace tessel::lang {
namespace {

// Instructions a task runs before the next task gets its turn.
constexpr int kSlice = 32;

// Any value outside the six relations counts as not holding.
bool Holds(Relation relation, int a, int b)
{
    switch (relation) {
    case Relation::Less:
        return a < b;
    case Relation::Greater:
        return a > b;
    case Relation::LessEqual:
        return a <= b;
    case Relation::GreaterEqual:
        return a >= b;
    case Relation::Equal:
        return a == b;
    case Relation::NotEqual:
        return a != b;
    }
    return false;
}

// Keeps the low 16 bits as a signed value: 40000 becomes -25536, and 65536 becomes 0.
std::int16_t Wrap(long value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Maps operations the machine does not carry out itself to host requests; false means the
// operation is unknown, and run then returns BltError(6).
bool RequestOf(Op op, Request& request)
{
    switch (op) {
    case Op::ClearTasks:
        request = Request::ClearTasks;
        return true;
    case Op::ClearSubs:
        request = Request::ClearSubs;
        return true;
    case Op::Version:
        request = Request::Version;
        return true;
    case Op::GetMemory:
        request = Request::GetMemory;
        return true;
    case Op::GetMap:
        request = Request::GetMap;
        return true;
    case Op::Alive:
        request = Request::Alive;
        return true;
    case Op::BootRom:
        request = Request::BootRom;
        return true;
    case Op::BootFirmware:
        request = Request::BootFirmware;
        return true;
    case Op::GetSlot:
        request = Request::GetSlot;
        return true;
    case Op::SelectSlot:
        request = Request::SelectSlot;
        return true;
    case Op::GetTxPower:
        request = Request::GetTxPower;
        return true;
    case Op::SetTxPower:
        request = Request::SetTxPower;
        return true;
    case Op::GetPowerDown:
        request = Request::GetPowerDown;
        return true;
    case Op::SetPowerDown:
        request = Request::SetPowerDown;
        return true;
    case Op::Battery:
        request = Request::Battery;
        return true;
    default:
        return false;
    }
}

} // namespace

Machine::Machine(int brickType, MachineHost& host) : brickType_(brickType), host_(host) {}

void Machine::setBrickType(int brickType)
{
    brickType_ = brickType;
}

// A program of any other kind fails with BltError(10) before anything runs. Commands run in order,
// and the first negative status ends the run and discards the answer. A later non-empty answer
// replaces an earlier one, so the last non-empty answer is returned.
ExecOutcome Machine::execute(const Program& immediateProgram)
{
    ExecOutcome outcome;
    if (immediateProgram.kind != ObjectKind::Immediate) {
        outcome.status = BltError(10);
        return outcome;
    }
    for (const auto& command : immediateProgram.immediate) {
        ExecOutcome one = execute(command.data(), command.size());
        if (one.status < 0) {
            outcome.status = one.status;
            return outcome;
        }
        if (one.answer.number != 0 || !one.answer.text.empty()) {
            outcome.answer = std::move(one.answer);
        }
    }
    return outcome;
}

// Runs with task -1, so locals read 0 and writes to them are dropped. Bytes that fail to decode
// give BltError(6), and program-only (P) instructions give BltError(10). next starts just past
// each instruction and a jump can move it.
ExecOutcome Machine::execute(const std::uint8_t* code, std::size_t size)
{
    ExecOutcome outcome;
    std::size_t pc = 0;
    Instruction in;
    while (pc < size) {
        if (!Decode(code, size, pc, in)) {
            outcome.status = BltError(6);
            return outcome;
        }
        if (in.info->mode == OpMode::P) {
            outcome.status = BltError(10);
            return outcome;
        }
        Answer answer;
        std::size_t next = pc + in.size;
        bool yield = false;
        const std::int32_t status = run(in, -1, answer, true, next, yield);
        if (status < 0) {
            outcome.status = status;
            return outcome;
        }
        if (answer.number != 0 || !answer.text.empty()) {
            outcome.answer = std::move(answer);
        }
        pc = next;
    }
    return outcome;
}

std::int32_t Machine::startTask(int task)
{
    // A number out of range, or a task with no code, fails with kBadBrickResult.
    if (task < 0 || task >= kMaxTasks || host_.routineCode(RoutineKind::Task, task).size == 0) {
        return DriverError(kBadBrickResult);
    }
    // A running task is stopped first, which frees its semaphores and tells the host, before it is
    // reset to a fresh Task.
    if (tasks_[task].running) {
        stopTaskInternal(task);
    }
    Task& t = tasks_[task];
    t = Task{};
    t.running = true;
    host_.taskStarted(task);
    return 0;
}

void Machine::stopTask(int task)
{
    if (task >= 0 && task < kMaxTasks && tasks_[task].running) {
        stopTaskInternal(task);
    }
}

void Machine::stopAll()
{
    for (int t = 0; t < kMaxTasks; ++t) {
        stopTask(t);
    }
}

// Frees every semaphore the task owns, so a task waiting on one can take it at its next turn in
// advance.
void Machine::stopTaskInternal(int task)
{
    tasks_[task].running = false;
    tasks_[task].wait = Wait::None;
    for (int& owner : semaphoreOwner_) {
        if (owner == task) {
            owner = -1;
        }
    }
    host_.taskStopped(task);
}

bool Machine::taskRunning(int task) const
{
    return task >= 0 && task < kMaxTasks && tasks_[task].running;
}

bool Machine::anyTaskRunning() const
{
    for (const Task& t : tasks_) {
        if (t.running) {
            return true;
        }
    }
    return false;
}

std::int16_t Machine::counter(int index) const
{
    return index >= 0 && index < 8 ? counters_[index] : 0;
}

bool Machine::eventRaised(int index) const
{
    return index >= 0 && index < 32 && events_[index];
}

// The clock moves once, before any task runs, so a Wait begun during this call cannot end within
// it. A pass visits every task, starting at nextTask_. A waiting task is skipped until its
// condition holds, and as it wakes it consumes the event or takes the semaphore. Each step costs
// one unit of budget: with budget 100 and two tasks that never yield, the first pass runs 32 and
// 32, and the second runs 32 and 4. The loop ends once a pass runs nothing.
void Machine::advance(std::uint32_t elapsedMs, long budget)
{
    clock_ += elapsedMs;
    bool progress = true;
    while (progress && budget > 0) {
        progress = false;
        for (int n = 0; n < kMaxTasks && budget > 0; ++n) {
            const int t = (nextTask_ + n) % kMaxTasks;
            Task& task = tasks_[t];
            if (!task.running) {
                continue;
            }
            if (task.wait == Wait::Time) {
                if (clock_ < task.wakeAt) {
                    continue;
                }
                task.wait = Wait::None;
            } else if (task.wait == Wait::Event) {
                if (!events_[task.waitOn]) {
                    continue;
                }
                events_[task.waitOn] = false;
                task.wait = Wait::None;
            } else if (task.wait == Wait::Semaphore) {
                if (semaphoreOwner_[task.waitOn] != -1) {
                    continue;
                }
                semaphoreOwner_[task.waitOn] = t;
                task.wait = Wait::None;
            }
            for (int i = 0; i < kSlice && budget > 0; ++i) {
                --budget;
                progress = true;
                if (!step(t)) {
                    break;
                }
            }
        }
        // Rotating the starting task by one per pass keeps any one task from always going first.
        nextTask_ = (nextTask_ + 1) % kMaxTasks;
    }
}

// A frame whose sub is below zero runs the task's own code; otherwise it runs that sub.
CodeView Machine::codeOf(int task, const Frame& frame)
{
    return frame.sub < 0 ? host_.routineCode(RoutineKind::Task, task)
                         : host_.routineCode(RoutineKind::Sub, frame.sub);
}

// Returns true while the task may go on in this slice, and false when it stopped, faulted or
// yielded. A decode failure or an immediate-only instruction stores BltError(6) in lastFault_ and
// stops the task.
bool Machine::step(int t)
{
    Task& task = tasks_[t];
    Frame& frame = task.frames[task.depth];
    const CodeView code = codeOf(t, frame);
    if (frame.pc >= code.size) {
        // The caller's frame still holds the resume point that Call saved, so only the depth
        // changes.
        if (task.depth > 0) { // falling off a subroutine returns from it
            --task.depth;
            return true;
        }
        stopTaskInternal(t);
        return false;
    }
    Instruction in;
    if (!Decode(code.bytes, code.size, frame.pc, in) || in.info->mode == OpMode::I) {
        lastFault_ = BltError(6);
        stopTaskInternal(t);
        return false;
    }
    std::size_t next = frame.pc + in.size;
    bool yield = false;
    Answer unused;
    const std::int32_t status = run(in, t, unused, false, next, yield);
    if (status < 0) {
        lastFault_ = status;
        stopTaskInternal(t);
        return false;
    }
    if (!task.running) { // stopped itself
        return false;
    }
    // A call or return has moved to another frame and set next for it; a call has saved
    // where its caller resumes.
    task.frames[task.depth].pc = next;
    return !yield;
}

// Indices out of range read 0. A timer reads tenths of a second since its base: the clock is in
// milliseconds, divided by 100, then wrapped.
std::int16_t Machine::read(const Operand& operand, int task)
{
    const int index = operand.value;
    switch (operand.source) {
    case Source::Constant:
        return operand.value;
    case Source::Variable:
        return host_.readVariable(index);
    case Source::Local:
        return task >= 0 && index >= 0 && index < kMaxLocals ? tasks_[task].locals[index] : 0;
    case Source::Timer:
        return index >= 0 && index < 8 ? Wrap(static_cast<long>((clock_ - timerBase_[index]) / 100))
                                       : 0;
    case Source::Counter:
        return counter(index);
    case Source::Input:
        return host_.readInput(index);
    case Source::Random: {
        // Every read advances the one shared seed, so reads from different tasks draw from a
        // single sequence. The result lies in 0 to index: index 9 gives 0 to 9, and a negative
        // index always gives 0.
        random_ = random_ * 1103515245u + 12345u;
        const std::uint32_t span = index < 0 ? 1u : static_cast<std::uint32_t>(index) + 1u;
        return static_cast<std::int16_t>((random_ >> 16) % span);
    }
    }
    return 0;
}

// Writes to constants, inputs and random are dropped. Setting a timer to v moves its base v*100 ms
// back so that it reads v: at clock 5000 a value of 20 gives base 3000. Values of 0 or less, and
// bases that would fall below 0, clamp to 0.
void Machine::write(const Operand& operand, int task, std::int16_t value)
{
    const int index = operand.value;
    switch (operand.source) {
    case Source::Variable:
        host_.writeVariable(index, value);
        break;
    case Source::Local:
        if (task >= 0 && index >= 0 && index < kMaxLocals) {
            tasks_[task].locals[index] = value;
        }
        break;
    case Source::Timer:
        if (index >= 0 && index < 8) {
            const std::uint64_t back = value > 0 ? static_cast<std::uint64_t>(value) * 100u : 0u;
            timerBase_[index] = clock_ >= back ? clock_ - back : 0;
        }
        break;
    case Source::Counter:
        if (index >= 0 && index < 8) {
            counters_[index] = value;
        }
        break;
    default:
        break;
    }
}

std::int32_t Machine::run(const Instruction& in, int task, Answer& answer, bool immediate,
                          std::size_t& nextPc, bool& yield)
{
    // Each group runs the operations that are its own and says whether op was one of them.
    std::int32_t status = 0;
    if (runArithmetic(in, task) || runFlow(in, task, nextPc, status) ||
        runTasks(in, task, immediate, nextPc, status) || runDevices(in, task, answer) ||
        runSynchronisation(in, task, yield)) {
        return status;
    }
    // The rest asks the brick's host.
    const Op op = in.info->op;
    const std::int32_t* p = in.plain;
    Request request;
    if (RequestOf(op, request)) {
        // Every task is stopped here before the host handles the request.
        if (op == Op::ClearTasks) {
            stopAll();
        }
        // The first two plain operands go to the host, and a missing one is sent as 0.
        return host_.request(request, in.plainCount > 0 ? p[0] : 0, in.plainCount > 1 ? p[1] : 0,
                             answer);
    }
    return BltError(6);
}

bool Machine::runArithmetic(const Instruction& in, int task)
{
    const Operand* v = in.values;
    const Op op = in.info->op;
    switch (op) {
    case Op::SetVar:
        write(v[0], task, read(v[1], task));
        return true;
    case Op::AddVar:
        write(v[0], task, Wrap(read(v[0], task) + read(v[1], task)));
        return true;
    case Op::SubVar:
        write(v[0], task, Wrap(read(v[0], task) - read(v[1], task)));
        return true;
    case Op::MulVar:
        // The product is formed in long and then wrapped: 300*300 = 90000 becomes 24464.
        write(v[0], task, Wrap(static_cast<long>(read(v[0], task)) * read(v[1], task)));
        return true;
    case Op::DivVar:
    // Division by zero leaves the target unchanged. Division truncates toward zero, so -7/2 is -3
    // and -7%2 is -1. -32768/-1 gives 32768, which wraps to -32768.
    case Op::ModVar: {
        const long a = read(v[0], task);
        const long b = read(v[1], task);
        if (b != 0) {
            write(v[0], task, Wrap(op == Op::DivVar ? a / b : a % b));
        }
        return true;
    }
    case Op::AndVar:
        write(v[0], task, Wrap(read(v[0], task) & read(v[1], task)));
        return true;
    case Op::OrVar:
        write(v[0], task, Wrap(read(v[0], task) | read(v[1], task)));
        return true;
    case Op::NegVar:
        // Writes the negation of the second operand into the first; -(-32768) wraps back to
        // -32768.
        write(v[0], task, Wrap(-static_cast<long>(read(v[1], task))));
        return true;
    default:
        return false;
    }
}

bool Machine::runFlow(const Instruction& in, int task, std::size_t& nextPc, std::int32_t& status)
{
    const Operand* v = in.values;
    const std::int32_t* p = in.plain;
    switch (in.info->op) {
    case Op::Jump:
        // The offset is relative to the next instruction, because nextPc already points there.
        nextPc = static_cast<std::size_t>(static_cast<long>(nextPc) + p[0]);
        return true;
    // p[0] selects the relation, and the jump by p[1] is taken only when that relation does not
    // hold.
    case Op::JumpUnless: {
        const int a = read(v[0], task);
        const int b = read(v[1], task);
        if (!Holds(static_cast<Relation>(p[0]), a, b)) {
            nextPc = static_cast<std::size_t>(static_cast<long>(nextPc) + p[1]);
        }
        return true;
    }
    // Fails with kBadBrickResult when the frames are full or the sub has no code. Otherwise it
    // saves the caller's resume point, pushes a frame at 0, and sets nextPc to 0, which step then
    // stores into the new frame.
    case Op::Call: {
        Task& t = tasks_[task];
        if (t.depth >= kCallDepth || host_.routineCode(RoutineKind::Sub, p[0]).size == 0) {
            status = DriverError(kBadBrickResult);
            return true;
        }
        t.frames[t.depth].pc = nextPc;
        ++t.depth;
        t.frames[t.depth] = Frame{p[0], 0};
        nextPc = 0;
        return true;
    }
    // At depth 0 a return ends the task. Otherwise nextPc takes the caller's saved pc, and step
    // writes it back into that frame.
    case Op::Return: {
        Task& t = tasks_[task];
        if (t.depth == 0) {
            stopTaskInternal(task);
            return true;
        }
        --t.depth;
        nextPc = t.frames[t.depth].pc;
        return true;
    }
    default:
        return false;
    }
}

bool Machine::runTasks(const Instruction& in, int task, bool immediate, std::size_t& nextPc,
                       std::int32_t& status)
{
    const std::int32_t* p = in.plain;
    switch (in.info->op) {
    case Op::StartTask: {
        const std::int32_t started = startTask(p[0]);
        if (p[0] == task) { // restarted itself: begin again at the top
            nextPc = 0;
        }
        // Only an immediate command reports a failed start; inside a program a failed start is
        // ignored.
        status = immediate ? started : 0;
        return true;
    }
    case Op::StopTask:
        stopTask(p[0]);
        return true;
    case Op::StopAll:
        stopAll();
        return true;
    case Op::EndTask:
        stopTaskInternal(task);
        return true;
    default:
        return false;
    }
}

bool Machine::runDevices(const Instruction& in, int task, Answer& answer)
{
    const Operand* v = in.values;
    const std::int32_t* p = in.plain;
    switch (in.info->op) {
    case Op::PlaySound:
        host_.playSound(p[0]);
        return true;
    case Op::PlayTone:
        host_.playTone(read(v[0], task), read(v[1], task));
        return true;
    case Op::SetVolume:
        host_.setVolume(read(v[0], task));
        return true;
    case Op::OutputMode:
        host_.setOutputMode(static_cast<std::uint8_t>(p[0]), p[1]);
        return true;
    case Op::OutputDir:
        host_.setOutputDirection(static_cast<std::uint8_t>(p[0]), p[1]);
        return true;
    case Op::OutputPower:
        host_.setOutputPower(static_cast<std::uint8_t>(p[0]), read(v[0], task));
        return true;
    case Op::SendMessage:
        // Only the low 8 bits of the value are sent.
        host_.sendMessage(read(v[0], task) & 0xFF);
        return true;
    case Op::Poll:
        // The value goes into the answer, which execute returns; a task's answer is dropped by
        // step.
        answer.number = read(v[0], task);
        return true;
    default:
        return false;
    }
}

bool Machine::runSynchronisation(const Instruction& in, int task, bool& yield)
{
    const Operand* v = in.values;
    const std::int32_t* p = in.plain;
    switch (in.info->op) {
    case Op::Wait: {
        // Each tick is 10 ms of clock, so 50 ticks sleep 500 ms. A count of zero or less neither
        // waits nor yields.
        const int ticks = read(v[0], task);
        if (ticks > 0) {
            Task& t = tasks_[task];
            t.wait = Wait::Time;
            t.wakeAt = clock_ + static_cast<std::uint64_t>(ticks) * 10u;
            yield = true;
        }
        return true;
    }
    case Op::Signal:
        // A flag stays raised until one task consumes it, so two signals before an await count as
        // one. Event numbers of 32 or more are ignored.
        if (p[0] < 32) {
            events_[p[0]] = true;
        }
        return true;
    case Op::Await:
        if (p[0] >= 32) {
            return true;
        }
        // A flag already raised is consumed at once. Otherwise the task waits until advance finds
        // the flag and clears it, so one signal wakes one waiter.
        if (events_[p[0]]) {
            events_[p[0]] = false;
        } else {
            tasks_[task].wait = Wait::Event;
            tasks_[task].waitOn = p[0];
            yield = true;
        }
        return true;
    case Op::Acquire: {
        if (p[0] >= 8) {
            return true;
        }
        int& owner = semaphoreOwner_[p[0]];
        // Acquiring a semaphore the task already holds succeeds. Another owner makes the task wait
        // until advance hands the semaphore to it.
        if (owner == -1 || owner == task) {
            owner = task;
        } else {
            tasks_[task].wait = Wait::Semaphore;
            tasks_[task].waitOn = p[0];
            yield = true;
        }
        return true;
    }
    case Op::Release:
        // Only the owner can release; a release by any other task is ignored.
        if (p[0] < 8 && semaphoreOwner_[p[0]] == task) {
            semaphoreOwner_[p[0]] = -1;
        }
        return true;
    default:
        return false;
    }
}

} // namespace tessel::lang
