/*
 * Performs HTTP and file GETs with libcurl, either on a worker thread that can be cancelled or on
 * the calling thread. Both forms configure their transfer through Easy, whose callbacks fill the
 * result's bytes, and both let Easy judge the outcome. In the threaded form Run builds a local
 * result, moves it into the request and only then sets done_, which is what lets the owner read it
 * without a lock. The destructor cancels, wakes and joins the worker before it frees the libcurl
 * handle they share.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

#include "engine/platform/SharedLibrary.h"
#include "engine/util/PercentEncoding.h"

namespace engine {
namespace {

// libcurl is opened on the first request: only the cash-out page fetched from an address needs
// it, and loading it with its TLS, Kerberos and LDAP libraries would cost every start.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_strerror) multi_strerror;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
};

// Opens the library and resolves the whole table on the first call. Both statics are initialised
// once even when threads race here. If the library or a symbol is missing, the exception leaves
// that static uninitialised, so the next call tries again.
const CurlApi& Curl() {
    static const SharedLibrary library("libcurl.so.4");
    static const CurlApi api{
        library.Function<decltype(&curl_global_init)>("curl_global_init"),
        library.Function<decltype(&curl_easy_strerror)>("curl_easy_strerror"),
        library.Function<decltype(&curl_easy_init)>("curl_easy_init"),
        library.Function<decltype(&curl_easy_setopt)>("curl_easy_setopt"),
        library.Function<decltype(&curl_easy_getinfo)>("curl_easy_getinfo"),
        library.Function<decltype(&curl_easy_cleanup)>("curl_easy_cleanup"),
        library.Function<decltype(&curl_easy_perform)>("curl_easy_perform"),
        library.Function<decltype(&curl_multi_init)>("curl_multi_init"),
        library.Function<decltype(&curl_multi_wakeup)>("curl_multi_wakeup"),
        library.Function<decltype(&curl_multi_cleanup)>("curl_multi_cleanup"),
        library.Function<decltype(&curl_multi_add_handle)>("curl_multi_add_handle"),
        library.Function<decltype(&curl_multi_perform)>("curl_multi_perform"),
        library.Function<decltype(&curl_multi_poll)>("curl_multi_poll"),
        library.Function<decltype(&curl_multi_info_read)>("curl_multi_info_read"),
        library.Function<decltype(&curl_multi_strerror)>("curl_multi_strerror"),
        library.Function<decltype(&curl_multi_remove_handle)>("curl_multi_remove_handle"),
    };
    return api;
}

// Runs libcurl's global setup once per process, before a handle is made. An exception leaves the
// once_flag unset, so a failed start is retried by the next request instead of being remembered.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = Curl().global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(std::string("cannot start libcurl: ") + Curl().easy_strerror(code));
        }
    });
}

// What Receive needs for one transfer. The bytes belong to the caller's Result, which must
// therefore outlive the transfer. The tooLarge flag records why Receive stopped, since libcurl
// itself reports only a failed write.
struct Sink {
    std::vector<uint8_t>* bytes;
    size_t maxBytes;
    const std::atomic<bool>* cancelled;
    bool tooLarge = false;
};

// libcurl's write callback, called for each piece of the body. Returning a number other than the
// piece's size makes libcurl abort the transfer, which is how both cancelling and the size limit
// stop it.
size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t total = size * count;
    if (sink->cancelled != nullptr && sink->cancelled->load(std::memory_order_relaxed)) {
        return 0;
    }
    // Comparing with the room left avoids the overflow that adding the sizes could cause, and the
    // room cannot go below zero because no piece past the limit is ever appended. With maxBytes
    // 100 and 90 held, a piece of 10 still fits, while one of 11 sets tooLarge.
    if (total > sink->maxBytes - sink->bytes->size()) {
        sink->tooLarge = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), data, data + total);
    return total;
}

// A nonzero return aborts the transfer. libcurl calls this while no data arrives too, so a stalled
// request notices a cancel that Receive would not see.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
    return cancelled != nullptr && cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// One easy handle set up for a GET; shared by the polled and the blocking forms.
class Easy {
public:
    // The handle keeps raw pointers to result.bytes, to the cancel flag and to members of this
    // object, so result and cancelled must outlive it. A null cancelled means the transfer cannot
    // be cancelled.
    Easy(const std::string& url, const WebRequest::Options& options, WebRequest::Result& result,
         const std::atomic<bool>* cancelled)
        : sink_{&result.bytes, options.maxBytes, cancelled} {
        GlobalInit();
        const CurlApi& curl = Curl();
        handle_ = curl.easy_init();
        if (handle_ == nullptr) {
            throw std::runtime_error("cannot create a libcurl handle");
        }
        // Finish takes an empty buffer to mean that libcurl left no detailed message.
        errorText_[0] = '\0';
        curl.easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl.easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        // Nothing but what the game fetches; a redirect may never lead to a local file.
        curl.easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "file,http,https");
        curl.easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals for its timeouts; they act on the whole process and do
        // not suit transfers on worker threads.
        curl.easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(handle_, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        curl.easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl.easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "");
        curl.easy_setopt(handle_, CURLOPT_USERAGENT, "Stockroom/0.1");
        curl.easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorText_);
        curl.easy_setopt(handle_, CURLOPT_WRITEFUNCTION, Receive);
        // libcurl stores the addresses of sink_ and errorText_, so an Easy must stay where it was
        // built; this is why copying is deleted.
        curl.easy_setopt(handle_, CURLOPT_WRITEDATA, &sink_);
        curl.easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, Progress);
        curl.easy_setopt(handle_, CURLOPT_XFERINFODATA, cancelled);
        // The progress callback is off by default in libcurl and has to be switched on. The option
        // is read as a long from a variadic call, hence 0L and 1L.
        curl.easy_setopt(handle_, CURLOPT_NOPROGRESS, cancelled != nullptr ? 0L : 1L);
    }
    ~Easy() { Curl().easy_cleanup(handle_); }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;

    CURL* Handle() const { return handle_; }

    // Turns the transfer's code and the HTTP status into the result. The size limit is tested
    // first because stopping in Receive also yields an error code, whose message would hide the
    // real cause. Status 0, as for a file, passes; 204 passes and 404 becomes an error, though the
    // body that came with it is kept.
    void Finish(CURLcode code, const std::string& url, WebRequest::Result& result) const {
        long status = 0;
        Curl().easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        result.statusCode = status;
        if (sink_.tooLarge) {
            result.error =
                "the response from " + url + " is larger than " + std::to_string(sink_.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            result.error = "GET " + url +
                           " failed: " + (errorText_[0] != '\0' ? errorText_ : Curl().easy_strerror(code));
        } else if (status != 0 && (status < 200 || status > 299)) {
            result.error = "GET " + url + " answered HTTP status " + std::to_string(status);
        }
        result.succeeded = result.error.empty();
        if (!result.succeeded && sink_.tooLarge) {
            // The partial body of an oversized response is of no use and may be close to the limit
            // in size.
            result.bytes.clear();
        }
    }

private:
    CURL* handle_ = nullptr;
    Sink sink_;
    char errorText_[CURL_ERROR_SIZE];
};

}  // namespace

// A null multi means that Get failed before it started a worker; the destructor relies on this.
struct WebRequest::Transfer {
    CURLM* multi = nullptr;
};

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, Options options) {
    std::unique_ptr<WebRequest> request(new WebRequest(url, options));
    // Without libcurl (or a transfer) the request fails as a transfer would, so callers handle it
    // in one place.
    try {
        GlobalInit();
        // Created here and not in the worker, so that the destructor can wake the worker through
        // it at any moment after Get returns.
        request->transfer_->multi = Curl().multi_init();
        if (request->transfer_->multi == nullptr) {
            throw std::runtime_error("cannot create a libcurl transfer");
        }
    } catch (const std::exception& e) {
        request->result_.error = "GET " + url + " failed: " + e.what();
        request->done_.store(true, std::memory_order_release);
        return request;
    }
    // The raw pointer stays valid for the worker's whole life, because the destructor joins the
    // thread before the members go away.
    request->worker_ = std::thread([raw = request.get()] { raw->Run(); });
    return request;
}

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), options_(options), transfer_(std::make_unique<Transfer>()) {}

WebRequest::~WebRequest() {
    if (transfer_->multi == nullptr) {
        return;
    }
    // The flag is set before the wakeup, so the woken loop finds it set. Without the wakeup the
    // join could wait for the rest of a poll of up to 1000 ms.
    cancelled_.store(true, std::memory_order_relaxed);
    Curl().multi_wakeup(transfer_->multi);
    if (worker_.joinable()) {
        worker_.join();
    }
    // The worker uses the multi handle until it ends, so this must follow the join.
    Curl().multi_cleanup(transfer_->multi);
}

void WebRequest::Run() {
    Result result;
    try {
        Easy easy(url_, options_, result, &cancelled_);
        CURLM* multi = transfer_->multi;
        Curl().multi_add_handle(multi, easy.Handle());
        int running = 1;
        CURLMcode status = CURLM_OK;
        // Each round moves the transfer on without blocking, then sleeps until there is network
        // activity, a wakeup or one second has passed.
        while (status == CURLM_OK && !cancelled_.load(std::memory_order_relaxed)) {
            status = Curl().multi_perform(multi, &running);
            if (status != CURLM_OK || running == 0) {
                break;
            }
            status = Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Stands if the loop ended before libcurl posted a completion message.
        CURLcode code = CURLE_ABORTED_BY_CALLBACK;
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
            }
        }
        if (status != CURLM_OK) {
            // A transfer that had already finished when the cancel came (running is 0) keeps its
            // real outcome.
            result.error = "GET " + url_ + " failed: " + Curl().multi_strerror(status);
        } else if (cancelled_.load(std::memory_order_relaxed) && running != 0) {
            result.error = "GET " + url_ + " was cancelled";
        } else {
            easy.Finish(code, url_, result);
        }
        Curl().multi_remove_handle(multi, easy.Handle());
    } catch (const std::exception& error) {
        // Drops whatever had been received, so a request that failed by exception carries only its
        // message.
        result = Result{};
        result.error = error.what();
    }
    result_ = std::move(result);
    // Must come after the move into result_: this release store pairs with the acquire load in
    // IsDone, so a thread that sees true also sees the complete result.
    done_.store(true, std::memory_order_release);
}

// Transfer errors come back in the result, but unlike Get this lets the exception through when
// libcurl cannot be loaded or started.
WebRequest::Result WebRequest::Fetch(const std::string& url, Options options) {
    Result result;
    Easy easy(url, options, result, nullptr);
    easy.Finish(Curl().easy_perform(easy.Handle()), url, result);
    return result;
}

}  // namespace engine
