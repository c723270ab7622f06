#!/usr/bin/env bash
# Runs one transcript file against the real harbor and compares what it printed.
#
#   run-transcript.sh HARBOR BIN_DIR WORK_DIR FILE
#
# A transcript file has a head of "key: value" lines, then sections opened by "--- " lines:
#   # ...                         comment (head only)
#   settings: [SECTION] KEY=VALUE put first into SECTION of the build's harbor.ini
#   scenario: NAME                the simulated library's scenario bin/scenarios/NAME
#   scenario: KEY = VALUE         or a line of a scenario of the file's own ("[port COM1]"
#                                 and other section lines too)
#   args: ...                     harbor's options and arguments after --headless --fixed-time
#   env: NAME=VALUE               set for the run
#   exit: N                       the exit status wanted (default 0)
#   hide: "PREFIX"                output lines starting with PREFIX are left out of the
#                                 comparison and of a blessed file; hide: "[help]   " skips
#                                 the help topics' bodies where another transcript shows them
#   hide-again: "PREFIX"          as hide, but only for a line printed earlier in the run (a
#                                 topic shown a second time keeps its title line)
#   --- input NAME                lines until the next "---" become the file NAME, the
#                                 backslash escapes of printf read ("\r", "\0", "\xNN",
#                                 "\\"); the section's last line break is not part of it;
#                                 folders in NAME are made
#   --- commands                  the commands fed in, when some are not echoed (a line after
#                                 an unknown command or Exit); else:
#   --- transcript                what harbor prints on standard output; its "> COMMAND" lines
#                                 are the commands fed in
#   --- stderr                    what harbor prints on standard error (default: nothing)
#   --- file NAME                 what NAME holds after the run (escapes as for input)
# In every section @BIN@ stands for the build's bin folder, @DIR@ for the run's folder,
# @HOME@ for the folder of the program and its harbor.ini, @OS@ for `uname -srm`; in a
# file section @ANY@ stands for any text within a line (a time, the computer's name).
# With HARBOR_BLESS=1 the file is rewritten with what harbor printed.
set -u
harbor=$1 bin=$2 work=$3 file=$4

rm -rf "$work" && mkdir -p "$work/run" || exit 1
# harbor reads harbor.ini beside itself and help/ beside itself: a link of the program in the
# run's folder takes the settings of the run, the rest comes from the build.
ln "$harbor" "$work/harbor" 2>/dev/null || cp "$harbor" "$work/harbor" || exit 1
ln -s "$bin/help" "$work/help"

# Bytes of a file section as written in the transcript: the backslash escapes printf reads.
escape() { perl -pe 's/\\/\\\\/g; s/\r/\\r/g; s/\0/\\0/g; s/([\x01-\x08\x0b-\x1f\x7f])/sprintf("\\x%02x", ord $1)/ge'; }
unescape() { sed 's/%/%%/g' | { IFS= read -r -d '' t; printf "$t"; }; }
os=$(uname -srm)
subst() { sed -e "s|@BIN@|$bin|g" -e "s|@DIR@|$work/run|g" -e "s|@HOME@|$work|g" -e "s|@OS@|$os|g"; }
unsubst() { sed -e "s|$work/run|@DIR@|g" -e "s|$work|@HOME@|g" -e "s|$bin|@BIN@|g" -e "s|$os|@OS@|g"; }
# Whether file $2 holds what file $1 expects, @ANY@ matching any text within a line.
matches() {
  perl -0777 -e 'open(my $w, "<", $ARGV[0]) or exit 1; open(my $a, "<", $ARGV[1]) or exit 1;
    my $want = <$w> // ""; my $got = <$a> // "";
    my $re = join("[^\n]*", map { quotemeta } split(/\@ANY\@/, $want, -1));
    exit($got =~ /\A$re\z/ ? 0 : 1);' "$1" "$2"
}

