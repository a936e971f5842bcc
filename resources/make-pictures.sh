#!/usr/bin/env bash
# Redraws Varnock's pictures under resources/pictures/ (needs ImageMagick's convert):
# - the six 16 × 16 button pictures in 16 colours, drawn pixel by pixel as XPM below;
# - the About picture, 64 × 77 in at most 256 colours;
# - the application icon at 48, 128 and 256 pixels.
# The PNG files are committed; run this only to redraw them.
set -euo pipefail
cd "$(dirname "$0")/pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 16 colours of the classic VGA palette, and "." for transparent.
palette='"k c #000000",
"m c #800000",
"G c #008000",
"o c #808000",
"n c #000080",
"p c #800080",
"t c #008080",
"s c #C0C0C0",
"g c #808080",
"r c #FF0000",
"l c #00FF00",
"y c #FFFF00",
"b c #0000FF",
"f c #FF00FF",
"a c #00FFFF",
"w c #FFFFFF",
". c None",'

# button NAME ROW... : one 16 × 16 picture from 16 rows of 16 palette letters.
button() {
    local name=$1
    shift
    [ $# -eq 16 ] || { echo "$name: $# rows, not 16" >&2; exit 1; }
    {
        echo '/* XPM */'
        echo "static char *${name}[] = {"
        echo '"16 16 17 1",'
        echo "$palette"
        local row
        for row in "$@"; do
            [ ${#row} -eq 16 ] || { echo "$name: row \"$row\" is not 16 wide" >&2; exit 1; }
            echo "\"$row\","
        done
        echo '};'
    } >"$work/$name.xpm"
    convert "$work/$name.xpm" -define png:color-type=3 "PNG8:$name.png"
}

# An opening folder with an arrow.
button open \
    "................" \
    "..........kkk..." \
    ".........k...k.k" \
    "..............kk" \
    ".kkk.........kkk" \
    "kyyyk..........." \
    "kywyykkkkkkk...." \
    "kwyyyyyyyyyk...." \
    "kyywkkkkkkkkkkk." \
    "kywkooooooooook." \
    "kyko.yoyoyoyok.." \
    "kwkoyoyoyoyook.." \
    "kkooooooooook..." \
    "kkkkkkkkkkkk...." \
    "................" \
    "................"

# Two stacked diskettes.
button save \
    ".....kkkkkkkkkk." \
    ".....knwwwwwwnk." \
    ".....knwggggwnk." \
    "kkkkkkkkkkwwwnk." \
    "knwwwwwwnkggwnk." \
    "knwggggwnkwwwnk." \
    "knwwwwwwnknnnnk." \
    "knwggggwnknssnk." \
    "knwwwwwwnknssnk." \
    "knnnnnnnnkkkkkk." \
    "knnssssnnk......" \
    "knnskssnnk......" \
    "knnskssnnk......" \
    "knnssssnnk......" \
    "kkkkkkkkkk......" \
    "................"

# A notepad with a spiral binding.
button sliceinfo \
    "................" \
    "...k.k.k.k.k...." \
    "..kgkgkgkgkgk..." \
    "..kkkkkkkkkkkk.." \
    "..kwwwwwwwwwwk.." \
    "..kwbbbbbbbbwk.." \
    "..kwwwwwwwwwwk.." \
    "..kwbbbbbbbwwk.." \
    "..kwwwwwwwwwwk.." \
    "..kwbbbbbbbbwk.." \
    "..kwwwwwwwwwwk.." \
    "..kwbbbbbwwwwk.." \
    "..kwwwwwwwwwwk.." \
    "..kwwwwwwwwwgk.." \
    "..kkkkkkkkkkkk.." \
    "................"

# Open scissors, blades up.
button slice \
    ".k............k." \
    ".kk..........kk." \
    "..kw........wk.." \
    "..ksw......wsk.." \
    "...ksw....wsk..." \
    "....ksw..wsk...." \
    ".....kswwsk....." \
    "......kggk......" \
    ".....mrkkrm....." \
    "....rr....rr...." \
    "..rrrr....rrrr.." \
    ".rr..rr..rr..rr." \
    ".r....r..r....r." \
    ".rr..rr..rr..rr." \
    "..rrrr....rrrr.." \
    "................"

# A red cross.
button close \
    "................" \
    "................" \
    "................" \
    "...mr......rm..." \
    "...rrr....rrr..." \
    "....rrr..rrr...." \
    ".....rrrrrr....." \
    "......rrrr......" \
    "......rrrr......" \
    ".....rrrrrr....." \
    "....rrr..rrr...." \
    "...rrr....rrr..." \
    "...mr......rm..." \
    "................" \
    "................" \
    "................"

# A question mark.
button about \
    "................" \
    ".....nnnnnn....." \
    "....nbbbbbbn...." \
    "...nbbnnnnbbn..." \
    "...nbbn..nbbn..." \
    "....nn...nbbn..." \
    ".........nbbn..." \
    "........nbbn...." \
    ".......nbbn....." \
    "......nbbn......" \
    "......nbbn......" \
    ".......nn......." \
    "......nbbn......" \
    "......nbbn......" \
    ".......nn......." \
    "................"

# bars SCALE X0 Y0 : the waveform of the pictures, one bar per entry, scaled.
waveform_bars() {
    local scale=$1 x0=$2 mid=$3
    local heights=(3 6 10 7 4 9 14 11 6 8 12 16 10 5 7 11 8 4 6 3)
    local i=0 h x draw=""
    for h in "${heights[@]}"; do
        x=$(awk -v s="$scale" -v x0="$x0" -v i="$i" 'BEGIN { printf "%d", x0 + i * 2.5 * s }')
        local top bottom right
        top=$(awk -v s="$scale" -v m="$mid" -v h="$h" 'BEGIN { printf "%d", m - h * s }')
        bottom=$(awk -v s="$scale" -v m="$mid" -v h="$h" 'BEGIN { printf "%d", m + h * s }')
        right=$(awk -v s="$scale" -v x="$x" 'BEGIN { printf "%d", x + 1.5 * s - 1 }')
        draw+="rectangle $x,$top $right,$bottom "
        i=$((i + 1))
    done
    echo "$draw"
}

# The About picture: a waveform on a dusk sky, cut into tracks by two dashed lines.
convert -size 64x77 gradient:'#12285a'-'#3a9ccc' \
    -fill '#f4f4ff' -stroke none -draw "$(waveform_bars 1 7 38)" \
    -stroke '#ffd21f' -strokewidth 1 -draw "stroke-dasharray 3 2 line 24,8 24,70 line 43,8 43,70" \
    -stroke none -fill '#ffd21f' -draw "polygon 21,4 27,4 24,8 polygon 40,4 46,4 43,8" \
    -fill '#ffffff' -draw "rectangle 0,73 63,76" \
    -fill '#12285a' -draw "rectangle 2,74 21,75 rectangle 26,74 41,75 rectangle 45,74 61,75" \
    -colors 256 "PNG8:aboutpicture.png"

# The application icon: the same motif on a rounded square.
icon() {
    local size=$1
    local s
    s=$(awk -v n="$size" 'BEGIN { print n / 48 }')
    local r m
    r=$(awk -v s="$s" 'BEGIN { printf "%d", 8 * s }')
    m=$((size / 2))
    convert -size "${size}x${size}" xc:none \
        \( -size "${size}x${size}" gradient:'#12285a'-'#3a9ccc' \) \
        \( -size "${size}x${size}" xc:none -fill white \
           -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $r,$r" \) \
        -delete 0 -alpha off -compose CopyOpacity -composite -compose Over \
        -fill '#f4f4ff' -draw "$(waveform_bars "$s" "$(awk -v s="$s" 'BEGIN { printf "%d", 2 * s }')" "$m")" \
        -stroke '#ffd21f' -strokewidth "$(awk -v s="$s" 'BEGIN { printf "%.1f", s * 1.5 }')" \
        -draw "line $((size * 19 / 48)),$((size * 5 / 48)) $((size * 19 / 48)),$((size * 43 / 48))" \
        -draw "line $((size * 32 / 48)),$((size * 5 / 48)) $((size * 32 / 48)),$((size * 43 / 48))" \
        "varnock-$size.png"
}
icon 48
icon 128
icon 256
