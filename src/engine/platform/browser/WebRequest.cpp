/*
 * Serves GET requests in the browser, completing file addresses inside Get and passing the others
 * to JavaScript. A network request is entered in a map under a number, and only that number
 * travels through the fetch. The answer comes back through stockroom_web_request_done, which looks
 * the number up and has WebRequestCompletion fill in the request. The destructor removes the
 * entry, so a late answer finds nothing and never touches a dead object.
 */
#include "engine/platform/WebRequest.h"

#include <emscripten.h>

#include <map>
#include <stdexcept>

#include "engine/platform/Files.h"
#include "engine/util/Hex.h"

// The browser build's GET: file:// addresses read the page's own file system at once; every other
// address goes to the browser's fetch, whose answer arrives on a later turn of the event loop, when
// the main thread is between frames. A request destroyed before then is forgotten, and its answer
// dropped when it comes.

namespace engine {
namespace {

// Requests still awaiting an answer, by id. The pointers do not own; an entry goes when its answer
// arrives or its request is destroyed, whichever is first.
std::map<int, WebRequest*>& Waiting() {
    static std::map<int, WebRequest*> waiting;
    return waiting;
}

// Numbering starts at 1, so the 0 in a fresh Transfer matches no entry and erasing it does
// nothing.
int nextId = 1;

// clang-format off
EM_JS(void, StartFetch, (int id, const char* url, int timeoutMs, double maxBytes), {
    const address = UTF8ToString(url);
    const controller = typeof AbortController === "function" ? new AbortController() : null;
    const timer = controller ? setTimeout(() => controller.abort(), timeoutMs) : 0;
    const finish = (status, bytes, error) => {
        clearTimeout(timer);
        const data = bytes ? _malloc(Math.max(bytes.length, 1)) : 0;
        if (bytes) {
            HEAPU8.set(bytes, data);
        }
        const errorText = error ? allocateUTF8(error) : 0;
        _stockroom_web_request_done(id, status, data, bytes ? bytes.length : 0, errorText);
        if (data) {
            // The callback has copied the bytes and the error text by the time it returns, so both
            // buffers can be released here.
            _free(data);
        }
        if (errorText) {
            _free(errorText);
        }
    };
    fetch(address, controller ? {signal : controller.signal} : {})
        .then(response => response.arrayBuffer().then(
                               body =>
                                      {
                                          if (body.byteLength > maxBytes) {
                                              finish(response.status, null,
                                                     "the answer is larger than " + maxBytes + " bytes");
                                          } else if (!response.ok) {
                                              finish(response.status, null, "HTTP status " + response.status);
                                          } else {
                                              finish(response.status, new Uint8Array(body), null);
                                          }
                                      }))
        .catch(error => finish(0, null, String(error && error.name === "AbortError" ? "timed out" : error)));
});
// clang-format on

// The path of a file:// address, its %XX escapes undone.
std::string FilePath(const std::string& url) {
    std::string path;
    for (size_t i = 7; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && HexDigit(url[i + 1]) >= 0 && HexDigit(url[i + 2]) >= 0) {
            path += static_cast<char>(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

bool IsFileUrl(const std::string& url) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the rest.
    return url.rfind("file://", 0) == 0;
}

// A read that throws becomes a failed result, so callers see file errors the same way as network
// ones. The status stays 0.
WebRequest::Result ReadFileUrl(const std::string& url) {
    WebRequest::Result result;
    try {
        auto bytes = Files::Read(FilePath(url));
        result.bytes.assign(bytes.begin(), bytes.end());
        result.succeeded = true;
    } catch (const std::exception& e) {
        result.error = "GET " + url + " failed: " + e.what();
    }
    return result;
}

}  // namespace

struct WebRequest::Transfer {
    int id = 0;
};

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, Options options) {
    std::unique_ptr<WebRequest> request(new WebRequest(url, options));
    if (IsFileUrl(url)) {
        request->result_ = ReadFileUrl(url);
        // A file request is finished before Get returns, so the first IsDone already answers true.
        request->done_.store(true);
        return request;
    }
    const int id = nextId++;
    request->transfer_->id = id;
    // Entered before the fetch starts, so the answer is sure to find its request.
    Waiting()[id] = request.get();
    // The script copies the address into a string of its own before it returns, so url need not
    // live until the answer comes.
    StartFetch(id, url.c_str(), static_cast<int>(options.timeoutMs), static_cast<double>(options.maxBytes));
    return request;
}

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), options_(options), transfer_(std::make_unique<Transfer>()) {}

WebRequest::~WebRequest() {
    // Does nothing if the answer has already removed the entry or the request was for a file.
    Waiting().erase(transfer_->id);
}

// The class declares this for builds with a worker thread; here the event loop does the waiting.
void WebRequest::Run() {}

WebRequest::Result WebRequest::Fetch(const std::string& url, Options) {
    if (IsFileUrl(url)) {
        return ReadFileUrl(url);
    }
    Result result;
    result.error = "GET " + url + " failed: a page cannot wait for the network; use Get";
    return result;
}

// The friend named in the header, through which the C callback below reaches the request's private
// members. An empty error means success. On failure the status is kept but no bytes are.
struct WebRequestCompletion {
    static void Finish(WebRequest& request, int status, const uint8_t* bytes, size_t length,
                       const std::string& error) {
        Result result;
        result.statusCode = status;
        if (error.empty()) {
            result.succeeded = true;
            result.bytes.assign(bytes, bytes + length);
        } else {
            result.error = "GET " + request.url_ + " failed: " + error;
        }
        request.result_ = std::move(result);
        request.done_.store(true);
    }
    using Result = WebRequest::Result;
};

}  // namespace engine

// Called from the script's finish with buffers that are valid only during the call. An unknown id
// belongs to a destroyed request, and its answer is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void stockroom_web_request_done(int id, int status, const uint8_t* bytes,
                                                                int length, const char* error) {
    auto& waiting = engine::Waiting();
    auto found = waiting.find(id);
    if (found == waiting.end()) {
        return;
    }
    engine::WebRequest* request = found->second;
    // The request pointer was taken out first, because erasing invalidates the iterator.
    waiting.erase(found);
    engine::WebRequestCompletion::Finish(*request, status, bytes, static_cast<size_t>(length),
                                         error != nullptr ? error : "");
}
