#pragma once

#include "engine/serial/Reflect.h"
#include "panels/UIBase.h"

namespace stockroom {

// A full-screen home bar whose three buttons do nothing; no code shows it.
class UIHome : public UIBase {
    ENGINE_CLASS(UIHome, UIBase)
public:
    void OnClickedAddCoin() {}
    void OnClickedTopTxBtn() {}
    void OnClickedSetUp() {}
};

}  // namespace stockroom
