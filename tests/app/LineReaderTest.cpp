/*
 * Feeds a line reader through raw file descriptors and checks how it cuts the bytes into lines. A
 * pipe plays live input, where TryNext has to come back empty-handed instead of waiting; a
 * temporary file plays input that runs to its end under a length limit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/LineReader.h"

using app::LineReader;

namespace {

// Owns both descriptors, so it has to outlive the reader built on it.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        CloseWriter();
        ::close(fds_[0]);
    }
    int reader() const { return fds_[0]; }
    void Write(const std::string& text) {
        // Writer and reader share one thread, so a text larger than the pipe's buffer would block
        // here for good.
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriter() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            // Marks the end as closed, so the destructor does not close the same number again.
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
    // A blank line is an empty string, which is distinct from nullopt, meaning no complete line
    // yet.
    EXPECT_EQ(reader.TryNext(), "");
    EXPECT_EQ(reader.TryNext(), std::nullopt);
    EXPECT_FALSE(reader.finished());

    pipe.Write("nd\"}\r\n" + std::string(10000, 'x') + "\n");
    // The line ends at the newline alone; the carriage return stays part of it.
    EXPECT_EQ(reader.TryNext(), "{\"cmd\":\"find\"}\r");
    EXPECT_EQ(reader.Next(), std::string(10000, 'x'));

    pipe.Write("last");
    pipe.CloseWriter();
    // Closing the writer ends the input, which releases the unterminated rest as a last line.
    EXPECT_EQ(reader.Next(), "last");
    EXPECT_TRUE(reader.finished());
    EXPECT_EQ(reader.Next(), std::nullopt);
    EXPECT_EQ(reader.TryNext(), std::nullopt);
}

// A line over the limit comes out empty and marked, its bytes dropped as they arrive; the lines
// around it are untouched.
TEST(LineReader, LinesOverTheLimitComeOutMarkedAndDropped) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;  // "!" marks a line too long
    };
    const std::string fits(1000, 'a');
    const std::string over(1001, 'b');
    const std::string huge(300000, 'c');
    const std::vector<Case> cases = {
        {"at the limit", fits + "\nnext\n", {fits, "next"}},
        {"one over", over + "\nnext\n", {"!", "next"}},
        {"far over, across reads", "first\n" + huge + "\nnext", {"first", "!", "next"}},
        {"over at the end", "first\n" + huge, {"first", "!"}},
    };
    for (const Case& c : cases) {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(c.input.data(), 1, c.input.size(), file), c.input.size());
        // The reader works on the descriptor beneath stdio, so buffered bytes must reach the file
        // and the offset return to its start.
        std::fflush(file);
        std::rewind(file);
        LineReader reader(::fileno(file), 1000);
        std::vector<std::string> lines;
        while (auto line = reader.Next()) {
            // The flag describes the line just returned, so it is read before the next call.
            lines.push_back(reader.lastLineTooLong() ? "!" : *line);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_TRUE(reader.finished()) << c.name;
        std::fclose(file);
    }
}

}  // namespace
