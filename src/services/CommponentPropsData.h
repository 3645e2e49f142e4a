#pragma once

#include <cstdint>

#include "panels/CommponentData.h"

namespace stockroom {

// Which prop the prop offer window sells.
class CommponentPropsData : public CommponentData {
public:
    enum Prop : int32_t { Undo = 0, Shuffle = 1 };

    int32_t PropsType = Undo;
};

}  // namespace stockroom
