#include "engine/async/CancellationTokenSource.h"

namespace engine {

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() {
    // A callback may drop this source; the state must outlive the loop.
    std::shared_ptr<detail::CancellationState> keep = state_;
    keep->Cancel();
}

}  // namespace engine
