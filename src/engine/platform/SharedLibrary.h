#pragma once

#include <string>

namespace engine {

// A shared library opened at run time, for what the game needs only on some paths (the audio
// device in a window, a page fetched over the network): loading it, and everything it pulls in,
// waits until it is first used instead of costing every start. The library stays loaded until the
// process ends, so what it hands out stays valid.
class SharedLibrary {
public:
    // Throws std::runtime_error naming the library and the loader's reason when it cannot be opened.
    explicit SharedLibrary(const std::string& name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& name() const { return name_; }

    // The function `symbol` as `F` (a function pointer type matching the library's declaration);
    // throws std::runtime_error when the library has no such symbol.
    template <class F>
    F Function(const char* symbol) const {
        return reinterpret_cast<F>(Address(symbol));
    }

private:
    void* Address(const char* symbol) const;

    std::string name_;
    [[maybe_unused]] void* handle_;  // unused where libraries are linked in
};

}  // namespace engine

// A function of a library opened at run time: `symbol` looked up in `library` by its name and type.
// The browser build links every library in, so there it is the function itself.
#ifdef __EMSCRIPTEN__
#define ENGINE_LIBRARY_FUNCTION(library, symbol) ((void)(library), &symbol)
#else
#define ENGINE_LIBRARY_FUNCTION(library, symbol) (library).Function<decltype(&symbol)>(#symbol)
#endif
