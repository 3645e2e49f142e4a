/*
 * Runs a component method looked up at run time by forwarding to the one callback its constructor
 * stored. The other callback stays empty, and the Invoke overload that needs it takes that as a
 * wrong argument count and throws.
 */
#include "engine/serial/MethodInfo.h"

#include <stdexcept>

#include "engine/serial/ClassInfo.h"

namespace engine {

MethodInfo::MethodInfo(std::string name, Call0 call, std::vector<std::any> declarations)
    : name_(std::move(name)),
      parameter_(typeid(void)),
      call0_(std::move(call)),
      declarations_(std::move(declarations)) {}

MethodInfo::MethodInfo(std::string name, std::type_index parameter, Call1 call,
                       std::vector<std::any> declarations)
    : name_(std::move(name)),
      parameter_(parameter),
      call1_(std::move(call)),
      declarations_(std::move(declarations)) {}

void MethodInfo::Invoke(Component& target) const {
    // The message reads owner_, which both constructors leave null, so the owner has to be set
    // before a mismatched call.
    if (!call0_) {
        throw std::invalid_argument(owner_->name() + "." + name_ + " takes one argument");
    }
    call0_(target);
}

void MethodInfo::Invoke(Component& target, const std::any& argument) const {
    if (!call1_) {
        throw std::invalid_argument(owner_->name() + "." + name_ + " takes no argument");
    }
    call1_(target, argument);
}

}  // namespace engine
