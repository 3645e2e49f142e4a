#include "engine/platform/WebRequest.h"

#include "engine/util/PercentEncoding.h"

// What every target's request gives back once it is done; the transfers themselves are the
// desktop's (WebRequest.cpp, libcurl) and the browser's (browser/WebRequest.cpp, fetch).

namespace engine {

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
