/*
 * Defines the scheduler's members; construction, ticking and shutdown do no work here.
 */
#include "engine/async/TaskScheduler.h"

namespace engine {

TaskScheduler::TaskScheduler() = default;
TaskScheduler::~TaskScheduler() = default;
void TaskScheduler::Tick(float) {}
void TaskScheduler::Shutdown() {}

}  // namespace engine
