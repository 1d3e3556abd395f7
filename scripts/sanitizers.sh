#!/usr/bin/env bash
# Builds the processor's tests under ThreadSanitizer and under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the editor's tests under the latter, in build-sanitizers/ (no
# plug-in formats), and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-sanitizers -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUM_SANITIZER_TESTS=ON >/dev/null
cmake --build build-sanitizers --parallel "$(nproc)"
ctest --test-dir build-sanitizers --output-on-failure --parallel "$(nproc)"
