#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/serial/WriteContext.h"

namespace engine {

// Writes references among live objects as paths: below one root (a prefab), or from a list of
// roots (a scene). A target outside them is refused (a file cannot name it) or, for a copy made
// at run time, written as {"instanceId": N} so the copy refers to the same object.
class TreeWriteContext final : public WriteContext {
public:
    enum class Outside { Refuse, ById };

    TreeWriteContext(const GameObject& root, Outside outside);
    TreeWriteContext(std::vector<const GameObject*> roots, Outside outside);
    // The current world's scene: every live object is inside.
    static TreeWriteContext ForScene();

    Json WriteObject(const GameObject& target) override;
    Json WriteComponent(const Component& target) override;
    Json WriteAsset(const std::string& address, const std::shared_ptr<void>& asset) override;
    // With Outside::ById the assets are kept by identity; hand these to the reading context.
    const std::vector<std::shared_ptr<void>>& keptAssets() const { return kept_; }

private:
    // The root the target lies under, or null.
    const GameObject* Container(const GameObject& target) const;
    std::string RootStep(const GameObject& root) const;
    Json OutsideRef(const Object& target, const GameObject& owner) const;

    const GameObject* root_ = nullptr;
    std::vector<const GameObject*> roots_;
    Outside outside_;
    std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace engine
