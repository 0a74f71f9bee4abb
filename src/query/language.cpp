/*
 * Turns query, value and range text into plain data and answers queries for one block at a time.
 * Parser walks the text, appending nodes to one vector and pattern or kind bytes to another, with
 * children before their parents and a copy of the top node in slot 0. Matches starts at that slot
 * and works down by index; comparisons fetch their operands through ValueOf, which also serves
 * BlockValue::Of. A comparison with an absent operand, such as the length of a missing block, is
 * false. Bad text is refused with QueryError during parsing, so evaluation has no error path.
 */
#include "query/language.h"

#include "coords/coords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace zelm {
namespace language {

// What an operand reads.
enum class Field : std::uint8_t { Number, Length, Offset, Index, Bx, By, Rx, Ry, X, Y, K0, K1, Typed };

// How TYPE@N reads its bytes.
enum class Type : std::uint8_t { U8, I8, U16le, U16be, I16le, I16be, U32le, U32be, I32le, I32be, F32le, F32be };

// One side of a comparison: a literal, a named field, or bytes read from the record. `field`
// decides which of the other members count: `number` goes with Number, `type` and `at` go with
// Typed, and the rest use neither.
struct Operand {
    Field field = Field::Number;
    Type type = Type::U8;
    std::uint32_t at = 0; // TYPE@N: N
    double number = 0;    // Number: the value
};

// Or, And and Not have children; the others are tests, and IsTest relies on that split. KindNotIn
// is an operation of its own because it differs from Not over KindIn: for a missing block "kind !=
// 0102" is false, while "not kind = 0102" is true.
enum class Op : std::uint8_t {
    Or,
    And,
    Not,
    Missing,
    Contains,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    InRange,
    KindIn,
    KindNotIn
};

// One node of a compiled query. Children and the bytes of patterns and kind lists are indices, so that
// a query copies as plain data and evaluates without allocating.
struct Node {
    Op op = Op::Missing;
    std::uint32_t left = 0;  // Or, And, Not: the first child
    std::uint32_t right = 0; // Or, And: the second child
    Operand a;               // comparisons and InRange
    Operand b;               // comparisons
    // Both ends belong to the range. They are kept as written, so with `lo` above `hi` the test
    // matches nothing.
    double lo = 0;           // InRange
    double hi = 0;
    // Where this node's bytes start in the query's shared byte vector. A pattern takes 2 * count
    // bytes from here (values, then masks), and a kind list also takes 2 * count (k0 and k1 of
    // each kind in turn).
    std::uint32_t begin = 0; // Contains: pattern bytes then their masks; Kind*: kind byte pairs
    std::uint32_t count = 0; // pattern bytes, or kinds
};

} // namespace language

namespace {

using language::Field;
using language::Node;
using language::Op;
using language::Operand;
using language::Type;

// Parentheses and "not"s nested deeper than this are refused: evaluation recurses through them.
constexpr int MaxNesting = 100;

struct NamedField {
    std::string_view name;
    Field field;
};

// Number and Typed have no row, since the parser recognises them by their form: a leading digit or
// "-", and an "@" after the word. A new named field needs a row here, a case in ValueOf and a
// decision in NeedsRecord.
constexpr std::array<NamedField, 11> Fields{{
    {"length", Field::Length},
    {"offset", Field::Offset},
    {"index", Field::Index},
    {"bx", Field::Bx},
    {"by", Field::By},
    {"rx", Field::Rx},
    {"ry", Field::Ry},
    {"x", Field::X},
    {"y", Field::Y},
    {"k0", Field::K0},
    {"k1", Field::K1},
}};

struct NamedType {
    std::string_view name;
    Type type;
    std::uint32_t size;
};

// Has a row for each Type. SizeOf gives 0 for a type without one, and the length check in ValueOf
// would then let a read start at the very end of a record, so a new type must be added here as
// well as to ReadTyped.
constexpr std::array<NamedType, 12> Types{{
    {"u8", Type::U8, 1},
    {"i8", Type::I8, 1},
    {"u16le", Type::U16le, 2},
    {"u16be", Type::U16be, 2},
    {"i16le", Type::I16le, 2},
    {"i16be", Type::I16be, 2},
    {"u32le", Type::U32le, 4},
    {"u32be", Type::U32be, 4},
    {"i32le", Type::I32le, 4},
    {"i32be", Type::I32be, 4},
    {"f32le", Type::F32le, 4},
    {"f32be", Type::F32be, 4},
}};

constexpr std::uint32_t SizeOf(Type type)
{
    for (const NamedType& named : Types) {
        if (named.type == type)
            return named.size;
    }
    return 0;
}

// Line breaks count as blanks, so a query may span several lines; columns in messages still count
// from the start of the whole text.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Compares plain characters instead of calling std::isdigit, which depends on the locale and is
// undefined for negative char values, such as bytes of UTF-8 text may be.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// The value of a hex digit in either case, or -1 for any other character; callers test for a
// negative result before they use it.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The parser: recursive descent over the text, building the nodes of a query. Every refusal names the
// column (1-based, in bytes) where the text stops making sense.
class Parser {
public:
    // Keeps views, not copies, so both texts must outlive the parser. `what` is the noun that
    // starts the error messages, such as "query" or "range".
    Parser(std::string_view what, std::string_view text) : what_(what), text_(text) { }

