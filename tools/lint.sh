#!/usr/bin/env bash
# The project's own rules, checked by the test command and by hand.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

# Folders of the model, the MIDI code, the player and drawing do not include the toolkit. Drawing paints
# through the platform layer's device context (TDC) and converts text with its own code page table, so it
# needs no Qt adaptor of its own: the list of named exceptions below is empty. A file added to it must say
# why it cannot go through the platform layer.
qt_free_dirs=(src/ntn src/midi src/player src/drawing)
qt_adaptors=() # e.g. (src/drawing/SomeAdaptor.cpp)
hits=$(grep -rnE '#include *<Q|#include *"Q[A-Z]' "${qt_free_dirs[@]}" --include=*.cpp --include=*.h 2>/dev/null)
for adaptor in "${qt_adaptors[@]}"; do
  hits=$(grep -v "^$adaptor:" <<<"$hits")
done
if [[ -n $hits ]]; then
  echo "$hits"
  echo "lint: the lines above include Qt in a folder that must not depend on it" >&2
  status=1
fi

# Only the platform layer talks to ALSA, FluidSynth and the loader directly.
if grep -rnE '#include *<(alsa/|fluidsynth|dlfcn)' src --include=*.cpp --include=*.h | grep -v '^src/platform/'; then
  echo "lint: a platform header is included outside src/platform" >&2
  status=1
fi

# Dependencies run one way. A project header is included as "folder/File.h" (platform headers as
# "platform/part/File.h"), and a folder may include its own headers and those of the folders it depends
# on, directly or through another folder (app -> shell -> owl -> gdi lets app include gdi). Folders not
# listed here (the player, the older play library, the installer, the 16-bit part) keep only the rules
# every folder keeps: nothing but app (and the editor, for the shell) includes the shell or the editor, and
# the platform layer includes nothing above it. The editor builds on the shell (its score window is a
# document window, its dialogs use the shell's controls and dialog bases); the shell never includes the
# editor: the frame asks a document factory, given by app, for score windows.
# platform/file (the safe file replacement, POSIX only) sits below the model and every other part.
declare -A allowed=(
  [platform/file]="platform/file"
  [ntn]="ntn platform/file"
  [platform/gdi]="platform/gdi"
  [platform/win]="platform/win platform/file"
  [platform/mmsystem]="platform/mmsystem platform/win platform/file"
  [platform/dde]="platform/dde"
  [platform/owl]="platform/owl platform/gdi platform/win platform/file"
  [drawing]="drawing platform/gdi ntn platform/file"
  [midi]="midi ntn platform/mmsystem platform/win platform/file"
  [shell]="shell resources platform/owl platform/gdi platform/win platform/dde ntn midi platform/mmsystem platform/file"
  [editor]="editor shell resources drawing platform/owl platform/dde platform/gdi platform/win ntn midi platform/mmsystem platform/file"
)
layer_of() { # src/a/b/File.h -> a, or platform/b for the platform layer
  local p=${1#src/}
  if [[ $p == platform/*/* ]]; then
    p=${p#platform/}
    echo "platform/${p%%/*}"
  else
    echo "${p%%/*}"
  fi
}
while IFS=: read -r file line text; do
  target=$(sed -E 's/^ *# *include *"([^"]*)".*/\1/' <<<"$text")
  [[ $target == */* ]] || continue # a header beside its source
  from=$(layer_of "$file")
  to=$(layer_of "src/$target")
  [[ $from == "$to" ]] && continue
  bad=""
  if [[ -n ${allowed[$from]+set} ]]; then
    [[ " ${allowed[$from]} " == *" $to "* ]] || bad="$from may not include $to"
  elif [[ $from == platform/* && $to != platform/* ]]; then
    bad="the platform layer may not include $to"
  elif [[ $from != app && ($to == shell || $to == editor) ]]; then
    bad="only app includes $to"
  fi
  if [[ -n $bad ]]; then
    echo "$file:$line:$text"
    echo "lint: $bad" >&2
    status=1
  fi
done < <(grep -rnE '^ *# *include *"' src --include=*.cpp --include=*.h)

# Code, tests and scripts speak for themselves: they never point at the document they were built from.
pattern='Part [0-9]\.[0-9]{3}|piece-0[0-9]|\b(the|per|see|in|from) spec(ification)?\b|\bspec(ification)? (says|asks|requires)'
if grep -rnE "$pattern" src tests tools bench resources cmake CMakeLists.txt --exclude=lint.sh 2>/dev/null; then
  echo "lint: the lines above cite a document instead of saying what the code does" >&2
  status=1
fi

# Formatting follows the repository's .clang-format.
if command -v clang-format >/dev/null; then
  if ! find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror; then
    echo "lint: the files above differ from .clang-format (clang-format -i FILE)" >&2
    status=1
  fi
else
  echo "lint: clang-format not found" >&2
  status=1
fi

exit $status
