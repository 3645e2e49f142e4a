#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz (separate from the gcc dev and release
# builds). Usage: tools/fuzz/build.sh   then see README.md for running.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/fuzz"
# -fno-sanitize=function: clang 14 cannot emit that check for coroutines ("Cannot represent a
# difference across sections").
flags="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" \
    -DSTOCKROOM_TESTS=OFF -DSTOCKROOM_BENCH=OFF >/dev/null
cmake --build "$out" --target cashout engine -j "${JOBS:-6}"

clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$root/src" \
    "$root/tools/fuzz/webview_message_fuzz.cpp" \
    "$out/src/cashout/libcashout.a" "$out/src/engine/libengine.a" \
    -lsqlite3 -lcurl -lpthread \
    -o "$out/webview_message_fuzz"
echo "built $out/webview_message_fuzz"
