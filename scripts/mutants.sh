#!/usr/bin/env bash
# Seeds small, realistic faults into a copy of the tree, one at a time, and runs the suite
# against each: a fault the suite misses is a check the tests lack. Run by hand, not in CI.
#
#   scripts/mutants.sh [-l] [ID...]
#
# -l lists the faults. With IDs only those run; without, all of them. HARBOR_MUTANTS_REV=REV
# runs them on that commit's tree instead of the working tree (the suite as it was). The copy and its build
# live in build/mutants/ (HARBOR_MUTANTS_DIR to put them elsewhere) and are reused, so that each
# fault costs an incremental build. The suite is the default preset's, without the soak and
# valgrind runs, stopped at the first failing test. Prints one line a fault:
#   ID  caught|MISSED|no-build|not-applied|no-file  what the fault is
# and at the end how many were caught. HARBOR_MUTANTS_ALL=1 runs the whole suite for each fault
# and keeps the names of every failing test in build/mutants/caught/ID: the map of which tests
# guard which fault, to consult before a test is moved or removed. The faults were chosen from the product's code, before
# looking at which tests would catch them; keep it that way when adding one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${HARBOR_MUTANTS_DIR:-$root/build/mutants}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")} CCACHE_NOHASHDIR=1

ids=() files=() edits=() says=()
# mutant ID FILE PERL-EDIT WHAT: the edit is perl code run over the whole file (-0), and must
# change it.
mutant() { ids+=("$1"); files+=("$2"); edits+=("$3"); says+=("$4"); }

# errors/
mutant E1 errors/ErrorText.cpp 's/\Qstd::size_t room = kErrorTextSize - 1 - length_;\E/std::size_t room = kErrorTextSize - length_;/' \
  "message buffer: room for the terminator forgotten (off by one)"
mutant E2 errors/ErrorText.cpp 's/\Q{3, errors::kInvalidHandle},\E(\s*)\Q{4, errors::kNoTower},\E/{3, errors::kNoTower},$1\{4, errors::kInvalidHandle},/' \
  "status to error: rows 3 and 4 swapped"
mutant E3 errors/Catalogue.cpp 's/\Q{16, true, "variable not declared"}\E/{16, false, "variable not declared"}/' \
  "compiler code 16 loses its detail text"
# workspace/
mutant W1 workspace/MemoryFile.cpp 's/(MemoryReaderWriter::~MemoryReaderWriter\(\)\n\{.*?\n)(\s*)block_->release\(\);/$1$2;/s' \
  "memory handle does not release its block"
mutant W2 workspace/MemoryFile.cpp 's/\Qposition_ = append ? block_->size() : 0;\E/position_ = 0;/' \
  "append mode writes from the start"
mutant W3 workspace/Directory.cpp 's/\QlinkHere->nameLength == length &&\E/true \&\&/' \
  "path lookup matches a name by its prefix"
# platform/
mutant P1 platform/Profile.cpp 's/\Qvalue = Unquote(Trim(text.substr(equals + 1)));\E/value = Unquote(text.substr(equals + 1));/' \
  "settings value not trimmed"
mutant P2 platform/Profile.cpp 's/\Qif (LowerAscii(a[i]) != LowerAscii(b[i])) {\E/if (a[i] != b[i]) {/' \
  "section and key names compared with case"
mutant P3 platform/Profile.cpp 's/\Qtext.size() < size - 1 ? text.size() : size - 1;\E/text.size() < size - 1 ? text.size() : size;/' \
  "profile value cut one past the buffer"
# session/
mutant S1 session/ScriptRunner.cpp 's/(Translate\(brickType, source, target, sink, extra1, extra2\);\n)\s*ReleaseReaderWriter\(&source\);\n/$1/' \
  "translation keeps the source handle (missing release)"
mutant S2 session/Workspace.cpp 's/\Q"source.txt", "object.txt",\E/"object.txt", "source.txt",/' \
  "working files: source and object rows swapped"
mutant S3 session/Workspace.cpp 's/\QmemFiles_ = EqualsNoCase(memFiles, "TRUE");\E/memFiles_ = !EqualsNoCase(memFiles, "TRUE");/' \
  "MEMFILES read inverted"
# tools/
mutant T1 tools/CsvText.cpp 's/if \(length > 0 && text\[length - 1\] == '"'"'\x5cr'"'"'\)/if (false)/' \
  "CSV line keeps its carriage return (lost trim)"
