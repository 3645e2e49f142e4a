#include <cstdio>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void Update() override { ++frames; }
    int frames = 0;
};

}  // namespace

int main() {
    engine::World world;
    auto* root = engine::GameObject::Create("Demo");
    auto* spinner = root->AddComponent<Spinner>();
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f);
    }
    std::printf("demo ran %d frames\n", spinner->frames);
    return 0;
}