    // Works on the whole text whatever the current place is, so it can be called before or after
    // parsing. Text of blanks alone gives an empty view.
    std::string_view Trimmed() const
    {
        std::size_t first = 0;
        std::size_t last = text_.size();
        while (first < last && IsBlank(text_[first]))
            ++first;
        while (last > first && IsBlank(text_[last - 1]))
            --last;
        return text_.substr(first, last - first);
    }

    // `nodes` must be empty on entry, because the root is expected at index 0. On a refusal both
    // vectors are left half filled, and the exception leaves the caller to drop them.
    void ParseQuery(std::vector<Node>& nodes, std::vector<std::uint8_t>& bytes)
    {
        nodes_ = &nodes;
        bytes_ = &bytes;
        nodes.emplace_back(); // the root, filled in below
        const std::uint32_t root = ParseOr(0, "");
        // Evaluation starts at 0, but the top node is known only once its children exist. For "a
        // or b or c" the nodes are a=1, b=2, Or(1,2)=3, c=4, Or(3,4)=5, and 5 is copied to 0. The
        // child indices stay valid in the copy, and the node left behind at 5 is not reached from
        // the root.
        nodes[0] = nodes[root];
        SkipBlanks();
        // ParseOr stops quietly at the first thing it cannot continue with, so "length < 5 5" is
        // noticed only here, at the second 5.
        if (pos_ < text_.size())
            Fail(pos_, "expected \"and\", \"or\" or the end of the query");
    }

    Operand ParseLoneField()
    {
        SkipBlanks();
        if (pos_ >= text_.size())
            Fail(pos_, "expected a field");
        // A number would make a constant, not a field, so a leading digit is turned away before
        // ParseField could call it an unknown field.
        if (!IsWordChar(text_[pos_]) || IsDigit(text_[pos_]))
            Fail(pos_, "expected a field");
        const Operand operand = ParseField();
        SkipBlanks();
        if (pos_ < text_.size())
            Fail(pos_, "expected the end of the value");
        return operand;
    }

    // Reads "lo..hi" and nothing after it. The order of the two ends is not checked, so "5..1" is
    // returned as it stands.
    NumberRange ParseRange()
    {
        NumberRange range;
        range.lo = ParseNumber("");
        if (!TakeSymbol(".."))
            Fail(pos_, "expected \"..\" after " + Quoted(lastNumber_));
        range.hi = ParseNumber("..");
        SkipBlanks();
        if (pos_ < text_.size())
            Fail(pos_, "expected the end of the range");
        return range;
    }

private:
    // Takes a 0-based place and reports a 1-based column. At the end of the text `at` equals its
    // size, so the column is one past the last character.
    [[noreturn]] void Fail(std::size_t at, const std::string& reason) const { throw QueryError(what_, at + 1, reason); }

    void SkipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }

    // The word (letters, digits, "_") at the current place, without moving.
    std::string_view PeekWord() const
    {
        std::size_t end = pos_;
        while (end < text_.size() && IsWordChar(text_[end]))
            ++end;
        return text_.substr(pos_, end - pos_);
    }

    // Takes `keyword` when it is the next word.
    bool TakeKeyword(std::string_view keyword)
    {
        SkipBlanks();
        // Compares the whole word, so "or" is not found at the start of "order". Case counts: "OR"
        // is not a keyword. The blanks stay skipped even when the word does not match, which makes
        // a later message point at the next word.
        if (PeekWord() != keyword)
            return false;
        pos_ += keyword.size();
        return true;
    }

    // Takes `symbol` when it comes next after blanks. Unlike a keyword it is matched as a prefix,
    // so "<" would also be taken from "<=" and longer symbols have to be tried first.
    bool TakeSymbol(std::string_view symbol)
    {
        SkipBlanks();
        // pos_ may equal the size of the text but must not exceed it, or substr throws
        // std::out_of_range. At the end it gives an empty view, which equals no symbol.
        if (text_.substr(pos_, symbol.size()) != symbol)
            return false;
        pos_ += symbol.size();
        return true;
    }

    // Appends the node and returns its index. Nodes refer to each other by index because the
    // vector may move its elements as it grows, which would break pointers.
    std::uint32_t Add(const Node& node)
    {
        nodes_->push_back(node);
        return static_cast<std::uint32_t>(nodes_->size() - 1);
    }

