#!/bin/sh
# Builds the content loader's fuzz target with clang's libFuzzer (plus address and
# undefined-behaviour checks) and runs it.
#   fuzz/run.sh [SECONDS] [more libFuzzer flags]     default: 600 seconds
# New inputs go to build/fuzz/corpus (fuzz/corpus holds the committed seeds);
# a crash, hang or leak leaves its input in build/fuzz/ and exits non-zero.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${1:-600}
[ $# -gt 0 ] && shift
mkdir -p "$out/obj" "$out/corpus"

flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I$root"
srcs="$(cd "$root" && find engine/content engine/core engine/math -name '*.cpp' | sort) tests/support/toy_content.cpp fuzz/content_fuzz.cpp"
objs=""
for src in $srcs; do objs="$objs $out/obj/$(echo "$src" | tr '/' '_').o"; done
# Recompiles what changed, in parallel.
for src in $srcs; do
    obj="$out/obj/$(echo "$src" | tr '/' '_').o"
    if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ] || [ -n "$(find "$root/engine" "$root/fuzz" "$root/tests/support" -name '*.h' -newer "$obj" | head -n 1)" ]; then
        echo "$src $obj"
    fi
done | xargs -r -P "$(nproc)" -n 2 sh -c "clang++ $flags -c \"$root/\$0\" -o \"\$1\""
clang++ -fsanitize=fuzzer,address,undefined $objs -o "$out/content_fuzz"

exec "$out/content_fuzz" "$out/corpus" "$root/fuzz/corpus" \
    -dict="$root/fuzz/content.dict" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
    -artifact_prefix="$out/" -print_final_stats=1 "$@"
