/*
 * Checks engine::WebRequest against files on disk, a loopback HTTP server and a socket that never
 * answers, so no outside network is needed. Most tests start a transfer with Get, poll it through
 * WaitDone and then read its outcome, while Fetch runs some of the same addresses in one blocking
 * call. The outcome is compared only once the request is done, which is why WaitDone sits in an
 * ASSERT that ends the test on a time-out.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

using engine::Files;
using engine::WebRequest;

namespace {

// Polls as the frame loop would, giving up after a bound instead of hanging the suite.
bool WaitDone(const WebRequest& request, std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Byte i is the low byte of (i * 131) ^ (i >> 8): byte 1 is 131, byte 2 is 6, byte 256 is 1 where
// byte 0 is 0. The shifted part makes neighbouring blocks of 256 differ, so a dropped or swapped
// block shows in a comparison. The pattern repeats after 65,536 bytes.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    }
    return bytes;
}

using testsupport::LocalHttpServer;

class PlatformWebRequest : public testing::Test {
protected:
    testsupport::TempDir dir_;
};

TEST_F(PlatformWebRequest, GetsALocalFileByItsFileUrl) {
    // The space and the é both need percent-encoding: the space becomes %20 and the two UTF-8
    // bytes of é become %C3%A9, while the slash between the parts stays as it is.
    const auto file = dir_ / "page files" / "index é.html";
    std::filesystem::create_directory(file.parent_path());
    const auto content = Pattern(70'000);
    Files::Write(file, content);
    const std::string url = WebRequest::FileUrl(file);
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_NE(url.find("page%20files/index%20%C3%A9.html"), std::string::npos) << url;

    auto request = WebRequest::Get(url);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // A file transfer has no HTTP status, so 0 goes together with success here. Callers must ask
    // Succeeded rather than compare the code with 200.
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Bytes(), content);

    WebRequest::Result blocking = WebRequest::Fetch(url);
    EXPECT_TRUE(blocking.succeeded);
    EXPECT_EQ(blocking.bytes, content);
}

TEST_F(PlatformWebRequest, FailuresAreReportedWithTheirReason) {
    Files::Write(dir_ / "big", Pattern(1000));
    WebRequest::Options small;
    small.maxBytes = 100;
    struct Case {
        std::string url;
        WebRequest::Options options;
        std::string reason;
    };
    // Each reason is a piece the error text must contain: the file name, the limit that was passed
    // (1000 bytes against 100), or the address itself.
    const Case cases[] = {
        {WebRequest::FileUrl(dir_ / "missing.png"), {}, "missing.png"},
        {WebRequest::FileUrl(dir_ / "big"), small, "larger than 100 bytes"},
        {"dict://127.0.0.1/x", {}, "dict://127.0.0.1/x"},
        {"not an address", {}, "not an address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url, c.options);
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find(c.reason), std::string::npos) << request->Error();
        // A failed request hands out no bytes at all, not even the part of "big" that would fit
        // under the limit.
        EXPECT_TRUE(request->Bytes().empty());
        EXPECT_FALSE(WebRequest::Fetch(c.url, c.options).succeeded);
    }
}

TEST_F(PlatformWebRequest, GetsOverHttpFromALoopbackServer) {
    const auto content = Pattern(300'000);
    Files::Write(dir_ / "common.js", content);
    LocalHttpServer server(dir_.Path());
    ASSERT_GT(server.Port(), 0) << "the test server did not start";

    // Both requests are started before either is waited for, so two transfers may overlap and must
    // not mix up their results.
    auto found = WebRequest::Get(server.Url("common.js"));
    auto missing = WebRequest::Get(server.Url("nothing-here.png"));
    ASSERT_TRUE(WaitDone(*found));
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_TRUE(found->Succeeded()) << found->Error();
    EXPECT_EQ(found->StatusCode(), 200);
    EXPECT_EQ(found->Bytes(), content);
    EXPECT_FALSE(missing->Succeeded());
    // The server did answer, so the code is kept, yet a 404 still counts as a failure.
    EXPECT_EQ(missing->StatusCode(), 404);
    EXPECT_NE(missing->Error().find("404"), std::string::npos) << missing->Error();

    WebRequest::Result blocking = WebRequest::Fetch(server.Url("common.js"));
    EXPECT_TRUE(blocking.succeeded);
    EXPECT_EQ(blocking.statusCode, 200);
    EXPECT_EQ(blocking.bytes, content);

    // The address is taken while the server runs. After Stop nobody listens on that port, so no
    // response arrives and the status stays 0, unlike the 404 above.
    const std::string url = server.Url("common.js");
    server.Stop();
    auto refused = WebRequest::Get(url);
    ASSERT_TRUE(WaitDone(*refused));
    EXPECT_FALSE(refused->Succeeded());
    EXPECT_EQ(refused->StatusCode(), 0);
    EXPECT_FALSE(refused->Error().empty());
}

// A peer that takes the connection and never answers: Get must hand back control at once, and
// dropping the request must end the transfer at once rather than wait for its time-out.
TEST_F(PlatformWebRequest, NeverBlocksTheCallerAndIsCancelledWhenDropped) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the initialisation, so bind picks a free one and getsockname below
    // reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections from the backlog without an accept, so the client connects
    // and then waits for an answer that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/slow";

    WebRequest::Options patient;
    patient.timeoutMs = 600'000;
    auto request = WebRequest::Get(url, patient);
    // Nothing can have finished yet, and asking early must give "not succeeded" and no bytes
    // rather than wait.
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(request->Bytes().empty());
    // Were the cancel ignored, this would wait out the ten-minute time-out and the suite's limit.
    request.reset();
    ::close(listener);
}

}  // namespace
