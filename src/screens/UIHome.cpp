/*
 * Registers the bar on the panel layer and binds its three buttons by name to handlers with empty
 * bodies, so a press changes no state.
 */
#include "screens/UIHome.h"

#include "engine/serial/ClassBuilder.h"
#include "panels/PanelLayer.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UILayerDeclaration.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(UIHome, "stockroom.UIHome") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
    c.Method("OnClickedAddCoin", &UIHome::OnClickedAddCoin, UGUIButtonEvent("@AddCoin"));
    c.Method("OnClickedTopTxBtn", &UIHome::OnClickedTopTxBtn, UGUIButtonEvent("@Txbtn"));
    c.Method("OnClickedSetUp", &UIHome::OnClickedSetUp, UGUIButtonEvent("@SetUp"));
}

}  // namespace stockroom
