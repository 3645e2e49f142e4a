#include "engine/render/PlainPngReader.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/async/OperationCanceledError.h"
#include "engine/render/PictureHeader.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little,
              "B, G, R, A bytes are 0xAARRGGBB only in a little-endian word");

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kBytesPerPixel = 4;

uint32_t BigEndian(const std::byte* p) {
    return (std::to_integer<uint32_t>(p[0]) << 24) | (std::to_integer<uint32_t>(p[1]) << 16) |
           (std::to_integer<uint32_t>(p[2]) << 8) | std::to_integer<uint32_t>(p[3]);
}

struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    // The zlib stream's deflate data, without its two-byte header, chunk by chunk.
    std::vector<std::span<const std::byte>> data;
};

// The picture's size and compressed rows, or nothing when the file is anything but a well-formed
// 8-bit RGBA picture without interlacing whose critical chunks all pass their checksums.
std::optional<Layout> ReadLayout(std::span<const std::byte> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        return std::nullopt;
    }
    Layout layout;
    bool sawHeader = false;
    size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::byte* chunk = bytes.data() + at;
        uint32_t length = BigEndian(chunk);
        if (length > bytes.size() - at - 12) {
            return std::nullopt;
        }
        const std::byte* type = chunk + 4;
        std::span<const std::byte> body(chunk + 8, length);
        bool critical = (std::to_integer<uint8_t>(type[0]) & 0x20) == 0;
        bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (critical) {
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), length + 4);
            if (crc != BigEndian(chunk + 8 + length)) {
                return std::nullopt;
            }
        }
        if (!sawHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                return std::nullopt;
            }
            layout.width = BigEndian(body.data());
            layout.height = BigEndian(body.data() + 4);
            const auto* rest = reinterpret_cast<const uint8_t*>(body.data() + 8);
            // 8 bits, RGBA, deflate, the one filter method, no interlacing.
            if (rest[0] != 8 || rest[1] != 6 || rest[2] != 0 || rest[3] != 0 || rest[4] != 0) {
                return std::nullopt;
            }
            sawHeader = true;
        } else if (isData) {
            layout.data.push_back(body);
        } else if (!layout.data.empty()) {
            break;  // the rows are all there; what follows them is not read
        } else if (critical) {
            return std::nullopt;  // a palette, the end before any rows, or a chunk unknown to us
        }
        at += 12 + length;
    }
    if (layout.width == 0 || layout.height == 0 || layout.width > PictureHeader::kMaxSide ||
        layout.height > PictureHeader::kMaxSide || layout.data.empty()) {
        return std::nullopt;
    }
    // The zlib header: deflate, a window zlib can take, no preset dictionary.
    std::span<const std::byte>& first = layout.data.front();
    if (first.size() < 2) {
        return std::nullopt;
    }
    auto method = std::to_integer<uint32_t>(first[0]);
    auto flags = std::to_integer<uint32_t>(first[1]);
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method * 256 + flags) % 31 != 0 ||
        (flags & 0x20) != 0) {
        return std::nullopt;
    }
    first = first.subspan(2);
    return layout;
}

// Inflates the rows, each row's filter byte into `filters` and its samples into `pixels`, telling
// `ready` how many rows are whole (-1 once the data fails). Stops early once `stop` is set or
// `cancel` cancelled.
class RowInflater {
public:
    RowInflater(const Layout& layout, uint8_t* filters, uint8_t* pixels, std::atomic<int64_t>& ready,
                const std::atomic<bool>& stop, const CancellationToken& cancel)
        : layout_(layout), filters_(filters), pixels_(pixels), ready_(ready), stop_(stop), cancel_(cancel) {}

    void Run() {
        z_stream z{};
        // Raw deflate: the stream's own checksum is not worked out, since the chunks' are checked.
        if (inflateInit2(&z, -15) != Z_OK) {
            Publish(-1);
            return;
        }
        bool ok = Inflate(z);
        inflateEnd(&z);
        if (!ok) {
            Publish(-1);
        }
    }

private:
    bool Inflate(z_stream& z) {
        const size_t stride = size_t(layout_.width) * kBytesPerPixel;
        size_t chunk = 0;
        for (uint32_t y = 0; y < layout_.height; ++y) {
            if (stop_.load(std::memory_order_relaxed) || cancel_.IsCancellationRequested()) {
                return false;
            }
            if (!Fill(z, filters_ + y, 1, chunk) || !Fill(z, pixels_ + y * stride, stride, chunk)) {
                return false;
            }
            ready_.store(int64_t(y) + 1, std::memory_order_release);
            if ((y & 7) == 7 || y + 1 == layout_.height) {
                ready_.notify_one();
            }
        }
        return true;
    }

