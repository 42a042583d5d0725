#!/usr/bin/env bash
# Print to a PDF file with a title page: a 48-bar song made by mido is opened, its title and author are
# typed into File, Info, and File, Print prints it with "Page Number From" and "Title Page Info" checked to
# the PDF file named in the print-to-file dialog. The PDF has more than one page: the first with the title,
# the author and the copyright lines, the others with their page numbers and without the title.
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
"$python" -c 'import mido' 2>/dev/null || { echo "skipped: python3-mido is not installed"; exit 77; }
command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null || { echo "skipped: poppler-utils"; exit 77; }

"$python" "$here/make_song.py" long "$work/long.mid" || fail "mido could not write the song"
start_program "$work/long.mid"

keys alt+f f
wait_window '^Song Author Info$' >/dev/null || fail "no Song Author Info dialog"
keys ctrl+a
type_text "Evening Song"
keys Tab ctrl+a
type_text "A. Composer"
keys Return
wait_no_window '^Song Author Info$' || fail "the Song Author Info dialog stayed open"

keys alt+f p
dialog=$(wait_window '^Score Print$') || fail "no Score Print dialog"
sleep 0.5
shot print-dialog
# The preview fills the screen, its frame included: the whole sheet is in sight. Its client area is the
# screen's height less the frame's title bar (as tall as the screen, the frame's bottom was off it).
keys alt+v
preview=$(wait_window '^Score Print Preview$') || fail "no Score Print Preview"
sleep 0.5
shot print-preview
eval "$(xdotool getwindowgeometry --shell "$preview")"
screen_height=$(xdotool getdisplaygeometry | cut -d' ' -f2)
[ "$HEIGHT" -lt "$screen_height" ] || fail "the preview's client area is $HEIGHT high: its frame reaches past the screen"
keys Escape
wait_no_window '^Score Print Preview$' || fail "Done did not close the preview"
# "Page Number From" has no mnemonic: a click on its check box, as a user does.
xdotool mousemove --window "$dialog" 236 116 click 1
sleep 0.3
shot print-dialog-checked
keys Return
wait_window '^Print to PDF file$' >/dev/null || fail "Print did not ask for the PDF file's name"
sleep 0.3
keys ctrl+a
type_text "$work/song.pdf"
keys Return
wait_no_window '^Score Print$' 20 || fail "the print dialog stayed open"
wait_for 20 sh -c "pdfinfo '$work/song.pdf' >/dev/null 2>&1" || fail "no PDF file was written"
cp "$work/song.pdf" "$out/song.pdf"
command -v pdftoppm >/dev/null && pdftoppm -r 40 -png "$work/song.pdf" "$out/page"

pages=$(pdfinfo "$work/song.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 2 ] || fail "the PDF has $pages page(s): 48 bars fill more than the title page"
first=$(pdftotext -f 1 -l 1 "$work/song.pdf" -)
for text in "Evening Song" "A. Composer" "All Rights Reserved"; do
  grep -qF "$text" <<<"$first" || fail "the title page lacks \"$text\""
done
for ((page = 2; page <= pages; ++page)); do
  text=$(pdftotext -f "$page" -l "$page" "$work/song.pdf" -)
  grep -qx "$page" <<<"$text" || fail "page $page does not show its number"
  ! grep -qF "Evening Song" <<<"$text" || fail "page $page repeats the title"
done
quit_program --discard
echo "ok: $pages pages in $out/song.pdf"
