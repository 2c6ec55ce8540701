/*
 * Builds JSON text in a growing buffer, one call per bracket, name or value. Names, values and
 * opening brackets first run Prefix, which checks the call against the current context and adds
 * comma, line break and indentation; Close does its own check. The text is then appended, and
 * EndItem empties the buffer into the sink if there is one. contexts_ mirrors the open containers
 * above a permanent outermost entry, and context_ points at its last element.
 */
#include "json/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <ostream>

#include "json/JsonException.h"
#include "json/NumberText.h"
#include "json/Utf8.h"

namespace VelaPlugin::Data::Json {

namespace {

// Per byte: 0 written as is, 'u' as a \u escape, 'x' the lead of a non-ASCII
// sequence, any other letter the character after a backslash.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 32; ++c) {
        table[c] = 'u';
    }
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    table[127] = 'u';
    for (int c = 128; c < 256; ++c) {
        table[c] = 'x';
    }
    return table;
}();

// Whether any of the eight bytes needs an escape: below 32, quote,
// backslash, or 127 and above (false positives only cost the slow path).
inline bool NeedsEscape(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // XOR turns a matching byte into zero, and (x - 1) & ~x then sets its top bit. The same trick
    // catches control bytes: 0x1F - 0x20 borrows to 0xFF, while 0x20 gives 0. Adding one lifts 127
    // to 0x80. A borrow into a neighbour starts at a byte that is flagged already, so the answer
    // for the word stays right.
    const std::uint64_t quote = word ^ (kOnes * '"');
    const std::uint64_t backslash = word ^ (kOnes * '\\');
    const std::uint64_t control = (word - kOnes * 0x20) & ~word;
    const std::uint64_t high = word | (word + kOnes);
    return ((control | high | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) &
            kHighs) != 0;
}

// The two upper-case hex digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t i = 0; i < 256; ++i) {
        pairs[i] = {kHex[i >> 4], kHex[i & 0xF]};
    }
    return pairs;
}();

inline char* WriteUnitEscape(char* p, std::uint32_t unit) {
    p[0] = '\\';
    p[1] = 'u';
    std::memcpy(p + 2, kHexPairs[(unit >> 8) & 0xFF].data(), 2);
    std::memcpy(p + 4, kHexPairs[unit & 0xFF].data(), 2);
    return p + 6;
}

