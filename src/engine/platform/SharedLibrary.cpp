/*
 * Opens a library with the system's loader and looks up its symbols, turning each failure into an
 * exception.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace engine {
namespace {

std::string LoaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "unknown error";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& name) : name_(name), handle_(dlopen(name.c_str(), RTLD_NOW)) {
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load " + name + ": " + LoaderError());
    }
}

void* SharedLibrary::Address(const char* symbol) const {
    // Discards any older error, so that the text read after a failed lookup belongs to this
    // symbol.
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        throw std::runtime_error(name_ + " has no " + symbol + ": " + LoaderError());
    }
    return address;
}

}  // namespace engine
