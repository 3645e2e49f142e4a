#pragma once

#include <memory>
#include <typeindex>

#include "engine/serial/Json.h"

namespace engine {

class AssetCatalogue;
class Component;
class GameObject;

// What a field converter may ask while it reads a value: the objects and components that
// references name, and the catalogue that asset addresses resolve in. A checking context has no
// objects yet (a prefab being validated as it loads): it proves each reference resolves and
// returns null.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    bool checking() const { return checking_; }
    virtual AssetCatalogue& catalogue() = 0;
    // `ref` is the JSON value of a reference other than null. Throws SerialError when it names
    // nothing.
    virtual GameObject* ResolveObject(const Json& ref) = 0;
    // `wanted` is the type the handle holds; a checking context refuses a component of another
    // type, a building one leaves that to the caller's cast.
    virtual Component* ResolveComponent(const Json& ref, std::type_index wanted) = 0;
    // An asset a run-time copy kept by identity ({"asset": N, ...}); files have none.
    virtual std::shared_ptr<void> KeptAsset(const Json& ref);

protected:
    explicit ReadContext(bool checking) : checking_(checking) {}

private:
    bool checking_;
};

}  // namespace engine
