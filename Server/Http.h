#pragma once
// One HTTP request as the handlers see it and the answer they give, free of
// the network library: the front fills the request once its header and body
// have been read within the route's limits, and writes the answer back.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm::server {

struct HttpRequest
{
    std::string method;     // as meant: POST with "X-HTTP-Method-Override" becomes the override
    std::string wireMethod; // as sent
    std::string path;       // without the query and without the service's path prefix
    std::map<std::string, std::string> query; // decoded query parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;
    std::vector<std::string> pathParameters; // the {…} segments of the matched route

    // The value of a header, whatever the case of its name; "" when absent.
    std::string header(std::string_view name) const;
    std::string parameter(const std::string& name) const;
};

struct HttpResponse
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // A streamed answer: appends the next piece and returns false once the
    // answer is complete. Sent with chunked framing instead of `body`.
    std::function<bool(std::string&)> stream;
    // Where the pieces of a streamed answer are made: runs the job given to
    // it, or returns false when it cannot take it. The worker pool when empty.
    std::function<bool(std::function<void()>)> streamExecutor;
    // An answer made elsewhere, so that a wait outside the service (a
    // password hash, another server) holds no worker: the front calls it once
    // with a function that takes the final answer, which must then be called
    // exactly once, from any thread. Set instead of everything else.
    std::function<void(std::function<void(HttpResponse)>)> deferred;
    // Called once the whole answer has been handed to the client's connection.
    std::function<void()> onSent;
    std::string logCode; // the error code of an error envelope, for the request log

    void setHeader(const std::string& name, const std::string& value);
    std::string header(std::string_view name) const;
};

// Query parameters of a request target ("a=1&b=x%20y"), percent-decoded.
std::map<std::string, std::string> parseQuery(std::string_view query);

} // namespace vm::server
