#include "engine/render/PngCodec.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/async/OperationCanceledError.h"
#include "engine/render/PlainPngReader.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little,
              "B, G, R, A bytes are 0xAARRGGBB only in a little-endian word");

// libpng reports a fault by jumping back to the setjmp of the function that called it. The
// functions below that hold a setjmp keep only plain C data between it and any libpng call, so the
// jump skips no destructor; the message goes into a fixed buffer, which cannot throw either.
constexpr size_t kMessageSize = 256;

void OnError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kMessageSize, "%s", message);
    png_longjmp(png, 1);
}

// A warning still gives a picture.
void OnWarning(png_structp, png_const_charp) {}

struct Input {
    const png_byte* data;
    size_t size;
    size_t at;
};

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (count > in->size - in->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
};

// Reads the size and sets the rows to come as 8-bit B, G, R, A: palettes and grey expanded, a
// transparency chunk made alpha, 16 bits cut to 8 as SDL_image does, opaque pictures given
// an opaque alpha.
bool ReadHeader(png_structp png, png_infop info, Header& header) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    // The file's chunk checksums already catch a damaged file; the zlib stream's own checksum over
    // the inflated rows would cost a tenth of the decode again.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    header.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(header.width) * 4) {
        png_error(png, "the rows do not come out as four bytes a pixel");
    }
    return true;
}

enum class Rows { Read, Failed, Cancelled };

Rows ReadRows(png_structp png, const Header& header, png_bytep pixels, const CancellationToken& cancel) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return Rows::Failed;
    }
    size_t pitch = static_cast<size_t>(header.width) * 4;
    // An interlaced picture is read whole once per pass, each pass filling in more pixels.
    for (int pass = 0; pass < header.passes; ++pass) {
        for (png_uint_32 y = 0; y < header.height; ++y) {
            if (cancel.IsCancellationRequested()) {
                return Rows::Cancelled;
            }
            png_read_row(png, pixels + y * pitch, nullptr);
        }
    }
    // What follows the pixels (text, time, the end marker) is not read: a file whose writer left
    // it out or damaged it still gives its picture, as it does through SDL_image.
    return Rows::Read;
}

class ReadStruct {
public:
    explicit ReadStruct(char* message)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, message, OnError, OnWarning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

struct Output {
    std::vector<uint8_t>* bytes;
    bool outOfMemory;
};

void OnWrite(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    try {
        out->bytes->insert(out->bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        out->outOfMemory = true;
    }
    // Outside the handler: the jump must not leave an exception behind.
    if (out->outOfMemory) {
        png_error(png, "no memory for the encoded picture");
    }
}

void OnFlush(png_structp) {}

bool WriteRows(png_structp png, png_infop info, const uint32_t* pixels, int width, int height, size_t pitch) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    const auto* bytes = reinterpret_cast<const png_byte*>(pixels);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, bytes + static_cast<size_t>(y) * pitch);
    }
    png_write_end(png, nullptr);
    return true;
}

class WriteStruct {
public:
    explicit WriteStruct(char* message)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, message, OnError, OnWarning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

}  // namespace

bool PngCodec::IsPng(std::span<const std::byte> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::shared_ptr<PixelImage> PngCodec::Decode(std::span<const std::byte> bytes, std::string& error,
                                             const CancellationToken& cancel) {
    if (auto plain = PlainPngReader::Read(bytes, cancel)) {
        return plain;
    }
    char message[kMessageSize] = "";
    ReadStruct read(message);
    if (read.info() == nullptr) {
        error = "libpng cannot start";
        return nullptr;
    }
    Input input{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size(), 0};
    png_set_read_fn(read.png(), &input, OnRead);
    Header header;
    if (!ReadHeader(read.png(), read.info(), header)) {
        error = message;
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(header.width) * header.height);
    switch (ReadRows(read.png(), header, reinterpret_cast<png_bytep>(pixels.data()), cancel)) {
        case Rows::Read:
            break;
        case Rows::Failed:
            error = message;
            return nullptr;
        case Rows::Cancelled:
            throw OperationCanceledError("the picture's decode was cancelled");
    }
    return std::make_shared<PixelImage>(static_cast<int>(header.width), static_cast<int>(header.height),
                                        std::move(pixels));
}

std::vector<uint8_t> PngCodec::Encode(const uint32_t* pixels, int width, int height, size_t pitch,
                                      std::string& error) {
    char message[kMessageSize] = "";
    WriteStruct write(message);
    if (write.info() == nullptr) {
        error = "libpng cannot start";
        return {};
    }
    std::vector<uint8_t> png;
    Output output{&png, false};
    png_set_write_fn(write.png(), &output, OnWrite, OnFlush);
    if (!WriteRows(write.png(), write.info(), pixels, width, height, pitch)) {
        error = message;
        return {};
    }
    return png;
}

}  // namespace engine
