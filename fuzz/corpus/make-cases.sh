#!/usr/bin/env bash
# Writes the named cases of the seed corpus: the edges each fuzz target must get right. The files are
# committed; run this again after changing a case here. Input formats: the comment at the top of each
# target's source.
#   corpus/<target>/          replayed by the test fuzz_<target>_corpus, must pass
set -euo pipefail
cd "$(dirname "$0")"

# n copies of one byte (a character or an escape that tr knows, e.g. 'x' or '\n').
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
byte() { printf "\\x$(printf %02x "$1")"; }
word() { byte $(($1 & 255)); byte $(($1 >> 8)); }
# A text operand: a length byte, then each UTF-16 unit (given in hex) low byte first.
text() {
    byte $#
    for u in "$@"; do word $((16#$u)); done
}
# A page of full 78-character lines with CR LF, then x up to exactly n bytes.
page() {
    local n=$1 line
    line="$(repeat x 78)"
    while [ "$n" -ge 80 ]; do
        printf '%s\r\n' "$line"
        n=$((n - 80))
    done
    repeat x "$n"
}

mkdir -p pagefile importedtext pagegenerator printerlayout pagememo

# ---- Page files: the size test, the page's capacity, NUL and every byte value.
page 32758 >pagefile/size-32758-loads
page 32759 >pagefile/size-32759-text-greater-than-32k
page 32768 >pagefile/size-32768-text-greater-than-32k
page 32769 >pagefile/size-32769-refused-by-size-test
# A line break counts as the bytes it writes: LF and CR one, CR LF two.
{ repeat x 32000; repeat '\n' 758; } >pagefile/lf-breaks-reach-capacity
{ repeat x 32000; repeat '\n' 759; } >pagefile/lf-breaks-pass-capacity
{ repeat x 16000; repeat '\r' 759; repeat x 16000; } >pagefile/cr-breaks-pass-capacity
{ repeat x 32000; for _ in $(seq 379); do printf '\r\n'; done; } >pagefile/crlf-breaks-reach-capacity
{ repeat x 32000; for _ in $(seq 380); do printf '\r\n'; done; } >pagefile/crlf-breaks-pass-capacity
# Mixed: the most used wins (CR LF on a tie), and the file may shrink or grow into or past capacity.
{ repeat x 32752; printf '\r\n\r\n\n\n\n'; } >pagefile/mixed-lf-most-shrinks-to-fit
{ repeat x 32750; printf '\r\n\r\n\r\n\n\n'; } >pagefile/mixed-crlf-most-grows-past-capacity
printf 'a\r\nb\nc\rd' >pagefile/mixed-three-kinds-tie
printf 'ab\0cd' >pagefile/nul-byte
{ repeat x 32759; printf '\0'; } >pagefile/nul-byte-and-too-big
{ for b in $(seq 128 159); do byte "$b"; done; printf '\r\n'; for b in $(seq 1 255); do byte "$b"; done; } \
    >pagefile/bytes-0x80-0x9f-and-every-other
printf 'one\rtwo\nthree\r\nfour\r\r\n\n\rend\r' >pagefile/mixed-line-breaks
: >pagefile/empty
# UTF-8: the byte order mark and every line break count; bytes that are not UTF-8 open as Windows-1252.
printf '\xef\xbb\xbf<p>\xc3\xa9\xe2\x82\xac\n\xe4\xb8\xad\xf0\x9f\x98\x80\r</p>' >pagefile/utf-8-with-byte-order-mark
{ printf '\xef\xbb\xbf'; repeat '\n' 2; for i in $(seq 10916); do printf '\xe2\x82\xac'; done; printf 'x'; } \
    >pagefile/utf-8-with-byte-order-mark-reaches-capacity-with-crlf
{ printf '\xef\xbb\xbf'; repeat '\n' 2; for i in $(seq 10916); do printf '\xe2\x82\xac'; done; printf 'xy'; } \
    >pagefile/utf-8-with-byte-order-mark-passes-capacity-with-crlf
printf '<meta charset="utf-8">caf\xc3\xa9 \xed\xa0\x80 \xc0\xaf \xf4\x90\x80\x80' >pagefile/declared-utf-8-not-valid
printf '\xef\xbb\xbfcaf\xe9' >pagefile/byte-order-mark-before-windows-1252

# ---- Imported text files.
printf 'first\r\nsecond\x1athird\r\n' >importedtext/ctrl-z-ends-the-text
printf 'one\rtwo\r\rfour' >importedtext/cr-only-breaks
{ repeat y 300; printf '\r\nshort'; } >importedtext/300-character-line-no-final-break
printf 'one\r\ntwo\r\n' >importedtext/final-break-makes-no-empty-line
printf '\n\n\r\n\r' >importedtext/only-empty-lines
printf 'one\r\ntwo\r\nth\0ree\r\nfour' >importedtext/nul-in-third-line
{ repeat x 8191; printf '\r\nnext\r'; repeat z 8185; printf '\r\nlast'; } >importedtext/crlf-across-the-read-buffer
{ for b in $(seq 128 159); do byte "$b"; done; printf '\x1a'; } >importedtext/bytes-0x80-0x9f-then-ctrl-z
printf '\xef\xbb\xbfcaf\xc3\xa9\r\n\xf0\x9f\x98\x80\x1a\xe9' >importedtext/utf-8-up-to-ctrl-z-then-not
{ repeat x 32768; printf '\n'; } >importedtext/32769-bytes-too-big

# ---- The page generator: flags byte, eight fields ended by 0xFF, the imported file.
sep() { printf '\xff'; }
{
    byte 0
    printf 'say "hi" <b>'; sep; printf '"><script>&amp;'; sep; printf 'a,"b",<c>'; sep
    printf '<H1>head</H1> & "x"'; sep; printf 'Jan "J" <Smit>'; sep; printf 'jan@x.org"><b>'; sep
    printf 'C:\\PICS\\"<LOGO>".GIF'; sep; sep
} >pagegenerator/quotes-and-angle-brackets-stay
{
    byte 5
    printf 'Title'; sep; printf 'Description'; sep; printf 'Keywords'; sep; printf 'Header'; sep
    printf 'Author'; sep; printf 'a@b.c'; sep; printf '/home/me/Pictures/Logo.GIF'; sep; printf 'import.txt'; sep
    printf 'first\r\n\r\nthird\rfourth\nfifth\x1ahidden'
} >pagegenerator/yellow-image-footer-and-import
{
    byte 2
    printf 'Long'; sep; sep; sep; repeat h 300; sep; sep; sep; sep; printf 'import.txt'; sep
    repeat l 300; printf '\r\n'; repeat m 5
} >pagegenerator/300-character-header-and-import-line
{
    byte 4
    printf 'NUL'; sep; sep; sep; sep; sep; sep; sep; printf 'import.txt'; sep; printf 'one\r\ntw\0o\r\n'
} >pagegenerator/import-with-nul
{
    byte 32
    printf 'Missing'; sep; sep; sep; sep; sep; sep; sep; printf 'gone.txt'; sep
} >pagegenerator/import-file-missing
{ byte 0; printf '\xce\xa9 \xe2\x82\xac'; sep; } >pagegenerator/title-outside-windows-1252
{ byte 1; sep; sep; sep; sep; sep; sep; printf 'C:logo.png'; sep; printf 'i'; sep; printf 'caf\xc3\xa9\r\n\r\n\xce\xa9'; } \
    >pagegenerator/black-utf-8-import
{ byte 3; sep; sep; sep; sep; sep; sep; sep; printf 'big.txt'; sep; repeat y 32769; } >pagegenerator/import-too-big

# ---- The printer layout: width, height (eighths), font height, average width, width function, text.
metrics() { word $(($1 * 8)); word $(($2 * 8)); byte $((2 * $3 - 1)); byte $(($4 * 8)); byte "$5"; }
{ metrics 600 800 20 10 0; printf 'Title\r\n\tindented\r\nline\fnext sheet\r\n\r\n\ttab\tstops\r\n'; } \
    >printerlayout/lines-tabs-and-form-feed
{ metrics 200 800 20 10 0; repeat w 95; printf '\r\n'; repeat v 21; } >printerlayout/long-lines-wrap
{ metrics 100 60 20 10 0; printf 'a\nb\nc\nd\ne\nf'; } >printerlayout/every-line-on-a-sheet-of-its-own
{
    metrics 20 800 20 5 1
    for w in 0 8 8 8 8 8 8 8 8 8 8 8 8 8 8 255; do byte "$w"; done # '/' and 'o' (15 mod 16) are 32 wide
    printf 'ab/cd\r\n//\r\n\to'
} >printerlayout/character-wider-than-the-sheet
{ metrics 80 800 20 0 0; printf 'zero\twidth\r\n'; } >printerlayout/zero-width-characters
{ metrics 100 800 20 10 0; printf 'abcdefghi\tX\r\nabcdefg\tY\tZ\r\n\t\t\tW'; } >printerlayout/tab-past-the-width-starts-a-new-line
{ metrics 300 800 20 10 0; printf 'one\0 call\0\0another\r\n\0'; } >printerlayout/text-in-several-calls
{ metrics 40 800 20 10 2; printf '\xf0\x9f\x98\x80ab\xf0\x9f\x98\x80\r\n\xce\xa9\xe2\x82\xac'; } >printerlayout/utf-8-pairs-that-fit

# ---- The page memo: the page's encoding (0 Windows-1252, 1 UTF-8, 2 UTF-8 with a byte order mark),
# then operations, each an operation byte and its operands.
typed() { byte 0; byte "$1"; shift; text "$@"; }
key() { byte 1; byte "$1"; byte "$2"; } # key index, modifiers
commit() { byte 2; byte "$1"; byte "$2"; shift 2; text "$@"; } # start, length, units
paste() { byte 3; text "$@"; }
setseltext() { byte 4; text "$@"; }
addline() { byte 5; text "$@"; }
selection() { byte 6; word "$1"; word "$2"; }
undo() { byte 7; }
redo() { byte 8; }
run() { byte 9; word $((16#$1)); word "$2"; }
fill() { byte 10; word $((16#$1)); byte "$2"; byte "${3:-78}"; } # unit, gap, width (one line: 0)
convert() { byte 11; byte "$1"; }
Windows1252=0 Utf8=1 Utf8Bom=2
Ctrl=1 Shift=2 Alt=4 Meta=8 Keypad=16
Return=0 Tab=2 Backspace=3 Delete=4 Left=5 CtrlA=12 CtrlV=14 CtrlX=15 CtrlZ=17

memo() { byte "$1"; }
{ memo $Windows1252; typed 0 61 3a9 20ac 0; typed $Shift d83d de00; typed 0 dc00; paste 3a9 2028 62 2029 63
  setseltext 61 d 62 a 63; } >pagememo/foreign-characters-become-references
{ memo $Windows1252; typed $((Ctrl | Alt)) 3a9; typed $((Ctrl | Alt | Shift)) 41; typed $Ctrl 42
  typed $((Ctrl | Shift)) 43; } >pagememo/ctrl-alt-types-ctrl-does-not
{
    memo $Windows1252; fill 78 0 0; typed 0 79; typed 0 3a9; key $Return 0; key $Tab 0; paste 7a; setseltext 7a
    addline 6c 69 6e 65; commit 0 0 71; selection 0 3; setseltext 61 62 63; setseltext 61 62 63 64
} >pagememo/full-page-refuses-what-does-not-fit
{ memo $Windows1252; fill a 1; key $Return 0; run 78 1; undo; undo; redo; fill 3a9 5; typed 0 78; addline
  undo; redo; } >pagememo/line-breaks-count-two-near-capacity
{ memo $Windows1252; fill 78 0; selection 40000 0; typed 0 79; key $Backspace 0; typed 0 79; key $Return 0
  selection 0 160; typed 0 3a9; key $CtrlZ $Ctrl; } >pagememo/full-page-of-lines-edited-at-both-ends
{ memo $Windows1252; addline 6f 6e 65; addline 74 77 6f; selection 2 5; commit 0 2 58 3a9; commit 255 1 59
  commit 5 0 5a; undo; redo; } >pagememo/input-method-commits-replace-ranges
{ memo $Windows1252; run 61 20; selection 5 10; key $CtrlX $Ctrl; key $Left 0; key $CtrlV $Ctrl; key $CtrlA $Ctrl
  key $Backspace 0; key $CtrlZ $Ctrl; } >pagememo/cut-paste-and-undo-by-keys
# Pages with LF and CR: a break takes one byte; converting to CR LF needs a byte a line more.
LfPage=3 CrPage=6 LargeLfPage=12
ToCrLf=128 ToLf=131 ToCr=134
{ memo $LfPage; fill 78 0; key $Return 0; typed 0 79; selection 0 0; key $Return 0; convert $ToCrLf; convert $ToCr
  undo; redo; convert $ToLf; } >pagememo/lf-page-full-of-lines-converts-only-to-cr
{ memo $CrPage; fill 61 200; convert $ToCrLf; undo; paste 61 d a 62 d 63; convert $Utf8; undo; redo
  convert $ToCrLf; } >pagememo/cr-page-converts-with-undo-and-redo
{ memo $LargeLfPage; fill 78 0; run 79 1000; paste 61 a 62; convert $ToCrLf; undo; redo; } \
    >pagememo/large-page-passes-32-kb
# Key text that the text control once took unconverted: format and private-use characters, and
# text typed with Ctrl and Meta.
{ memo $Windows1252; typed 0 200b; } >pagememo/typed-u200b-zero-width-space
{ memo $Windows1252; typed 0 200e; } >pagememo/typed-u200e-left-to-right-mark
{ memo $Windows1252; typed 0 feff; } >pagememo/typed-ufeff-byte-order-mark
{ memo $Windows1252; typed 0 e000; } >pagememo/typed-ue000-private-use
{ memo $Windows1252; fill 78 0; typed $((Ctrl | Meta)) 79; } >pagememo/ctrl-meta-text-on-a-full-page
{ memo $Windows1252; typed $((Ctrl | Meta)) 3a9; } >pagememo/ctrl-meta-foreign-text
# UTF-8 pages: every character goes in as it is, and the capacity counts its bytes.
{ memo $Utf8; typed 0 61 3a9 20ac; typed $Shift d83d de00; typed 0 dc00; typed 0 200b; typed $((Ctrl | Meta)) 3a9
  paste 3a9 2028 62 2029 63; setseltext 61 d 62 a 63 0; } >pagememo/utf-8-page-keeps-foreign-characters
{ memo $Utf8; fill 20ac 0 0; typed 0 61; typed 0 e9; key $Return 0; paste 62; selection 0 3; typed 0 e9 e9
  typed 0 e9; setseltext 3a9; } >pagememo/utf-8-page-full-of-three-byte-characters
{ memo $Utf8Bom; fill 78 0 0; typed 0 79; key $Return 0; convert $Utf8; typed 0 79; typed 0 79 79; typed 0 79
  undo; undo; redo; } >pagememo/byte-order-mark-takes-three-bytes-of-a-full-page
# 8189 lines of one omega and a last omega fill a UTF-8 page: four bytes a line, eight in Windows-1252
# (the reference takes six), so 4094 lines and the last omega fill a Windows-1252 page exactly.
{ memo $Utf8; fill 3a9 0 1; convert $Windows1252; selection 0 12282; key $Backspace 0; convert $Windows1252
  key $Delete 0; convert $Windows1252; key $Delete 0; convert $Windows1252; undo; redo; undo; convert $Utf8Bom; } \
    >pagememo/conversion-refused-beyond-capacity
{ memo $Windows1252; fill e9 0 0; convert $Utf8; selection 0 16379; key $Backspace 0; convert $Utf8; undo
  convert $Utf8Bom; } >pagememo/windows-1252-page-grows-in-utf-8
{ memo $Utf8; typed 0 61 3a9 20; typed 0 d83d de00; key $Return 0; addline 20ac; convert $Windows1252; undo; redo
  undo; typed 0 3a9; convert $Utf8Bom; undo; redo; redo; } >pagememo/conversion-undone-and-redone

# ---- Faults fuzzing found once.
# Qt's UTF-8 decoder would drop U+FEFF at the start of the text, after the file's byte order mark.
printf '\xef\xbb\xbf\xef\xbb\xbfa\r\n' >pagefile/utf-8-text-starting-with-ufeff
printf '\xef\xbb\xbf\xef\xbb\xbfa\r\n' >importedtext/utf-8-text-starting-with-ufeff
# The text control makes U+2029, U+FDD0 and U+FDD1 line breaks: such a file reads as Windows-1252.
printf 'a\xef\xb7\x90b \xc3\xa9' >pagefile/utf-8-page-holding-ufdd0
printf 'a\xe2\x80\xa9b \xc3\xa9' >pagefile/utf-8-page-holding-u2029
{ memo $Utf8; setseltext 61 fdd0 62; addline fdd1; } >pagememo/ufdd0-and-ufdd1-entering-a-utf-8-page
# A selection or input method range that starts or ends inside a surrogate pair takes the whole pair.
{ memo $Utf8; setseltext d83d de00; selection 1 0; setseltext 61; } >pagememo/typing-between-the-halves-of-a-pair
{ memo $Utf8; setseltext d83d de00; selection 0 1; key $Backspace 0; } >pagememo/selection-of-half-a-pair-deleted
{ memo $Utf8; setseltext d83d de00; commit 255 1 61; } >pagememo/input-method-replacing-half-a-pair
{ memo $Utf8; setseltext d83d de00; commit 255 1; } >pagememo/input-method-deleting-half-a-pair
# Converting to Windows-1252 keeps both of two characters side by side that it cannot hold.
{ memo $Utf8; setseltext 3a9 3a9; convert $Windows1252; } >pagememo/conversion-of-two-omegas-side-by-side
# A U+FEFF inside the page stays through a conversion.
{ memo $Utf8; typed 0 61 feff 62; convert $Utf8Bom; } >pagememo/ufeff-inside-the-page-converted
# A line and its break replaced by a break: as many lines as before, two of them changed, then undone.
{ memo $Utf8; fill 3a9 0 1; selection 4626 3; key $Return $Shift; selection 1810 4619; undo; } >pagememo/line-and-break-replaced-by-a-break-undone
# A run that does not fit its line is never cut between the halves of a surrogate pair.
{ metrics 35 800 20 10 2; printf 'ab\xf0\x9f\x98\x80cd'; } >printerlayout/utf-8-pair-at-the-end-of-a-line
