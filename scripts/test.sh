#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the processor's tests under the
# sanitizers (their own build directory), then the embedded resources as CMake's default generator
# builds them, then the main build's tests, whose summary closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
bash scripts/sanitizers.sh

# Unix Makefiles decide from file times alone what to make again, where Ninja also keeps a record:
# a plain "cmake -S . -B build && cmake --build build" must render and embed every resource too.
cmake -S . -B build-makefiles -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-makefiles --target resource_tests --parallel "$(nproc)" >/dev/null
build-makefiles/tests/resource_tests --gtest_brief=1

ctest --test-dir build --output-on-failure --parallel "$(nproc)"
