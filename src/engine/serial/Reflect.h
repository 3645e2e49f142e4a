#pragma once

// What a component class puts in its body to take part in serialization and run-time class
// information. First line of the class body:
//
//     class Image : public Graphic {
//         ENGINE_CLASS(Image, Graphic)
//     public:
//         AssetRef<Sprite> sprite;
//         glm::vec4 color{1, 1, 1, 1};
//         ...
//     };
//
// and once in its .cpp (see ClassBuilder.h for every kind of declaration):
//
//     ENGINE_REGISTER_CLASS(Image, "engine.Image") {
//         c.Field("sprite", &Image::sprite);
//         c.Color("color", &Image::color);
//     }
//
// The qualified name's last part is the short name ("engine.Image" → "Image"); prefabs may use
// either. Base is the direct base class; inherited fields come from it when it is registered
// too, so a subclass declares only what it adds. The macro leaves the class body private.
//
// Registration runs when the program starts, for every object file the linker keeps. A class
// that only prefabs name (nothing in the code refers to it) must still be linked in: refer to
// it from the layer's code, e.g. ClassRegistry::Find<ContentSizeFitter>().

namespace engine {
template <class T>
class ClassBuilder;
}  // namespace engine

#define ENGINE_CLASS(Type, Base)                               \
public:                                                        \
    using SerialSelf = Type;                                   \
    using SerialBase = Base;                                   \
    static void DeclareClass(::engine::ClassBuilder<Type>& c); \
                                                               \
private:
