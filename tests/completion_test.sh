#!/bin/bash
# Checks the bash completion of zelm-cli: bash tests/completion_test.sh data/completion/zelm-cli
# Each case is a command line with the cursor at its end, and the words the completion must offer.
set -u

if (($# != 1)) || [[ ! -f $1 ]]; then
    echo "usage: $0 COMPLETION_FILE" >&2
    exit 2
fi
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
folder=$root/world-folder
mkdir "$folder" && cd "$folder" || exit 2
touch 20_17_conv.dat -- -1_18_conv.dat 1x_2_conv.dat 20_conv.dat notes.txt pic.png
mkdir world x=y

# shellcheck source=/dev/null
source "$completion"

# "line|expected": the line as typed (a trailing blank starts a new, empty word), and the words
# offered, sorted, separated by blanks.
cases=(
    "zelm-cli |--help blocks diff find map position query region world"
    "zelm-cli -|--help"
    "zelm-cli b|blocks"
    "zelm-cli query |-1_18 20_17"
    "zelm-cli blocks 2|20_17"
    "zelm-cli map -|-1_18"
    "zelm-cli query 20_17 |"
    "zelm-cli blocks 20_17 |--bytes --json"
    "zelm-cli blocks 20_17 --json |--bytes"
    "zelm-cli blocks -1_18 --|--bytes --json"
    "zelm-cli map 20_17 |pic.png world x=y"
    "zelm-cli map 20_17 out.png |--colour --force --range --scale --where"
    "zelm-cli map 20_17 out.png --scale |"
    "zelm-cli map 20_17 out.png --w|--where"
    "zelm-cli map 20_17 out.png --where |"
    "zelm-cli map 20_17 out.png --colour |"
    "zelm-cli map 20_17 out.png --colour length --range |"
    "zelm-cli map 20_17 out.png --colour length --r|--range"
    "zelm-cli map 20_17 out.png --where=|"
    "zelm-cli map 20_17 out.png --colour=length |--force --range --scale --where"
    "zelm-cli world |world x=y"
    "zelm-cli world world p|pic.png"
    "zelm-cli world x=|y/"
    "zelm-cli world x=y |pic.png world x=y"
    "zelm-cli world world out.png --scale=2 |--colour --force --range --where"
    "zelm-cli world world out.png --where missing --colour x --range 0..1 |--force --scale"
    "zelm-cli world world out.png --range=|"
    "zelm-cli position |"
    "zelm-cli position -1,-1 |"
    "zelm-cli region |"
    "zelm-cli f|find"
    "zelm-cli find |world x=y"
    "zelm-cli find w|world"
    "zelm-cli find world |"
    "zelm-cli find world missing |--count --json --limit"
    "zelm-cli find world missing --count --|--json --limit"
    "zelm-cli find world missing --limit |"
    "zelm-cli find world missing --limit 5 |--count --json"
    "zelm-cli find world missing --limit=5 --json |--count"
    "zelm-cli d|diff"
    "zelm-cli diff |-1_18_conv.dat 1x_2_conv.dat 20_17_conv.dat 20_conv.dat notes.txt pic.png world x=y"
    "zelm-cli diff 2|20_17_conv.dat 20_conv.dat"
    "zelm-cli diff world w|world"
    "zelm-cli diff world world |--count --force --json --limit --picture --scale"
    "zelm-cli diff world world --picture |pic.png world x=y"
    "zelm-cli diff world world --picture p|pic.png"
    "zelm-cli diff world world --picture pic.png --scale |"
    "zelm-cli diff world world --picture pic.png --sc|--scale"
    "zelm-cli diff world world --limit |"
    "zelm-cli diff 20_17_conv.dat -1_18_conv.dat --json |--count --force --limit --picture --scale"
)

failures=0
for case in "${cases[@]}"; do
    line=${case%%|*}
    expected=${case#*|}
    # COMP_WORDS as bash splits the line: at blanks, and around "=" (one of COMP_WORDBREAKS).
    read -ra COMP_WORDS <<<"${line//=/ = }"
    if [[ $line == *" " ]]; then
        COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _zelm_cli 2>"$root/stderr"
    actual=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: '$line' offers '$actual', expected '$expected'"
        failures=$((failures + 1))
    elif [[ -s $root/stderr ]]; then
        # A message would land in the middle of the user's command line.
        echo "FAIL: '$line' writes to stderr: $(cat "$root/stderr")"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    exit 1
fi
echo "completion: all cases pass"