    // "or" binds loosest: the operands are whole "and" chains, so "a or b and c" is Or(a, And(b,
    // c)). `after` is the text before the first operand, passed down so that a message can say
    // what a missing test should have followed.
    std::uint32_t ParseOr(int depth, std::string_view after)
    {
        std::uint32_t left = ParseAnd(depth, after);
        while (TakeKeyword("or")) {
            const std::uint32_t right = ParseAnd(depth, "or");
            Node node;
            node.op = Op::Or;
            node.left = left;
            node.right = right;
            // The chain so far becomes the left child of the new node, and the right child is
            // always a single operand. Evaluate counts on this shape to follow long chains without
            // recursing.
            left = Add(node);
        }
        return left;
    }

    std::uint32_t ParseAnd(int depth, std::string_view after)
    {
        std::uint32_t left = ParseNot(depth, after);
        while (TakeKeyword("and")) {
            const std::uint32_t right = ParseNot(depth, "and");
            Node node;
            node.op = Op::And;
            node.left = left;
            node.right = right;
            left = Add(node);
        }
        return left;
    }

    // Counts one more level in the caller's own copy of `depth`. As depth is passed by value from
    // call to call, tests side by side do not add up: "(a) and (b)" is one deep, not two. The
    // 101st level is refused, at the "not" or "(" that opens it.
    void Deeper(int& depth, std::size_t at) const
    {
        if (++depth > MaxNesting)
            Fail(at, "nested more than " + std::to_string(MaxNesting) + " deep");
    }

    // "not" binds tighter than "and", so "not a and b" is And(Not(a), b). Each "not" recurses here
    // and counts as a level, which bounds the parser's own stack too.
    std::uint32_t ParseNot(int depth, std::string_view after)
    {
        SkipBlanks();
        const std::size_t at = pos_;
        if (TakeKeyword("not")) {
            Deeper(depth, at);
            Node node;
            node.op = Op::Not;
            node.left = ParseNot(depth, "not");
            return Add(node);
        }
        return ParsePrimary(depth, after);
    }

    [[noreturn]] void FailTest(std::string_view after) const
    {
        Fail(pos_, after.empty() ? std::string("expected a test") : "expected a test after " + Quoted(after));
    }

    // Reads a single test or a query in parentheses. Parentheses add no node: the index of the
    // inner expression is returned as it is, since the tree already holds the grouping.
    std::uint32_t ParsePrimary(int depth, std::string_view after)
    {
        SkipBlanks();
        if (pos_ >= text_.size())
            FailTest(after);
        const std::size_t at = pos_;
        if (TakeSymbol("(")) {
            Deeper(depth, at);
            const std::uint32_t inner = ParseOr(depth, "(");
            if (!TakeSymbol(")"))
                Fail(pos_, "expected \")\"");
            return inner;
        }
        const std::string_view word = PeekWord();
        if (word == "missing") {
            pos_ += word.size();
            Node node;
            node.op = Op::Missing;
            return Add(node);
        }
        if (word == "contains") {
            pos_ += word.size();
            return ParsePattern();
        }
        if (word == "kind") {
            pos_ += word.size();
            return ParseKind();
        }
        // These words cannot start a test. Catching them here gives "expected a test after
        // \"and\"" for "a and or b" instead of a message about an unknown field called "or".
        if (word == "and" || word == "or" || word == "not" || word == "in")
            FailTest(after);
        const char c = text_[pos_];
        if (!IsWordChar(c) && c != '-')
            FailTest(after);
        return ParseComparison();
    }

    // Reads operand, operator, then a second operand or a range. Either side of an operator may be
    // a literal or a field, so "10 < length" and "bx = by" are both accepted.
    std::uint32_t ParseComparison()
    {
        const std::size_t start = pos_;
        Node node;
        node.a = ParseValue("");
        // ParseValue leaves the place right behind the operand, not behind the blanks that follow,
        // so this text is quoted in the message without trailing blanks.
        const std::string_view first = text_.substr(start, pos_ - start);
        SkipBlanks();
        // The two-character operators must come first. With "<" ahead of "<=", "length <= 5" would
        // be read as "<" and fail at the "=".
        static constexpr std::array<std::pair<std::string_view, Op>, 6> Ops{{
            {"<=", Op::LessEqual},
            {">=", Op::GreaterEqual},
            {"!=", Op::NotEqual},
            {"<", Op::Less},
            {">", Op::Greater},
            {"=", Op::Equal},
        }};
        for (const auto& [symbol, op] : Ops) {
            if (TakeSymbol(symbol)) {
                node.op = op;
                node.b = ParseValue(symbol);
                return Add(node);
            }
        }
        if (TakeKeyword("in")) {
            node.op = Op::InRange;
            node.lo = ParseNumber("in");
            if (!TakeSymbol(".."))
                Fail(pos_, "expected \"..\" after " + Quoted(lastNumber_));
            node.hi = ParseNumber("..");
            return Add(node);
        }
        Fail(pos_, "expected a comparison after " + Quoted(first));
    }