inline bool IsTail(char c) noexcept {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

JsonWriter::JsonWriter() {
    contexts_.emplace_back();
    context_ = &contexts_.back();
}

JsonWriter::JsonWriter(std::ostream& sink) : sink_(&sink) {
    contexts_.emplace_back();
    context_ = &contexts_.back();
}

// In an object, ExpectingValue separates two states: false awaits a name or the closing brace,
// true awaits the value. Closing right after a name is therefore refused. A context that is
// neither array nor object admits a container but no bare scalar or name.
bool JsonWriter::Allowed(Condition condition, const WriterContext& context) noexcept {
    const bool awaitingName = context.InObject && !context.ExpectingValue;
    switch (condition) {
        case Condition::InArray: return context.InArray;
        case Condition::InObject: return awaitingName;
        case Condition::NotAProperty: return !awaitingName;
        case Condition::Property: return awaitingName;
        case Condition::Value:
            return context.InArray || (context.InObject && context.ExpectingValue);
    }
    return false;
}

void JsonWriter::ThrowMisplaced(Condition condition) const {
    if (hasReachedEnd_) throw JsonException("A complete JSON symbol has already been written");
    switch (condition) {
        case Condition::InArray: throw JsonException("Can't close an array here");
        case Condition::InObject: throw JsonException("Can't close an object here");
        case Condition::NotAProperty: throw JsonException("Expected a property");
        case Condition::Property: throw JsonException("Can't add a property here");
        case Condition::Value: break;
    }
    throw JsonException("Can't add a value here");
}

// Leaves early after a property name, since the value belongs to the member already counted and
// stays on the name's line. Otherwise Count rises before the comparison, so the first item gets no
// comma and the second does.
inline void JsonWriter::Prefix(Condition condition) {
    WriterContext& context = *context_;
    if (validate_ && (hasReachedEnd_ || !Allowed(condition, context))) ThrowMisplaced(condition);
    if (context.ExpectingValue) return;
    if (++context.Count > 1) Put(',');
    if (prettyPrint_) {
        if (wroteAny_) Put('\n');
        const auto tabs = static_cast<std::size_t>(indentation_);
        Commit(std::fill_n(Room(tabs), tabs, '\t'));
    }
}

inline void JsonWriter::EndItem() {
    wroteAny_ = true;
    if (sink_ != nullptr) FlushToSink();
}

void JsonWriter::FlushToSink() {
    sink_->write(buffer_.get(), static_cast<std::streamsize>(size_));
    size_ = 0;
}

// Takes the largest of double the capacity, the size needed and 256: with capacity 256, 200 bytes
// used and 400 wanted, the result is 600.
void JsonWriter::Grow(std::size_t bytes) {
    const std::size_t capacity = std::max({capacity_ * 2, size_ + bytes, std::size_t{256}});
    void* grown = std::realloc(buffer_.get(), capacity);
    if (grown == nullptr) throw std::bad_alloc();
    // realloc has already disposed of the old block, so buffer_ must let go of it without freeing.
    // Had the call failed, the old block would be intact and still owned.
    static_cast<void>(buffer_.release());
    buffer_.reset(static_cast<char*>(grown));
    capacity_ = capacity;
}

void JsonWriter::Put(std::string_view text) {
    char* p = Room(text.size());
    std::memcpy(p, text.data(), text.size());
    size_ += text.size();
}

// Prefix must run before the push, so that the comma and count belong to the parent. push_back may
// move the vector's storage, hence the fresh context_. Indentation grows last, for the children
// only.
void JsonWriter::Open(bool isObject) {
    Prefix(Condition::NotAProperty);
    Put(isObject ? '{' : '[');
    contexts_.push_back({0, !isObject, isObject, false});
    context_ = &contexts_.back();
    indentation_ += indentValue_;
    EndItem();
}

void JsonWriter::Close(bool isObject) {
    const Condition condition = isObject ? Condition::InObject : Condition::InArray;
    WriterContext& closing = *context_;
    if (validate_ && (hasReachedEnd_ || !Allowed(condition, closing))) ThrowMisplaced(condition);
    if (!closing.ExpectingValue) {
        ++closing.Count;
        // An empty container also spans two lines when pretty printing, because its opening
        // bracket has already set wroteAny_.
        if (prettyPrint_ && wroteAny_) Put('\n');
    }
    // The outermost context stays, so unvalidated extra closings are harmless.
    if (contexts_.size() > 1) contexts_.pop_back();
    if (contexts_.size() == 1) hasReachedEnd_ = true;
    context_ = &contexts_.back();
    context_->ExpectingValue = false;
    // Lowered before the tabs are written, so that the closing bracket lines up with the line that
    // opened it; the floor of 0 covers surplus closings without validation.
    indentation_ = indentation_ > indentValue_ ? indentation_ - indentValue_ : 0;
    if (prettyPrint_) {
        const auto tabs = static_cast<std::size_t>(indentation_);
        Commit(std::fill_n(Room(tabs), tabs, '\t'));
    }
    Put(isObject ? '}' : ']');
    EndItem();
}

void JsonWriter::WriteObjectStart() {
    Open(true);
}
void JsonWriter::WriteObjectEnd() {
    Close(true);
}
void JsonWriter::WriteArrayStart() {
    Open(false);
}
void JsonWriter::WriteArrayEnd() {
    Close(false);
}

void JsonWriter::PutString(std::string_view text) {
    // The input goes in slices, each with room for its worst case: every
    // byte a six-character escape, a character running past the slice end,
    // and the closing quote.
    constexpr std::ptrdiff_t kSlice = 4096;
    // A four-byte character starting on the last byte of a slice turns into twelve characters
    // where six were budgeted; the six more and the closing quote fit into the slack of 16.
    constexpr std::size_t kSlack = 16;
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto roomFor = [](std::ptrdiff_t bytes) {
        return static_cast<std::size_t>(bytes) * 6 + kSlack;
    };
    char* out = Room(roomFor(std::min(end - p, kSlice)) + 1);
    *out++ = '"';
    while (p < end) {
        const char* const sliceEnd = p + std::min(end - p, kSlice);
        if (p != text.data()) {
            // Commit has to come before Room, which may move the buffer and would otherwise lose
            // the text behind out.
            Commit(out);
            out = Room(roomFor(sliceEnd - p));
        }
        while (p < sliceEnd) {
            // Bytes written as they are: whole words while no byte of a word
            // needs an escape, then byte by byte.
            for (std::uint64_t word; sliceEnd - p >= 8; p += 8, out += 8) {
                std::memcpy(&word, p, sizeof word);
                if (NeedsEscape(word)) break;
                std::memcpy(out, &word, sizeof word);
            }
            while (p < sliceEnd && kEscapes[static_cast<unsigned char>(*p)] == 0) {
                *out++ = *p++;
            }
            if (p == sliceEnd) break;

            const char code = kEscapes[static_cast<unsigned char>(*p)];
            if (code == 'x') {
                // Two- and three-byte characters are decoded here (leads
                // C2-DF and E1-EF take any tail bytes); the rest, ill-formed
                // bytes included, by the full decoder.
                const auto lead = static_cast<unsigned char>(*p);
                if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && IsTail(p[1])) {
                    out = WriteUnitEscape(
                        out, ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(p[1]) & 0x3Fu));
                    p += 2;
                    continue;
                }
                // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. E0 is left to the full decoder,
                // since its sequences can be overlong forms.
                if (lead >= 0xE1 && lead <= 0xEF && end - p >= 3 && IsTail(p[1]) && IsTail(p[2])) {
                    out =
                        WriteUnitEscape(out, ((lead & 0x0Fu) << 12) |
                                                 ((static_cast<unsigned char>(p[1]) & 0x3Fu) << 6) |
                                                 (static_cast<unsigned char>(p[2]) & 0x3Fu));
                    p += 3;
                    continue;
                }
                std::uint32_t codePoint = 0;
                p += Utf8::Decode(p, end, codePoint);
                if (codePoint >= 0x10000) {
                    codePoint -= 0x10000;
                    out = WriteUnitEscape(out, 0xD800 + (codePoint >> 10));
                    out = WriteUnitEscape(out, 0xDC00 + (codePoint & 0x3FF));
                } else {
                    out = WriteUnitEscape(out, codePoint);
                }
            } else if (code == 'u') {
                out = WriteUnitEscape(out, static_cast<unsigned char>(*p++));
            } else {
                *out++ = '\\';
                *out++ = code;
                ++p;
            }
        }
    }
    *out++ = '"';
    Commit(out);
}

