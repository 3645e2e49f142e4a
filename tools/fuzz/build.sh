#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz (separate from the gcc dev and release
# builds): build/fuzz/tools/fuzz/<name>_fuzz for every entry point of tools/fuzz/CMakeLists.txt.
# Usage: tools/fuzz/build.sh [NAME...]   (no names: all of them); then see README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/fuzz"
# -fno-sanitize=function: clang 14 cannot emit that check for coroutines ("Cannot represent a
# difference across sections").
flags="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

mkdir -p "$out"
# Two runs started together build in turn rather than in the same tree at once.
exec 9>"$out/.build-lock"
flock 9
cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DSTOCKROOM_TESTS=OFF -DSTOCKROOM_BENCH=OFF -DSTOCKROOM_FUZZ=ON >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=(webview_message prefab skeleton sprite_settings automation_command prefab_draw scene_prefetch)
fi
cmake --build "$out" --target "${names[@]/%/_fuzz}" -j "${JOBS:-6}"
for name in "${names[@]}"; do
    echo "built $out/tools/fuzz/${name}_fuzz"
done