mutant T2 tools/InfoReport.cpp 's/\Q{tessel::InfoTasks, \E/{tessel::TMPX, /; s/\Q{tessel::InfoSubroutines, \E/{tessel::InfoTasks, /; s/\Q{tessel::TMPX, \E/{tessel::InfoSubroutines, /' \
  "info report: tasks and subroutines rows swapped"
mutant T3 tools/InfoReport.cpp 's/\QtxPower == 0 ? \E/txPower != 0 ? /' \
  "info report: transmitter power inverted"
# troubleshooter/
mutant X1 troubleshooter/Diagnosis.cpp 's/\Q{2, 1004},   {3, 1007},\E/{2, 1007},   {3, 1004},/' \
  "driver outcomes: rows 2 and 3 swapped"
mutant X2 troubleshooter/Diagnosis.cpp 's/\QportType == 3 ? 1102 : 1002\E/portType == 3 ? 1002 : 1102/' \
  "no more items: USB and serial outcomes inverted"
mutant X3 troubleshooter/HelpLink.cpp 's/\Q{1010, 1012, "Download_interrupted"}\E/{1010, 1011, "Download_interrupted"}/' \
  "outcome topics: download range ends one early"
# ui/
mutant U1 ui/PortCommands.cpp 's/\Q"Onyx brick", "Rover brick", \E/"Rover brick", "Onyx brick", /' \
  "brick type names: Onyx and Rover swapped"
mutant U2 ui/ScriptCommands.cpp 's/\QShowStatus("Exec ok");\E/ShowStatus("Exec OK");/' \
  "wrong status text after Execute"
mutant U3 ui/ScriptCommands.cpp 's/\Q"clear tasks clear subs"\E/"clear tasks"/' \
  "Auto Clear leaves the subroutines"
mutant U4 ui/StressCommands.cpp 's/\Qif (stressIteration_ > iterations) {\E/if (stressIteration_ >= iterations) {/' \
  "stress test stops one iteration early"
# ui/headless/
mutant H1 ui/headless/HeadlessHost.cpp 's/\Qanswers_.pop_front();\E/;/' \
  "queued answers never used up"
mutant H2 ui/headless/HeadlessHost.cpp 's/\Qc->text.size() < size - 1 ? c->text.size() : size - 1\E/c->text.size() < size - 1 ? c->text.size() : size/' \
  "control text fills the buffer without room for the terminator"
mutant H3 ui/headless/HeadlessRunner.cpp 's/\Qif (event.caption == kOfferCaption)\E/if (false)/' \
  "offering the Trouble Shooter does not fail the command"
# ui/qt/
mutant Q1 ui/qt/EditText.cpp 's/\Q(*line)++) == '"'"'c'"'"' ? 2 : 1;\E/(*line)++) == '"'"'c'"'"' ? 1 : 2;/' \
  "measured bytes: CR LF and LF inverted"
mutant Q2 ui/qt/QtHost.cpp 's/\Qpattern = QStringLiteral("*");\E/;/' \
  "file dialog filter keeps *.* (names without a dot hidden)"
# session/: the dialog's settings and the command line
mutant A1 session/Settings.cpp 's/return \*value == '"'"'\x5c0'"'"' && \*expected == '"'"'\x5c0'"'"';/return *expected == '"'"'\x5c0'"'"';/' \
  "a boolean setting that starts with true counts as true"
mutant A2 session/Settings.cpp 's/\QReadBoolean("OPTIONS", "AUTORUN",\E/ReadBoolean("OPTIONS", "TMPX",/; s/\QReadBoolean("OPTIONS", "AUTOCLEAR",\E/ReadBoolean("OPTIONS", "AUTORUN",/; s/"TMPX"/"AUTOCLEAR"/' \
  "AUTORUN and AUTOCLEAR swapped"
mutant A3 session/CommandLine.cpp 's/\Qdot <= nameStart\E/dot < nameStart/' \
  "settings path: a leading dot taken for an extension"
# sim/
mutant M1 sim/Brick.cpp 's/return StatusNoFirmware;/return TMPX;/; s/return StatusUnlockFailed;/return StatusNoFirmware;/; s/return TMPX;/return StatusUnlockFailed;/' \
  "simulated brick: no-firmware and unlock-failed statuses swapped"
