#pragma once

namespace fuzz {

// A fuzz target's assertion: a failed one traps, which libFuzzer reports with the input.
inline void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace fuzz
