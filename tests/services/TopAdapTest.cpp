#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Color.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "services/TopAdap.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::Screen;
using stockroom::TopAdap;

namespace {

class TopAdapTest : public servicestest::WorldTest, public ::testing::WithParamInterface<int> {
protected:
    static float Top(const engine::RectTransform& t) {
        glm::vec3 corners[4];
        t.GetWorldCorners(corners);
        return corners[1].y;
    }
    static float BottomEdge(const engine::RectTransform& t) {
        glm::vec3 corners[4];
        t.GetWorldCorners(corners);
        return corners[0].y;
    }
};

// The safe area ends `inset` pixels below the screen's top edge (a notch) and starts 34 above its
// bottom edge (a home indicator, which the top bar ignores). On a screen of 750 pixels across a
// pixel is a reference unit: the bar sits `inset` below the top of its parent and its background
// reaches up to the parent's top edge.
TEST_P(TopAdapTest, FitsTheBarToTheSafeArea) {
    const int inset = GetParam();
    Screen::SetSize(750, 1334);
    Screen::SetSafeArea(Rect{0, 34, 750, 1334.0f - 34 - inset});

    auto* canvas = GameObject::Create("Canvas");
    canvas->transform().SetSizeDelta({750, 1334});
    auto* bar = GameObject::Create("Top", canvas);
    bar->transform().SetAnchors({0, 0.5f}, {1, 0.5f});
    bar->transform().SetSizeDelta({0, 300});
    auto* background = GameObject::Create("Background", bar)->AddComponent<Image>();
    background->transform().SetAnchors({0, 0.5f}, {1, 0.5f});
    background->transform().SetSizeDelta({0, 50});
    auto* border = GameObject::Create("Border", bar)->AddComponent<Image>();
    border->SetColor(Color{1, 0, 0, 0.5f});

    TopAdap* top = servicestest::AddWired<TopAdap>(bar, [&](TopAdap& t) {
        t.image = background;
        t.outerBorder = border;
    });

    EXPECT_EQ(TopAdap::Instance.Get(), top);
    const float parentTop = 667;
    EXPECT_EQ(bar->transform().anchorMin().y, 1);
    EXPECT_EQ(bar->transform().anchorMax().y, 1);
    EXPECT_EQ(bar->transform().rect().height, 0);
    EXPECT_FLOAT_EQ(Top(bar->transform()), parentTop - inset);
    EXPECT_EQ(bar->transform().rect().width, 750);

    EXPECT_FLOAT_EQ(background->transform().rect().height, inset + 103.0f);
    EXPECT_FLOAT_EQ(Top(background->transform()), parentTop);
    EXPECT_FLOAT_EQ(BottomEdge(background->transform()), parentTop - inset - 103);
    EXPECT_EQ(background->transform().rect().width, 750);
    EXPECT_EQ(border->color(), Color::White());
}

INSTANTIATE_TEST_SUITE_P(Insets, TopAdapTest, ::testing::Values(0, 88));

}  // namespace
