#!/usr/bin/env bash
# Runs nalvi-keys and compares its output and exit status.
# Usage: check-nalvi-keys.sh NALVI-KEYS [EMULATOR ARGS...]
set -uo pipefail
exe=$1
shift
failures=0
emulator=("$@")

check() { # expected-stdout expected-status args...
  local want=$1 status=$2
  shift 2
  local got rc
  got=$("${emulator[@]}" "$exe" "$@" 2>/dev/null | tr -d '\r')
  rc=$?
  if [ "$got" != "$want" ] || [ "$rc" != "$status" ]; then
    echo "FAIL: nalvi-keys $*: got '$got' (status $rc), want '$want' (status $status)"
    failures=$((failures + 1))
  fi
}

check 'க்க' 0 --layout tamil99 hh
check 'ec b8' 0 --layout tamil99 --encoding tsc hh
check 'வணக்கம்' 0 vaNakkam
check 'c5 bd ec b8 f5' 0 --encoding=tsc vaNa kkam
check 'ec' 0 --layout old-typewriter --encoding tsc ';f'
check 'கஅ' 0 'k\ba'
check 'க\' 0 --layout tamil99 'h\\'
check 'க' 0 --layout tamil99 --app soffice.exe h
check '' 2 --layout qwerty hh
check '' 2 --encoding utf8 hh
check '' 2 --bogus hh
check '' 2 --layout
check '' 2 'h\q'
check '' 2 'k\c1'
# The engine's own Backspace and paste in Eudora leave the composition alone; the user's
# Backspace and paste (Ctrl+V) do not.
check 'a8 b8' 0 --app Eudora.exe --encoding tsc kai
check 'கல்வி' 0 --app Eudora.exe kalvi
check 'கஇ' 0 'ka\cvi'
check 'கஇ' 0 --app Eudora.exe 'ka\e\cvi'

# --trace: one line per delivery call on standard error.
trace=$("${emulator[@]}" "$exe" --trace --layout tamil99 --encoding tsc hh 2>&1 >/dev/null | tr -d '\r')
want=$'PostMessageA WM_CHAR b8 0\nSendMessageA WM_KEYDOWN 08 0\nSendMessageA WM_KEYUP 08 0\nPostMessageA WM_CHAR ec 0\nPostMessageA WM_CHAR b8 0'
if [ "$trace" != "$want" ]; then
  echo "FAIL: --trace gave:"; echo "$trace"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "nalvi-keys: all checks passed"
