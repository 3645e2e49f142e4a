#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "panels/ComponentBF.h"
#include "services/CommponentPropsData.h"

namespace stockroom {

// The prop offer, opened from the game screen when the player has none of a prop left: one undo
// or shuffle for 100 coins ("@Buy") or for a rewarded ad ("@Clam"). Too few coins open the coin
// reward window above it. "@Close" leaves without buying.
class Pop : public ComponentBF<CommponentPropsData> {
    ENGINE_CLASS(Pop, ComponentBF<CommponentPropsData>)
public:
    static constexpr int32_t kPrice = 100;

    engine::Ref<engine::Image> icon;
    // The prop pictures, indexed by PropsType.
    std::vector<engine::AssetRef<engine::Sprite>> propsSprite;

    void OnClickedBuy();
    void OnClickedClam();
    void OnClickedClose();
    // Grants the prop, tells the game screen and closes; once per showing. A grant the store
    // refuses keeps the offer open.
    void AddProps();

protected:
    engine::Task<> OnRefresh() override;

private:
    void StoreProp();
    // The decision is stored: the game screen redraws its stocks and the offer closes.
    void Finish();

    int showing_ = 0;
    bool decided_ = false;
};

}  // namespace stockroom
