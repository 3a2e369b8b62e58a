#!/usr/bin/env bash
# check_dll.sh splash.dll: the built DLL is a 32-bit (i386) PE DLL that runs
# nothing of a C runtime (its entry point is DllMain itself; no TLS directory,
# no static constructor or destructor tables), relies on no more than 4-byte
# stack alignment from its callers, imports exactly the Windows services the
# start-up, splash and block code call and nothing else, exports exactly
# "mainDLLInit" undecorated, and holds DIALOG 209, language 1033, as the
# 24-byte splash template.
set -euo pipefail
dll=$1
objdump=i686-w64-mingw32-objdump
nm=i686-w64-mingw32-nm
fail() { echo "check_dll: $dll: $*" >&2; exit 1; }

# Every import, as DLL!function: the kernel services of the start-up, the
# picture file and the blocks; the window services of the splash dialog; the
# drawing services of the bitmap and its painting.
expected_imports="
GDI32.dll!BitBlt GDI32.dll!CreateCompatibleBitmap GDI32.dll!CreateCompatibleDC
GDI32.dll!DeleteDC GDI32.dll!DeleteObject GDI32.dll!GetDeviceCaps
GDI32.dll!GetObjectA GDI32.dll!SelectObject GDI32.dll!SetDIBits
KERNEL32.dll!CloseHandle KERNEL32.dll!CreateFileA KERNEL32.dll!DisableThreadLibraryCalls
KERNEL32.dll!ExitProcess KERNEL32.dll!FindClose KERNEL32.dll!FindFirstFileA
KERNEL32.dll!GetFileSize KERNEL32.dll!GetModuleFileNameA KERNEL32.dll!GetModuleHandleA
KERNEL32.dll!LocalAlloc KERNEL32.dll!LocalFree KERNEL32.dll!LocalLock
KERNEL32.dll!ReadFile KERNEL32.dll!lstrcpyA
USER32.dll!DialogBoxParamA USER32.dll!EndDialog USER32.dll!GetClientRect USER32.dll!GetDC
USER32.dll!GetWindowLongA USER32.dll!ReleaseDC USER32.dll!SetTimer USER32.dll!SetWindowLongA
USER32.dll!SetWindowPos USER32.dll!ShowWindow"

[ -f "$dll" ] || fail "no such file"
# Read once: grep -q on a live pipe would cut objdump short under pipefail.
headers=$($objdump -p "$dll")
sections=$($objdump -h "$dll")
symbols=$($nm "$dll")
grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit PE file"
grep -q '(PE32)' <<<"$headers" || fail "not PE32"
grep -qx $'\tDLL' <<<"$headers" || fail "not flagged as a DLL"

# The entry point is DllMain: the loader calls our code first, and nothing
# of a runtime runs before it.
entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$headers")
base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")
dll_main=$(awk '$3 == "_DllMain@12" { print $1 }' <<<"$symbols")
[ -n "$dll_main" ] || fail "has no symbol _DllMain@12"
[ $((0x$base + 0x$entry)) -eq $((0x$dll_main)) ] ||
  fail "entry point $(printf '%x' $((0x$base + 0x$entry))) is not DllMain ($dll_main)"

# No TLS directory: on a DLL with static TLS, DisableThreadLibraryCalls fails
# and every thread the host starts calls into the library.
tls=$(awk '$1 == "Entry" && $2 == "9" { print $3 $4 }' <<<"$headers")
[ "$tls" = 0000000000000000 ] || fail "has a TLS directory (data directory entry 9 is $tls)"

# No static constructors or destructors: without a runtime nothing would run
# them, so an object that needs one would be used unconstructed.
for section in .ctors .dtors .init_array .fini_array .CRT .tls; do
  ! awk '{ print $2 }' <<<"$sections" | grep -qx -- "$section" || fail "has a $section section"
done

# A host built with the platform's own compilers promises only 4-byte stack
# alignment: every function that addresses its stack with an SSE or AVX
# operation that needs an aligned operand must realign its own frame to that
# operand's size first, rather than rely on its callers.
unaligned=$($objdump -d --no-show-raw-insn "$dll" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = $2; realigned = 0; next }
  /\tand +\$0xfffffff0,%esp/ { if (realigned < 16) realigned = 16 }
  /\tand +\$0xffffffe0,%esp/ { realigned = 32 }
  /\((%esp|%ebp)[^)]*\)/ && /%[xy]mm[0-9]/ {
    instruction = $0; sub(/^[^\t]*\t/, "", instruction); split(instruction, word, /[ \t]+/); op = word[1]
    # VEX-encoded operations take any alignment but the aligned moves; the
    # legacy SSE ones need it but for the unaligned, partial and scalar forms.
    if (op ~ /^v/) needs = op ~ /^vmov(dqa|aps|apd|nt)/
    else needs = op !~ /^(movups|movupd|movdqu|lddqu|movq|movd|movss|movsd|movl|movh|pinsr|pextr|cvt|comis|ucomis|(add|sub|mul|div|min|max|sqrt|rcp|rsqrt|round|cmp[a-z]*)s[sd]$)/
    size = instruction ~ /%ymm/ ? 32 : 16
    if (needs && realigned < size) print name " " instruction
  }')
[ -z "$unaligned" ] || fail "relies on a 16-byte-aligned stack from its caller: ${unaligned%%$'\n'*}"

# Imports: exactly the expected list, no more and no fewer.
imports=$(awk '
  /^[[:space:]]*DLL Name: / { dll = $3; next }
  /^[[:space:]]*$/ { dll = "" }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF == 3 { print dll "!" $3 }' <<<"$headers" | sort)
want=$(tr -s ' \n' '\n\n' <<<"$expected_imports" | sed '/^$/d' | sort)
if [ "$imports" != "$want" ]; then
  fail "imports differ from the expected list:
$(diff <(echo "$want") <(echo "$imports") | sed -n 's/^</  missing: /p; s/^>/  extra:   /p')"
fi

# Exports: exactly one, by its plain name.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' <<<"$headers")
[ "$exports" = "mainDLLInit" ] || fail "exports '$exports' instead of just 'mainDLLInit'"

# The dialog template, byte for byte: style WS_POPUP | WS_BORDER, no extended
# style, no items, x 0, y 0, cx 320, cy 218, no menu, the dialog class, no title.
expected=000080800000000000000000000040 expected+=01da00000000000000
template=$(wrestool -x --raw --type=5 --name=209 --language=1033 "$dll" | od -An -v -tx1 | tr -d ' \n')
[ "$template" = "$expected" ] || fail "DIALOG 209/1033 is '$template', expected '$expected'"

echo "check_dll: $dll: PE32 i386 DLL, $(stat -c %s "$dll") bytes; entry point DllMain; no TLS directory," \
  "no static constructors; no function relies on its caller's stack alignment; imports exactly the $(wc -l <<<"$imports") expected services;" \
  "exports mainDLLInit; DIALOG 209/1033 is the 24-byte template"
