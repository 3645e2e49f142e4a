/*
 * Turns the JSON text of a skeleton into bones, slots and animations that refer to each other by
 * index, and rejects malformed input with an exception naming the skeleton and the place. Parse
 * works in the order bones, slots, animations, because each part looks up names in the parts
 * before it. The checks on single values sit in the local Reader. Sprites are a separate, later
 * step: Resolve loads those that slots and attachment keys name, and until it has run SpriteFor
 * finds nothing.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetType.h"
#include "engine/render/Sprite.h"
#include "engine/serial/JsonDepth.h"

namespace engine {

// Stops the build here, with a short message, if the class no longer meets what the asset system
// asks of a type.
static_assert(AssetType<SkeletonData>);

namespace {

using nlohmann::json;

// No skeleton of the game scales a bone beyond 3.
constexpr float kMaxScale = 16;

// A stream drops trailing zeros: 16 prints as "16", where std::to_string would give "16.000000".
std::string FormatNumber(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Checked access to the parsed JSON. Each method either returns a usable value or throws through
// Fail, so Parse can use the results without testing them. `where` is the path shown in the
// message, such as "bone 'arm'".
class Reader {
public:
    explicit Reader(const std::string& address) : address_(address) {}

    // An empty `where` means the document as a whole and is left out of the message. Being
    // noreturn lets CurveOf end in a call to it without a return value.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error("skeleton '" + address_ + "': " + (where.empty() ? "" : where + ": ") +
                                 what);
    }

    // Hands back the same reference, so the check can wrap an expression; it stays valid as long
    // as the parsed document does.
    const json& Object(const json& value, const std::string& where) const {
        if (!value.is_object()) {
            Fail(where, "expected an object");
        }
        return value;
    }

    const json& Array(const json& value, const std::string& where) const {
        if (!value.is_array()) {
            Fail(where, "expected a list");
        }
        return value;
    }

    // Misspelt fields would otherwise be dropped without a word.
    void OnlyKeys(const json& object, std::initializer_list<std::string_view> allowed,
                  const std::string& where) const {
        // The value must have passed Object first, since only the members of a JSON object have
        // keys. Names are compared exactly, case included.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                Fail(where, "unknown field '" + it.key() + "'");
            }
        }
    }

    // The fallback serves only an absent field. A field that is present with another type fails,
    // null included.
    float Number(const json& object, const char* key, float fallback, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_number()) {
            Fail(where, std::string("'") + key + "' must be a number");
        }
        double v = it->get<double>();
        // Checked as a double before the narrowing: 1e9 is well within a float's range, so the
        // cast cannot overflow.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            Fail(where, std::string("'") + key + "' is out of range");
        }
        return static_cast<float>(v);
    }

    // A bone's scale, from its setup pose or a scale key: bounded, since nested bones multiply their
    // scales and the drawing of a picture grows with its scale squared.
    float Scale(const json& object, const char* key, const std::string& where) const {
        // An absent scale is 1. Negative scales mirror and are allowed, hence the bound on the
        // absolute value: -16 passes, while 16.5 fails with "'x' is 16.5, beyond the bound of 16
        // either way".
        float v = Number(object, key, 1, where);
        if (std::fabs(v) > kMaxScale) {
            Fail(where, std::string("'") + key + "' is " + FormatNumber(v) + ", beyond the bound of " +
                            FormatNumber(kMaxScale) + " either way");
        }
        return v;
    }

    std::string Text(const json& object, const char* key, const std::string& where) const {
        auto it = object.find(key);
        // The order matters: the iterator must be valid before its type is asked for, and get_ref
        // throws a different exception on a value that is not a string.
        if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            Fail(where, std::string("'") + key + "' must be a non-empty text");
        }
        return it->get<std::string>();
    }

    // A sprite address, or null / absent for none.
    std::string Attachment(const json& object, const char* key, const std::string& where) const {
        auto it = object.find(key);
        // No attachment is an empty string from here on; SpriteAddresses and ForEachVisibleSlot
        // both skip it.
        if (it == object.end() || it->is_null()) {
            return {};
        }
        if (!it->is_string()) {
            Fail(where, std::string("'") + key + "' must be a sprite address or null");
        }
        return it->get<std::string>();
    }

    // "rrggbb" or "rrggbbaa".
    Color Colour(const json& object, const char* key, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return Color::White();
        }
        // A value that is not a string becomes empty text, so the length test below rejects it
        // with the same message.
        const std::string text = it->is_string() ? it->get<std::string>() : std::string();
        if (text.size() != 6 && text.size() != 8) {
            Fail(where, std::string("'") + key + "' must be a colour \"rrggbb\" or \"rrggbbaa\"");
        }
        // Alpha is preset to 1 for the six-digit form. "ff8000" gives 255, 128 and 0, so the
        // channels are 1, about 0.5, 0 and 1.
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < text.size() / 2; ++i) {
            int value = 0;
            for (char c : text.substr(i * 2, 2)) {
                int digit = c >= '0' && c <= '9'   ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                   : -1;
                if (digit < 0) {
                    Fail(where, std::string("'") + key + "' must be a colour \"rrggbb\" or \"rrggbbaa\"");
                }
                // The digits "80" give 8, then 8 * 16 + 0 = 128.
                value = value * 16 + digit;
            }
            channels[i] = static_cast<float>(value) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }

    // An absent curve is linear. Attachment keys may not carry the field at all, so they come out
    // linear here and Parse sets them to stepped afterwards.
    SkeletonData::Curve CurveOf(const json& key, const std::string& where) const {
        auto it = key.find("curve");
        if (it == key.end() || (it->is_string() && *it == "linear")) {
            return SkeletonData::Curve::Linear;
        }
        if (it->is_string() && *it == "stepped") {
            return SkeletonData::Curve::Stepped;
        }
        Fail(where, "'curve' must be \"linear\" or \"stepped\"");
    }

    // Keys of one timeline: each read by `value`, times from 0 and never going back.
    template <class V, class F>
    std::vector<SkeletonData::Key<V>> Keys(const json& list, const std::string& where,
                                           std::initializer_list<std::string_view> fields, F value,
                                           float& lastTime) const {
        std::vector<SkeletonData::Key<V>> keys;
        Array(list, where);
        if (list.empty()) {
            Fail(where, "a timeline needs at least one key");
        }
        float previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + " key " + std::to_string(i);
            const json& k = Object(list[i], at);
            // Runs before the values are read, so a misspelt field is reported instead of being
            // taken for an absent one and given its fallback.
            OnlyKeys(k, fields, at);
            SkeletonData::Key<V> key;
            key.time = Number(k, "time", 0, at);
            // Equal times are allowed and make a jump: with two keys at 0.5 s, Sample blends
            // towards the first and shows the second from 0.5 s on. Sample searches by bisection
            // and relies on this order.
            if (key.time < 0 || key.time < previous) {
                Fail(at, "key times must start at 0 or later and never go back");
            }
            previous = key.time;
            key.value = value(k, at);
            key.curve = CurveOf(k, at);
            keys.push_back(std::move(key));
        }
        // Since times never go back, `previous` is now the time of the last key. The caller passes
        // the same lastTime for every timeline of an animation, so it ends as the latest key of
        // them all.
        lastTime = std::max(lastTime, previous);
        return keys;
    }

private:
    // A reference, so the string must outlive the Reader; in Parse it is the function's own
    // parameter.
    const std::string& address_;
};

}  // namespace

// The extension comes with its dot and must match exactly; ".JSON" is refused.
bool SkeletonData::AcceptsExtension(std::string_view ext) {
    return ext == ".json";
}

// Views the bytes as characters without copying them. The length goes along, so the text needs no
// terminating zero.
std::shared_ptr<SkeletonData> SkeletonData::Decode(std::span<const std::byte> bytes,
                                                   const std::string& address) {
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), address);
}

// Builds the skeleton in a local object and returns it only when all of it has passed, so a
// failure leaves nothing half read. The indices stored here are used without further checks by
// SkeletonAnimation, which is why every name must be found.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, const std::string& address) {
    Reader r(address);
    json root;
    // Both kinds of parse failure are rethrown through Fail, so callers get the same exception
    // type, with the skeleton's address, as for a bad field.
    try {
        root = ParseJsonBounded<json>(text);
    } catch (const json::exception& e) {
        // A parse error, or a number too large for a double (an out_of_range, not a parse error).
        r.Fail("", std::string("not valid JSON: ") + e.what());
    } catch (const JsonTooDeep& e) {
        r.Fail("", e.what());
    }
    r.Object(root, "");
    r.OnlyKeys(root, {"name", "bones", "slots", "animations"}, "");

    auto data = std::make_shared<SkeletonData>();
    data->address_ = address;

    auto bones = root.find("bones");
    if (bones == root.end() || !bones->is_array() || bones->empty()) {
        r.Fail("", "'bones' must be a list of at least one bone");
    }
    for (size_t i = 0; i < bones->size(); ++i) {
        // Places are given by number until the name has been read, and by name after that.
        std::string where = "bone " + std::to_string(i);
        const json& b = r.Object((*bones)[i], where);
        Bone bone;
        bone.name = r.Text(b, "name", where);
        where = "bone '" + bone.name + "'";
        r.OnlyKeys(b, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}, where);
        // The bone is added only at the end of the loop body, so this search sees just the earlier
        // ones and cannot find the bone itself.
        if (data->FindBone(bone.name) >= 0) {
            r.Fail(where, "a second bone of this name");
        }
        if (b.contains("parent")) {
            std::string parent = r.Text(b, "parent", where);
            // Looking only among earlier bones rules out cycles, a bone that is its own parent
            // included, and gives the parent-first order that EnsurePose needs for its single
            // pass.
            bone.parent = data->FindBone(parent);
            if (bone.parent < 0) {
                r.Fail(where, "parent '" + parent + "' is not a bone listed before it");
            }
        }
        bone.x = r.Number(b, "x", 0, where);
        bone.y = r.Number(b, "y", 0, where);
        bone.rotation = r.Number(b, "rotation", 0, where);
        bone.scaleX = r.Scale(b, "scaleX", where);
        bone.scaleY = r.Scale(b, "scaleY", where);
        data->bones_.push_back(std::move(bone));
    }

    // Slots are optional. Their order in the list is kept, because it is the order
    // ForEachVisibleSlot draws them in.
    if (auto slots = root.find("slots"); slots != root.end()) {
        r.Array(*slots, "slots");
        for (size_t i = 0; i < slots->size(); ++i) {
            std::string where = "slot " + std::to_string(i);
            const json& s = r.Object((*slots)[i], where);
            Slot slot;
            slot.name = r.Text(s, "name", where);
            where = "slot '" + slot.name + "'";
            r.OnlyKeys(s, {"name", "bone", "attachment", "color"}, where);
            if (data->FindSlot(slot.name) >= 0) {
                r.Fail(where, "a second slot of this name");
            }
            std::string bone = r.Text(s, "bone", where);
            slot.bone = data->FindBone(bone);
            // EnsurePose's matrices are later indexed with slot.bone directly while drawing, so a
            // name that is not found must not get past this point.
            if (slot.bone < 0) {
                r.Fail(where, "unknown bone '" + bone + "'");
            }
            slot.attachment = r.Attachment(s, "attachment", where);
            slot.color = r.Colour(s, "color", where);
            data->slots_.push_back(std::move(slot));
        }
    }

    if (auto animations = root.find("animations"); animations != root.end()) {
        r.Object(*animations, "animations");
        // nlohmann::json sorts object members by name, so animations are stored in that order and
        // not in the file's. Lookups go by name, and a bone or slot has one set of timelines per
        // animation, so playback does not depend on it.
        for (auto it = animations->begin(); it != animations->end(); ++it) {
            const std::string where = "animation '" + it.key() + "'";
            const json& a = r.Object(*it, where);
            r.OnlyKeys(a, {"duration", "bones", "slots"}, where);
            Animation anim;
            anim.name = it.key();
            // JSON permits an empty member name, but SkeletonAnimation::Start takes an empty name
            // to mean that there is nothing to play.
            if (anim.name.empty()) {
                r.Fail("animations", "an animation needs a name");
            }
            // Gathers the time of the latest key over all timelines of this animation, to serve as
            // the default duration below.
            float lastKey = 0;
            if (auto boneTimelines = a.find("bones"); boneTimelines != a.end()) {
                r.Object(*boneTimelines, where + ": bones");
                for (auto bt = boneTimelines->begin(); bt != boneTimelines->end(); ++bt) {
                    const std::string at = where + ", bone '" + bt.key() + "'";
                    BoneTimelines timelines;
                    timelines.bone = data->FindBone(bt.key());
                    if (timelines.bone < 0) {
                        r.Fail(at, "no such bone");
                    }
                    r.OnlyKeys(r.Object(*bt, at), {"translate", "rotate", "scale"}, at);
                    // Makes a reader for keys with an x and a y. The fallback is captured by value
                    // because the returned lambda outlives this call's parameter.
                    auto pair = [&](float fallback) {
                        return [&r, fallback](const json& k, const std::string& w) {
                            return glm::vec2(r.Number(k, "x", fallback, w), r.Number(k, "y", fallback, w));
                        };
                    };
                    if (auto t = bt->find("translate"); t != bt->end()) {
                        // Translations are offsets from the setup position, so a missing x or y
                        // reads as 0 and leaves that axis where it was.
                        timelines.translate = r.Keys<glm::vec2>(
                            *t, at + ", translate", {"time", "x", "y", "curve"}, pair(0), lastKey);
                    }
                    if (auto t = bt->find("rotate"); t != bt->end()) {
                        // The angle is in degrees, added to the setup rotation.
                        timelines.rotate = r.Keys<float>(
                            *t, at + ", rotate", {"time", "angle", "curve"},
                            [&r](const json& k, const std::string& w) { return r.Number(k, "angle", 0, w); },
                            lastKey);
                    }
                    if (auto t = bt->find("scale"); t != bt->end()) {
                        // Apply multiplies the setup scale by these, so a missing axis reads as 1
                        // and changes nothing. Going through Scale puts the keys under the same
                        // bound as the setup pose.
                        auto scale = [&r](const json& k, const std::string& w) {
                            return glm::vec2(r.Scale(k, "x", w), r.Scale(k, "y", w));
                        };
                        timelines.scale = r.Keys<glm::vec2>(*t, at + ", scale", {"time", "x", "y", "curve"},
                                                            scale, lastKey);
                    }
                    // A timeline that is absent stays an empty vector, for which Sample returns
                    // false, so the pose keeps the value it had.
                    anim.bones.push_back(std::move(timelines));
                }
            }
            if (auto slotTimelines = a.find("slots"); slotTimelines != a.end()) {
                r.Object(*slotTimelines, where + ": slots");
                for (auto st = slotTimelines->begin(); st != slotTimelines->end(); ++st) {
                    const std::string at = where + ", slot '" + st.key() + "'";
                    SlotTimelines timelines;
                    timelines.slot = data->FindSlot(st.key());
                    if (timelines.slot < 0) {
                        r.Fail(at, "no such slot");
                    }
                    r.OnlyKeys(r.Object(*st, at), {"color", "attachment"}, at);
                    if (auto t = st->find("color"); t != st->end()) {
                        timelines.color = r.Keys<Color>(
                            *t, at + ", color", {"time", "color", "curve"},
                            [&r](const json& k, const std::string& w) {
                                // Colour reads an absent field as white, which suits a slot's
                                // setup colour; in a key it would turn the slot white unasked, so
                                // here the field is required.
                                if (!k.contains("color")) {
                                    r.Fail(w, "a colour key needs 'color'");
                                }
                                return r.Colour(k, "color", w);
                            },
                            lastKey);
                    }
                    if (auto t = st->find("attachment"); t != st->end()) {
                        // "curve" is missing from the allowed fields on purpose of the type:
                        // sprites cannot be blended, so a key that names a curve is rejected.
                        timelines.attachment = r.Keys<std::string>(
                            *t, at + ", attachment", {"time", "attachment"},
                            [&r](const json& k, const std::string& w) {
                                // A null or absent attachment is a valid key: it empties the slot
                                // from that time on.
                                return r.Attachment(k, "attachment", w);
                            },
                            lastKey);
                        // CurveOf has left these linear. Sample never blends strings whatever the
                        // curve, and with this the stored data says the same.
                        for (auto& key : timelines.attachment) {
                            key.curve = Curve::Stepped;
                        }
                    }
                    anim.slots.push_back(std::move(timelines));
                }
            }
            // An explicit duration wins, even if it differs from the last key. Without one, an
            // animation whose translation ends at 0.5 s and whose colour ends at 0.8 s lasts 0.8
            // s; with no keys at all it lasts 0.
            anim.duration = r.Number(a, "duration", lastKey, where);
            if (anim.duration < 0) {
                r.Fail(where, "'duration' must not be negative");
            }
            data->animations_.push_back(std::move(anim));
        }
    }
    return data;
}

// Returns the index, or -1 if there is none. Parse also calls this while the list is still
// growing, and then it finds only the bones read so far.
int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Like FindBone, used during parsing to detect a repeated name and afterwards to tie timelines to
// their slot.
int SkeletonData::FindSlot(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into animations_, so it holds only while the skeleton lives and the list does
// not change. SetAnimation stores it in the track entry.
const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations_) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

// Lists each address once, in the order first met: setup attachments, then keys. Slots showing "a"
// and "b" and keys naming "a" and "c" give a, b, c.
std::vector<std::string> SkeletonData::SpriteAddresses() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& address) {
        // Slots and keys without an attachment hold an empty string, which is no address to load.
        if (!address.empty() && std::find(out.begin(), out.end(), address) == out.end()) {
            out.push_back(address);
        }
    };
    for (const auto& slot : slots_) {
        add(slot.attachment);
    }
    for (const auto& animation : animations_) {
        for (const auto& timelines : animation.slots) {
            for (const auto& key : timelines.attachment) {
                add(key.value);
            }
        }
    }
    return out;
}

// Loads every sprite the skeleton can show, including those that appear only in the middle of an
// animation, so that SpriteFor is a plain lookup later.
void SkeletonData::Resolve(AssetCatalogue& catalogue) {
    // A failure names the sprite's address; the catalogue adds the skeleton's.
    for (const auto& address : SpriteAddresses()) {
        // The right side is evaluated before the map is touched, so if loading throws, no null
        // entry is left behind for this address; sprites loaded earlier in the loop stay.
        sprites_[address] = catalogue.LoadNow<Sprite>(address);
    }
}

// Uses find and not operator[], which would add an entry and is not available on a const map. An
// address outside the skeleton's own gives null, as does any address before Resolve.
std::shared_ptr<Sprite> SkeletonData::SpriteFor(const std::string& address) const {
    auto it = sprites_.find(address);
    return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace engine
