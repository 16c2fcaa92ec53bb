#pragma once
// The one exception of the HTTP client. `code` names the step that failed:
//   0 preparing the transport       1 opening a connection
//   2 opening a request (bad verb)   3 setting the request's options
//   4 adding the request headers     5 sending the request (resolving,
//     connecting, TLS, time-out before the answer)
//   6 reading the answer's body      7 the answer's body exceeds the
//                                      client's limit (maxBodySize)
//   8 a status outside 200-299
// `lastError` is the transport's error number (a CURLcode: 28 is a time-out,
// 6 an unknown host, 7 a refused connection, 60 a refused certificate); 0
// for code 8. `description` is the text to show. `requestSent` tells whether
// the whole request had left before the failure (always for codes 6 to 8):
// the server may then have acted on it, though no answer came.

#include <cstdint>
#include <exception>
#include <string>

namespace qmt_http {

class CHTTPException : public std::exception
{
public:
    CHTTPException(std::int32_t code, std::int32_t lastError, std::u16string description,
                   std::int32_t status = 0);

    // Always "HTTPClient Exception. Call GetErrorDescription() for more information."
    const char* what() const noexcept override;
    const std::u16string& GetErrorDescription() const { return description; }

    std::int32_t code;
    std::int32_t lastError;
    std::int32_t responseError = 0; // the server's own error number; no transport here reports one
    std::int32_t status;
    std::u16string description;
    bool requestSent = false;
};

} // namespace qmt_http
