/*
 * Builds an image's geometry as a plain quad, a bordered grid of nine cells, or a partial fill.
 * PopulateMesh holds back until a named sprite has arrived, works out which part of the texture it
 * covers, sets the texture and then hands over by type. Rect y grows upwards and texture v
 * downwards, so uv0 belongs to the upper left corner of the picture and uv1 to the lower right,
 * and each path has to keep that pairing.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/MeshSink.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The point where a ray from the centre of the square [-1, 1]² at angle `a` leaves it.
glm::vec2 SquareBoundary(float a) {
    // Dividing by the larger coordinate pushes the direction out to the edge: 45 degrees gives the
    // corner (1, 1), 30 degrees gives about (1, 0.58).
    glm::vec2 d(std::cos(a), std::sin(a));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

float Wrap(float a) {
    // fmod keeps the sign of its argument, so a negative angle is lifted by a turn: minus a
    // quarter becomes three quarters.
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    // The address is copied out before s is moved from.
    std::string address = s ? s->address() : std::string();
    sprite_ = AssetRef<Sprite>(std::move(address), std::move(s));
    ViewChanges::Note();
}

void Image::SetFillAmount(float amount) {
    ViewChanges::Set(fillAmount_, std::clamp(amount, 0.0f, 1.0f));
}

void Image::SetNativeSize() {
    if (!sprite_) {
        return;
    }
    transform().SetSizeWithCurrentAnchors(sprite_->nativeSize());
}

float Image::MinSize(int axis) const {
    // Only a sliced image has a least size, the two borders side by side: 20 and 20 pixels at 2
    // pixels per unit ask for 20 units. Below that PopulateSliced has to shrink them.
    if (!sprite_ || type_ != Type::Sliced) {
        return 0;
    }
    const SpriteBorder& b = sprite_->border();
    return (axis == 0 ? b.left + b.right : b.bottom + b.top) / sprite_->pixelsPerUnit();
}

float Image::PreferredSize(int axis) const {
    return sprite_ ? sprite_->nativeSize()[axis & 1] : 0;
}

void Image::PopulateMesh(MeshSink& sink) {
    // A picture still decoding in the background, or one that failed to, shows nothing until it
    // is there, rather than the plain colour of an image without a sprite.
    if (!sprite_.Arrive() && !sprite_.address.empty()) {
        return;
    }
    Rect r = transform().rect();
    glm::vec2 uv0(0, 0), uv1(1, 1);
    if (sprite_) {
        const auto& tex = *sprite_->texture();
        const PixelRect& tr = sprite_->textureRect();
        if (tex.width() <= 0 || tex.height() <= 0 || tr.empty()) {
            return;
        }
        // The region as fractions of the texture: 32 pixels starting at 64 in a texture 256 wide
        // run from 0.25 to 0.375.
        uv0 = {static_cast<float>(tr.x) / tex.width(), static_cast<float>(tr.y) / tex.height()};
        uv1 = {static_cast<float>(tr.x + tr.width) / tex.width(),
               static_cast<float>(tr.y + tr.height) / tex.height()};
        sink.SetTexture(sprite_->texture());
    } else {
        sink.SetTexture(nullptr);
    }
    switch (type_) {
        case Type::Simple:
            PopulateSimple(sink, r, uv0, uv1);
            break;
        case Type::Sliced:
            // PopulateSliced uses the sprite without checking it, so an image with none must take
            // the simple path.
            if (sprite_ && !sprite_->border().IsZero()) {
                PopulateSliced(sink, r);
            } else {
                PopulateSimple(sink, r, uv0, uv1);
            }
            break;
        case Type::Filled:
            PopulateFilled(sink, r, uv0, uv1);
            break;
    }
}

void Image::PopulateSimple(MeshSink& sink, const Rect& r, glm::vec2 uv0, glm::vec2 uv1) {
    Rect draw = r;
    if (preserveAspect_ && sprite_ && sprite_->width() > 0 && sprite_->height() > 0 && r.height > 0) {
        float spriteAspect = static_cast<float>(sprite_->width()) / sprite_->height();
        float rectAspect = r.width / r.height;
        // The tighter side decides and the picture is centred on the other: a 200 by 100 sprite in
        // a 100 by 100 rect is drawn 50 high, starting 25 up.
        if (spriteAspect > rectAspect) {
            draw.height = r.width / spriteAspect;
            draw.y = r.y + (r.height - draw.height) * 0.5f;
        } else {
            draw.width = r.height * spriteAspect;
            draw.x = r.x + (r.width - draw.width) * 0.5f;
        }
    }
    sink.AddRect(draw, uv0, uv1);
}

void Image::PopulateSliced(MeshSink& sink, const Rect& r) {
    const auto& tex = *sprite_->texture();
    const PixelRect& tr = sprite_->textureRect();
    SpriteBorder b = sprite_->border();
    float tw = static_cast<float>(tex.width());
    float th = static_cast<float>(tex.height());

    // Border widths in units; shrink them together when the rect cannot hold both edges.
    float ppu = sprite_->pixelsPerUnit();
    float left = b.left / ppu, right = b.right / ppu, bottom = b.bottom / ppu, top = b.top / ppu;
    // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, leaving the middle column
    // empty. The test against zero keeps the division valid.
    if (left + right > r.width && left + right > 0) {
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture cuts use the full borders even when the drawn ones were shrunk, so a corner is
    // squeezed, not cropped.
    float us[4] = {tr.x / tw, (tr.x + b.left) / tw, (tr.x + tr.width - b.right) / tw, (tr.x + tr.width) / tw};
    // v grows downwards in the picture: the rect's bottom row maps to the region's last pixel row.
    float vs[4] = {(tr.y + tr.height) / th, (tr.y + tr.height - b.bottom) / th, (tr.y + b.top) / th,
                   tr.y / th};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) {
                continue;
            }
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // vs falls as j rises, so vs[j + 1] is the cell's upper edge and goes in the first
            // corner.
            sink.AddRect(cell, {us[i], vs[j + 1]}, {us[i + 1], vs[j]});
        }
    }
}

void Image::PopulateFilled(MeshSink& sink, const Rect& r, glm::vec2 uv0, glm::vec2 uv1) {
    float a = fillAmount_;
    if (a <= 0) {
        return;
    }
    if (a >= 1) {
        PopulateSimple(sink, r, uv0, uv1);
        return;
    }
    if (fillMethod_ == FillMethod::Horizontal) {
        // Rect and texture are cut by the same share, so the picture is uncovered, not squashed.
        // At 0.25 a width of 200 shows 50 units, from the left edge or, with origin 1, from 150
        // on.
        float w = r.width * a;
        float du = (uv1.x - uv0.x) * a;
        if (fillOrigin_ == 1) {
            sink.AddRect({r.x + r.width - w, r.y, w, r.height}, {uv1.x - du, uv0.y}, uv1);
        } else {
            sink.AddRect({r.x, r.y, w, r.height}, uv0, {uv0.x + du, uv1.y});
        }
        return;
    }
    if (fillMethod_ == FillMethod::Vertical) {
        float h = r.height * a;
        float dv = (uv1.y - uv0.y) * a;
        // Origin 1 hangs the fill from the top and keeps the picture's first rows; otherwise it
        // stands on the bottom and keeps the last ones.
        if (fillOrigin_ == 1) {
            sink.AddRect({r.x, r.y + r.height - h, r.width, h}, uv0, {uv1.x, uv0.y + dv});
        } else {
            sink.AddRect({r.x, r.y, r.width, h}, {uv0.x, uv1.y - dv}, uv1);
        }
        return;
    }

    // Radial: a fan from the centre over the swept part of the rect, worked out in the unit square
    // so that one eighth of the fill always reaches a corner whatever the rect's shape.
    static constexpr float kStart[4] = {-kTwoPi / 4, 0, kTwoPi / 4, kTwoPi / 2};
    // Origins 0 to 3 start at the middle of the bottom, right, top and left edges; other values
    // are clamped to these.
    float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    float dir = fillClockwise_ ? -1.0f : 1.0f;
    float span = a * kTwoPi;

    // Outline points, each with its angle from the start measured along the sweep.
    std::vector<std::pair<float, glm::vec2>> path;
    path.emplace_back(0.0f, SquareBoundary(start));
    for (int k = 0; k < 4; ++k) {
        float corner = kTwoPi / 8 + k * kTwoPi / 4;
        // Corners inside the sweep must be points of their own, or a triangle's straight edge
        // would cut them off. A clockwise quarter from the top has the upper right corner at 45
        // degrees, within its 90, while the others lie at 135 or more; that leaves three points
        // and two triangles.
        float offset = Wrap(dir * (corner - start));
        if (offset > 0 && offset < span) {
            path.emplace_back(offset, SquareBoundary(corner));
        }
    }
    // The loop meets the corners counterclockwise from the upper right, which need not be the
    // sweep's order. The start stays first, and the end is added after sorting.
    std::sort(path.begin() + 1, path.end(), [](auto& x, auto& y) { return x.first < y.first; });
    path.emplace_back(span, SquareBoundary(start + dir * span));

    auto toLocal = [&](glm::vec2 n) {
        return glm::vec2(r.x + (n.x + 1) * 0.5f * r.width, r.y + (n.y + 1) * 0.5f * r.height);
    };
    // v runs against y: the square's bottom, -1, takes uv1.y and its top takes uv0.y.
    auto toUv = [&](glm::vec2 n) {
        return glm::vec2(uv0.x + (uv1.x - uv0.x) * (n.x + 1) * 0.5f,
                         uv1.y + (uv0.y - uv1.y) * (n.y + 1) * 0.5f);
    };
    glm::vec2 centre(0, 0);
    // Each neighbouring pair makes a triangle with the centre, five at most. Their winding follows
    // the sweep, so it turns round with fillClockwise_.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        glm::vec2 n0 = path[i].second;
        glm::vec2 n1 = path[i + 1].second;
        glm::vec2 pos[3] = {toLocal(centre), toLocal(n0), toLocal(n1)};
        glm::vec2 uv[3] = {toUv(centre), toUv(n0), toUv(n1)};
        sink.AddTriangle(pos, uv);
    }
}

ENGINE_REGISTER_CLASS(Image, "engine.Image") {
    c.Field("sprite", &Image::sprite_);
    c.Field("type", &Image::type_);
    c.Field("fillMethod", &Image::fillMethod_);
    c.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    c.Field("fillOrigin", &Image::fillOrigin_);
    c.Field("fillClockwise", &Image::fillClockwise_);
    c.Field("fillCenter", &Image::fillCenter_);
    c.Field("preserveAspect", &Image::preserveAspect_);
}

}  // namespace engine
