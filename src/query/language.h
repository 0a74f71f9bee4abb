#pragma once
// The block query language: a boolean expression over one block of a region, such as
//   length > 300 and u16le@4 > 1000
//   kind in (4000, ff00) or missing
//   x in -32768..0 and contains "FF 00 ?? 1A"
// parsed once into a compiled form that evaluates a block without allocating. `find`, the pictures'
// --where and --colour and the viewer's Find all take their queries and values from here.
//
// Fields: index, bx, by, rx, ry, x, y are always present; length, offset, k0, k1 and TYPE@N (the
// record's bytes N... read as u8 i8 u16le u16be i16le i16be u32le u32be i32le i32be f32le f32be) need
// the record, and TYPE@N all its bytes inside it. A comparison whose field is absent is false; NaN
// compares false except with "!=". All values compare as doubles, exact for every field.

#include "base/failure.h"
#include "coords/regionname.h"
#include "regionfile/walk.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// One block as a query sees it.
struct BlockSubject {
    RegionCoords region;
    std::int32_t index = 0;         // 0 to 65535
    const Record* record = nullptr; // its whole record; null when the file does not hold it whole
};

// A text that does not parse. what() is "<what>: column <C>: <reason>", e.g.
// "query: column 14: expected a value after ">="" or "query: column 1: unknown field "lenght"".
class QueryError : public Failure {
public:
    QueryError(std::string_view what, std::size_t column, const std::string& reason);
    // 1-based, counted in bytes; at most the text's length + 1 (the end of the text).
    std::size_t Column() const { return column_; }
    // The message without "<what>: column <C>: ".
    const std::string& Reason() const { return reason_; }

private:
    std::size_t column_;
    std::string reason_;
};

// The largest N of a TYPE@N and the longest pattern of a "contains".
inline constexpr std::uint32_t MaxValueOffset = 65535;
inline constexpr std::size_t MaxPatternBytes = 640;

namespace language {
// The compiled forms; see language.cpp.
struct Operand;
struct Node;
} // namespace language

// A field of the language alone ("length", "u16le@4"): what a picture is coloured by.
class BlockValue {
public:
    // Throws QueryError "value: column C: ..." when `text` is not one field (blanks around it allowed).
    static BlockValue Parse(std::string_view text);

    BlockValue(const BlockValue&);
    BlockValue& operator=(const BlockValue&);
    BlockValue(BlockValue&&) noexcept;
    BlockValue& operator=(BlockValue&&) noexcept;
    ~BlockValue();

    // The block's value; nothing when the field is absent for it.
    std::optional<double> Of(const BlockSubject& block) const noexcept;
    // Whether the value comes from the record (absent for a missing block).
    bool NeedsRecord() const noexcept;
    // The field as given, without the blanks around it.
    const std::string& Text() const noexcept { return text_; }

private:
    BlockValue();
    std::vector<language::Operand> operand_; // exactly one
    std::string text_;
};

// A range of two numbers as the language writes them, "LO..HI" ("0..640", "-1.5 .. 0x7F"), blanks
// around them allowed; LO may be larger than HI. Throws QueryError "range: column C: ..." otherwise.
struct NumberRange {
    double lo = 0;
    double hi = 0;
};
NumberRange ParseNumberRange(std::string_view text);

// A whole query.
class Query {
public:
    // Throws QueryError "query: column C: ..." when `text` does not parse: a syntax error, an unknown
    // field or type, a TYPE@N beyond MaxValueOffset, a pattern of more than MaxPatternBytes bytes or
    // of none, or parentheses and "not"s nested too deeply to evaluate safely.
    static Query Parse(std::string_view text);

    Query(const Query&);
    Query& operator=(const Query&);
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    // Whether `block` matches; never allocates and never throws.
    bool Matches(const BlockSubject& block) const noexcept;
    // Whether anything but the block's place is looked at (the record, or whether it is missing).
    bool NeedsRecord() const noexcept;
    // The query as given, without the blanks around it.
    const std::string& Text() const noexcept { return text_; }

private:
    Query();
    std::vector<language::Node> nodes_; // nodes_[0] is the root
    std::vector<std::uint8_t> bytes_;   // the patterns' bytes and kind lists, referred to by the nodes
    std::string text_;
};

} // namespace zelm