    // value := number | field
    Operand ParseValue(std::string_view after)
    {
        SkipBlanks();
        if (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsDigit(c) || c == '-') {
                Operand operand;
                operand.number = ReadNumber();
                return operand;
            }
            const std::string_view word = PeekWord();
            // Keywords are kept from ParseField so that "length < and" is reported as a missing
            // value after "<", not as an unknown field.
            if (!word.empty() && word != "and" && word != "or" && word != "not" && word != "in")
                return ParseField();
        }
        Fail(pos_, "expected a value after " + Quoted(after));
    }

    // Accepts a literal only, for the ends of a range; a field name is refused here. `after` is
    // what the message quotes, or empty when nothing came before.
    double ParseNumber(std::string_view after)
    {
        SkipBlanks();
        if (pos_ >= text_.size() || !(IsDigit(text_[pos_]) || text_[pos_] == '-'))
            Fail(pos_, after.empty() ? std::string("expected a number") : "expected a number after " + Quoted(after));
        return ReadNumber();
    }

    // number := ["-"] (digits | "0x" hex digits | digits "." digits and/or an exponent)
    double ReadNumber()
    {
        // The caller has checked that the current character is a digit or "-", so it can be read
        // without a bounds test.
        const std::size_t start = pos_;
        bool negative = false;
        if (text_[pos_] == '-') {
            negative = true;
            ++pos_;
            if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
                Fail(pos_, "expected a digit after \"-\"");
        }
        double value = 0;
        if (text_.substr(pos_, 2) == "0x") {
            pos_ += 2;
            if (pos_ >= text_.size() || HexValue(text_[pos_]) < 0)
                Fail(pos_, "expected hex digits after \"0x\"");
            // Hex digits gather in a double, which is exact up to 2^53; longer numbers are
            // rounded. "0x1F" gives 1, then 1 * 16 + 15 = 31.
            while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0)
                value = value * 16 + HexValue(text_[pos_++]);
        } else {
            const std::size_t digits = pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
            // A "." belongs to the number only with a digit after it: "1..5" is 1, "..", 5.
            if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
                pos_ += 1;
                while (pos_ < text_.size() && IsDigit(text_[pos_]))
                    ++pos_;
            }
            // An "e" right after the digits must start an exponent: "1e3" is 1000, while "1e" is
            // refused rather than read as 1 followed by a word.
            if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
                ++pos_;
                if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                    ++pos_;
                if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
                    Fail(pos_, "expected the digits of an exponent");
                while (pos_ < text_.size() && IsDigit(text_[pos_]))
                    ++pos_;
            }
            const std::string_view number = text_.substr(digits, pos_ - digits);
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            // from_chars reports values that do not fit a double, such as "1e999". The sign is not
            // part of the text it gets, but the message quotes it, since `start` lies before the
            // "-".
            if (error != std::errc() || end != number.data() + number.size())
                Fail(start, Quoted(text_.substr(start, pos_ - start)) + " is out of range");
        }
        // A number must not run into a word. "12abc" is refused as a whole, where stopping after
        // 12 would give a puzzling message about "abc".
        if (pos_ < text_.size() && IsWordChar(text_[pos_])) {
            std::size_t end = pos_;
            while (end < text_.size() && (IsWordChar(text_[end]) || text_[end] == '.'))
                ++end;
            Fail(start, Quoted(text_.substr(start, end - start)) + " is not a number");
        }
        lastNumber_ = text_.substr(start, pos_ - start);
        return negative ? -value : value;
    }

    // int := digits | "0x" hex digits: a byte offset inside a record, at most MaxValueOffset.
    std::uint32_t ParseOffset(std::string_view type)
    {
        SkipBlanks();
        const std::size_t start = pos_;
        if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
            Fail(pos_, "expected a byte offset after " + Quoted(std::string(type) + "@"));
        std::uint64_t value = 0;
        const auto add = [&](std::uint64_t digit, std::uint64_t base) {
            // Holds the value at 2^40 so that no number of digits can wrap around to a small
            // offset that looks valid. The largest step before the cut, 2^40 * 16 + 15, still fits
            // 64 bits.
            value = std::min<std::uint64_t>(value * base + digit, std::uint64_t{1} << 40);
        };
        if (text_.substr(pos_, 2) == "0x") {
            pos_ += 2;
            if (pos_ >= text_.size() || HexValue(text_[pos_]) < 0)
                Fail(pos_, "expected hex digits after \"0x\"");
            while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0)
                add(static_cast<std::uint64_t>(HexValue(text_[pos_++])), 16);
        } else {
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                add(static_cast<std::uint64_t>(text_[pos_++] - '0'), 10);
        }
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (pos_ < text_.size() && (IsWordChar(text_[pos_]) || text_[pos_] == '.'))
            Fail(start, "expected a byte offset after " + Quoted(std::string(type) + "@"));
        if (value > MaxValueOffset)
            Fail(start, "byte offset " + std::string(digits) + " is beyond " + std::to_string(MaxValueOffset));
        return static_cast<std::uint32_t>(value);
    }

    // field := name | TYPE "@" int
    Operand ParseField()
    {
        const std::size_t start = pos_;
        const std::string_view word = PeekWord();
        pos_ += word.size();
        Operand operand;
        // Blanks may stand around the "@", as in "u8 @ 4", so they are skipped to look for it.
        // Without an "@" the place goes back to the end of the word, which ParseComparison needs
        // to quote the operand exactly.
        const std::size_t afterWord = pos_;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '@') {
            const auto type =
                std::find_if(Types.begin(), Types.end(), [&](const NamedType& named) { return named.name == word; });
            if (type == Types.end())
                Fail(start, "unknown type " + Quoted(word));
            ++pos_;
            operand.field = Field::Typed;
            operand.type = type->type;
            operand.at = ParseOffset(word);
            return operand;
        }
        pos_ = afterWord;
        // A type name without its offset gets its own message; otherwise "u8 < 5" would be called
        // an unknown field.
        if (std::any_of(Types.begin(), Types.end(), [&](const NamedType& named) { return named.name == word; }))
            Fail(pos_, "expected \"@\" and a byte offset after " + Quoted(word));
        const auto field =
            std::find_if(Fields.begin(), Fields.end(), [&](const NamedField& named) { return named.name == word; });
        if (field == Fields.end())
            Fail(start, "unknown field " + Quoted(word));
        operand.field = field->field;
        return operand;
    }

    // KIND: exactly four hex digits, either case.
    void ParseKindBytes(std::string_view after)
    {
        SkipBlanks();
        const std::string_view word = PeekWord();
        if (word.size() != 4 || std::any_of(word.begin(), word.end(), [](char c) { return HexValue(c) < 0; }))
            Fail(pos_, "expected a kind of four hex digits after " + Quoted(after));
        // The first two digits are k0, the last two k1: "01fF" appends 0x01, then 0xff. Test
        // compares the pairs in this order.
        bytes_->push_back(static_cast<std::uint8_t>(HexValue(word[0]) * 16 + HexValue(word[1])));
        bytes_->push_back(static_cast<std::uint8_t>(HexValue(word[2]) * 16 + HexValue(word[3])));
        pos_ += word.size();
    }

    std::uint32_t ParseKind()
    {
        Node node;
        // Taken before any bytes are added, so it marks this node's first pair. "kind in (0102,
        // 0a0b)" in a fresh query gives begin 0, count 2 and the bytes 01 02 0a 0b.
        node.begin = static_cast<std::uint32_t>(bytes_->size());
        if (TakeSymbol("!=")) {
            node.op = Op::KindNotIn;
            ParseKindBytes("!=");
            node.count = 1;
        } else if (TakeSymbol("=")) {
            node.op = Op::KindIn;
            ParseKindBytes("=");
            node.count = 1;
        } else if (TakeKeyword("in")) {
            node.op = Op::KindIn;
            if (!TakeSymbol("("))
                Fail(pos_, "expected \"(\" after \"in\"");
            std::string_view after = "(";
            // Reads a kind before it looks for ")", so an empty list and a trailing comma are both
            // refused.
            for (;;) {
                ParseKindBytes(after);
                ++node.count;
                if (TakeSymbol(")"))
                    break;
                if (!TakeSymbol(","))
                    Fail(pos_, "expected \",\" or \")\"");
                after = ",";
            }
        } else {
            Fail(pos_, "expected \"=\", \"!=\" or \"in\" after \"kind\"");
        }
        return Add(node);
    }

    // PATTERN: hex bytes and "??" between double quotes, separated by blanks. Stored as the bytes, then
    // a mask for each (1 where any byte will do).
    std::uint32_t ParsePattern()
    {
        SkipBlanks();
        const std::size_t open = pos_;
        if (pos_ >= text_.size() || text_[pos_] != '"')
            Fail(pos_, "expected a pattern in double quotes after \"contains\"");
        ++pos_;
        // Gathered apart from the query's bytes because the masks go behind all of the values, and
        // their number is not known until the closing quote.
        std::vector<std::uint8_t> values;
        std::vector<std::uint8_t> masks;
        for (;;) {
            while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
                ++pos_;
            if (pos_ >= text_.size())
                Fail(pos_, "expected the closing '\"' of the pattern");
            if (text_[pos_] == '"')
                break;
            const std::size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != ' ' && text_[pos_] != '\t')
                ++pos_;
            // Items are split at blanks and the quote alone, so bytes written without a gap, as in
            // "0a0b", form one item and are refused.
            const std::string_view item = text_.substr(start, pos_ - start);
            if (item == "??") {
                values.push_back(0);
                masks.push_back(1);
            } else if (item.size() == 2 && HexValue(item[0]) >= 0 && HexValue(item[1]) >= 0) {
                values.push_back(static_cast<std::uint8_t>(HexValue(item[0]) * 16 + HexValue(item[1])));
                masks.push_back(0);
            } else {
                Fail(start, Quoted(item) + " is not a hex byte or \"??\"");
            }
            // Checked after each item, so an overlong pattern stops at its first surplus byte. The
            // column is that of the opening quote.
            if (values.size() > MaxPatternBytes)
                Fail(open, "the pattern holds more than " + std::to_string(MaxPatternBytes) + " bytes");
        }
        if (values.empty())
            Fail(pos_, "expected hex bytes in the pattern");
        ++pos_; // the closing quote
        Node node;
        node.op = Op::Contains;
        node.begin = static_cast<std::uint32_t>(bytes_->size());
        node.count = static_cast<std::uint32_t>(values.size());
        bytes_->insert(bytes_->end(), values.begin(), values.end());
        bytes_->insert(bytes_->end(), masks.begin(), masks.end());
        return Add(node);
    }

    std::string_view what_;
    std::string_view text_;
    std::size_t pos_ = 0;
    // Set by ParseQuery and null otherwise. Reading a lone field or a range never touches them, as
    // neither makes nodes or stores bytes.
    std::vector<Node>* nodes_ = nullptr;
    std::vector<std::uint8_t>* bytes_ = nullptr;
    std::string_view lastNumber_; // the text of the number read last, for messages
};

