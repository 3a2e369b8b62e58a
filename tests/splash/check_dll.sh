#!/usr/bin/env bash
# check_dll.sh splash.dll: the built DLL is a 32-bit (i386) PE DLL that
# imports nothing but system DLLs, exports exactly "mainDLLInit" undecorated,
# and holds DIALOG 209, language 1033, as the 24-byte splash template.
set -euo pipefail
dll=$1
objdump=i686-w64-mingw32-objdump
fail() { echo "check_dll: $dll: $*" >&2; exit 1; }

[ -f "$dll" ] || fail "no such file"
# Read once: grep -q on a live pipe would cut objdump short under pipefail.
headers=$($objdump -p "$dll")
grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit PE file"
grep -q '(PE32)' <<<"$headers" || fail "not PE32"
grep -qx $'\tDLL' <<<"$headers" || fail "not flagged as a DLL"

# Imports: only these system DLLs (msvcrt is the C runtime that ships with
# Windows; libgcc and libstdc++ must be linked in statically).
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -f)
for name in $imports; do
  case "${name,,}" in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll) ;;
    *) fail "imports $name" ;;
  esac
done

# Exports: exactly one, by its plain name.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' <<<"$headers")
[ "$exports" = "mainDLLInit" ] || fail "exports '$exports' instead of just 'mainDLLInit'"

# The dialog template, byte for byte: style WS_POPUP | WS_BORDER, no extended
# style, no items, x 0, y 0, cx 320, cy 218, no menu, the dialog class, no title.
expected=000080800000000000000000000040 expected+=01da00000000000000
template=$(wrestool -x --raw --type=5 --name=209 --language=1033 "$dll" | od -An -v -tx1 | tr -d ' \n')
[ "$template" = "$expected" ] || fail "DIALOG 209/1033 is '$template', expected '$expected'"

echo "check_dll: $dll: PE32 i386 DLL; imports $(echo $imports); exports mainDLLInit; DIALOG 209/1033 is the 24-byte template"
