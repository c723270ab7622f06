// The script compiler's expressions: the tree of one statement, folded while it is built,
// and the code generated from it (temporaries, conditions, labels and the emitted bytes).
#include <cstdio>

#include "ScriptCompilerParts.h"

namespace tessel::lang::script {

// Height is one more than the taller child; a missing child (-1) counts as 0, so a leaf has height
// 1. A tree taller than four times maxNesting is rejected; with maxNesting 8, height 33 fails. The
// node is appended and its index returned, so a child's index is always lower than its parent's.
int Compiler::node(Node n)
{
    int height = 0;
    if (n.a >= 0) {
        height = nodes_[static_cast<std::size_t>(n.a)].height;
    }
    if (n.b >= 0 && nodes_[static_cast<std::size_t>(n.b)].height > height) {
        height = nodes_[static_cast<std::size_t>(n.b)].height;
    }
    n.height = height + 1;
    if (n.height > limits_.maxNesting * 4) {
        Fail(kParserStack, n.offset, "expression");
    }
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size()) - 1;
}

// Folding happens while the tree is built, so "2 * 3 + 1" arrives here as one Const node of 7.
// Anything that reads a variable, timer, counter, input or random fails, and the error is reported
// at the expression's first token.
int Compiler::constant()
{
    const Token& start = peek();
    const int n = expression();
    if (at(n).kind != NodeKind::Const) {
        Fail(kConstantExpected, start.offset, Shown(start));
    }
    return at(n).value;
}

// Both bounds are inclusive. The detail buffer holds the value in decimal, and 16 bytes fit any
// int.
int Compiler::constantIn(int low, int high)
{
    const Token& start = peek();
    const int value = constant();
    if (value < low || value > high) {
        char detail[16];
        std::snprintf(detail, sizeof detail, "%d", value);
        Fail(kOutOfRange, start.offset, detail);
    }
    return value;
}

// Higher numbers bind tighter, and 0 means "not a binary operator", which ends expression's loop.
// Here & and | bind tighter than the comparisons, so "a & 1 == 1" groups as "(a & 1) == 1".
int Compiler::Precedence(const Token& t)
{
    if (t.kind() != Tok::Punct) {
        return 0;
    }
    const std::string_view p = t.text();
    if (p == "||")
        return 1;
    if (p == "&&")
        return 2;
    if (p == "==" || p == "!=")
        return 3;
    if (p == "<" || p == ">" || p == "<=" || p == ">=")
        return 4;
    if (p == "|")
        return 5;
    if (p == "&")
        return 6;
    if (p == "+" || p == "-")
        return 7;
    if (p == "*" || p == "/" || p == "%")
        return 8;
    return 0;
}

// This is precedence climbing. The right operand is parsed at precedence + 1, so operators of one
// level associate to the left: "a - b - c" becomes (a - b) - c. The Guard shares exprDepth_ with
// unary, so parentheses and prefix chains count toward the same depth limit.
int Compiler::expression(int minPrecedence)
{
    Guard guard(exprDepth_, limits_.maxNesting * 4, peek().offset);
    int left = unary();
    for (;;) {
        const Token& op = peek();
        const int precedence = Precedence(op);
        // A token that is not an operator (such as ')', ',' or ';'), or a looser operator, is left
        // unread for the caller.
        if (precedence == 0 || precedence < minPrecedence) {
            return left;
        }
        take();
        const int right = expression(precedence + 1);
        left = combine(op, left, right);
    }
}