void JsonWriter::WritePropertyName(std::string_view name) {
    Prefix(Condition::Property);
    PutString(name);
    if (prettyPrint_) {
        Put(": ");
    } else {
        Put(':');
    }
    context_->ExpectingValue = true;
    EndItem();
}

void JsonWriter::Write(bool value) {
    Prefix(Condition::Value);
    Put(value ? std::string_view("true") : std::string_view("false"));
    // The flag is cleared after Prefix has read it; clearing it earlier would put a comma between
    // a name and its value. The other scalar writers keep the same order.
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::WriteNull() {
    Prefix(Condition::Value);
    Put("null");
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(std::int32_t value) {
    Prefix(Condition::Value);
    // The pointer is taken after Prefix, which may grow the buffer. 24 characters are ample, as
    // even the longest 64-bit integers take 20, such as -9223372036854775808.
    char* p = Room(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(std::int64_t value) {
    Prefix(Condition::Value);
    char* p = Room(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(std::uint64_t value) {
    Prefix(Condition::Value);
    char* p = Room(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(float value) {
    Prefix(Condition::Value);
    Commit(NumberText::Format(Room(NumberText::kMaxFormatted), value, NumberText::Style::Json));
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(double value) {
    Prefix(Condition::Value);
    Commit(NumberText::Format(Room(NumberText::kMaxFormatted), value, NumberText::Style::Json));
    context_->ExpectingValue = false;
    EndItem();
}

void JsonWriter::Write(std::string_view value) {
    Prefix(Condition::Value);
    PutString(value);
    context_->ExpectingValue = false;
    EndItem();
}

// Without this overload a C string would convert to bool and be written as true.
void JsonWriter::Write(const char* value) {
    if (value == nullptr) {
        WriteNull();
    } else {
        Write(std::string_view(value));
    }
}

void JsonWriter::Write(const std::optional<std::string>& value) {
    if (value) {
        Write(std::string_view(*value));
    } else {
        WriteNull();
    }
}

// Starts a new document in the same buffer: its capacity, the sink and the formatting settings
// stay. context_ is set again because assign may move the storage.
void JsonWriter::Reset() {
    contexts_.assign(1, WriterContext());
    context_ = &contexts_.back();
    indentation_ = 0;
    hasReachedEnd_ = false;
    wroteAny_ = false;
    size_ = 0;
}

}  // namespace VelaPlugin::Data::Json