// The `size` bytes at `at` as an unsigned number, the first byte lowest (little) or highest.
[[gnu::always_inline]] inline std::uint32_t ReadUnsigned(const std::uint8_t* bytes, std::uint32_t size, bool little)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[little ? size - 1 - i : i];
    return value;
}

// All results are exact, as a double holds every 32-bit integer and float. The narrowing casts
// restore the sign: fe ff as i16le is 65534, then -2. A float keeps its own rounding, so f32le@0 =
// 0.1 is false even where the float nearest to 0.1 is stored. The caller must have checked that
// the bytes are there.
[[gnu::always_inline]] inline double ReadTyped(Type type, const std::uint8_t* bytes)
{
    switch (type) {
    case Type::U8: return bytes[0];
    case Type::I8: return static_cast<std::int8_t>(bytes[0]);
    case Type::U16le: return ReadUnsigned(bytes, 2, true);
    case Type::U16be: return ReadUnsigned(bytes, 2, false);
    case Type::I16le: return static_cast<std::int16_t>(ReadUnsigned(bytes, 2, true));
    case Type::I16be: return static_cast<std::int16_t>(ReadUnsigned(bytes, 2, false));
    case Type::U32le: return ReadUnsigned(bytes, 4, true);
    case Type::U32be: return ReadUnsigned(bytes, 4, false);
    case Type::I32le: return static_cast<std::int32_t>(ReadUnsigned(bytes, 4, true));
    case Type::I32be: return static_cast<std::int32_t>(ReadUnsigned(bytes, 4, false));
    case Type::F32le: return std::bit_cast<float>(ReadUnsigned(bytes, 4, true));
    case Type::F32be: return std::bit_cast<float>(ReadUnsigned(bytes, 4, false));
    }
    return 0;
}

