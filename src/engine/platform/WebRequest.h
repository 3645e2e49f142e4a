#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// A GET of a file://, http:// or https:// address. Get() starts the transfer on a worker thread and
// returns at once; the main thread polls IsDone() once per frame and then reads the result. The
// accessors belong to the thread that made the request: until IsDone() they report nothing (not
// done, not succeeded, no bytes). Destroying an unfinished request cancels it.
class WebRequest {
public:
    struct Options {
        long timeoutMs = 60'000;
        long connectTimeoutMs = 10'000;
        // A larger body fails the request rather than filling memory.
        size_t maxBytes = size_t{256} << 20;
    };

    struct Result {
        // The transfer completed and, over HTTP, the status was 2xx.
        bool succeeded = false;
        // The HTTP status, 0 for file:// and when no response arrived.
        long statusCode = 0;
        std::vector<uint8_t> bytes;
        // Why it failed: the transfer's own message or the HTTP status; empty on success.
        std::string error;
    };

    static std::unique_ptr<WebRequest> Get(const std::string& url, Options options);
    static std::unique_ptr<WebRequest> Get(const std::string& url) { return Get(url, Options{}); }
    // The same transfer on the calling thread, for tools and tests.
    static Result Fetch(const std::string& url, Options options);
    static Result Fetch(const std::string& url) { return Fetch(url, Options{}); }

    // "file://" and the absolute path, percent-encoded where an address needs it (spaces, "%",
    // "#", "?", non-ASCII bytes...).
    static std::string FileUrl(const std::filesystem::path& path);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    bool Succeeded() const { return IsDone() && result_.succeeded; }
    long StatusCode() const { return IsDone() ? result_.statusCode : 0; }
    const std::vector<uint8_t>& Bytes() const;
    const std::string& Error() const;
    // Moves the result out once done (empty before).
    Result TakeResult();

private:
    struct Transfer;
    // Hands a transfer's outcome to its request where another part of the platform finishes it.
    friend struct WebRequestCompletion;

    WebRequest(std::string url, Options options);
    void Run();

    std::string url_;
    Options options_;
    std::unique_ptr<Transfer> transfer_;
    Result result_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

}  // namespace engine
