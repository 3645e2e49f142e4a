// The least an SDL program does to show a first frame with a picture on the game's headless
// screen: it reads and decodes a PNG (the path it is given; the game's loading background is
// 1080 x 2340) with libpng's simplest reader, straight into SDL's ARGB8888, and copies it to the
// bottom of a 1080 x 1920 surface as the loading screen places it. The floor that bench_startup
// measures the game's first frame against, and bench_memory its peak memory. Linked to SDL and
// libpng alone.
#include <SDL.h>
#include <png.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 || SDL_Init(0) != 0) {
        return 1;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
        return 1;
    }
    // B, G, R, A bytes are one 0xAARRGGBB word on the little-endian machines this runs on.
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return 1;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (picture == nullptr || renderer == nullptr) {
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
    SDL_RenderClear(renderer);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect at{(1080 - width) / 2, 1920 - height, width, height};
    SDL_BlitSurface(picture, nullptr, surface, &at);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
