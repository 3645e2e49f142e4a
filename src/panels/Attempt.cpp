/*
 * Logs the exception being handled, or rethrows it once the current world's task scheduler has
 * shut down; without a current world it logs.
 */
#include "panels/Attempt.h"

#include <exception>

#include "engine/core/TaskScheduler.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace stockroom {

bool WorldTornDown() {
    return engine::World::HasCurrent() && engine::World::Current().tasks().isShutDown();
}

void LogFailure() {
    if (WorldTornDown()) {
        throw;
    }
    engine::Log::Exception(std::current_exception());
}

}  // namespace stockroom
