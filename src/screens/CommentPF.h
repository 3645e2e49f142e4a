#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "panels/UIBase.h"

namespace stockroom {

// The rating window: five stars, a button to the game's store page and one to decline for now.
class CommentPF : public UIBase {
    ENGINE_CLASS(CommentPF, UIBase)
public:
    // One per star; a star's first child marks it as not chosen.
    std::vector<engine::Ref<engine::RectTransform>> star;
    int32_t _starIndex = 0;

    void OnClickedConfrm();
    void OnClickedLater();
    // Stars 0..num appear chosen, the rest not. The buttons pass their star's index.
    void OnClick_Star(int num);
    // Opens the game's page in the app store.
    void OpenToSamsungMarket();

    // The store host, "/store/apps/details" and "id=" with the package id.
    static std::string StoreAddress();

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
