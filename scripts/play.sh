#!/bin/sh
# Builds the game (release) and plays it from the boot scene: in its window where
# there is a display, headless where there is none (or with --headless).
# Any arguments go to kexcity (for example --headless --seconds 30). The executable is
# build/release/app/kexcity; build/kexcity links to it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kexcity
ln -sfn release/app/kexcity build/kexcity
exec build/release/app/kexcity "$@"