// The operand's value for `block`; false when it is absent.
[[gnu::always_inline]] inline bool ValueOf(const Operand& operand, const BlockSubject& block, double& value)
{
    const Record* record = block.record;
    // The index counts along by first: index = bx * BlocksPerSide + by.
    const std::int32_t bx = block.index / BlocksPerSide;
    const std::int32_t by = block.index % BlocksPerSide;
    switch (operand.field) {
    case Field::Number: value = operand.number; return true;
    case Field::Index: value = block.index; return true;
    case Field::Bx: value = bx; return true;
    case Field::By: value = by; return true;
    case Field::Rx: value = block.region.rx; return true;
    case Field::Ry: value = block.region.ry; return true;
    // The sum is made in 64 bits, where the offset of the block cannot overflow before it becomes
    // a double.
    case Field::X: value = static_cast<double>(RegionX0(block.region.rx) + std::int64_t{bx} * BlockUnits); return true;
    case Field::Y: value = static_cast<double>(RegionY0(block.region.ry) + std::int64_t{by} * BlockUnits); return true;
    case Field::Length:
        if (record == nullptr)
            return false;
        value = record->length;
        return true;
    case Field::Offset:
        if (record == nullptr)
            return false;
        value = static_cast<double>(record->offset);
        return true;
    case Field::K0:
        if (record == nullptr)
            return false;
        value = record->k0;
        return true;
    case Field::K1:
        if (record == nullptr)
            return false;
        value = record->k1;
        return true;
    case Field::Typed:
        // The whole value must lie inside the record: u32le@4 is absent at length 7 and present at
        // length 8. Adding in 64 bits keeps a large offset from wrapping past the check.
        if (record == nullptr || std::uint64_t{operand.at} + SizeOf(operand.type) > record->length)
            return false;
        value = ReadTyped(operand.type, record->bytes + operand.at);
        return true;
    }
    return false;
}