section="" exit_wanted=0 args="" scenario_file="" settings=() envs=() hides=() agains=()
declare -A inputs=() files=()
expected_out="" expected_err="" commands="" order=()
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line == "--- "* ]]; then
    section=${line#--- }
    case $section in
      input\ *) order+=("$section"); inputs[${section#input }]+="" ;;
      file\ *) order+=("$section"); files[${section#file }]+="" ;;
    esac
    continue
  fi
  case $section in
    "")
      case $line in
        "#"*|"") ;;
        settings:\ *) settings+=("${line#settings: }") ;;
        scenario:\ *=*|scenario:\ \[*) printf '%s\n' "${line#scenario: }" >>"$work/scenario.sim"
                         scenario_file="$work/scenario.sim" ;;
        scenario:\ *) scenario_file="$bin/scenarios/${line#scenario: }" ;;
        args:\ *) args=$(printf '%s' "${line#args: }" | subst) ;;
        env:\ *) envs+=("$(printf '%s' "${line#env: }" | subst)") ;;
        exit:\ *) exit_wanted=${line#exit: } ;;
        hide:\ *) h=${line#hide: }; h=${h#\"}; hides+=("${h%\"}") ;;
        hide-again:\ *) h=${line#hide-again: }; h=${h#\"}; agains+=("${h%\"}") ;;
        *) echo "$file: unknown head line: $line" >&2; exit 1 ;;
      esac ;;
    commands) commands+="$line"$'\n' ;;
    transcript) expected_out+="$line"$'\n' ;;
    stderr) expected_err+="$line"$'\n' ;;
    input\ *) inputs[${section#input }]+="$line"$'\n' ;;
    file\ *) files[${section#file }]+="$line"$'\n' ;;
  esac
done <"$file"

# The build's settings with the run's lines first in their sections (the first key wins).
{
  for s in "${settings[@]}"; do printf '%s\n' "$s"; done | subst
  echo "=="
  cat "$bin/harbor.ini"
} | awk '
  BEGIN { head = 1 }
  head && $0 == "==" { head = 0; next }
  head { sec = toupper(substr($1, 2, length($1) - 2)); $1 = ""; sub(/^ /, "");
         extra[sec] = extra[sec] $0 "\n"; order[++n] = sec; next }
  { print }
  /^\[/ { sec = toupper(substr($0, 2, index($0, "]") - 2)); if (sec in extra) { printf "%s", extra[sec]; delete extra[sec] } }
  END { for (i = 1; i <= n; i++) if (order[i] in extra) { print "[" order[i] "]"; printf "%s", extra[order[i]]; delete extra[order[i]] } }
' >"$work/harbor.ini"

for name in "${!inputs[@]}"; do
  mkdir -p "$(dirname "$work/run/$name")"
  printf '%s' "${inputs[$name]%$'\n'}" | subst | unescape >"$work/run/$name"
done

# The commands: their own section, or else the transcript's "> " lines.
if [ -n "$commands" ]; then
  printf '%s' "$commands" | subst >"$work/commands"
else
  printf '%s' "$expected_out" | subst | sed -n 's/^> //p' >"$work/commands"
fi

cd "$work/run" || exit 1
env_args=()
[ -n "$scenario_file" ] && env_args+=("TESSEL_SIM=$scenario_file")
for e in "${envs[@]}"; do env_args+=("$e"); done
# shellcheck disable=SC2086
env -u DISPLAY -u WAYLAND_DISPLAY "${env_args[@]}" "$work/harbor" --headless --fixed-time $args \
  <"$work/commands" >"$work/stdout" 2>"$work/stderr"
status=$?
for h in "${hides[@]}"; do
  HIDE=$h awk 'index($0, ENVIRON["HIDE"]) != 1' "$work/stdout" >"$work/stdout.shown" &&
    mv "$work/stdout.shown" "$work/stdout"
done
for h in "${agains[@]}"; do
  HIDE=$h awk '!(index($0, ENVIRON["HIDE"]) == 1 && seen[$0]++)' "$work/stdout" >"$work/stdout.shown" &&
    mv "$work/stdout.shown" "$work/stdout"
done

if [ "${HARBOR_BLESS:-0}" = 1 ]; then
  {
    awk '/^--- /{exit} !/^exit: /' "$file"
    [ "$status" != 0 ] && echo "exit: $status"
    for s in "${order[@]}"; do
      if [[ $s == input\ * ]]; then echo "--- $s"; printf '%s' "${inputs[${s#input }]}"; fi
    done
    [ -n "$commands" ] && { echo "--- commands"; printf '%s' "$commands"; }
    echo "--- transcript"; unsubst <"$work/stdout"
    [ -s "$work/stderr" ] && { echo "--- stderr"; unsubst <"$work/stderr"; }
    for s in "${order[@]}"; do
      if [[ $s == file\ * ]]; then
        echo "--- $s"
        # A file that still matches keeps its expected text, @ANY@ and all.
        printf '%s' "${files[${s#file }]%$'\n'}" | subst | unescape >"$work/want"
        if matches "$work/want" "$work/run/${s#file }"; then
          printf '%s' "${files[${s#file }]}"
        else
          escape <"$work/run/${s#file }" | unsubst; echo
        fi
      fi
    done
  } >"$file.new" && mv "$file.new" "$file"
  exit 0
fi

failed=0
check() { # label, expected text, actual file
  if ! diff -u --label "expected $1" --label "printed $1" <(printf '%s' "$2" | subst) "$3"; then
    failed=1
  fi
}
check "transcript" "$expected_out" "$work/stdout"
check "stderr" "$expected_err" "$work/stderr"
for name in "${!files[@]}"; do
  printf '%s' "${files[$name]%$'\n'}" | subst | unescape >"$work/want"
  if ! matches "$work/want" "$work/run/$name"; then
    echo "file $name differs:"; diff -u "$work/want" "$work/run/$name" | head -40; failed=1
  fi
done
if [ "$status" != "$exit_wanted" ]; then
  echo "harbor exited with $status, not $exit_wanted"; failed=1
fi
[ $failed = 0 ] && rm -rf "$work"
exit $failed
