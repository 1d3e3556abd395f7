#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the processor's tests under the
# sanitizers (their own build directory), then the main build's, whose summary closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
bash scripts/sanitizers.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
