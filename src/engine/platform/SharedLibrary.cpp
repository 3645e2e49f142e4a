/*
 * Opens a shared library with dlopen on construction and resolves its symbols with dlsym, turning
 * a failure of either into an exception that carries the loader's text. The browser build opens
 * nothing, and a lookup there throws.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace engine {
namespace {

[[maybe_unused]] std::string LoaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "unknown error";
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser build links its libraries in (ENGINE_LIBRARY_FUNCTION); there is nothing to open.
SharedLibrary::SharedLibrary(const std::string& name) : name_(name), handle_(nullptr) {}

void* SharedLibrary::Address(const char* symbol) const {
    throw std::runtime_error(name_ + " is linked in; " + symbol + " is not looked up at run time");
}
#else
SharedLibrary::SharedLibrary(const std::string& name) : name_(name), handle_(dlopen(name.c_str(), RTLD_NOW)) {
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load " + name + ": " + LoaderError());
    }
}

void* SharedLibrary::Address(const char* symbol) const {
    // Clears any older loader message first, so that LoaderError below reports this lookup's
    // failure and not an earlier one.
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        throw std::runtime_error(name_ + " has no " + symbol + ": " + LoaderError());
    }
    return address;
}
#endif

}  // namespace engine
