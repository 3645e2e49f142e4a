#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

#include "engine/util/PercentEncoding.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(std::string("cannot start libcurl: ") + curl_easy_strerror(code));
        }
    });
}

struct Sink {
    std::vector<uint8_t>* bytes;
    size_t maxBytes;
    const std::atomic<bool>* cancelled;
    bool tooLarge = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t total = size * count;
    if (sink->cancelled != nullptr && sink->cancelled->load(std::memory_order_relaxed)) {
        return 0;
    }
    if (total > sink->maxBytes - sink->bytes->size()) {
        sink->tooLarge = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), data, data + total);
    return total;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
    return cancelled != nullptr && cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// One easy handle set up for a GET; shared by the polled and the blocking forms.
class Easy {
public:
    Easy(const std::string& url, const WebRequest::Options& options, WebRequest::Result& result,
         const std::atomic<bool>* cancelled)
        : sink_{&result.bytes, options.maxBytes, cancelled} {
        GlobalInit();
        handle_ = curl_easy_init();
        if (handle_ == nullptr) {
            throw std::runtime_error("cannot create a libcurl handle");
        }
        errorText_[0] = '\0';
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        // Nothing but what the game fetches; a redirect may never lead to a local file.
        curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "file,http,https");
        curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle_, CURLOPT_USERAGENT, "Stockroom/0.1");
        curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &sink_);
        curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, cancelled);
        curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, cancelled != nullptr ? 0L : 1L);
    }
    ~Easy() { curl_easy_cleanup(handle_); }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;

    CURL* Handle() const { return handle_; }

    void Finish(CURLcode code, const std::string& url, WebRequest::Result& result) const {
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        result.statusCode = status;
        if (sink_.tooLarge) {
            result.error =
                "the response from " + url + " is larger than " + std::to_string(sink_.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            result.error =
                "GET " + url + " failed: " + (errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code));
        } else if (status != 0 && (status < 200 || status > 299)) {
            result.error = "GET " + url + " answered HTTP status " + std::to_string(status);
        }
        result.succeeded = result.error.empty();
        if (!result.succeeded && sink_.tooLarge) {
            result.bytes.clear();
        }
    }

private:
    CURL* handle_ = nullptr;
    Sink sink_;
    char errorText_[CURL_ERROR_SIZE];
};

}  // namespace

struct WebRequest::Transfer {
    CURLM* multi = nullptr;
};

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, Options options) {
    GlobalInit();
    std::unique_ptr<WebRequest> request(new WebRequest(url, options));
    request->worker_ = std::thread([raw = request.get()] { raw->Run(); });
    return request;
}

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), options_(options), transfer_(std::make_unique<Transfer>()) {
    transfer_->multi = curl_multi_init();
    if (transfer_->multi == nullptr) {
        throw std::runtime_error("cannot create a libcurl transfer for " + url_);
    }
}

WebRequest::~WebRequest() {
    cancelled_.store(true, std::memory_order_relaxed);
    curl_multi_wakeup(transfer_->multi);
    if (worker_.joinable()) {
        worker_.join();
    }
    curl_multi_cleanup(transfer_->multi);
}

void WebRequest::Run() {
    Result result;
    try {
        Easy easy(url_, options_, result, &cancelled_);
        CURLM* multi = transfer_->multi;
        curl_multi_add_handle(multi, easy.Handle());
        int running = 1;
        CURLMcode status = CURLM_OK;
        while (status == CURLM_OK && !cancelled_.load(std::memory_order_relaxed)) {
            status = curl_multi_perform(multi, &running);
            if (status != CURLM_OK || running == 0) {
                break;
            }
            status = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        CURLcode code = CURLE_ABORTED_BY_CALLBACK;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
            }
        }
        if (status != CURLM_OK) {
            result.error = "GET " + url_ + " failed: " + curl_multi_strerror(status);
        } else if (cancelled_.load(std::memory_order_relaxed) && running != 0) {
            result.error = "GET " + url_ + " was cancelled";
        } else {
            easy.Finish(code, url_, result);
        }
        curl_multi_remove_handle(multi, easy.Handle());
    } catch (const std::exception& error) {
        result = Result{};
        result.error = error.what();
    }
    result_ = std::move(result);
    done_.store(true, std::memory_order_release);
}

WebRequest::Result WebRequest::Fetch(const std::string& url, Options options) {
    Result result;
    Easy easy(url, options, result, nullptr);
    easy.Finish(curl_easy_perform(easy.Handle()), url, result);
    return result;
}

const std::vector<uint8_t>& WebRequest::Bytes() const {
    static const std::vector<uint8_t> none;
    return IsDone() ? result_.bytes : none;
}

const std::string& WebRequest::Error() const {
    static const std::string none;
    return IsDone() ? result_.error : none;
}

WebRequest::Result WebRequest::TakeResult() {
    if (!IsDone()) {
        return {};
    }
    return std::move(result_);
}

std::string WebRequest::FileUrl(const std::filesystem::path& path) {
    return "file://" +
           PercentEncoding::Encode(std::filesystem::absolute(path).lexically_normal().string(), "/");
}

}  // namespace engine