// Tells whether the operand comes from the record. It must agree with ValueOf: the fields listed
// have a value even for a missing block. Anything else, including a field added later, counts as
// needing the record.
bool NeedsRecord(const Operand& operand)
{
    switch (operand.field) {
    case Field::Number:
    case Field::Index:
    case Field::Bx:
    case Field::By:
    case Field::Rx:
    case Field::Ry:
    case Field::X:
    case Field::Y: return false;
    default: return true;
    }
}

// Compares one place in full, skipping masked bytes. `count` bytes must be readable at `bytes`;
// Contains sees to that by limiting where it looks.
bool PatternAt(const std::uint8_t* bytes, const std::uint8_t* values, const std::uint8_t* masks, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (masks[i] == 0 && bytes[i] != values[i])
            return false;
    }
    return true;
}

bool Contains(const Record& record, const std::uint8_t* values, const std::uint8_t* masks, std::uint32_t count)
{
    // Must come before the subtraction below, which is unsigned and would wrap to a huge last
    // position.
    if (count > record.length)
        return false;
    const std::uint32_t last = record.length - count;
    // Look for the first byte that must match with memchr, then compare the rest.
    std::uint32_t anchor = 0;
    while (anchor < count && masks[anchor] != 0)
        ++anchor;
    if (anchor == count)
        return true;
    const std::uint8_t* from = record.bytes + anchor;
    const std::uint8_t* end = record.bytes + last + anchor + 1;
    while (from < end) {
        const auto* found =
            static_cast<const std::uint8_t*>(std::memchr(from, values[anchor], static_cast<std::size_t>(end - from)));
        if (found == nullptr)
            return false;
        if (PatternAt(found - anchor, values, masks, count))
            return true;
        // Moves on by one byte, not by the pattern's length, because matches may overlap a failed
        // attempt: "0a 0a 0b" in 0a 0a 0a 0b is found at the second byte.
        from = found + 1;
    }
    return false;
}

// The value of a test that has no children.
[[gnu::always_inline]] inline bool Test(
    const Node& node, const std::vector<std::uint8_t>& bytes, const BlockSubject& block)
{
    double a = 0;
    double b = 0;
    switch (node.op) {
    case Op::Missing: return block.record == nullptr;
    case Op::Contains:
        return block.record != nullptr &&
            Contains(*block.record, bytes.data() + node.begin, bytes.data() + node.begin + node.count, node.count);
    case Op::KindIn:
    case Op::KindNotIn: {
        // Without a record there is no kind, so "=", "!=" and "in" are all false here.
        if (block.record == nullptr)
            return false;
        bool found = false;
        for (std::uint32_t i = 0; i < node.count && !found; ++i)
            found = bytes[node.begin + 2 * i] == block.record->k0 && bytes[node.begin + 2 * i + 1] == block.record->k1;
        return node.op == Op::KindIn ? found : !found;
    }
    // A NaN read from the record fails both comparisons and so lies in no range.
    case Op::InRange: return ValueOf(node.a, block, a) && node.lo <= a && a <= node.hi;
    default: break;
    }
    // An absent operand makes the comparison false whatever the operator, "!=" included. "length <
    // 10" is therefore false for a missing block, and "not length < 10" is true.
    if (!ValueOf(node.a, block, a))
        return false;
    // A shortcut for the literal on the right, which skips the work ValueOf does before it looks
    // at the field.
    if (node.b.field == Field::Number)
        b = node.b.number;
    else if (!ValueOf(node.b, block, b))
        return false;
    switch (node.op) {
    case Op::Less: return a < b;
    case Op::LessEqual: return a <= b;
    case Op::Greater: return a > b;
    case Op::GreaterEqual: return a >= b;
    case Op::Equal: return a == b;
    // The one comparison that is true when a NaN is read, following the usual floating-point
    // rules.
    case Op::NotEqual: return a != b;
    default: return false;
    }
}

// Evaluates node `at`. "a or b or c" is parsed leaning left, ((a or b) or c), and may be as long as
// the text: such chains and runs of "not" are followed in a loop, right operand first (evaluation has
// no effects, so the order only decides what is skipped), and only parentheses recurse, as deep as
// MaxNesting lets them.
bool Evaluate(const std::vector<Node>& nodes, const std::vector<std::uint8_t>& bytes, std::uint32_t at,
    const BlockSubject& block);