// The value is truncated to 16 bits, two's complement: 40000 becomes -25536 and 65536 becomes 0.
std::int16_t Compiler::Wrap(long value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Long: one branch per binary operator, each folding constants as the brick computes.
int Compiler::combine(const Token& op, int left, int right)
{
    const std::string_view p = op.text();
    // Folding needs both sides to be Const already. For any other node, a and b read its unused
    // value field, and they are ignored.
    const bool constant = at(left).kind == NodeKind::Const && at(right).kind == NodeKind::Const;
    const long a = at(left).value;
    const long b = at(right).value;
    Node n;
    n.offset = op.offset;
    n.a = left;
    n.b = right;
    // A folded || or && gives 0 or 1. An unfolded one keeps both children, and jumpUnless later
    // turns it into short-circuit jumps.
    if (p == "||" || p == "&&") {
        if (constant) {
            n.kind = NodeKind::Const;
            n.value = p == "||" ? (a != 0 || b != 0) : (a != 0 && b != 0);
            // The folded result drops its children, so node() gives it height 1 and refers sees no
            // operands below it.
            n.a = n.b = -1;
        } else {
            n.kind = p == "||" ? NodeKind::Or : NodeKind::And;
        }
        return node(n);
    }
    static constexpr struct {
        std::string_view punct;
        Relation relation;
    } kRelations[] = {{"<", Relation::Less},       {">", Relation::Greater},
                      {"<=", Relation::LessEqual}, {">=", Relation::GreaterEqual},
                      {"==", Relation::Equal},     {"!=", Relation::NotEqual}};
    for (const auto& entry : kRelations) {
        if (entry.punct == p) {
            // The folded comparison goes into a fresh Node, whose default kind is Const, holding 1
            // or 0. An unfolded comparison becomes a Rel node with the Relation in op, which
            // jumpUnless passes to JumpUnless as its relation byte.
            if (constant) {
                const bool holds = entry.relation == Relation::Less           ? a < b
                                   : entry.relation == Relation::Greater      ? a > b
                                   : entry.relation == Relation::LessEqual    ? a <= b
                                   : entry.relation == Relation::GreaterEqual ? a >= b
                                   : entry.relation == Relation::Equal        ? a == b
                                                                              : a != b;
                Node c;
                c.offset = op.offset;
                c.value = holds ? 1 : 0;
                return node(c);
            }
            n.kind = NodeKind::Rel;
            n.op = static_cast<std::uint8_t>(entry.relation);
            return node(n);
        }
    }
    static constexpr struct {
        std::string_view punct;
        Op op;
    } kArithmetic[] = {{"+", Op::AddVar}, {"-", Op::SubVar}, {"*", Op::MulVar}, {"/", Op::DivVar},
                       {"%", Op::ModVar}, {"&", Op::AndVar}, {"|", Op::OrVar}};
    for (const auto& entry : kArithmetic) {
        if (entry.punct != p) {
            continue;
        }
        // Folding uses long and then wraps, so 200 * 200 folds to -25536. Division and remainder
        // truncate toward zero: -7 / 2 is -3 and -7 % 2 is -1. Only a constant zero divisor is
        // rejected here.
        if (constant) {
            long value = 0;
            switch (entry.op) {
            case Op::AddVar:
                value = a + b;
                break;
            case Op::SubVar:
                value = a - b;
                break;
            case Op::MulVar:
                value = a * b;
                break;
            case Op::DivVar:
            case Op::ModVar:
                if (b == 0) {
                    Fail(kOutOfRange, op.offset, "division by zero");
                }
                value = entry.op == Op::DivVar ? a / b : a % b;
                break;
            case Op::AndVar:
                value = a & b;
                break;
            default:
                value = a | b;
                break;
            }
            Node c;
            c.offset = op.offset;
            c.value = Wrap(value);
            return node(c);
        }
        // The Binary node stores the opcode byte. generateInto emits it as "dest op= right".
        n.kind = NodeKind::Binary;
        n.op = static_cast<std::uint8_t>(entry.op);
        return node(n);
    }
    syntax(op);
}

// Long: one branch per unary operator and primary expression form.
int Compiler::unary()
{
    const Token& t = peek();
    // Prefix chains such as "- - - x" recurse here, so they count toward the same depth limit as
    // nested expressions.
    Guard guard(exprDepth_, limits_.maxNesting * 4, t.offset);
    if (t.is("-") || t.is("!")) {
        take();
        const int inner = unary();
        Node n;
        n.offset = t.offset;
        // Negating a constant wraps, so -(-32768) stays -32768. "!" on a constant gives 1 for 0
        // and 0 for anything else. The default Node kind is Const, so n needs no kind set here.
        if (at(inner).kind == NodeKind::Const) {
            n.value =
                t.is("-") ? Wrap(-static_cast<long>(at(inner).value)) : (at(inner).value == 0);
            return node(n);
        }
        n.kind = t.is("-") ? NodeKind::Neg : NodeKind::Not;
        n.a = inner;
        return node(n);
    }
    // Unary plus creates no node.
    if (t.is("+")) {
        take();
        return unary();
    }
    // Parentheses create no node either. Grouping lives only in the shape of the tree, so the
    // inner index is returned as is.
    if (t.is("(")) {
        take();
        const int inner = expression();
        expect(")");
        return inner;
    }
    // A literal is wrapped into 16 bits, so 70000 becomes 4464.
    if (t.kind() == Tok::Number) {
        take();
        Node n;
        n.offset = t.offset;
        n.value = Wrap(t.value());
        return node(n);
    }
    if (t.kind() != Tok::Ident) {
        Fail(kValueExpected, t.offset, Shown(t));
    }
    take();
    Node n;
    n.offset = t.offset;
    n.kind = NodeKind::Value;
    // The input port is written 1-based and stored 0-based: input(1) becomes Input operand 0. The
    // bound for random, 1 to 32767, is kept as written in the operand.
    if (t.text() == "input" || t.text() == "random") {
        expect("(");
        const bool input = t.text() == "input";
        const int value = input ? constantIn(1, caps_.inputs) : constantIn(1, 32767);
        expect(")");
        n.operand = input ? Operand{Source::Input, static_cast<std::int16_t>(value - 1)}
                          : Operand{Source::Random, static_cast<std::int16_t>(value)};
        return node(n);
    }
    // Any other reserved word reaching here cannot be read as a value.
    if (IsReserved(t.text())) {
        Fail(kValueExpected, t.offset, t.text());
    }
    const Symbol* symbol = lookup(t.text());
    if (symbol == nullptr) {
        Fail(kVariableNotDeclared, t.offset, t.text());
    }
    const auto index = static_cast<std::int16_t>(symbol->index);
    switch (symbol->kind) {
    // A const symbol keeps its value in index. It therefore becomes a Const node and folds with
    // the operators around it.
    case Sym::Const:
        n.kind = NodeKind::Const;
        n.value = Wrap(symbol->index);
        break;
    case Sym::Var:
        n.operand = {Source::Variable, index};
        break;
    case Sym::Local:
        n.operand = {Source::Local, index};
        break;
    case Sym::Timer:
        n.operand = {Source::Timer, index};
        break;
    case Sym::Counter:
        n.operand = {Source::Counter, index};
        break;
    // Event, semaphore, task and sub names have no readable value.
    default:
        Fail(kValueExpected, t.offset, t.text());
    }
    return node(n);
}

// Temporaries are handed out downward from the top index. Tasks take them from locals when the
// brick has any; subs, and tasks on bricks without locals, take them from globals. With locals 16
// and localCount_ 3, indices 15 down to 3 are available, and the next request fails. The counters
// only grow here; statement and condition wind them back.
Operand Compiler::newTemp(bool forRepeat, std::int32_t offset)
{
    // forRepeat only chooses which error code is reported when the temporaries run out.
    const bool local = routineKind_ == Sym::Task && caps_.locals > 0;
    if (local) {
        const int index = caps_.locals - 1 - localTemps_;
        if (index < localCount_) {
            Fail(forRepeat ? kNoRepeatTemp : kNoExpressionTemp, offset);
        }
        ++localTemps_;
        return {Source::Local, static_cast<std::int16_t>(index)};
    }
    const int index = caps_.globals - 1 - globalTemps_;
    if (index < globalCount_) {
        Fail(forRepeat ? kNoRepeatTemp : kNoExpressionTemp, offset);
    }
    ++globalTemps_;
    return {Source::Variable, static_cast<std::int16_t>(index)};
}

// The result is true when some Value leaf in the subtree names the same source and index.
// Constants, including folded ones, never match.
bool Compiler::refers(int n, const Operand& operand) const
{
    const Node& x = at(n);
    if (x.kind == NodeKind::Value) {
        return x.operand.source == operand.source && x.operand.value == operand.value;
    }
    return (x.a >= 0 && refers(x.a, operand)) || (x.b >= 0 && refers(x.b, operand));
}

// Constants and plain values are used in place and emit no code. Any other tree is computed into a
// fresh temporary, which stays reserved until the enclosing statement or condition releases it.
Operand Compiler::operandOf(int n)
{
    const Node& x = at(n);
    if (x.kind == NodeKind::Const) {
        return Constant(x.value);
    }
    if (x.kind == NodeKind::Value) {
        return x.operand;
    }
    const Operand temp = newTemp(false, x.offset);
    generateInto(temp, n);
    return temp;
}

void Compiler::generateInto(const Operand& dest, int n)
{
    const Node x = at(n);
    switch (x.kind) {
    case NodeKind::Const:
    case NodeKind::Value:
        emit(Op::SetVar, x.offset, {V(dest), V(operandOf(n))});
        return;
    case NodeKind::Neg:
        emit(Op::NegVar, x.offset, {V(dest), V(operandOf(x.a))});
        return;
    // For x = a + b, this emits SetVar x,a and then AddVar x,b. If the right side reads dest, as
    // in x = y - x, writing y into x first would lose x, so that case falls through to the
    // temporary below. A left side that reads dest is handled by the recursive call.
    case NodeKind::Binary:
        if (!refers(x.b, dest)) {
            generateInto(dest, x.a);
            const Operand right = operandOf(x.b);
            emit(static_cast<Op>(x.op), x.offset, {V(dest), V(right)});
            return;
        }
        break;
    // Rel, And, Or and Not become a 0/1 value: dest is set to 0, the code skips ahead when the
    // condition is false, and otherwise dest is set to 1. If the condition reads dest, clearing
    // dest first would change the test, so that case also uses a temporary.
    default:
        if (!refers(n, dest)) {
            const int skip = newLabel();
            emit(Op::SetVar, x.offset, {V(dest), V(Constant(0))});
            jumpUnless(n, skip);
            emit(Op::SetVar, x.offset, {V(dest), V(Constant(1))});
            bind(skip);
            return;
        }
        break;
    }
    // The fallback computes the value into a fresh temporary and copies it into dest.
    const Operand temp = newTemp(false, x.offset);
    generateInto(temp, n);
    emit(Op::SetVar, x.offset, {V(dest), V(temp)});
}

// The emitted code falls through when n is true (nonzero) and jumps to target otherwise.
void Compiler::jumpUnless(int n, int target)
{
    const Node x = at(n);
    switch (x.kind) {
    case NodeKind::Const:
        // A constant true emits nothing and a constant false emits a plain jump, so "while (1)"
        // costs no test.
        if (x.value == 0) {
            emit(Op::Jump, x.offset, {L(target)});
        }
        return;
    case NodeKind::Rel: {
        const Operand a = operandOf(x.a);
        const Operand b = operandOf(x.b);
        emit(Op::JumpUnless, x.offset, {V(a), B(x.op), V(b), L(target)});
        return;
    }
    // Either side being false jumps straight to target, so b is never evaluated once a is false.
    case NodeKind::And:
        jumpUnless(x.a, target);
        jumpUnless(x.b, target);
        return;
    // If a is false, control goes to second to test b. If a is true, the code jumps over b to
    // holds. Only b being false reaches target.
    case NodeKind::Or: {
        const int second = newLabel();
        const int holds = newLabel();
        jumpUnless(x.a, second);
        emit(Op::Jump, x.offset, {L(holds)});
        bind(second);
        jumpUnless(x.b, target);
        bind(holds);
        return;
    }
    // When x.a is true it falls through to the jump to target. When it is false it lands on skip
    // and falls through past that jump.
    case NodeKind::Not: {
        const int skip = newLabel();
        jumpUnless(x.a, skip);
        emit(Op::Jump, x.offset, {L(target)});
        bind(skip);
        return;
    }
    // Value, Neg and Binary nodes are tested as "value != 0".
    default: {
        const Operand value = operandOf(n);
        emit(Op::JumpUnless, x.offset,
             {V(value), B(static_cast<int>(Relation::NotEqual)), V(Constant(0)), L(target)});
        return;
    }
    }
}

void Compiler::condition(int n, int target)
{
    // Temporaries taken while testing are released once the jump is emitted, but any reserved
    // before the call stay reserved.
    const int liveGlobal = globalTemps_;
    const int liveLocal = localTemps_;
    jumpUnless(n, target);
    globalTemps_ = liveGlobal;
    localTemps_ = liveLocal;
}

int Compiler::newLabel()
{
    // -1 marks a label not yet bound. Jumps refer to a label by its number through fixups, so a
    // label can be bound before or after the jumps that use it.
    labels_.push_back(-1);
    return static_cast<int>(labels_.size()) - 1;
}

void Compiler::bind(int label)
{
    labels_[static_cast<std::size_t>(label)] = static_cast<int>(code_.size());
}

void Compiler::emit(Op op, std::int32_t offset, std::initializer_list<Arg> args)
{
    const OpInfo* info = FindOp(static_cast<std::uint8_t>(op));
    const bool immediate = out_.program.kind == ObjectKind::Immediate;
    if (immediate && info->mode == OpMode::P) {
        Fail(kProgramOnly, offset, info->mnemonic);
    }
    if (!immediate && info->mode == OpMode::I) {
        Fail(kImmediateOnly, offset, info->mnemonic);
    }
    if (code_.size() > (1u << 20)) { // far past any brick's memory and every jump
        Fail(kParserStack, offset, routineName_);
    }
    const std::size_t start = code_.size();
    code_.push_back(static_cast<std::uint8_t>(op));
    const Arg* arg = args.begin();
    // args are consumed in the order of the op's operand letters, so callers must pass one Arg per
    // letter. 'v' and 'd' take 3 bytes: the source, then a little-endian 16-bit value. 'w' takes 2
    // little-endian bytes. 'j' writes a 2-byte placeholder plus a fixup naming the label. Any
    // other letter takes one byte.
    for (const char* letter = info->operands; *letter != 0; ++letter, ++arg) {
        switch (*letter) {
        case 'v':
        case 'd':
            code_.push_back(static_cast<std::uint8_t>(arg->operand.source));
            code_.push_back(static_cast<std::uint8_t>(arg->operand.value & 0xFF));
            code_.push_back(static_cast<std::uint8_t>((arg->operand.value >> 8) & 0xFF));
            break;
        case 'w':
            code_.push_back(static_cast<std::uint8_t>(arg->number & 0xFF));
            code_.push_back(static_cast<std::uint8_t>((arg->number >> 8) & 0xFF));
            break;
        case 'j':
            fixups_.push_back({code_.size(), 0, arg->number});
            code_.push_back(0);
            code_.push_back(0);
            break;
        default:
            code_.push_back(static_cast<std::uint8_t>(arg->number));
            break;
        }
    }
    // Walking back from the newest fixup, every placeholder placed after this instruction's opcode
    // byte gets the offset where the instruction ends.
    for (std::size_t f = fixups_.size(); f > 0 && fixups_[f - 1].at > start; --f) {
        fixups_[f - 1].end = static_cast<int>(code_.size());
    }
    // One source offset is recorded per instruction, in emission order.
    sourceOffsets_.push_back(offset);
}

} // namespace tessel::lang::script
