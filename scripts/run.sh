#!/usr/bin/env bash
# The main job: install what is missing and build the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