// Names the operations with children, so a new one of that sort must be added here; Side would
// otherwise hand it to Test.
bool IsTest(Op op)
{
    return op != Op::Or && op != Op::And && op != Op::Not;
}

// An operand of "and" or "or": a test is evaluated in place, anything else through Evaluate.
bool Side(
    const std::vector<Node>& nodes, const std::vector<std::uint8_t>& bytes, std::uint32_t at, const BlockSubject& block)
{
    const Node& node = nodes[at];
    return IsTest(node.op) ? Test(node, bytes, block) : Evaluate(nodes, bytes, at, block);
}

bool Evaluate(
    const std::vector<Node>& nodes, const std::vector<std::uint8_t>& bytes, std::uint32_t at, const BlockSubject& block)
{
    // Carries the "not"s passed so far, since the loop keeps no stack to apply them on the way
    // back. The result of whatever node is reached gets flipped when this is true.
    bool negate = false;
    for (;;) {
        const Node& node = nodes[at];
        switch (node.op) {
        case Op::Or:
            // A true right side settles the Or, and a false one leaves the left side to decide, so
            // the loop just moves there with `negate` unchanged. For "not (a or b)" with b true,
            // negate is true and the answer is false.
            if (Side(nodes, bytes, node.right, block))
                return !negate;
            at = node.left;
            break;
        case Op::And:
            // The mirror of Or: a false right side makes the And false, which comes out as
            // `negate` itself.
            if (!Side(nodes, bytes, node.right, block))
                return negate;
            at = node.left;
            break;
        case Op::Not:
            negate = !negate;
            at = node.left;
            break;
        default: return Test(node, bytes, block) != negate;
        }
    }
}

} // namespace

// Joins the parts into one message and also keeps column and reason apart. The query "length <"
// gives: query: column 9: expected a value after "<".
QueryError::QueryError(std::string_view what, std::size_t column, const std::string& reason)
    : Failure(std::string(what) + ": column " + std::to_string(column) + ": " + reason), column_(column),
      reason_(reason)
{
}

// Defaulted in this file because Operand is complete here, as copying and destroying a container
// of operands requires. The same goes for Query and its nodes below.
BlockValue::BlockValue() = default;
BlockValue::BlockValue(const BlockValue&) = default;
BlockValue& BlockValue::operator=(const BlockValue&) = default;
BlockValue::BlockValue(BlockValue&&) noexcept = default;
BlockValue& BlockValue::operator=(BlockValue&&) noexcept = default;
BlockValue::~BlockValue() = default;

BlockValue BlockValue::Parse(std::string_view text)
{
    Parser parser("value", text);
    BlockValue value;
    // Exactly one operand is stored, and Of and NeedsRecord read it with front(), which needs it
    // to be there.
    value.operand_.push_back(parser.ParseLoneField());
    value.text_ = parser.Trimmed();
    return value;
}

// Gives no value where ValueOf finds the operand absent: a record field of a missing block, or
// typed bytes that reach past the end of the record.
std::optional<double> BlockValue::Of(const BlockSubject& block) const noexcept
{
    double value = 0;
    if (!ValueOf(operand_.front(), block, value))
        return std::nullopt;
    return value;
}

bool BlockValue::NeedsRecord() const noexcept
{
    return zelm::NeedsRecord(operand_.front());
}

NumberRange ParseNumberRange(std::string_view text)
{
    return Parser("range", text).ParseRange();
}

Query::Query() = default;
Query::Query(const Query&) = default;
Query& Query::operator=(const Query&) = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;
Query::~Query() = default;

// The nodes and bytes go straight into the new query. If the text is refused, the exception
// discards it, so no half-built query gets out.
Query Query::Parse(std::string_view text)
{
    Parser parser("query", text);
    Query query;
    parser.ParseQuery(query.nodes_, query.bytes_);
    query.text_ = parser.Trimmed();
    return query;
}

// Needs a node in slot 0, which a successful Parse provides. It changes nothing in the query and
// allocates nothing.
bool Query::Matches(const BlockSubject& block) const noexcept
{
    return Evaluate(nodes_, bytes_, 0, block);
}

// Looks through the nodes as a flat list instead of walking the tree: one test that needs the
// record is enough, wherever it stands. The copy of the root only repeats a node and cannot change
// the answer.
bool Query::NeedsRecord() const noexcept
{
    return std::any_of(nodes_.begin(), nodes_.end(), [](const Node& node) {
        switch (node.op) {
        case Op::Or:
        case Op::And:
        case Op::Not: return false;
        case Op::InRange: return zelm::NeedsRecord(node.a);
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual:
        case Op::Equal:
        case Op::NotEqual: return zelm::NeedsRecord(node.a) || zelm::NeedsRecord(node.b);
        // Missing, Contains and the kind tests. Missing belongs here too, as it looks at whether
        // the block has a record.
        default: return true;
        }
    });
}

} // namespace zelm
