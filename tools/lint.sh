#!/usr/bin/env bash
# The project's own rules, checked by the test command and by hand.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

# The notation model does not depend on the toolkit.
if grep -rnE '#include *<Q|#include *"Q[A-Z]' src/ntn 2>/dev/null; then
  echo "lint: src/ntn includes Qt" >&2
  status=1
fi

# Only the platform layer talks to Qt, ALSA, FluidSynth and the loader directly (the Qt adaptors of
# the shell, the editor and drawing aside).
if grep -rnE '#include *<(alsa/|fluidsynth|dlfcn)' src --include=*.cpp --include=*.h | grep -v '^src/platform/'; then
  echo "lint: a platform header is included outside src/platform" >&2
  status=1
fi

# Code, tests and scripts speak for themselves: they never point at the document they were built from.
pattern='Part [0-9]\.[0-9]{3}|piece-0[0-9]|\b(the|per|see|in|from) spec(ification)?\b|\bspec(ification)? (says|asks|requires)'
if grep -rnE "$pattern" src tests tools bench resources cmake CMakeLists.txt --exclude=lint.sh 2>/dev/null; then
  echo "lint: the lines above cite a document instead of saying what the code does" >&2
  status=1
fi

exit $status