mutant M2 sim/lang/Machine.cpp 's/\Qcase Relation::LessEqual:\E\n(\s*)\Qreturn a <= b;\E/case Relation::LessEqual:\n$1return a < b;/' \
  "script machine: <= compares as <"
mutant M3 sim/Scenario.cpp 's/\Qconst std::string value = Trim(line.substr(equals + 1));\E/const std::string value = line.substr(equals + 1);/' \
  "scenario value not trimmed"

if [ "${1:-}" = -l ]; then
  for i in "${!ids[@]}"; do printf '%-3s %-34s %s\n' "${ids[i]}" "${files[i]}" "${says[i]}"; done
  exit 0
fi
wanted=("$@")

# The copy: the tree as it is now, tracked and new files alike, without builds; or, with
# HARBOR_MUTANTS_REV, the tree of that commit. A file that is the same as in the last copy
# keeps its time stamp, any other gets a new one, so the build redoes exactly what changed.
fresh="$work/src.new"
rm -rf "$fresh" && mkdir -p "$fresh" || exit 1
if [ -n "${HARBOR_MUTANTS_REV:-}" ]; then
  git -C "$root" archive "$HARBOR_MUTANTS_REV" | tar -xf - -C "$fresh" || exit 1
else
  (cd "$root" && git ls-files --cached --others --exclude-standard -z |
    xargs -0 sh -c 'for f; do [ -f "$f" ] && printf "%s\\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$fresh" || exit 1
fi
(cd "$fresh" && find . -type f) | while IFS= read -r f; do
  if [ -f "$work/src/$f" ] && cmp -s "$work/src/$f" "$fresh/$f"; then
    touch -r "$work/src/$f" "$fresh/$f"
  else
    touch "$fresh/$f"
  fi
done
rm -rf "$work/src" && mv "$fresh" "$work/src" || exit 1
if [ ! -f "$work/build/CMakeCache.txt" ]; then
  # lld where there is one: every fault in the core relinks every test program.
  linker=()
  if command -v ld.lld >/dev/null; then
    linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
            -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
  fi
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${linker[@]}" \
    >/dev/null || exit 1
fi
build() { cmake --build "$work/build" -j2 >"$work/build.log" 2>&1; }
stop=(--stop-on-failure)
[ -n "${HARBOR_MUTANTS_ALL:-}" ] && stop=() && mkdir -p "$work/caught"
suite() {
  (cd "$work/build" && ctest -LE "soak|valgrind" -j2 "${stop[@]}" --timeout 300 \
    >"$work/ctest.log" 2>&1)
}
echo "building the unchanged copy ($(date -u +%H:%M:%S))"
build || { echo "the unchanged copy does not build; see $work/build.log"; exit 1; }
suite || { echo "the unchanged copy fails its suite; see $work/ctest.log"; exit 1; }

caught=0 missed=0 run=0
for i in "${!ids[@]}"; do
  id=${ids[i]} file=${files[i]}
  if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$id"; then
    continue
  fi
  target="$work/src/$file"
  if [ ! -f "$target" ]; then
    printf '%-3s %-11s %s (%s is gone: the fault needs a new home)\n' "$id" no-file "${says[i]}" "$file"
    continue
  fi
  cp "$target" "$work/pristine"
  perl -0pi -e "${edits[i]}" "$target"
  if cmp -s "$work/pristine" "$target"; then
    result=not-applied
  elif ! build; then
    result=no-build
  elif suite; then
    result=MISSED missed=$((missed + 1))
  else
    result=caught caught=$((caught + 1))
    # The first test to fail as they finished; the summary's list is by number, and a test
    # cut short by --stop-on-failure is listed there too.
    if [ -n "${HARBOR_MUTANTS_ALL:-}" ]; then
      sed -n -E 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p' "$work/ctest.log" >"$work/caught/$id"
    fi
    failing=$(grep -m1 -E 'Test +#[0-9]+: .*\*\*\*' "$work/ctest.log" |
      sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/')
  fi
  run=$((run + 1))
  printf '%-3s %-11s %s%s\n' "$id" "$result" "${says[i]}" \
    "$([ "$result" = caught ] && printf ' [%s]' "${failing:-?}")"
  # Back to the original, with a new time stamp so that the next build sees the change.
  cp "$work/pristine" "$target"
  failing=""
done
build >/dev/null 2>&1
echo "caught $caught of $run, missed $missed ($(date -u +%H:%M:%S))"
[ "$missed" = 0 ]
