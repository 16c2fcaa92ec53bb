/*
 * Stores a failure's numbers and UTF-16 text, and answers what() with a fixed message.
 */
#include "HTTPException.h"

#include <utility>

namespace qmt_http {

// requestSent starts false and has no parameter, so it must be set on the constructed object.
CHTTPException::CHTTPException(std::int32_t code, std::int32_t lastError, std::u16string description,
                               std::int32_t status)
    : code(code), lastError(lastError), status(status), description(std::move(description))
{
}

const char* CHTTPException::what() const noexcept
{
    // A literal needs no allocation and outlives the exception.
    return "HTTPClient Exception. Call GetErrorDescription() for more information.";
}

} // namespace qmt_http
