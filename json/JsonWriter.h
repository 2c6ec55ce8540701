#pragma once

#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/WriterContext.h"

namespace VelaPlugin::Data::Json {

// JsonWriter: writes JSON text step by step, into an internal buffer or an
// outside stream.
//
// With Validate (the default) every step is checked against the nesting
// state and misuse throws JsonException: a value or property where none may
// stand, unbalanced closing brackets, and anything after a complete
// top-level value. A scalar cannot be the top-level item.
//
// Compact output has no white space. PrettyPrint puts every item that is not
// a property value, and every closing bracket, on its own line ("\n"),
// indented by IndentValue tabs per level, and writes ": " after property
// names. Strings escape quote, backslash, \b \f \n \r \t and write every
// other unit outside 32..126 as \u with four upper-case hex digits (UTF-16
// units; astral characters as surrogate pairs, ill-formed UTF-8 bytes as
// U+FFFD). Singles and doubles use the general format with 7 / 15
// significant digits plus ".0" when it shows neither "." nor "E"; a
// non-finite number is written as null.
class JsonWriter {
public:
    JsonWriter();
    // Writes to `sink` (the stream must outlive the writer); ToString() is
    // then empty.
    explicit JsonWriter(std::ostream& sink);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    bool PrettyPrint() const noexcept { return prettyPrint_; }
    void SetPrettyPrint(bool value) noexcept { prettyPrint_ = value; }
    int IndentValue() const noexcept { return indentValue_; }
    void SetIndentValue(int value) noexcept { indentValue_ = value < 0 ? 0 : value; }
    bool Validate() const noexcept { return validate_; }
    void SetValidate(bool value) noexcept { validate_ = value; }

    void WriteObjectStart();
    void WriteObjectEnd();
    void WriteArrayStart();
    void WriteArrayEnd();
    void WritePropertyName(std::string_view name);

    void Write(bool value);
    void Write(std::int32_t value);
    void Write(std::int64_t value);
    void Write(std::uint64_t value);
    void Write(float value);
    void Write(double value);
    void Write(std::string_view value);
    void Write(const std::string& value) { Write(std::string_view(value)); }
    // A null string writes null.
    void Write(const char* value);
    void Write(const std::optional<std::string>& value);
    void WriteNull();

    // The text written so far (empty when writing to a stream).
    std::string ToString() const { return std::string(buffer_.get(), size_); }
    // Drops the nesting state and the complete-value flag and empties the
    // internal buffer.
    void Reset();

private:
    // What an item needs from its position.
    enum class Condition { InArray, InObject, NotAProperty, Property, Value };

    static bool Allowed(Condition condition, const WriterContext& context) noexcept;
    [[noreturn]] void ThrowMisplaced(Condition condition) const;
    // The steps before an opening bracket, property name or value:
    // validation, item count, separator and, in pretty mode, line feed and
    // indentation.
    void Prefix(Condition condition);
    void Open(bool isObject);
    void Close(bool isObject);
    void PutString(std::string_view text);
    // The step after every item: output has begun, and an outside stream
    // receives the text.
    void EndItem();
    void FlushToSink();

    // The output: the first size_ of capacity_ bytes at buffer_, grown with
    // realloc (large blocks grow in place). Room makes space for `bytes`
    // more and returns the write position; Commit sets the end after
    // writing there.
    char* Room(std::size_t bytes) {
        if (capacity_ - size_ < bytes) Grow(bytes);
        return buffer_.get() + size_;
    }
    void Commit(char* end) noexcept { size_ = static_cast<std::size_t>(end - buffer_.get()); }
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }
    void Put(std::string_view text);
    void Grow(std::size_t bytes);

    struct Free {
        void operator()(char* block) const noexcept { std::free(block); }
    };
    std::unique_ptr<char, Free> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::ostream* sink_ = nullptr;
    std::vector<WriterContext> contexts_;
    WriterContext* context_ = nullptr;  // contexts_.back()
    int indentation_ = 0;
    int indentValue_ = 1;
    bool prettyPrint_ = false;
    bool validate_ = true;
    bool hasReachedEnd_ = false;
    bool wroteAny_ = false;
};

}  // namespace VelaPlugin::Data::Json
