/*
 * Tests how pictures and fonts are decoded into engine assets, and how the screen keeps its size
 * and safe area. The PNG tests write files of many layouts with libpng or SDL_image, decode them
 * through Sprite, and compare the pixels with what SDL_image reads or with the formula that
 * generated them. Other tests feed in damaged, oversized or cancelled input and check the error,
 * which has to name the asset's address. The last ones cover borders and pixels per unit, set
 * directly or read from a JSON file beside the picture, where a refused setting must leave the
 * sprite unchanged.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetType.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledError.h"
#include "engine/render/Font.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

// Checked at compile time, so a change to either class that breaks the asset requirements stops
// the build here.
static_assert(AssetType<Sprite>);
static_assert(AssetType<Font>);

const std::string kFixtures = STOCKROOM_FIXTURES_DIR "/engine/";
// A system font outside the fixtures: the font test needs it installed at this path.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives an empty vector rather than an error, so a missing fixture
// shows up later as a failed decode.
std::vector<std::byte> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bytes = std::as_bytes(std::span<const char>(raw));
    return {bytes.begin(), bytes.end()};
}

// A PNG of one of libpng's layouts, written by libpng itself: every sample is a pattern of its
// place and channel, palette indices included.
struct PngLayout {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    // Must be filled for the palette colour type, since its size is the divisor that keeps indices
    // in range.
    std::vector<png_color> palette = {};
    std::vector<png_byte> transparency = {};  // tRNS: palette alphas, or the one transparent colour
};

// Writes the layout to a file in the temporary directory and returns its path; the caller removes
// it. The name is made of the process id and the layout's name, so two layouts in one run need
// different names.
std::string WritePng(const PngLayout& layout, int width, int height) {
    int channels = layout.colorType == PNG_COLOR_TYPE_GRAY      ? 1
                   : layout.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                   : layout.colorType == PNG_COLOR_TYPE_GA      ? 2
                   : layout.colorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                : 4;
    // Samples are taken modulo this limit. For a palette it is the number of colours, so no index
    // points past the end; otherwise it is the full range of the depth, such as 16 for 4 bits.
    uint32_t limit = layout.colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<uint32_t>(layout.palette.size())
                                                                : 1u << layout.bitDepth;
    // Rows start on a byte boundary, so the bits are rounded up: 19 grey pixels of 1 bit take (19
    // + 7) / 8 = 3 bytes.
    size_t rowBytes = (static_cast<size_t>(width) * channels * layout.bitDepth + 7) / 8;
    std::vector<png_byte> pixels(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                uint32_t v = (static_cast<uint32_t>(x) * 997 + y * 131 + c * 7919) % limit;
                size_t bit = (static_cast<size_t>(x) * channels + c) * layout.bitDepth;
                png_byte* row = pixels.data() + y * rowBytes;
                // PNG stores 16-bit samples with the high byte first.
                if (layout.bitDepth == 16) {
                    row[bit / 8] = static_cast<png_byte>(v >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(v);
                } else {
                    // Smaller samples are packed from the high bits down. At 4 bits, x = 0 shifts
                    // by 4 and x = 1 by 0, so both share one byte; the OR relies on the buffer
                    // starting at zero. At 8 bits the shift is 0.
                    row[bit / 8] |= static_cast<png_byte>(v << (8 - layout.bitDepth - bit % 8));
                }
            }
        }
    }
    // png_write_image takes one pointer per row and makes the Adam7 passes itself when the header
    // asks for interlacing.
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(pixels.data() + y * rowBytes);
    }
    auto path = (std::filesystem::temp_directory_path() /
                 ("stockroom_layout_" + std::to_string(::getpid()) + "_" + layout.name + ".png"))
                    .string();
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    }
    png_color_16 transparent{};
    // Outside a palette, tRNS names a single colour instead of a list of alphas. Three entries are
    // read here for red, green and blue, and the first serves as the grey value as well, so such a
    // layout must supply three.
    if (!layout.transparency.empty() && layout.colorType != PNG_COLOR_TYPE_PALETTE) {
        transparent = {0, layout.transparency[0], layout.transparency[1], layout.transparency[2],
                       layout.transparency[0]};
    }
    // Palette and transparency have to be set before png_write_info, which writes the chunks that
    // precede the pixels.
    if (!layout.transparency.empty()) {
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()),
                     &transparent);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

TEST(SpriteAsset, DecodesPngToStraightRgbaWithItsPixelSize) {
    auto bytes = ReadBytes(kFixtures + "ui_sprite.png");
    auto sprite = Sprite::Decode(bytes, "Games101/test.png");
    ASSERT_EQ(sprite->width(), 32);
    ASSERT_EQ(sprite->height(), 24);
    EXPECT_EQ(sprite->name(), "Games101/test.png");
    const PixelImage& img = *sprite->texture();
    // Green keeps its full 255 beside an alpha of 128; premultiplied it would be about half that.
    EXPECT_EQ(img.Pixel(0, 0), (Rgba8{0, 255, 0, 128}));  // alpha stays straight
    EXPECT_EQ(img.Pixel(8, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.Pixel(20, 10), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.Pixel(2, 10), (Rgba8{255, 255, 255, 255}));

    // A file cut short after its pixels, before its end marker, still gives them.
    bytes.resize(bytes.size() - 12);
    // The twelve bytes cut off are the IEND chunk: a length, a type and a checksum of four bytes
    // each, with no body.
    EXPECT_EQ(Sprite::Decode(bytes, "Games101/test.png")->texture()->pixels(), img.pixels());
}

// PNGs are read by libpng straight into the drawing format: every kind of PNG gives the pixels
// SDL_image gives for it.
TEST(SpriteAsset, PngsOfEveryLayoutDecodeAsSdlImageReadsThem) {
    auto rgba = Sprite::LoadFile(kFixtures + "ui_sprite.png")->texture();
    // The surface borrows the sprite's pixels without copying them, so rgba has to outlive it.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgba->pixels().data()), 32,
                                                             24, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB24, 0);
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color palette[3] = {{255, 0, 0, 255}, {0, 200, 0, 255}, {10, 20, 30, 255}};
    SDL_SetPaletteColors(indexed->format->palette, palette, 0, 3);
    for (int i = 0; i < 15; ++i) {
        // SDL may pad rows, so the row step is the pitch and not the width of 5. For i = 7 this
        // writes index 1 at row 1, column 2.
        static_cast<uint8_t*>(indexed->pixels)[(i / 5) * indexed->pitch + i % 5] =
            static_cast<uint8_t>(i % 3);
    }
    // Kept apart from the list of files to compare, because these are deleted at the end and the
    // picture from the source tree is not.
    std::vector<std::string> written;
    for (auto [surface, name] : {std::pair{source, "rgba"}, {rgb, "rgb"}, {indexed, "indexed"}}) {
        auto path = (std::filesystem::temp_directory_path() / ("stockroom_png_" + std::string(name) + ".png"))
                        .string();
        ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        written.push_back(path);
    }
    std::vector<png_color> colours = {{255, 0, 0}, {0, 200, 0}, {10, 20, 30}, {90, 60, 250}, {7, 7, 7}};
    // An alpha list may be shorter than the palette, and the colours past its end are opaque: the
    // fifth colour of palette4_alphas, and the last three of palette8_one_clear.
    const std::vector<PngLayout> layouts = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey_alpha8", PNG_COLOR_TYPE_GA, 8},
        {"rgb8_transparent", PNG_COLOR_TYPE_RGB, 8, false, {}, {5, 5, 5}},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16},
        {"rgba8_interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"palette4_alphas", PNG_COLOR_TYPE_PALETTE, 4, false, colours, {0, 128, 255, 40}},
        {"palette8_one_clear", PNG_COLOR_TYPE_PALETTE, 8, true, colours, {255, 0}},
    };
    for (const PngLayout& layout : layouts) {
        // At 19 x 13 neither side is a multiple of 8, so 1-bit and 4-bit rows end inside a byte
        // and the interlace passes have uneven sizes.
        written.push_back(WritePng(layout, 19, 13));
    }
    // SDL_image gives grey with a transparent value colours of its own: checked here instead.
    auto greyWithClear =
        WritePng({"grey8_transparent", PNG_COLOR_TYPE_GRAY, 8, false, {}, {3, 3, 3}}, 19, 13);
    auto grey = Sprite::LoadFile(greyWithClear)->texture();
    std::filesystem::remove(greyWithClear);
    int clear = 0;
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 19; ++x) {
            // Repeats WritePng's formula for channel 0, so the two must change together. At x = 1,
            // y = 10 it gives 997 + 1310 = 2307, which is 3 modulo 256: the transparent value.
            auto v = static_cast<uint8_t>((x * 997 + y * 131) % 256);
            clear += v == 3;
            EXPECT_EQ(grey->Pixel(x, y), (Rgba8{v, v, v, static_cast<uint8_t>(v == 3 ? 0 : 255)}))
                << x << "," << y;
        }
    }
    // Shows that the transparent value really occurred; without it the loop could pass while
    // testing opaque pixels alone.
    EXPECT_GT(clear, 0);
    std::vector<std::string> files = written;
    files.push_back(STOCKROOM_SOURCE_DIR "/assets/ui/menu_bg.png");
    SDL_FreeSurface(indexed);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(source);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        auto decoded = Sprite::LoadFile(file)->texture();
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        // Converted to the sprite's own pixel format, so the two can be compared as whole 32-bit
        // words.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_EQ(decoded->width(), expected->w);
        ASSERT_EQ(decoded->height(), expected->h);
        int off = 0;
        for (int y = 0; y < expected->h; ++y) {
            // The pitch counts bytes, so the row offset is added to a char pointer before the cast
            // to 32-bit pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(expected->pixels) +
                                                                static_cast<size_t>(y) * expected->pitch);
            for (int x = 0; x < expected->w; ++x) {
                uint32_t got = decoded->pixels()[static_cast<size_t>(y) * expected->w + x];
                // Reports just the first wrong pixel, while off goes on counting; printing each
                // one could flood the log for a large picture.
                if (got != row[x] && off == 0) {
                    ADD_FAILURE() << std::hex << "at " << x << "," << y << ": " << got << " vs " << row[x];
                }
                off += got != row[x];
            }
        }
        EXPECT_EQ(off, 0);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
    // Only what this test wrote goes: a checkout may itself live under the temporary directory.
    for (const auto& path : written) {
        std::filesystem::remove(path);
    }
}

// An 8-bit RGBA PNG in memory with every row filtered by `filters` (libpng picks among them row by
// row), its rows cut into IDAT chunks of at most `chunkBytes`.
std::vector<std::byte> WriteRgbaPng(int width, int height, int filters, size_t chunkBytes) {
    std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4);
    // i counts bytes: i / 4 % width is the column, i / 4 / width the row and i % 4 the channel.
    // With a width of 19, i = 78 is channel 2 of the first pixel in row 1 and gets the value 3.
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Smooth runs with jumps, so each filter has something to do and Paeth takes every branch.
        pixels[i] =
            static_cast<png_byte>((i / 4 % width) * (i % 4 + 1) + (i / 4 / width) * 3 + (i % 37 == 0) * 91);
    }
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(pixels.data() + static_cast<size_t>(y) * width * 4);
    }
    std::vector<std::byte> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Sends libpng's output to the vector instead of a file; the address of out travels as the io
    // pointer, so out must live until the write struct is destroyed. Nothing is buffered here, so
    // the flush callback is empty.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* bytes = static_cast<std::vector<std::byte>*>(png_get_io_ptr(p));
            auto* from = reinterpret_cast<const std::byte*>(data);
            bytes->insert(bytes->end(), from, from + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    // The compressor's output buffer goes out as an IDAT chunk when it fills, so its size sets the
    // chunk size and has to be chosen before any row is written.
    png_set_compression_buffer_size(png, chunkBytes);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The art's own layout is read without libpng, inflated on a second thread for a large picture:
// each filter, alone and mixed, over one chunk or many, small and large, gives SDL_image's pixels;
// a file damaged in its rows fails as libpng fails it, naming the address.
TEST(SpriteAsset, RgbaPngsOfEveryFilterAndSizeDecodeAsSdlImageReadsThem) {
    const std::pair<int, const char*> filters[] = {
        {PNG_FILTER_NONE, "none"}, {PNG_FILTER_SUB, "sub"},     {PNG_FILTER_UP, "up"},
        {PNG_FILTER_AVG, "avg"},   {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "all"},
    };
    // At 1 x 1 a filter has no left or upper neighbour to predict from, while 700 x 400 comes to
    // more than a million bytes of pixels.
    const std::pair<int, int> sizes[] = {{19, 13}, {1, 1}, {700, 400}};
    for (auto [filter, name] : filters) {
        for (auto [width, height] : sizes) {
            for (size_t chunk : {size_t(64), size_t(1) << 20}) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                             " in chunks of " + std::to_string(chunk));
                std::vector<std::byte> bytes = WriteRgbaPng(width, height, filter, chunk);
                auto decoded = Sprite::Decode(bytes, "Games101/rows.png")->texture();
                // SDL_image closes the memory stream itself because of the final 1; the stream
                // reads bytes in place.
                SDL_Surface* loaded =
                    IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
                ASSERT_NE(loaded, nullptr);
                SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
                ASSERT_EQ(decoded->width(), width);
                ASSERT_EQ(decoded->height(), height);
                // The comparison below treats the surface as one unbroken array, which holds only
                // if its rows have no padding.
                ASSERT_EQ(expected->pitch, width * 4);
                const auto* want = static_cast<const uint32_t*>(expected->pixels);
                EXPECT_TRUE(std::equal(decoded->pixels().begin(), decoded->pixels().end(), want));
                SDL_FreeSurface(expected);
                SDL_FreeSurface(loaded);
            }
        }
    }

    const std::vector<std::byte> whole = WriteRgbaPng(700, 400, PNG_ALL_FILTERS, 1024);
    // The first IDAT's body starts after the signature, the header chunk and its own length and type.
    const size_t rows = 8 + 25 + 8;
    // The header chunk is 4 bytes of length, 4 of type, 13 of body and 4 of checksum, 25 in all.
    // The body therefore starts at 41 and its type at 37; if libpng wrote another chunk in
    // between, this check would stop the test before it damaged the wrong bytes.
    ASSERT_EQ(std::memcmp(whole.data() + rows - 4, "IDAT", 4), 0);
    // The length is big-endian in the four bytes before the type. Its low two are enough, as
    // chunks here hold at most 1024 bytes.
    const size_t length =
        std::to_integer<size_t>(whole[rows - 6]) * 256 + std::to_integer<size_t>(whole[rows - 5]);
    // The edits below reach up to 600 bytes into the body and must stay inside this first chunk.
    ASSERT_GT(length, 600u);
    auto changed = whole;
    // The chunk's checksum is left as it was, so it no longer matches the body.
    changed[rows + 300] ^= std::byte{0x5A};
    auto cut = whole;
    cut.resize(rows + 500);
    auto garbled = whole;  // wrong rows behind a right checksum
    // Starts two bytes in, which leaves the zlib header intact and spoils the compressed data
    // after it.
    std::fill(garbled.begin() + rows + 2, garbled.begin() + rows + 600, std::byte{0xFF});
    // A PNG checksum covers the type and the body but not the length, so it starts four bytes
    // before the body and runs over length + 4 bytes.
    uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(garbled.data() + rows - 4), static_cast<uInt>(length + 4));
    for (size_t i = 0; i < 4; ++i) {
        // Stored right after the body with the high byte first, as PNG expects.
        garbled[rows + length + i] = std::byte(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    }
    for (const auto& [bytes, what] : {std::pair{changed, "changed"}, {cut, "cut"}, {garbled, "garbled"}}) {
        SCOPED_TRACE(what);
        // Caught by hand rather than with EXPECT_THROW, because the message has to be checked for
        // the address.
        try {
            Sprite::Decode(bytes, "Games101/broken.png");
            ADD_FAILURE() << "decoded a damaged file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Games101/broken.png"), std::string::npos) << e.what();
        }
    }
}

// A decode nobody needs any more stops at its next row, quietly: it is cancelled, not a damaged
// picture. One whose token is not cancelled decodes as ever.
TEST(SpriteAsset, ACancelledDecodeStopsAndOneNotCancelledArrives) {
    CapturingLogSink log;
    std::vector<uint32_t> pattern(1024 * 1024);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Forces alpha to 255 and scatters the colour bits, so neighbouring pixels differ and the
        // final comparison would notice a misplaced one.
        pattern[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    std::string refused;
    std::vector<uint8_t> encoded = PngCodec::Encode(pattern.data(), 1024, 1024, 1024 * 4, refused);
    ASSERT_FALSE(encoded.empty()) << refused;
    // A view into encoded, which has to stay alive and unchanged while the worker decodes from it.
    auto bytes = std::as_bytes(std::span<const uint8_t>(encoded));

    CancellationTokenSource already;
    // Cancelled before decoding begins, so the refusal does not depend on timing.
    already.Cancel();
    EXPECT_THROW(Sprite::Decode(bytes, "Games101/big.png", already.Token()), OperationCanceledError);

    // Cancelled from another thread while the worker reads its rows.
    CancellationTokenSource source;
    std::atomic<bool> started{false};
    std::exception_ptr failure;
    std::shared_ptr<Sprite> decoded;
    std::thread worker([&] {
        started = true;
        // An exception leaving the thread's function would end the process, so it is carried to
        // the test's thread in an exception_ptr.
        try {
            decoded = Sprite::Decode(bytes, "Games101/big.png", source.Token());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Waits until the worker is running, so the cancel is not issued before the thread has
    // started.
    while (!started) {
        std::this_thread::yield();
    }
    source.Cancel();
    // decoded and failure are plain variables; joining first is what makes reading them here free
    // of a data race.
    worker.join();
    EXPECT_EQ(decoded, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), OperationCanceledError);

    CancellationTokenSource untouched;
    auto whole = Sprite::Decode(bytes, "Games101/big.png", untouched.Token());
    EXPECT_EQ(whole->texture()->pixels(), pattern);
    // Covers the cancelled decodes above as well: a cancellation must not be logged as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(SpriteAsset, DecodesJpeg) {
    auto png = Sprite::LoadFile(kFixtures + "ui_sprite.png");
    // Borrows the pixels of png, which therefore stays in scope until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(png->texture()->pixels().data()), 32, 24, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    auto path = std::filesystem::temp_directory_path() / "stockroom_ui_sprite.jpg";
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
    SDL_FreeSurface(s);
    auto jpg = Sprite::LoadFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(jpg->size(), glm::vec2(32, 24));
    Rgba8 red = jpg->texture()->Pixel(10, 12);
    // JPEG is lossy, so the red area is checked against thresholds instead of exact values.
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 60);
}

TEST(SpriteAsset, DamagedOrEmptyFilesFailNamingTheAddress) {
    std::vector<std::byte> truncated = ReadBytes(kFixtures + "ui_sprite.png");
    // 40 bytes keep the signature and the whole header chunk, 33 bytes together, and end inside
    // the next chunk, so the size is readable but the pixels are missing.
    truncated.resize(40);
    // Three kinds of bad input: nothing at all, a picture cut short, and a complete file that is
    // not a picture.
    for (auto& bytes : {std::vector<std::byte>{}, truncated, ReadBytes(kDejaVu)}) {
        try {
            Sprite::Decode(bytes, "Games101/broken.png");
            ADD_FAILURE() << "decoded a damaged file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Games101/broken.png"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(Sprite::AcceptsExtension(".png"));
    EXPECT_TRUE(Sprite::AcceptsExtension(".jpg"));
    EXPECT_FALSE(Sprite::AcceptsExtension(".ttf"));
}

// A picture's declared size is checked before it is decoded: a few bytes can ask for gigabytes.
TEST(SpriteAsset, PicturesOverTheSizeLimitAreRefusedBeforeDecoding) {
    // Makes a blank picture of the given size in memory by way of a temporary file, which is
    // removed again before the bytes are returned.
    auto encode = [](int w, int h, bool jpeg) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        auto path = std::filesystem::temp_directory_path() /
                    ("stockroom_size_" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png"));
        EXPECT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        auto bytes = ReadBytes(path.string());
        std::filesystem::remove(path);
        return bytes;
    };
    // The header of a 32 x 24 PNG rewritten to say 65535 x 65535.
    std::vector<std::byte> huge = ReadBytes(kFixtures + "ui_sprite.png");
    // Width and height are big-endian at offsets 16 and 20, after the signature and the chunk's
    // length and type. Writing 00 00 FF FF gives 65535. The header's checksum is not updated, and
    // the expected message still names the size.
    for (size_t at : {16u, 20u}) {
        huge[at] = huge[at + 1] = std::byte{0};
        huge[at + 2] = huge[at + 3] = std::byte{0xFF};
    }
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        // The part of the message that follows the sprite's address.
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"wide png", encode(8193, 1, false), "is 8193 x 1 pixels, more than 8192 a side"},
        {"tall png", encode(1, 8193, false), "is 1 x 8193 pixels"},
        {"wide jpeg", encode(8193, 1, true), "is 8193 x 1 pixels"},
        {"huge header", huge, "is 65535 x 65535 pixels"},
    };
    for (const Case& c : cases) {
        try {
            Sprite::Decode(c.bytes, "Games101/big.png");
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("sprite 'Games101/big.png' " + std::string(c.fault)),
                      std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // The limit is inclusive: a side of 8192 decodes, while 8193 was refused above.
    EXPECT_EQ(Sprite::Decode(encode(8192, 1, false), "Games101/edge.png")->width(), 8192);
    EXPECT_EQ(Sprite::Decode(encode(1, 8192, true), "Games101/edge.jpg")->height(), 8192);
}

TEST(SpriteAsset, BordersAndRegionsMustFit) {
    auto sprite = Sprite::LoadFile(kFixtures + "ui_sprite.png");
    sprite->SetBorder({4, 4, 4, 4});
    EXPECT_EQ(sprite->border(), (SpriteBorder{4, 4, 4, 4}));
    // Left and right add up to 40, more than the picture's width of 32.
    EXPECT_THROW(sprite->SetBorder({20, 0, 20, 0}), std::invalid_argument);
    EXPECT_THROW(sprite->SetBorder({-1, 0, 0, 0}), std::invalid_argument);
    // A refused border leaves the earlier one in place.
    EXPECT_EQ(sprite->border(), (SpriteBorder{4, 4, 4, 4}));
    // Starts inside the picture, but 30 + 8 = 38 passes its right edge at 32. The region after it
    // ends at 28 x 20 and fits into 32 x 24.
    EXPECT_THROW(Sprite(sprite->texture(), PixelRect{30, 0, 8, 8}), std::invalid_argument);
    Sprite region(sprite->texture(), PixelRect{16, 4, 12, 16});
    EXPECT_EQ(region.size(), glm::vec2(12, 16));
}

TEST(FontAsset, OpensEachSizeAndStyleOnceAndRejectsOtherFiles) {
    auto font = Font::Decode(ReadBytes(kDejaVu), "fonts/DejaVuSans.ttf");
    TTF_Font* a = font->Face(24, TTF_STYLE_NORMAL);
    ASSERT_NE(a, nullptr);
    // The same size and style must return the same pointer, which shows that the face is kept
    // rather than opened again.
    EXPECT_EQ(font->Face(24, TTF_STYLE_NORMAL), a);
    TTF_Font* bold = font->Face(24, TTF_STYLE_BOLD);
    EXPECT_NE(bold, a);
    // Asking for the bold face must not restyle the normal one, which is why the two have to be
    // separate objects.
    EXPECT_EQ(TTF_GetFontStyle(bold), TTF_STYLE_BOLD);
    EXPECT_GT(TTF_FontHeight(font->Face(48, 0)), TTF_FontHeight(a));
    try {
        Font::Decode(ReadBytes(kFixtures + "ui_sprite.png"), "fonts/not-a-font.ttf");
        ADD_FAILURE() << "decoded a picture as a font";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("fonts/not-a-font.ttf"), std::string::npos);
    }
    EXPECT_THROW(Font::Decode({}, "fonts/empty.ttf"), std::runtime_error);
}

TEST(Screen, SizeAndSafeAreaWithRefusals) {
    CapturingLogSink log;
    // Screen is shared by the whole process, so it is reset here and again at the end for the
    // tests that follow.
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));

    Screen::SetSize(1080, 2400);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2400}));  // follows the screen until set

    // Set while the screen is 2400 high, where 80 + 2260 = 2340 still fits. At 2000 the area is
    // cut to 2000 - 80 = 1920.
    Screen::SetSafeArea({0, 80, 1080, 2260});
    Screen::SetSize(1080, 2000);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1080, 1920}));  // clipped, not reset

    // A size with a zero side is refused and the old one stays.
    Screen::SetSize(0, 100);
    EXPECT_EQ(Screen::width(), 1080);
    // Starts at x = 2000, beyond the width of 1080, so nothing of it lies on the screen and the
    // earlier area is kept. Each of the two refusals logs one error.
    Screen::SetSafeArea({2000, 0, 10, 10});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1080, 1920}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Screen::Reset();
}

}  // namespace

namespace {

TEST(SpriteAsset, SettingsBesideThePictureGiveBorderAndPixelsPerUnit) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("stockroom-sprite-settings-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"panel.png", "plain.png", "broken.png"}) {
        fs::copy_file(kFixtures + "ui_sprite.png", dir / name, fs::copy_options::overwrite_existing);
    }
    // The unnamed stream is closed at the end of its statement, so the settings are on disk before
    // the catalogue reads them.
    std::ofstream(dir / "panel.png.json") << R"({"border": [4, 3, 5, 2], "pixelsPerUnit": 1.44})";
    std::ofstream(dir / "broken.png.json") << R"({"border": [20, 0, 20, 0]})";
    {
        // The inner scope ends the catalogue before its directory is deleted.
        AssetCatalogue catalogue(dir);
        auto panel = catalogue.LoadNow<Sprite>("panel.png");
        // The file's [4, 3, 5, 2] arrives as {4, 2, 5, 3}: the second and fourth numbers change
        // places between the JSON order and SpriteBorder.
        EXPECT_EQ(panel->border(), (SpriteBorder{4, 2, 5, 3}));
        EXPECT_FLOAT_EQ(panel->pixelsPerUnit(), 1.44f);
        EXPECT_EQ(panel->address(), "panel.png");
        // A picture without a settings file loads with no border rather than failing.
        EXPECT_TRUE(catalogue.LoadNow<Sprite>("plain.png")->border().IsZero());
        try {
            catalogue.LoadNow<Sprite>("broken.png");
            ADD_FAILURE() << "a border wider than the picture was accepted";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("broken.png"), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);

    auto sprite = Sprite::LoadFile(kFixtures + "ui_sprite.png");
    EXPECT_EQ(sprite->address(), "");  // read from a file, not from the catalogue
    // The border here is valid and the scale is not; the checks at the end show that the border
    // was not applied on its own.
    EXPECT_THROW(sprite->ApplySettings(R"({"border": [1, 1, 1, 1], "pixelsPerUnit": 0})"),
                 std::runtime_error);
    // An unknown key is refused instead of being ignored, so a misspelt setting does not go
    // unnoticed.
    EXPECT_THROW(sprite->ApplySettings(R"({"slices": 9})"), std::runtime_error);
    EXPECT_THROW(sprite->ApplySettings("not json"), std::runtime_error);
    // Nested 100000 deep: the reader must answer with an exception rather than exhaust the stack
    // by recursion.
    EXPECT_THROW(sprite->ApplySettings(std::string(100000, '[') + std::string(100000, ']')),
                 std::runtime_error);
    EXPECT_TRUE(sprite->border().IsZero());  // nothing half applied
    EXPECT_EQ(sprite->pixelsPerUnit(), 1);
}

// A pixels per unit that reads as a tiny or huge float made native sizes and sliced borders
// infinite (found by fuzzing the settings reader).
TEST(SpriteAsset, PixelsPerUnitStaysWithinAHundredthToAHundred) {
    auto sprite = Sprite::LoadFile(kFixtures + "ui_sprite.png");
    // Besides zero, a negative and values just outside the limits, 1.441e-45 is almost zero as a
    // float, while 1e39 and 1e300 are valid doubles too large for one.
    for (const char* value : {"0", "-1", "1.441e-45", "0.009", "100.5", "1e39", "1e300"}) {
        const std::string settings =
            std::string(R"({"border": [1, 1, 1, 1], "pixelsPerUnit": )") + value + "}";
        EXPECT_THROW(sprite->ApplySettings(settings), std::runtime_error) << value;
        EXPECT_EQ(sprite->pixelsPerUnit(), 1) << value;
        EXPECT_TRUE(sprite->border().IsZero()) << value;
    }
    // The setter refuses the same range but throws invalid_argument, where the settings reader
    // throws runtime_error.
    for (float ppu : {1e-45f, 0.0099f, 101.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(sprite->SetPixelsPerUnit(ppu), std::invalid_argument) << ppu;
    }
    // Both ends of the range are allowed: 0.01 through the settings and 100 through the setter.
    sprite->ApplySettings(R"({"pixelsPerUnit": 0.01})");
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 0.01f);
    sprite->SetPixelsPerUnit(100);
    EXPECT_TRUE(std::isfinite(sprite->nativeSize().x) && sprite->nativeSize().x > 0);
}

}  // namespace
