/*
 * Parses JSON text with a table-driven LL(1) parser that delivers one token per Read. Step
 * compares the top of stack_ with the lexer's current symbol, expands nonterminals through kTable
 * and hands the consumed terminal to Emit, which fills token_ and value_. stack_ holds what is
 * still expected and so carries the parse from one call to the next, while hasLookahead_ tells
 * whether the lexer's current symbol is still unconsumed.
 */
#include "json/JsonReader.h"

#include <array>
#include <charconv>
#include <istream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "json/JsonException.h"
#include "json/NumberText.h"
#include "json/ParserToken.h"

namespace VelaPlugin::Data::Json {

namespace {

constexpr std::int32_t kText = Symbol(ParserToken::Text);
constexpr std::int32_t kObject = Symbol(ParserToken::Object);
constexpr std::int32_t kObjectPrime = Symbol(ParserToken::ObjectPrime);
constexpr std::int32_t kPair = Symbol(ParserToken::Pair);
constexpr std::int32_t kPairRest = Symbol(ParserToken::PairRest);
constexpr std::int32_t kArray = Symbol(ParserToken::Array);
constexpr std::int32_t kArrayPrime = Symbol(ParserToken::ArrayPrime);
constexpr std::int32_t kValue = Symbol(ParserToken::Value);
constexpr std::int32_t kValueRest = Symbol(ParserToken::ValueRest);
constexpr std::int32_t kString = Symbol(ParserToken::String);
constexpr std::int32_t kCharSeq = Symbol(ParserToken::CharSeq);
constexpr std::int32_t kNumber = Symbol(ParserToken::Number);
constexpr std::int32_t kTrue = Symbol(ParserToken::True);
constexpr std::int32_t kFalse = Symbol(ParserToken::False);
constexpr std::int32_t kNull = Symbol(ParserToken::Null);
constexpr std::int32_t kEnd = Symbol(ParserToken::End);

// An internal terminal: a CharSeq that names an object member.
constexpr std::int32_t kName = -1;

// Nonterminals index the rows of kTable as symbol - kText, so Text through String must stay one
// unbroken range with no terminal inside it.
constexpr bool IsNonterminal(std::int32_t symbol) noexcept {
    return symbol >= kText && symbol <= kString;
}

// The LL(1) table of the standard grammar
//
//   Text        -> Object | Array
//   Object      -> { ObjectPrime
//   ObjectPrime -> Pair PairRest } | }
//   Pair        -> String : Value
//   PairRest    -> , Pair PairRest | epsilon
//   Array       -> [ ArrayPrime
//   ArrayPrime  -> Value ValueRest ] | ]
//   Value       -> Object | Array | String | Number | True | False | Null
//   ValueRest   -> , Value ValueRest | epsilon
//   String      -> CharSeq
//
// with each cell's production already expanded until it starts with a
// terminal (the lookahead itself, or kName for the String of a Pair), so a
// step consumes a token per table lookup. `first` 0 marks an error cell,
// kEpsilon the empty production; `rest` is what stays on the stack.
constexpr std::int32_t kEpsilon = Symbol(ParserToken::Epsilon);
// count says how many entries of rest are in use. Four is the longest remainder, needed by
// ObjectPrime on a string: ':', Value, PairRest and '}'.
struct Cell {
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t rest[4] = {};
};

// Lookahead columns of the table.
enum Column {
    // The order must match kColumnTerminal, and the six punctuation columns must stay first and
    // together, because kCharColumns is filled by looping from kOnLBrace to kOnColon.
    kOnLBrace,
    kOnRBrace,
    kOnLBracket,
    kOnRBracket,
    kOnComma,
    kOnColon,
    kOnCharSeq,
    kOnNumber,
    kOnTrue,
    kOnFalse,
    kOnNull,
    kOnEnd,
    kColumns
};

constexpr std::int32_t kColumnTerminal[kColumns] = {'{',      '}',     '[',   ']',    ',',   ':',
                                                    kCharSeq, kNumber, kTrue, kFalse, kNull, kEnd};

// Column of a lexer symbol: punctuation by character code, the rest by
// ParserToken value; anything else falls into the always-empty last column.
constexpr std::array<std::uint8_t, 128> kCharColumns = [] {
    std::array<std::uint8_t, 128> columns{};
    columns.fill(kColumns);
    for (int c = kOnLBrace; c <= kOnColon; ++c) {
        columns[static_cast<std::size_t>(kColumnTerminal[c])] = static_cast<std::uint8_t>(c);
    }
    return columns;
}();

// Symbols below 128 are character codes and go through the lookup array; the named terminals are
// matched one by one. An unknown symbol still gives a valid column index, whose cells are empty,
// so the caller needs no range check.
inline int ColumnOf(std::int32_t symbol) noexcept {
    if (symbol >= 0 && symbol < 128) return kCharColumns[static_cast<std::size_t>(symbol)];
    switch (symbol) {
        case kCharSeq: return kOnCharSeq;
        case kNumber: return kOnNumber;
        case kTrue: return kOnTrue;
        case kFalse: return kOnFalse;
        case kNull: return kOnNull;
        case kEnd: return kOnEnd;
        default: return kColumns;
    }
}

using Row = std::array<Cell, kColumns + 1>;
constexpr std::array<Row, kString - kText + 1> kTable = [] {
    std::array<Row, kString - kText + 1> table{};
    const auto set = [&table](std::int32_t nonterminal, int column, std::int32_t first,
                              std::initializer_list<std::int32_t> rest) {
        Cell& cell =
            table[static_cast<std::size_t>(nonterminal - kText)][static_cast<std::size_t>(column)];
        cell.first = first;
        for (const std::int32_t symbol : rest) {
            cell.rest[cell.count++] = symbol;
        }
    };
    const int scalars[] = {kOnCharSeq, kOnNumber, kOnTrue, kOnFalse, kOnNull};

    set(kText, kOnLBrace, '{', {kObjectPrime});
    set(kText, kOnLBracket, '[', {kArrayPrime});
    set(kObject, kOnLBrace, '{', {kObjectPrime});
    set(kObjectPrime, kOnCharSeq, kName, {':', kValue, kPairRest, '}'});
    set(kObjectPrime, kOnRBrace, '}', {});
    set(kPair, kOnCharSeq, kName, {':', kValue});
    set(kPairRest, kOnComma, ',', {kPair, kPairRest});
    set(kPairRest, kOnRBrace, kEpsilon, {});
    set(kArray, kOnLBracket, '[', {kArrayPrime});
    set(kArrayPrime, kOnLBrace, '{', {kObjectPrime, kValueRest, ']'});
    set(kArrayPrime, kOnLBracket, '[', {kArrayPrime, kValueRest, ']'});
    for (const int column : scalars) {
        set(kArrayPrime, column, kColumnTerminal[column], {kValueRest, ']'});
    }
    set(kArrayPrime, kOnRBracket, ']', {});
    set(kValue, kOnLBrace, '{', {kObjectPrime});
    set(kValue, kOnLBracket, '[', {kArrayPrime});
    for (const int column : scalars) {
        set(kValue, column, kColumnTerminal[column], {});
    }
    set(kValueRest, kOnComma, ',', {kValue, kValueRest});
    set(kValueRest, kOnRBracket, kEpsilon, {});
    set(kString, kOnCharSeq, kCharSeq, {});
    return table;
}();

}  // namespace

// An open object or array leaves two symbols on the stack while a nested value is read, so 32
// entries hold about fifteen levels before the vector has to grow.
JsonReader::JsonReader(std::string_view text) : lexer_(text) {
    stack_.reserve(32);
}

JsonReader::JsonReader(const char* text)
    : lexer_(text != nullptr ? std::string_view(text)
                             : throw std::invalid_argument("JsonReader: text is null")) {
    stack_.reserve(32);
}

// ownedText_ is declared before lexer_ and therefore initialised first; the lexer views that
// string, so swapping the two members would hand it an unconstructed one.
JsonReader::JsonReader(std::string&& text) : ownedText_(std::move(text)), lexer_(ownedText_) {
    stack_.reserve(32);
}

JsonReader::JsonReader(std::istream& input)
    : ownedText_(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()),
      lexer_(ownedText_) {
    stack_.reserve(32);
}

// Clears value_ as well, since a string value may view the text released here. The lexer is not
// reset, which is why closed_ has to stop later Reads.
void JsonReader::Close() noexcept {
    closed_ = true;
    token_ = JsonToken::None;
    value_ = std::monostate();
    stack_.clear();
    std::string().swap(ownedText_);
}

// Returns false without touching the lexer once the input has ended or the reader is closed. When
// Step throws, the stack is left half processed, so the reader is closed before the exception goes
// on.
bool JsonReader::Read() {
    if (closed_ || endOfInput_) return false;
    try {
        return Step();
    } catch (...) {
        Close();
        throw;
    }
}

void JsonReader::Advance() {
    lexer_.NextToken();
    hasLookahead_ = true;
}

void JsonReader::ThrowUnexpected(std::int32_t symbol) const {
    if (symbol == kEnd) throw JsonException("Input doesn't evaluate to proper JSON text");
    throw JsonException("Invalid token '" + ParserTokenName(symbol) + "' in input string");
}

bool JsonReader::Step() {
    token_ = JsonToken::None;
    value_ = std::monostate();
    // A symbol may still be pending from the look past the previous top-level value; fetching
    // another would lose it.
    if (!hasLookahead_) Advance();
    // An empty stack means no value is in progress. End is then a normal finish, reported as false
    // and not as an error; otherwise Text starts another top-level value. endOfJson_ is cleared in
    // both cases.
    if (stack_.empty()) {
        endOfJson_ = false;
        if (lexer_.Token() == kEnd) {
            endOfInput_ = true;
            return false;
        }
        stack_.push_back(kText);
    }

    // For {"a":1} the successive Reads give ObjectStart, PropertyName, Int and ObjectEnd. On the
    // string, ObjectPrime is replaced by ':', Value, PairRest and '}'; the next Read passes ':'
    // and consumes 1 through Value; the last lets PairRest vanish and matches '}'.
    for (;;) {
        const std::int32_t lookahead = lexer_.Token();
        const std::int32_t symbol = stack_.back();
        stack_.pop_back();
        std::int32_t matched = symbol;
        if (IsNonterminal(symbol)) {
            const Cell& cell = kTable[static_cast<std::size_t>(symbol - kText)]
                                     [static_cast<std::size_t>(ColumnOf(lookahead))];
            if (cell.first == 0) ThrowUnexpected(lookahead);
            // The empty production consumes nothing: the nonterminal is gone and the same
            // lookahead is tried against the symbol below.
            if (cell.first == kEpsilon) continue;
            // Pushed from the back so that rest[0] ends on top and is matched next.
            for (std::int32_t i = cell.count; i-- > 0;) {
                stack_.push_back(cell.rest[i]);
            }
            matched = cell.first;
        } else if (symbol != lookahead && !(symbol == kName && lookahead == kCharSeq)) {
            ThrowUnexpected(lookahead);
        }
        hasLookahead_ = false;
        if (matched == ',' || matched == ':') {
            Advance();
            continue;
        }
        Emit(matched);
        if (stack_.empty()) {
            // The top-level value is complete: look at one more token.
            endOfJson_ = true;
            // The symbol fetched here stays pending for the next Read. The token just emitted is a
            // closing bracket or brace with no value, so moving the lexer on cannot disturb
            // value_.
            Advance();
        }
        return true;
    }
}

void JsonReader::Emit(std::int32_t terminal) {
    switch (terminal) {
        case '{': token_ = JsonToken::ObjectStart; break;
        case '}': token_ = JsonToken::ObjectEnd; break;
        case '[': token_ = JsonToken::ArrayStart; break;
        case ']': token_ = JsonToken::ArrayEnd; break;
        case kName:
            token_ = JsonToken::PropertyName;
            value_ = lexer_.StringValue();
            break;
        case kCharSeq:
            token_ = JsonToken::String;
            value_ = lexer_.StringValue();
            break;
        case kNumber: {
            std::int64_t integer = 0;
            float single = 0;
            bool isInteger = false;
            if (!lexer_.QuickNumber(integer, single, isInteger)) {
                token_ = TypeNumber(lexer_.NumberLiteral(), lexer_.NumberIsIntegral(), value_);
            } else if (!isInteger) {
                token_ = JsonToken::Float;
                value_ = single;
            } else if (integer >= std::numeric_limits<std::int32_t>::min() &&
                       integer <= std::numeric_limits<std::int32_t>::max()) {
                token_ = JsonToken::Int;
                value_ = static_cast<std::int32_t>(integer);
            } else {
                token_ = JsonToken::Long;
                value_ = integer;
            }
            break;
        }
        case kTrue:
        case kFalse:
            token_ = JsonToken::Boolean;
            value_ = terminal == kTrue;
            break;
        default: token_ = JsonToken::Null; break;
    }
}

// The text must be a well-formed, nonempty number literal: its first character is read unchecked
// and the digits are not verified.
JsonToken JsonReader::TypeNumber(std::string_view text, bool integral, JsonReaderValue& value) {
    if (!integral) {
        float single = 0;
        if (NumberText::ParseFloat(text, single) == NumberText::FloatResult::Ok) {
            value = single;
            return JsonToken::Float;
        }
        double number = 0;
        if (NumberText::ParseDouble(text, number) == NumberText::FloatResult::Ok) {
            value = number;
            return JsonToken::Double;
        }
        // A fractional literal converts to no integer type either.
        value = std::int32_t{0};
        return JsonToken::Int;
    }

    const bool negative = text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // Eighteen digits are at most 999999999999999999, below 2^63, so the sum cannot overflow and
    // needs no check. -2147483648 is built as a positive 64-bit magnitude first and still ends as
    // Int.
    if (digits.size() <= 18) {
        std::int64_t magnitude = 0;
        for (const char c : digits) {
            magnitude = magnitude * 10 + (c - '0');
        }
        const std::int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue >= std::numeric_limits<std::int32_t>::min() &&
            signedValue <= std::numeric_limits<std::int32_t>::max()) {
            value = static_cast<std::int32_t>(signedValue);
            return JsonToken::Int;
        }
        value = signedValue;
        return JsonToken::Long;
    }
    const char* const first = text.data();
    const char* const last = first + text.size();
    std::int64_t signedValue = 0;
    // Longer literals need the overflow report of from_chars: 9223372036854775807 still fits here,
    // 9223372036854775808 fails and is tried unsigned.
    if (const auto result = std::from_chars(first, last, signedValue);
        result.ec == std::errc() && result.ptr == last) {
        value = signedValue;
        return JsonToken::Long;
    }
    std::uint64_t unsignedValue = 0;
    // The unsigned form of from_chars takes no minus sign, so a negative literal below the signed
    // range fails here too and ends as Int 0, like 18446744073709551616.
    if (const auto result = std::from_chars(first, last, unsignedValue);
        result.ec == std::errc() && result.ptr == last) {
        value = unsignedValue;
        return JsonToken::Long;
    }
    value = std::int32_t{0};
    return JsonToken::Int;
}

}  // namespace VelaPlugin::Data::Json
