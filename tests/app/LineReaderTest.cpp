#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "app/LineReader.h"

using app::LineReader;

namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        CloseWriter();
        ::close(fds_[0]);
    }
    int reader() const { return fds_[0]; }
    void Write(const std::string& text) {
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriter() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            fds_[1] = -1;
        }
    }

private:
    int fds_[2] = {-1, -1};
};

// Commands often arrive together in one read; each must come out without waiting for more input.
TEST(LineReader, HandsOutEveryLineOfOneReadAndKeepsPartsUntilTheirEnd) {
    Pipe pipe;
    LineReader reader(pipe.reader());
    EXPECT_EQ(reader.TryNext(), std::nullopt);

    pipe.Write("{\"cmd\":\"step\"}\n{\"cmd\":\"tap\"}\n\n{\"cmd\":\"fi");
    EXPECT_EQ(reader.TryNext(), "{\"cmd\":\"step\"}");
    EXPECT_EQ(reader.TryNext(), "{\"cmd\":\"tap\"}");
    EXPECT_EQ(reader.TryNext(), "");
    EXPECT_EQ(reader.TryNext(), std::nullopt);
    EXPECT_FALSE(reader.finished());

    pipe.Write("nd\"}\r\n" + std::string(10000, 'x') + "\n");
    EXPECT_EQ(reader.TryNext(), "{\"cmd\":\"find\"}\r");
    EXPECT_EQ(reader.Next(), std::string(10000, 'x'));

    pipe.Write("last");
    pipe.CloseWriter();
    EXPECT_EQ(reader.Next(), "last");
    EXPECT_TRUE(reader.finished());
    EXPECT_EQ(reader.Next(), std::nullopt);
    EXPECT_EQ(reader.TryNext(), std::nullopt);
}

}  // namespace
