#include "query/language.h"

namespace zelm {
namespace language {
struct Operand {
    int unused = 0;
};
struct Node {
    int unused = 0;
};
} // namespace language

QueryError::QueryError(std::string_view what, std::size_t column, const std::string& reason)
    : Failure(std::string(what) + ": column " + std::to_string(column) + ": " + reason), column_(column),
      reason_(reason)
{
}

BlockValue::BlockValue() = default;
BlockValue::BlockValue(const BlockValue&) = default;
BlockValue& BlockValue::operator=(const BlockValue&) = default;
BlockValue::BlockValue(BlockValue&&) noexcept = default;
BlockValue& BlockValue::operator=(BlockValue&&) noexcept = default;
BlockValue::~BlockValue() = default;

BlockValue BlockValue::Parse(std::string_view)
{
    throw QueryError("value", 1, "not built yet");
}

std::optional<double> BlockValue::Of(const BlockSubject&) const noexcept
{
    return std::nullopt;
}

bool BlockValue::NeedsRecord() const noexcept
{
    return true;
}

Query::Query() = default;
Query::Query(const Query&) = default;
Query& Query::operator=(const Query&) = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;
Query::~Query() = default;

Query Query::Parse(std::string_view)
{
    throw QueryError("query", 1, "not built yet");
}

bool Query::Matches(const BlockSubject&) const noexcept
{
    return false;
}

bool Query::NeedsRecord() const noexcept
{
    return true;
}

} // namespace zelm
