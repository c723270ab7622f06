/*
 * Turns script text into a token list closed by an End token, with the preprocessor folded in. run
 * scans the source into raw tokens, parsing each directive once into directives_ and leaving a
 * Directive token whose bits hold its index. expand then walks that list in order, so a define,
 * undef or include takes effect where it stands; macro uses are replaced and their replacements
 * expanded again, and include scans the header's text and expands it in place. Macros live in
 * MacroTable, an open-addressing hash table keyed by views of their names. Limits on size, tokens,
 * include depth, macro depth and expansions end the work with a failure.
 */
#include "Lexer.h"

#include <cctype>
#include <cstdio>

#include "Failure.h"

namespace tessel::lang {
namespace {

// Identifiers start with a letter or '_' and continue with letters, digits or '_'.
bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Bytes a script may hold: printable ASCII and the usual white space. Anything else (a binary
// file, text in another encoding) stops the translation at the first such byte.
bool IsScriptByte(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Every operator the lexer knows; any other printable punctuation fails in token.
constexpr std::string_view kTwoCharPuncts[] = {
    "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|="};
constexpr std::string_view kOneCharPuncts = "{}(),;=+-*/%&|<>!?:";

// Reads characters of one text; knows nothing of directives beyond where lines end.
class Scanner {
public:
    Scanner(std::string_view text, std::int32_t origin) : text_(text), origin_(origin) {}

    // Offset to report: inside an include, origin is the including directive's offset and every
    // position maps to it; in the source (origin -1) it is the position itself.
    std::int32_t where(std::size_t at) const
    {
        return origin_ >= 0 ? origin_ : static_cast<std::int32_t>(at);
    }
    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ >= text_.size(); }
    // Gives '\0' past the end, so lookahead never reads outside the text.
    char peek(std::size_t ahead = 0) const
    {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    // Skips blanks and comments; with lineMode it stops at a line end that is not escaped.
    // Returns false when a line end (lineMode) or the end of the text was reached.
    bool skipSpace(bool lineMode)
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                if (lineMode) {
                    return false;
                }
                ++pos_;
            } else if (c == '\\' && lineMode &&
                       (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
                // A backslash before a line end, or before "\r\n", continues a directive line by
                // skipping those two or three bytes.
                pos_ += peek(1) == '\n' ? 2 : 3;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && peek(1) == '/') {
                // A line comment stops before its newline, so in lineMode that newline still ends
                // the directive.
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == '/' && peek(1) == '*') {
                const std::size_t start = pos_;
                // A block comment may span lines even inside a directive; an unclosed one fails at
                // its start.
                const std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    Fail(kSyntax, where(start), "unterminated comment");
                }
                pos_ = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // One token at the current position (not a directive).
    Token token()
    {
        // Called only after skipSpace returned true, so pos_ lies inside the text.
        const std::size_t start = pos_;
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        Tok kind = Tok::Punct;
        const std::int32_t offset = where(start);
        if (!IsScriptByte(c)) {
            char detail[32];
            std::snprintf(detail, sizeof detail, "illegal character 0x%02x", c);
            Fail(kSyntax, offset, detail);
        }
        if (IsIdentStart(static_cast<char>(c))) {
            while (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
                ++pos_;
            }
            kind = Tok::Ident;
        } else if (std::isdigit(c)) {
            kind = Tok::Number;
            long value = 0;
            // "0x" counts as hex only with a hex digit after it; "0xg" takes the decimal path,
            // stops at the 'x' and then fails as a malformed number below.
            if (c == '0' && (peek(1) == 'x' || peek(1) == 'X') &&
                std::isxdigit(static_cast<unsigned char>(peek(2)))) {
                pos_ += 2;
                while (pos_ < text_.size() &&
                       std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                    const char d = text_[pos_++];
                    value = value * 16 + (std::isdigit(static_cast<unsigned char>(d))
                                              ? d - '0'
                                              : (d | 0x20) - 'a' + 10);
                    if (value > 0xFFFF) {
                        value = 0x10000; // keeps counting from overflowing; reported below
                    }
                }
            } else {
                while (pos_ < text_.size() &&
                       std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                    value = value * 10 + (text_[pos_++] - '0');
                    if (value > 0xFFFF) {
                        value = 0x10000;
                    }
                }
            }
            // A number running into letters or '_', such as "12ab", fails as a syntax error naming
            // the whole run.
            if (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
                while (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
                    ++pos_;
                }
                Fail(kSyntax, offset, text_.substr(start, pos_ - start));
            }
            // Numbers are limited to 16 bits: 65535 passes, 65536 fails out of range.
            if (value > 0xFFFF) {
                Fail(kOutOfRange, offset, text_.substr(start, pos_ - start));
            }
        } else {
            std::size_t length = 0;
            // Two-character operators are tried first, so "<=" is one token rather than "<" and
            // "=".
            for (std::string_view two : kTwoCharPuncts) {
                if (text_.substr(pos_, 2) == two) {
                    length = 2;
                    break;
                }
            }
            if (length == 0 &&
                kOneCharPuncts.find(static_cast<char>(c)) != std::string_view::npos) {
                length = 1;
            }
            // Printable characters outside both sets, such as '@', '$' or a quote, fail here.
            if (length == 0) {
                Fail(kSyntax, offset, text_.substr(pos_, 1));
            }
            pos_ += length;
        }
        return Token::Make(kind, text_.substr(start, pos_ - start), offset);
    }

    // May be empty and may start with a digit; callers check the first character themselves.
    std::string_view word()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // Only blanks and tabs: no newlines, continuations or comments are skipped here.
    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    void advance(std::size_t n) { pos_ += n; }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
    std::int32_t origin_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<Token> Lexer::run(std::string_view source)
{
    if (source.size() > limits_.maxSourceBytes) {
        Fail(kSourceRead, 0, "source too large");
    }
    // Reserving for the densest text ("a+b" is a token a byte) costs address space only: the
    // pages that are never written are never touched, and the list is never copied to grow.
    std::vector<Token> raw;
    raw.reserve(source.size() + 16);
    // Origin -1: offsets are positions in the source itself.
    scan(source, -1, raw);
    std::vector<Token> out;
    if (directives_.empty()) {
        out = std::move(raw); // no directive, so no macro either: nothing to expand
    } else {
        out.reserve(raw.size() + 16);
        expand(raw.data(), raw.size(), 0, out);
    }
    // Exactly one End token closes the list, at offset source.size(), after every token from
    // includes and macros.
    out.push_back(Token::Make(Tok::End, {}, static_cast<std::int32_t>(source.size())));
    return out;
}

// Long: the directives (include, define, undef, the conditionals) scanned in one loop, one branch
// each.
void Lexer::scan(std::string_view text, std::int32_t origin, std::vector<Token>& out)
{
    Scanner s(text, origin);
    // Tokens and directives go to out in text order; a directive acts only when expand reaches it,
    // so a macro is never applied to tokens before its #define.
    while (s.skipSpace(false)) {
        if (s.peek() != '#') {
            out.push_back(s.token());
            // Bounds the raw list before any expansion; expand checks the same limit again on its
            // output.
            if (out.size() > limits_.maxTokens) {
                Fail(kTranslationStack, out.back().offset, "too many tokens");
            }
            continue;
        }
        // The offset of '#', or of the including directive inside a header; every failure in this
        // directive reports it.
        const std::int32_t at = s.where(s.pos());
        s.advance(1);
        s.skipBlanks();
        const std::string_view keyword = s.word();
        Directive directive;
        if (keyword == "include") {
            directive.kind = Directive::Include;
            s.skipBlanks();
            const char open = s.peek();
            // <name> and "name" are read alike: the name is whatever lies between the delimiters
            // on this line.
            const char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
            if (close == '\0') {
                Fail(kSyntax, at, "#include");
            }
            s.advance(1);
            const std::size_t start = s.pos();
            while (!s.atEnd() && s.peek() != close && s.peek() != '\n') {
                s.advance(1);
            }
            // The name may not be empty or cross a line end; whatever follows the closing
            // delimiter is scanned as ordinary tokens.
            if (s.peek() != close || s.pos() == start) {
                Fail(kSyntax, at, "#include");
            }
            directive.name = text.substr(start, s.pos() - start);
            s.advance(1);
        } else if (keyword == "define" || keyword == "undef") {
            s.skipBlanks();
            directive.name = s.word();
            if (directive.name.empty() || !IsIdentStart(directive.name[0])) {
                Fail(kNameExpected, at,
                     directive.name.empty() ? std::string_view("#") : directive.name);
            }
            if (keyword == "undef") {
                directive.kind = Directive::Undef;
            } else {
                directive.kind = Directive::Define;
                Macro& macro = directive.macro;
                if (s.peek() == '(') { // no blank before '(': a macro with parameters
                    macro.functionLike = true;
                    s.advance(1);
                    for (;;) {
                        if (!s.skipSpace(true)) {
                            Fail(kSyntax, at, directive.name);
                        }
                        // An empty list "()" is accepted only at once; "(a,)" fails because a name
                        // must follow every comma.
                        if (s.peek() == ')' && macro.params.empty()) {
                            s.advance(1);
                            break;
                        }
                        const std::string_view param = s.word();
                        if (param.empty() || !IsIdentStart(param[0])) {
                            Fail(kNameExpected, at, directive.name);
                        }
                        // A repeated parameter, as in "#define F(a, a)", fails as already
                        // declared.
                        for (std::string_view earlier : macro.params) {
                            if (earlier == param) {
                                Fail(kNameDeclared, at, param);
                            }
                        }
                        macro.params.push_back(param);
                        if (!s.skipSpace(true)) {
                            Fail(kSyntax, at, directive.name);
                        }
                        if (s.peek() == ',') {
                            s.advance(1);
                        } else if (s.peek() == ')') {
                            s.advance(1);
                            break;
                        } else {
                            Fail(kSyntax, at, directive.name);
                        }
                    }
                }
                // The body is the rest of the logical line, continuations included; an empty body
                // defines the name as nothing, and a '#' in the body fails.
                while (s.skipSpace(true)) {
                    if (s.peek() == '#') {
                        Fail(kSyntax, s.where(s.pos()), "#");
                    }
                    // Body tokens keep their offsets here; expand gives each the offset of the
                    // use.
                    Token t = s.token();
                    macro.body.push_back(t);
                }
            }
        } else {
            // Any other word after '#', or none at all, fails naming it.
            Fail(kSyntax, at, keyword.empty() ? std::string_view("#") : keyword);
        }
        directives_.push_back(std::move(directive));
        // The index rides in the length bits: a directive has no text of its own.
        Token t = Token::Make(Tok::Directive, {}, at);
        // Only the low 24 bits of the index are kept; expand reads it back through index().
        t.bits |= static_cast<std::uint32_t>((directives_.size() - 1) & 0xFFFFFFu);
        out.push_back(t);
    }
}

void Lexer::include(const Directive& directive, std::int32_t offset, std::vector<Token>& out)
{
    // The reader gets the lower-cased name, so "#include <Defs.h>" and "#include \"defs.h\"" ask
    // for the same file.
    std::string name(directive.name);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Counts nested includes being expanded, so a file that includes itself fails once
    // maxIncludeDepth is reached.
    if (includeDepth_ >= limits_.maxIncludeDepth) {
        Fail(kTranslationStack, offset, directive.name);
    }
    std::string text;
    if (includes_ == nullptr || !includes_->readInclude(name, text)) {
        Fail(kIncludeFailed, offset, directive.name);
    }
    if (text.size() > limits_.maxSourceBytes) {
        Fail(kIncludeFailed, offset, directive.name);
    }
    // Tokens, directive names and macro bodies scanned from the header are views into this text,
    // so it is stored in texts_ instead of staying local.
    texts_.push_back(std::move(text));
    // Reserved as for the source: a header of thousands of lines grows no list step by step.
    std::vector<Token> raw;
    raw.reserve(texts_.back().size() + 16);
    try {
        // Origin is the directive's offset: every token and failure from the header reports the
        // place of its #include.
        scan(texts_.back(), offset, raw);
    } catch (Failure& failure) {
        // The fault lies in the include file: name the file, the position is the directive.
        if (failure.detail.empty()) {
            failure.detail = std::string(directive.name);
        }
        throw;
    }
    // Room for every macro the header may define, made once.
    macros_.reserve(directives_.size());
    // Macros the header defines go into the shared table and stay defined after it; only the depth
    // is restored.
    ++includeDepth_;
    expand(raw.data(), raw.size(), 0, out);
    --includeDepth_;
}

namespace {

// Slots for count names, at most three quarters of them taken.
std::size_t CapacityFor(std::size_t count)
{
    // Smallest power of two from 64 with count at most three quarters of it: 48 names fit in 64
    // slots, 49 need 128.
    std::size_t capacity = 64;
    while (count * 4 > capacity * 3) {
        capacity *= 2;
    }
    return capacity;
}

} // namespace

void Lexer::MacroTable::reserve(std::size_t count)
{
    // Only grows; a table already large enough is left alone.
    if (CapacityFor(count) > slots_.size()) {
        rehash(CapacityFor(count));
    }
}

std::size_t Lexer::MacroTable::probe(std::string_view name, std::size_t hash) const
{
    // Linear probing from hash & mask, the size being a power of two. The result is the live slot
    // holding name, else where the name would go: the first erased slot met, or the never-used
    // slot that ends the search. set's load check always leaves such a slot.
    const std::size_t mask = slots_.size() - 1;
    std::size_t free = slots_.size();
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        // A null data() marks a never-used slot; an erased slot keeps its name and has a null
        // macro.
        if (slot.name.data() == nullptr) {
            return free != slots_.size() ? free : i;
        }
        if (slot.macro == nullptr) {
            free = free != slots_.size() ? free : i; // erased: reused by a new name
        } else if (slot.hash == hash && slot.name == name) {
            return i;
        }
    }
}

void Lexer::MacroTable::rehash(std::size_t capacity)
{
    // Swaps in capacity empty slots and reinserts only the live names, dropping erased ones, so
    // taken_ falls back to live_.
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.macro != nullptr) {
            slots_[probe(slot.name, slot.hash)] = slot;
        }
    }
    taken_ = live_;
}

void Lexer::MacroTable::set(std::string_view name, const Macro* macro)
{
    // taken_ counts slots ever used, live or erased. With 64 slots the 48th name fits ((47+1)*4 =
    // 192), the 49th rehashes: 48 live names give CapacityFor(98), 256 slots.
    if ((taken_ + 1) * 4 > slots_.size() * 3) {
        // Erased slots go; the live names get twice the room they take.
        rehash(CapacityFor(2 * (live_ + 1)));
    }
    const std::size_t hash = std::hash<std::string_view>{}(name);
    Slot& slot = slots_[probe(name, hash)];
    // Redefining a live name reuses its slot and changes neither count; reusing an erased slot
    // adds to live_ but not to taken_.
    taken_ += slot.name.data() == nullptr ? 1 : 0;
    live_ += slot.macro == nullptr ? 1 : 0;
    // The name is kept as a view, so its text must outlive the entry.
    slot = {hash, name, macro};
}

void Lexer::MacroTable::erase(std::string_view name)
{
    if (slots_.empty()) {
        return;
    }
    // A probe finds the name's live slot or a free one, which has no macro.
    Slot& slot = slots_[probe(name, std::hash<std::string_view>{}(name))];
    // A name that is not defined leaves the table unchanged.
    if (slot.macro != nullptr) {
        slot.macro = nullptr;
        --live_;
    }
}

const Lexer::Macro* Lexer::MacroTable::find(std::string_view name) const
{
    // Null for a name never defined or since erased, since its probe ends on a slot without a
    // macro.
    return slots_.empty() ? nullptr
                          : slots_[probe(name, std::hash<std::string_view>{}(name))].macro;
}

// Long: one branch per directive and macro form, expanded in token order under the depth guard.
void Lexer::expand(const Token* tokens, std::size_t count, int macroDepth, std::vector<Token>& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Token& t = tokens[i];
        // A #define affects only later tokens, #undef ends a macro from that point, and #include
        // splices the header's expanded tokens in right here.
        if (t.kind() == Tok::Directive) {
            const Directive& directive = directives_[t.index()];
            switch (directive.kind) {
            case Directive::Define:
                // Redefining a name replaces its earlier macro without a failure.
                macros_.set(directive.name, &directive.macro);
                break;
            case Directive::Undef:
                macros_.erase(directive.name);
                break;
            case Directive::Include:
                include(directive, t.offset, out);
                break;
            }
            continue;
        }
        // Only identifiers are looked up; numbers and punctuation pass straight through.
        const Macro* found = t.kind() == Tok::Ident ? macros_.find(t.text()) : nullptr;
        if (found == nullptr) {
            out.push_back(t);
            if (out.size() > limits_.maxTokens) {
                Fail(kTranslationStack, t.offset, "too many tokens");
            }
            continue;
        }
        const Macro& macro = *found;
        // A function-like macro is used only when '(' is the very next token after its name.
        if (macro.functionLike && (i + 1 >= count || !tokens[i + 1].is("("))) {
            out.push_back(t); // the name alone is no use of the macro
            continue;
        }
        // Bounding both nesting depth and the total number of expansions ends self-reference:
        // "#define A A" fails once maxMacroDepth nested levels are reached.
        if (macroDepth >= limits_.maxMacroDepth || ++expansions_ > limits_.maxMacroExpansions) {
            Fail(kTranslationStack, t.offset, t.text());
        }
        std::vector<Token> expansion;
        if (!macro.functionLike) {
            expansion.reserve(macro.body.size());
            // Each body token takes the offset of the use, so failures inside an expansion point
            // at the macro's name.
            for (Token b : macro.body) {
                b.offset = t.offset;
                expansion.push_back(b);
            }
        } else {
            // Arguments: tokens up to the matching ')', split at commas outside parentheses.
            std::vector<std::pair<std::size_t, std::size_t>> args; // [begin, end) in tokens
            // Arguments start after the '(' at i + 1.
            std::size_t j = i + 2;
            std::size_t argStart = j;
            int depth = 0;
            bool closed = false;
            for (; j < count; ++j) {
                const Token& a = tokens[j];
                // A directive inside the arguments stops the search, so the use fails as unclosed.
                if (a.kind() == Tok::Directive) {
                    break;
                }
                if (a.is("(")) {
                    ++depth;
                } else if (a.is(")")) {
                    if (depth == 0) {
                        closed = true;
                        break;
                    }
                    --depth;
                } else if (a.is(",") && depth == 0) {
                    args.emplace_back(argStart, j);
                    argStart = j + 1;
                }
            }
            if (!closed) {
                Fail(kSyntax, t.offset, t.text());
            }
            // "()" gives no arguments, "(,)" gives two empty ones, and one run without commas
            // gives a single argument.
            if (j > argStart || !args.empty()) {
                args.emplace_back(argStart, j);
            }
            if (args.size() > macro.params.size()) {
                Fail(kTooManyMacroParams, t.offset, t.text());
            }
            if (args.size() < macro.params.size()) {
                Fail(kTooFewMacroParams, t.offset, t.text());
            }
            // Each parameter in the body becomes its argument's tokens, unexpanded here and
            // unbracketed: "#define SQ(x) x*x" used as "SQ(a+1)" gives a+1*a+1.
            for (const Token& b : macro.body) {
                std::size_t k = 0;
                while (b.kind() == Tok::Ident && k < macro.params.size() &&
                       macro.params[k] != b.text()) {
                    ++k;
                }
                if (b.kind() == Tok::Ident && k < macro.params.size()) {
                    for (std::size_t a = args[k].first; a < args[k].second; ++a) {
                        Token copy = tokens[a];
                        copy.offset = t.offset;
                        expansion.push_back(copy);
                    }
                } else {
                    Token copy = b;
                    copy.offset = t.offset;
                    expansion.push_back(copy);
                }
                // Bounded separately, since an argument repeated in the body multiplies the
                // tokens.
                if (expansion.size() > limits_.maxTokens) {
                    Fail(kTranslationStack, t.offset, t.text());
                }
            }
            i = j; // past the ')'
        }
        // The replacement is expanded one level deeper, so macros in the body or the arguments
        // expand too, and the tokens reach out through the token limit above.
        expand(expansion.data(), expansion.size(), macroDepth + 1, out);
    }
}

} // namespace tessel::lang