    bool Fill(z_stream& z, uint8_t* out, size_t size, size_t& chunk) {
        z.next_out = out;
        z.avail_out = static_cast<uInt>(size);
        while (z.avail_out > 0) {
            if (z.avail_in == 0) {
                if (chunk == layout_.data.size()) {
                    return false;  // the file ends before its rows do
                }
                z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(layout_.data[chunk].data()));
                z.avail_in = static_cast<uInt>(layout_.data[chunk].size());
                ++chunk;
            }
            int status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_STREAM_END && z.avail_out > 0) {
                return false;
            }
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                return false;
            }
        }
        return true;
    }

    void Publish(int64_t value) {
        ready_.store(value, std::memory_order_release);
        ready_.notify_one();
    }

    const Layout& layout_;
    uint8_t* filters_;
    uint8_t* pixels_;
    std::atomic<int64_t>& ready_;
    const std::atomic<bool>& stop_;
    const CancellationToken& cancel_;
};

// R and B change places in every pixel. The filters treat each of a pixel's four bytes alike,
// so rows may be turned into B, G, R, A before they are unfiltered against rows already turned.
void SwapRedAndBlue(uint8_t* row, size_t pixels) {
    auto* words = reinterpret_cast<uint32_t*>(row);
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t v = words[i];
        words[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
}

// Paeth's predictor for one pixel, its four bytes side by side (so they are worked out together),
// without branches.
void PaethPixel(uint8_t* out, const uint8_t* left, const uint8_t* up, const uint8_t* upLeft) {
    for (size_t k = 0; k < kBytesPerPixel; ++k) {
        int a = left[k];
        int b = up[k];
        int c = upLeft[k];
        int pa = std::abs(b - c);
        int pb = std::abs(a - c);
        int pc = std::abs(a + b - 2 * c);
        int nearer = pb <= pc ? b : c;
        out[k] = static_cast<uint8_t>(out[k] + (pa <= pb && pa <= pc ? a : nearer));
    }
}

// Undoes a row's filter in place against the row above (zeros above the first). False for a
// filter that does not exist.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t size) {
    constexpr size_t n = kBytesPerPixel;
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = n; i < size; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + row[i - n]);
            }
            return true;
        case 2:
            for (size_t i = 0; i < size; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + above[i]);
            }
            return true;
        case 3:
            for (size_t i = 0; i < n; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + (above[i] >> 1));
            }
            for (size_t i = n; i < size; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + ((row[i - n] + above[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < n; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + above[i]);
            }
            for (size_t i = n; i < size; i += n) {
                PaethPixel(row + i, row + i - n, above + i, above + i - n);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

std::shared_ptr<PixelImage> PlainPngReader::Read(std::span<const std::byte> bytes,
                                                 const CancellationToken& cancel) {
    std::optional<Layout> layout = ReadLayout(bytes);
    if (!layout) {
        return nullptr;
    }
    const size_t width = layout->width;
    const size_t height = layout->height;
    const size_t stride = width * kBytesPerPixel;
    std::vector<uint32_t> pixels(width * height);
    std::vector<uint8_t> filters(height);
    std::vector<uint8_t> zeros(stride);
    auto* rows = reinterpret_cast<uint8_t*>(pixels.data());
    std::atomic<int64_t> ready{0};
    std::atomic<bool> stop{false};
    RowInflater inflater(*layout, filters.data(), rows, ready, stop, cancel);
    // The browser build has no threads to spare: it inflates every row first.
#ifdef __EMSCRIPTEN__
    constexpr bool kTwoThreads = false;
#else
    const bool kTwoThreads = width * height >= kTwoThreadPixels;
#endif
    std::thread worker;
    if (kTwoThreads) {
        try {
            worker = std::thread([&inflater] { inflater.Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the rows are inflated here first, as for a small picture.
        }
    }
    if (!worker.joinable()) {
        inflater.Run();
    }
    auto finish = [&] {
        stop.store(true, std::memory_order_relaxed);
        if (worker.joinable()) {
            worker.join();
        }
    };
    for (size_t y = 0; y < height; ++y) {
        int64_t whole = ready.load(std::memory_order_acquire);
        while (whole >= 0 && static_cast<size_t>(whole) <= y && !cancel.IsCancellationRequested()) {
            ready.wait(whole, std::memory_order_acquire);
            whole = ready.load(std::memory_order_acquire);
        }
        // Looked at after the wait too: the inflater gives up on a cancelled decode as well.
        if (cancel.IsCancellationRequested()) {
            finish();
            throw OperationCanceledError("the picture's decode was cancelled");
        }
        uint8_t* row = rows + y * stride;
        if (whole < 0) {
            finish();
            return nullptr;
        }
        SwapRedAndBlue(row, width);
        if (!Unfilter(filters[y], row, y == 0 ? zeros.data() : row - stride, stride)) {
            finish();
            return nullptr;
        }
    }
    finish();
    return std::make_shared<PixelImage>(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

}  // namespace engine
