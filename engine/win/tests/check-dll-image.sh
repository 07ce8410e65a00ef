#!/usr/bin/env bash
# Checks NEngine40.dll's image: one shared, writable data section, and the exports with
# undecorated names: the six the controllers call and the three of the 64-bit host. Usage: check-dll-image.sh OBJDUMP DLL
set -euo pipefail
objdump=$1 dll=$2
headers=$("$objdump" -h "$dll")
if ! grep -A1 -E '^ *[0-9]+ \.shared ' <<<"$headers" | grep -q 'SHARED'; then
  echo "no shared .shared section:"; echo "$headers"; exit 1
fi
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  grep -E '^\s*\[ *[0-9]+\] ' | sed -E 's/^\s*\[ *[0-9]+\] //' | sort | tr '\n' ' ')
expected="HookNalviThread HostNalviEngine LoadNalviEngine SetHotKey SetTamilEncodings SetTamilKeyboard ToggleTamil UnhookNalviThreads UnloadNalviEngine "
if [ "$exports" != "$expected" ]; then
  echo "exports: '$exports'"; echo "expected: '$expected'"; exit 1
fi
echo "shared section and exports as expected"
